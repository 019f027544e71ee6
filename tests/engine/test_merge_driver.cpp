/*
 * Tests the station merge and the manual merge end to end against a sample station tree on disk,
 * with a scripted display standing in for the user. The fixture points the run state at that
 * display and the station root, and points the settings editor at the station's settings file, so
 * each call to PrepareStationMerge or RunManualMerge reads real settings and source files. Each
 * test then checks the returned outcome, the bytes of the output log, the order and wording of the
 * error report, and what the display recorded: messages, step checks, meters, menu state and busy
 * depth. A parameterised suite repeats the merge for each bundled station.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "file_helpers.h"
#include "report/error_report.h"
#include "run/merge_driver.h"
#include "sample_station.h"
#include "scripted_display.h"
#include "settings/display_path.h"

namespace tx {
namespace {

using test::ReadBytes;
using test::SampleStation;
using test::SplitCrLf;

// The day the sample data covers; its MMDDYY form 03/07/11 gives the output name 030711S2.LOG,
// while the next day (2011-03-08) has no traffic log.
const QDate kDay(2011, 3, 7);

// gtest builds a fresh fixture for each test, so the sample tree, display record and run state
// start clean. Within one test, though, repeated merges share them.
class MergeDriverTest : public ::testing::Test {
  protected:
    // Prompts and progress from the merge go to the scripted display. ProgramDir is the station
    // root, where the manual merge report and the debug copies are expected.
    void SetUp() override {
        state.Display = &display;
        state.ProgramDir = station.root();
        ini.setFileLocation(TFileLocation::PathInFileName);
        ini.setFileName(station.iniPath());
    }

    // Returns the whole outcome, but tests also compare it straight with a MergeResult when only
    // the result matters.
    MergeOutcome merge(const QString& name = QStringLiteral("WSEL"), QDate date = kDay) {
        return PrepareStationMerge(state, ini, name, date);
    }
    QString outputLog() const {
        return station.outputDir(QStringLiteral("WSEL")) + QStringLiteral("030711S2.LOG");
    }
    // An empty string here is taken to mean no report was written for the day.
    std::string report() const {
        return ReadBytes(station.workDir(QStringLiteral("WSEL")) + QStringLiteral("Error01.txt"));
    }
    // Matches only at the start of a memo line, so a line must begin with the text given.
    bool memoHas(std::string_view text) const {
        return std::any_of(display.memo.begin(), display.memo.end(),
                           [&](const std::string& line) { return line.find(text) == 0; });
    }

    SampleStation station;
    // Accumulates messages across merges in one test; tests clear or index it with that in mind.
    // Queued answers are consumed in order, and defaultAnswer covers any question asked after the
    // queue runs out.
    ScriptedDisplay display;
    RunState state;
    TIniEditor ini;
};

TEST_F(MergeDriverTest, SampleDayMergesEndToEnd) {
    ASSERT_EQ(merge(), MergeResult::Written);

    // Every record is 67 characters plus CRLF, so the file length must be a multiple of 69.
    const std::string log = ReadBytes(outputLog());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.size() % 69, 0u);
    // The header copies the traffic log's own header columns 2-40.
    EXPECT_EQ(log.substr(0, 67), "I0000" + std::string("DEMO TRAFFIC EXPORT 03/07/11       ") +
                                     "TX5.7.1" + std::string(20, ' '));
    for (std::size_t at = 0; at < log.size(); at += 69) {
        EXPECT_EQ(log.substr(at + 67, 2), "\r\n") << "record at byte " << at;
    }

    // Each section is found by its first occurrence. A missing section gives npos, which fails the
    // EXPECT_LT chain unless it is the last one, so that case is checked separately below.
    const std::string text = report();
    const std::size_t head = text.find("Merge Process Errors");
    const std::size_t verify = text.find("Traffic Log Verification");
    const std::size_t inventory = text.find("Validate Inventory - Carts labeled");
    const std::size_t fixup = text.find("Log Times Fixup");
    const std::size_t output = text.find("File Output Status");
    const std::size_t written = text.find("Output log written successfully - " +
                                          DisplayPath(outputLog()).toStdString() + "\r\n");
    EXPECT_LT(head, verify);
    EXPECT_LT(verify, inventory);
    EXPECT_LT(inventory, fixup);
    EXPECT_LT(fixup, output);
    EXPECT_LT(output, written);
    // Without this check, a missing success line (npos, the largest size_t) would still pass
    // output < written.
    EXPECT_NE(written, std::string::npos);
    EXPECT_NE(text.find("Inventory records:   "), std::string::npos);
    EXPECT_NE(text.find("MISSING:"), std::string::npos);
    EXPECT_NE(text.find("Invalid Date: "), std::string::npos);
    EXPECT_NE(text.find("Station: WSEL\r\nLog Date: "), std::string::npos);

    // Every step the display ticked must end up checked on a full run.
    for (bool checked : display.checks) {
        EXPECT_TRUE(checked);
    }
    EXPECT_EQ(display.meters[0], 100);
    EXPECT_EQ(display.meters[1], 100);
    EXPECT_TRUE(display.menuEnabled[static_cast<int>(MenuCommand::ViewMergedLog)]);
    EXPECT_TRUE(memoHas("Merge process finished "));
    // Zero means each busy indicator the merge raised was lowered again.
    EXPECT_EQ(display.busyDepth, 0);
}

TEST_F(MergeDriverTest, UnknownStationAndBadSettingsStopWithAWarning) {
    EXPECT_EQ(merge(QStringLiteral("WXYZ")), MergeResult::SettingsError);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, "The configuration for WXYZ could not be found.");

    // An unusable Music System value must stop the merge with a single warning before any output
    // log exists, even when the call sign is given in lower case.
    station.setKey("Station 01", "Music System", "abc");
    // Messages from the first merge are still recorded, so they are cleared before the count is
    // checked.
    display.messages.clear();
    EXPECT_EQ(merge(QStringLiteral("wsel")), MergeResult::SettingsError);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
    EXPECT_FALSE(QFileInfo::exists(outputLog()));
}

TEST_F(MergeDriverTest, MissingConfiguredDirectoryIsNamedInUpperCase) {
    const QString gone = station.root() + QStringLiteral("no-such-dir");
    station.setKey("Station 01", "Work Directory", gone.toStdString());
    EXPECT_EQ(merge(), MergeResult::SettingsError);
    ASSERT_EQ(display.messages.size(), 1u);
    // The message shows the configured folder with a trailing separator, passed through
    // DisplayPath.
    EXPECT_EQ(display.messages[0].text, "The work path " +
                                            DisplayPath(gone + QLatin1Char('/')).toStdString() +
                                            " does not exist!\r\nCheck your configuration.");
}

// With no traffic log for the date, the merge stops before the report is created. The busy depth
// must still come back to zero.
TEST_F(MergeDriverTest, MissingTrafficLogForTheDateStopsBeforeTheReport) {
    EXPECT_EQ(merge(QStringLiteral("WSEL"), QDate(2011, 3, 8)), MergeResult::Stopped);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text,
              "The source traffic log does not exist!\r\nCheck your configuration and/or ensure "
              "the log has been completed.");
    EXPECT_TRUE(report().empty());
    EXPECT_EQ(display.busyDepth, 0);
}

TEST_F(MergeDriverTest, MaestroFileQuestionAbortsOrContinues) {
    const QString maestro =
        station.outputDir(QStringLiteral("WSEL")) + QStringLiteral("030711S2.MOD");
    // A modification file next to the output log makes the merge ask a Yes/No question first.
    ASSERT_TRUE(test::WriteBytes(maestro, "mod"));

    // Answering No aborts. The report's last two lines name the file and record the abort, and no
    // output log is created.
    display.answers = {MessageAnswer::No};
    EXPECT_EQ(merge(), MergeResult::Stopped);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(display.messages[0].buttons, MessageButtons::YesNo);
    std::vector<std::string> lines = SplitCrLf(report());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "Maestro voice track modification file: " + maestro.toStdString());
    EXPECT_EQ(lines.back(), "was present, merge aborted.");
    EXPECT_FALSE(QFileInfo::exists(outputLog()));

    // The same file, answered Yes, lets the merge finish and write the log, with the loss noted in
    // the report.
    display.answers = {MessageAnswer::Yes};
    EXPECT_EQ(merge(), MergeResult::Written);
    EXPECT_NE(report().find("was present, merge continued by user, all voice track changes lost."),
              std::string::npos);
}

TEST_F(MergeDriverTest, RefusedOverwriteKeepsTheEarlierLog) {
    ASSERT_EQ(merge(), MergeResult::Written);
    const std::string first = ReadBytes(outputLog());

    // The second run finds the earlier log. No is queued for the overwrite question, and the
    // default No also refuses any later question.
    display.answers = {MessageAnswer::No};
    display.defaultAnswer = MessageAnswer::No;
    EXPECT_EQ(merge(), MergeResult::Stopped);
    EXPECT_EQ(ReadBytes(outputLog()), first);
    EXPECT_NE(report().find("not written to file."), std::string::npos);
    // When the write is refused, the WriteOutputFile step is left unchecked.
    EXPECT_FALSE(display.checks[WriteOutputFile]);
}

// The outcome names what this run wrote and nothing else: a report left by an earlier run at the
// same path is not this run's.
TEST_F(MergeDriverTest, OutcomeNamesOnlyWhatThisRunWrote) {
    const QString report = station.workDir(QStringLiteral("WSEL")) + QStringLiteral("Error01.txt");
    const MergeOutcome written = merge();
    EXPECT_EQ(written.result, MergeResult::Written);
    EXPECT_TRUE(written.outputWritten);
    EXPECT_EQ(written.outputLogPath, outputLog());
    EXPECT_EQ(written.reportPath, report);
    EXPECT_FALSE(written.criticalError);

    struct Case {
        const char* name;
        QDate date;
        std::vector<MessageAnswer> answers;
        MergeResult result;
        bool reportWritten;
    };
    const Case cases[] = {
        {"sources missing", QDate(2011, 3, 8), {}, MergeResult::Stopped, false},
        {"overwrite refused", kDay, {MessageAnswer::No}, MergeResult::Stopped, true},
        {"date cancelled", QDate(), {}, MergeResult::Stopped, false},
    };
    // Each case sets its own answers. The default repeats the last queued answer, or Yes when none
    // are queued, so a case is decided by its own answers only.
    for (const Case& c : cases) {
        display.answers.assign(c.answers.begin(), c.answers.end());
        display.defaultAnswer = c.answers.empty() ? MessageAnswer::Yes : c.answers.back();
        const MergeOutcome outcome = merge(QStringLiteral("WSEL"), c.date);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_FALSE(outcome.outputWritten) << c.name;
        // The report file from the first run is still on disk in every case. Even so, reportPath
        // names it only when this run wrote the report, as the refused overwrite does.
        EXPECT_EQ(outcome.reportPath, c.reportWritten ? report : QString()) << c.name;
        EXPECT_TRUE(QFileInfo::exists(report)) << c.name;
    }

    // An unknown station fails before any path is settled, so both paths stay empty.
    const MergeOutcome unknown = merge(QStringLiteral("WXYZ"));
    EXPECT_EQ(unknown.result, MergeResult::SettingsError);
    EXPECT_TRUE(unknown.outputLogPath.isEmpty());
    EXPECT_TRUE(unknown.reportPath.isEmpty());
}

TEST_F(MergeDriverTest, DisabledStepsAreReportedAndTheDefaultHeaderIsUsed) {
    // Turning off traffic log validation also drops the copied header, so the default header of 1
    // + 39 + 8 + 19 = 67 characters is used.
    station.setKey("Station 01", "UseTRLog", "False");
    station.setKey("Station 01", "ChkInv", "False");
    ASSERT_EQ(merge(), MergeResult::Written);
    const std::string text = report();
    EXPECT_NE(
        text.find("No source traffic log validation, disabled in station configuration.\r\n\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("No inventory validation, disabled in station configuration.\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(outputLog()).substr(0, 67),
              "I" + std::string(39, ' ') + "TX 5.7.1" + std::string(19, ' '));
    EXPECT_FALSE(display.checks[ValidateTrafficLog]);
    EXPECT_FALSE(display.checks[CheckInventory]);
}

TEST_F(MergeDriverTest, DebugModeSavesTheIntermediateCopies) {
    // In debug mode, copies of the intermediate log are written to the program directory. With the
    // inventory check off, OutLog02.TXT is not produced.
    state.Options.Debug = true;
    station.setKey("Station 01", "ChkInv", "False");
    ASSERT_EQ(merge(), MergeResult::Written);
    EXPECT_TRUE(QFileInfo::exists(station.root() + QStringLiteral("OutLog01.TXT")));
    EXPECT_FALSE(QFileInfo::exists(station.root() + QStringLiteral("OutLog02.TXT")));
    EXPECT_TRUE(QFileInfo::exists(station.root() + QStringLiteral("OutLog03.TXT")));
}

TEST_F(MergeDriverTest, MusicExportGivenAsTrafficLogStopsAtTheFirstMergePoint) {
    const QString traffic = station.sampleDir() + QStringLiteral("traffic/030711S1.LOG");
    // QFile::copy does not overwrite an existing file, so the traffic log is removed first.
    QFile::remove(traffic);
    ASSERT_TRUE(
        QFile::copy(station.sampleDir() + QStringLiteral("selector/music/030711.ASC"), traffic));
    // A music export has no traffic merge points, so the merge asks whether to go on at the first
    // one (00:15). Answering No cancels it.
    display.answers = {MessageAnswer::No};
    EXPECT_EQ(merge(), MergeResult::Stopped);
    ASSERT_FALSE(display.messages.empty());
    EXPECT_EQ(
        display.messages[0].text,
        "Missing source traffic log merge point at 00:15\r\nDo you want to continue merging?");
    const std::vector<std::string> lines = SplitCrLf(report());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Merge canceled by user.");
    EXPECT_FALSE(QFileInfo::exists(outputLog()));
}

TEST_F(MergeDriverTest, InventoryWithoutAWholeRecordReportsEveryCartMissing) {
    const QString inventory = station.sampleDir() + QStringLiteral("CMINV01.DAT");
    // The inventory file is shorter than one whole record, so nothing loads. The merge still
    // completes but reports every cart missing.
    ASSERT_TRUE(test::WriteBytes(inventory, std::string(54, 'x')));
    ASSERT_EQ(merge(), MergeResult::Written);
    const std::string text = report();
    // An unloaded inventory gets neither a record count nor the date checks.
    EXPECT_EQ(text.find("Inventory records:"), std::string::npos);  // nothing was loaded
    EXPECT_EQ(text.find("Invalid Date: "), std::string::npos);
    EXPECT_NE(text.find("MISSING:      ID1C "), std::string::npos);
}

TEST_F(MergeDriverTest, RecordCountTextListsLoadedSources) {
    // RecordCountText is called directly on a hand-set state, with no merge run. The inventory
    // count 1234 is printed with a thousands separator as 1,234, and each count is on its own
    // CRLF-separated line.
    state.Station.ChkInv = true;
    state.Station.UseTRLog = true;
    state.Station.MusicSystem = Selector;
    state.Inventory.loaded = true;
    state.Inventory.recordCount = 1234;
    state.TrafficLogLoaded = true;
    state.MusicLogLoaded = true;
    EXPECT_EQ(RecordCountText(state),
              "Inventory records:   1,234\r\nTraffic Log records: \r\nMusic Log records:   ");
    // For Results98 the last line counts MusicLogArray records; after one appended record it reads
    // 1.
    state.Station.MusicSystem = Results98;
    state.MusicLogArrayLoaded = true;
    state.MusicLogArray.appendRecord("C0000:00");
    EXPECT_EQ(RecordCountText(state).substr(RecordCountText(state).rfind("\r\n") + 2),
              "Music Log Records:   1");
}

TEST_F(MergeDriverTest, ManualMergeWritesError00InTheWorkDirectory) {
    ManualMergeChoices choices;
    choices.mergeDate = kDay;
    choices.musicSystem = Selector;
    choices.musicFile = station.sampleDir() + QStringLiteral("selector/music/030711.ASC");
    choices.trafficFile = station.sampleDir() + QStringLiteral("traffic/030711S1.LOG");
    choices.outputDirectory = station.outputDir(QStringLiteral("WSEL"));
    // A manual merge needs a target station; clearing it below is refused before any report is
    // written.
    choices.targetStation = QStringLiteral("2");
    choices.macroConvert = true;
    const MergeOutcome outcome = RunManualMerge(state, choices);
    ASSERT_EQ(outcome.result, MergeResult::Written);
    EXPECT_TRUE(QFileInfo::exists(outputLog()));
    EXPECT_EQ(outcome.outputLogPath, outputLog());
    // The manual merge report is Error00.txt in the program directory, not the station's
    // Error01.txt.
    EXPECT_EQ(outcome.reportPath, station.root() + QStringLiteral("Error00.txt"));
    const std::string text = ReadBytes(station.root() + QStringLiteral("Error00.txt"));
    EXPECT_NE(text.find("Station: Manual Merge Log Date: "), std::string::npos);
    EXPECT_NE(text.find("No inventory validation, disabled in station configuration."),
              std::string::npos);

    choices.targetStation.clear();
    const MergeOutcome refused = RunManualMerge(state, choices);
    EXPECT_EQ(refused.result, MergeResult::SettingsError);
    EXPECT_TRUE(refused.reportPath.isEmpty());
    EXPECT_EQ(display.messages.back().text, "You must enter a target station.");
}

// A merge told where to write puts the report, its lock and the output log there, taking the
// folders as the settings file's are taken (a missing separator added): the station's own
// folders stay empty and the settings file is only read. The log is the one the station's own
// merge writes.
TEST_F(MergeDriverTest, MergeFoldersTakeTheRunsFilesElsewhere) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString work = elsewhere.filePath(QStringLiteral("work"));
    // The work folder is given without a trailing separator and the output folder with one. The
    // expected paths below show the separator added to the work folder only where it was missing.
    const QString output = elsewhere.filePath(QStringLiteral("output")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(work) && QDir().mkpath(output));
    const std::string settings = ReadBytes(station.iniPath());
    const QString ownWork = station.workDir(QStringLiteral("WSEL"));
    const QString ownOutput = station.outputDir(QStringLiteral("WSEL"));
    const auto isEmpty = [](const QString& folder) {
        return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Both of the station's own folders start empty, so any file left in them afterwards came from
    // this merge.
    ASSERT_TRUE(isEmpty(ownWork) && isEmpty(ownOutput));

    const MergeOutcome outcome =
        PrepareStationMerge(state, ini, QStringLiteral("WSEL"), kDay, MergeFolders{work, output});
    ASSERT_EQ(outcome, MergeResult::Written);
    EXPECT_EQ(outcome.outputLogPath, output + QStringLiteral("030711S2.LOG"));
    EXPECT_EQ(outcome.reportPath, work + QStringLiteral("/Error01.txt"));
    EXPECT_NE(ReadBytes(outcome.reportPath)
                  .find("Output log written successfully - " +
                        DisplayPath(outcome.outputLogPath).toStdString()),
              std::string::npos);
    // The lock sits beside the report, with .lock appended, and must be gone once the merge
    // returns.
    EXPECT_EQ(state.day().path(DayFile::Lock), work + QStringLiteral("/Error01.txt.lock"));
    EXPECT_FALSE(QFileInfo::exists(state.day().path(DayFile::Lock)));  // released
    EXPECT_TRUE(isEmpty(ownWork));
    EXPECT_TRUE(isEmpty(ownOutput));
    // The settings file must come through byte for byte unchanged.
    EXPECT_EQ(ReadBytes(station.iniPath()), settings);

    // A later merge into the station's own folders must produce the same log bytes.
    const std::string log = ReadBytes(outcome.outputLogPath);
    ASSERT_EQ(merge(), MergeResult::Written);
    EXPECT_EQ(ReadBytes(outputLog()), log);
}

}  // namespace
}  // namespace tx

namespace tx {
namespace {

// Every bundled station, one per music system, merges the same demo day.
class SampleStationsTest : public ::testing::TestWithParam<const char*> {};

// Each parameter is a station call sign in the bundled sample settings. Its output folder is
// looked up by that call sign.
TEST_P(SampleStationsTest, MergesEndToEnd) {
    test::SampleStation station;
    ScriptedDisplay display;
    // Any question falls back to No and would stop the merge, so a Written result also shows that
    // no question changed the run.
    display.defaultAnswer = MessageAnswer::No;  // no question may be needed
    RunState state;
    state.Display = &display;
    state.ProgramDir = station.root();
    const TIniEditor ini(TFileLocation::PathInFileName, station.iniPath());
    const QString calls = QString::fromLatin1(GetParam());

    ASSERT_EQ(PrepareStationMerge(state, ini, calls, kDay), MergeResult::Written);
    const std::string log = ReadBytes(station.outputDir(calls) + QStringLiteral("030711S2.LOG"));
    // A full demo day must give more than 400 records of 69 bytes each.
    EXPECT_GT(log.size(), 400u * 69u);
    EXPECT_EQ(log.size() % 69, 0u);
    for (const ScriptedDisplay::Message& message : display.messages) {
        EXPECT_NE(message.buttons, MessageButtons::YesNo) << message.text;
    }
    // The report path comes from the run state's day, not from a fixed name.
    const std::string report = ReadBytes(state.day().path(DayFile::Report));
    EXPECT_NE(report.find("  All carts on the source traffic log are on the output log."),
              std::string::npos);
}

// One instance per bundled station, seven in all.
INSTANTIATE_TEST_SUITE_P(EveryMusicSystem, SampleStationsTest,
                         ::testing::Values("WSEL", "WMM1", "WMM2", "WPGD", "WPRO", "WMU1", "WR98"));

}  // namespace
}  // namespace tx
