// The manual merge from the window over the demo station's files: the file choices, the
// checks of the settings dialog, and a run that writes exactly what the headless command
// writes for the same files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <regex>

#include "command_line.h"
#include "file_helpers.h"
#include "manual_merge.h"
#include "sample_station.h"
#include "scripted_display.h"
#include "scripted_file_chooser.h"
#include "settings/display_path.h"

namespace tx {
namespace {

using test::ReadBytes;
using test::SampleStation;

// Report times differ from run to run; everything else must not.
std::string WithoutTimes(const std::string& report) {
    // Masks every clock time, with optional seconds and AM/PM, as "<time>"; for example "Started
    // 9:05:12 AM" becomes "Started <time>". Anything shaped like digits, colon, two digits is
    // masked, including parts of log times quoted in a report. Both reports go through the same
    // masking, so the comparison still holds.
    static const std::regex time(R"(\d{1,2}:\d{2}(:\d{2})?( ?[AaPp][Mm])?)");
    return std::regex_replace(report, time, "<time>");
}

class ManualMergeTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so sample already exists when work and output are
    // derived from it. Each test gets a fresh station, a merge for target station 5 on 2011-03-07,
    // and run options read from the station's ini file.
    ManualMergeTest() {
        work = sample.root() + QStringLiteral("manual/");
        output = sample.outputDir(QStringLiteral("WSEL"));
        // report() expects Error00.txt in this folder for both runs: the command gets it as
        // --work-dir and the window run as ProgramDir.
        QDir().mkpath(work);
        state.Display = &display;
        state.ProgramDir = work;
        ReadRunOptions(TIniEditor(TFileLocation::PathInFileName, sample.iniPath()), state.Options);
        settings.MacroConvert = true;
        settings.TargetStn = QStringLiteral("5");
        // outputDir ends with a separator. Chopping it checks that the merge accepts a typed path
        // without one; the first test expects OutputDirectory to come back with it.
        settings.OutputPath = output.chopped(1);  // typed without the final separator
        settings.MergeDate = QDate(2011, 3, 7);
    }

    QString file(const char* name) const { return sample.sampleDir() + QLatin1String(name); }
    QString inventory() const { return file("CMINV01.DAT"); }
    QString traffic() const { return file("traffic/030711S1.LOG"); }
    QString music() const { return file("selector/music/030711.ASC"); }
    // The log name carries the target station "5" set in settings.
    QString outputLog() const { return output + QStringLiteral("030711S5.LOG"); }
    QString report() const { return work + QStringLiteral("Error00.txt"); }
    // Gives an empty string when nothing was shown. It is streamed into failing ASSERTs so the
    // merge's last message explains the failure.
    std::string lastMessage() const {
        return display.messages.empty() ? std::string() : display.messages.back().text;
    }

    SampleStation sample;
    QString work;
    QString output;
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    RunState state;
    ManualMergeSettings settings;
};

TEST_F(ManualMergeTest, WritesWhatTheHeadlessCommandWritesForTheSameFiles) {
    // Temporary streams take the command's stdout and stderr so nothing reaches the test output.
    // They are closed as soon as the command returns.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = RunCommandLine(
        {"--ini",     sample.iniPath(), "--manual", "--date",       "2011-03-07", "--music-system",
         "0",         "--music",        music(),    "--traffic",    traffic(),    "--inventory",
         inventory(), "--output-dir",   output,     "--target-stn", "5",          "--work-dir",
         work,        "--macro-convert"},
        work, out, err, nullptr, false);
    std::fclose(out);
    std::fclose(err);
    ASSERT_EQ(status, 0);
    const std::string commandLog = ReadBytes(outputLog());
    const std::string commandReport = ReadBytes(report());
    ASSERT_FALSE(commandLog.empty());
    // Removing the command's files makes the comparisons below see only what the window run
    // writes, not leftovers.
    QFile::remove(outputLog());
    QFile::remove(report());

    // Answers are consumed in request order: inventory, traffic, then music. The asked table below
    // checks that same order of dialog titles and filters.
    chooser.answers = {inventory(), traffic(), music()};
    ASSERT_EQ(RunManualTandemix(state, chooser, settings), MergeResult::Written) << lastMessage();
    EXPECT_EQ(ReadBytes(outputLog()), commandLog);
    // The log must match byte for byte; the report only once times are masked.
    EXPECT_EQ(WithoutTimes(ReadBytes(report())), WithoutTimes(commandReport));

    ASSERT_EQ(chooser.requests.size(), 3u);
    const std::pair<QString, QString> asked[] = {
        {QStringLiteral("Select DCS Inventory File"),
         QStringLiteral("DCS Inventory Files (CMINV??.DAT cminv??.dat);;All Files (*)")},
        {QStringLiteral("Select Source Traffic Log"),
         QStringLiteral("DCS Generic Log Files (*.LOG *.log);;All Files (*)")},
        {QStringLiteral("Select Source Music Log"),
         QStringLiteral("Music Log Files (*.ASC *.LOG *.asc *.log);;All Files (*)")},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chooser.requests[i].title, asked[i].first);
        EXPECT_EQ(chooser.requests[i].filter, asked[i].second);
    }
    // After a full run, every item of the check list is ticked.
    for (bool ticked : display.checks) {
        EXPECT_TRUE(ticked);
    }
    EXPECT_FALSE(display.menuEnabled[static_cast<int>(MenuCommand::ViewSourceLogs)]);
    EXPECT_FALSE(display.menuEnabled[static_cast<int>(MenuCommand::CurrentMergeInfo)]);
    EXPECT_TRUE(display.menuEnabled[static_cast<int>(MenuCommand::ViewMergedLog)]);
    EXPECT_TRUE(display.errorPanelShown);
    EXPECT_TRUE(display.mergeViewShown);
    // A manual run fills the station record itself: number 0, a fixed name, the output folder with
    // its separator restored, and the folder of the chosen music log as MusicPath.
    EXPECT_EQ(state.Station.StationNumber, 0);
    EXPECT_EQ(state.Station.StationName, QStringLiteral("Manual Merge"));
    EXPECT_EQ(state.Station.OutputDirectory, output);
    EXPECT_EQ(state.Station.MusicPath, sample.sampleDir() + QStringLiteral("selector/music/"));
    // Zero means every busy start during the run was matched by an end.
    EXPECT_EQ(display.busyDepth, 0);
}

TEST_F(ManualMergeTest, CancellingAnyFileChoiceStops) {
    // For each cancelAt, the first cancelAt dialogs get real files and then an empty QString
    // stands for a cancel. With cancelAt 2, inventory and traffic are answered, music is
    // cancelled, and 3 requests are made. A fresh display and chooser each round keep the counts
    // from piling up.
    for (std::size_t cancelAt = 0; cancelAt < 3; ++cancelAt) {
        ScriptedDisplay shown;
        state.Display = &shown;
        ScriptedFileChooser files;
        const QString all[] = {inventory(), traffic(), music()};
        for (std::size_t i = 0; i < cancelAt; ++i) {
            files.answers.emplace_back(all[i]);
        }
        files.answers.emplace_back();
        EXPECT_EQ(RunManualTandemix(state, files, settings), MergeResult::Stopped);
        EXPECT_EQ(files.requests.size(), cancelAt + 1);
        ASSERT_EQ(shown.messages.size(), 1u) << cancelAt;
        EXPECT_EQ(shown.messages[0].text, "Manual merge canceled.");
        EXPECT_EQ(shown.messages[0].kind, MessageKind::Information);
        EXPECT_FALSE(QFile::exists(outputLog()));
        EXPECT_FALSE(QFile::exists(report()));
    }
}

TEST_F(ManualMergeTest, WithoutTrafficOrInventoryOnlyTheMusicLogIsChosen) {
    // With traffic log and inventory both off, only the music dialog opens. The report must say
    // why each validation was skipped, and only the write step is ticked.
    settings.UseTRLog = false;
    settings.ChkInv = false;
    chooser.answers = {music()};
    ASSERT_EQ(RunManualTandemix(state, chooser, settings), MergeResult::Written) << lastMessage();
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, QStringLiteral("Select Source Music Log"));
    const std::string text = ReadBytes(report());
    EXPECT_NE(text.find("No source traffic log validation, disabled in station configuration."),
              std::string::npos);
    EXPECT_NE(text.find("No inventory validation, disabled in station configuration."),
              std::string::npos);
    EXPECT_FALSE(display.checks[GetInventoryFile]);
    EXPECT_FALSE(display.checks[GetTrafficLog]);
    EXPECT_TRUE(display.checks[WriteOutputFile]);
}

TEST_F(ManualMergeTest, MissingInventoryTurnsValidationOffAndSaysSo) {
    // CMINV09.DAT is not among the sample files. The merge warns first, goes on without inventory
    // validation, and still writes.
    chooser.answers = {sample.sampleDir() + QStringLiteral("CMINV09.DAT"), traffic(), music()};
    ASSERT_EQ(RunManualTandemix(state, chooser, settings), MergeResult::Written) << lastMessage();
    EXPECT_EQ(display.messages.front().text, "The inventory file does not exist!");
    EXPECT_EQ(display.messages.front().kind, MessageKind::Warning);
    EXPECT_NE(ReadBytes(report()).find("No inventory validation"), std::string::npos);
    EXPECT_FALSE(display.checks[GetInventoryFile]);
}

TEST_F(ManualMergeTest, MissingMusicLogIsRefused) {
    const QString missing = sample.sampleDir() + QStringLiteral("selector/music/031111.ASC");
    chooser.answers = {inventory(), traffic(), missing};
    // A missing music log stops the run before any output is written. The message names the path
    // exactly as chosen.
    EXPECT_EQ(RunManualTandemix(state, chooser, settings), MergeResult::Stopped);
    EXPECT_EQ(lastMessage(), "The source music log " + missing.toStdString() + " does not exist!");
    EXPECT_FALSE(QFile::exists(outputLog()));
    EXPECT_FALSE(display.checks[GetMusicLog]);
}

TEST_F(ManualMergeTest, SettingsDialogChecks) {
    const QString root = sample.root();
    const struct {
        const char* name;
        QString output;
        QString target;
        std::optional<ManualMergeField> focus;
        std::string message;
    } cases[] = {
        {"existing folder", root + QStringLiteral("manual"), QStringLiteral("1"), std::nullopt, ""},
        {"existing folder with separator", root + QStringLiteral("manual/"), QStringLiteral("1"),
         std::nullopt, ""},
        {"missing folder", root + QStringLiteral("nosuch"), QStringLiteral("1"),
         ManualMergeField::OutputPath,
         "The merged log output path " +
             DisplayPath(root + QStringLiteral("nosuch")).toStdString() +
             " does not exist!\n\rCorrect the path before continuing."},
        {"empty output", QString(), QString(), ManualMergeField::OutputPath,
         "The merged log output path  does not exist!\n\rCorrect the path before continuing."},
        {"empty target", root, QString(), ManualMergeField::TargetStn,
         "You must enter a target station."},
    };
    for (const auto& c : cases) {
        ManualMergeSettings s;
        s.OutputPath = c.output;
        s.TargetStn = c.target;
        const auto failure = ValidateManualMergeSettings(s);
        // Presence is compared first. Field and message are read only when both sides hold a
        // value, so a mismatch never dereferences an empty optional.
        EXPECT_EQ(failure.has_value(), c.focus.has_value()) << c.name;
        if (failure && c.focus) {
            EXPECT_EQ(failure->field, *c.focus) << c.name;
            EXPECT_EQ(failure->message, c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace tx
