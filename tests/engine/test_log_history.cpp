/*
 * Runs the full merge of the sample station WSEL for a single day through PrepareStationMerge,
 * with a scripted display answering its questions, and checks the log history kept beside the
 * output log. A re-merge keeps the log it replaces as a version, together with the report of the
 * run that wrote that log, and versions are listed newest first. A refused overwrite, or a history
 * folder that cannot be written, leaves the output log as it was. Restoring a version keeps the
 * current log in turn, so a restore can be undone, and a held StationLock refuses it. PruneHistory
 * drops versions by age and by total size.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "file_helpers.h"
#include "merge/log_history.h"
#include "merge/station_lock.h"
#include "run/merge_driver.h"
#include "sample_station.h"
#include "scripted_display.h"

namespace tx {
namespace {

using test::ReadBytes;
using test::SampleStation;
using test::WriteBytes;

// The one day every merge and StationDay in the fixture uses, so all runs write the same output
// log and history folder.
const QDate kDay(2011, 3, 7);

// The sample station WSEL merged for one day, again and again, with its history looked at.
class LogHistoryTest : public ::testing::Test {
  protected:
    // Must run before merge() or day(): the merge takes the display and program directory from
    // state, and day() reads the station list through ini, whose file is the sample station's.
    void SetUp() override {
        state.Display = &display;
        state.ProgramDir = station.root();
        ini.setFileLocation(TFileLocation::PathInFileName);
        ini.setFileName(station.iniPath());
    }

    // A merge of the day that answers every question with answer.
    MergeOutcome merge(MessageAnswer answer = MessageAnswer::Yes) {
        // Four answers, all the same, are queued; clearing messages makes messages() show only
        // this run's.
        display.answers.assign(4, answer);
        display.messages.clear();
        return PrepareStationMerge(state, ini, QStringLiteral("WSEL"), kDay);
    }
    // Rebuilds the StationDay on each call from the ini: the station is found by name in the
    // station list, its config read, and its number and name set before the day is formed.
    StationDay day() const {
        StationConfig config;
        const int number = FindStation(BuildStationList(ini), QStringLiteral("WSEL"));
        ReadStationConfig(ini, number, config);
        config.StationNumber = number;
        config.StationName = QStringLiteral("WSEL");
        return StationDay(config, kDay);
    }
    QString outputLog() const { return day().path(DayFile::OutputLog); }
    QString history() const { return day().historyFolder(); }
    std::string report() const { return ReadBytes(day().path(DayFile::Report)); }
    // Changes the log as an operator's editor would: other bytes, another size.
    void editLog(const std::string& extra) {
        WriteBytes(outputLog(), ReadBytes(outputLog()) + extra);
    }
    // Ids in the order ListKeptVersions gives them, newest first.
    std::vector<std::string> ids() const {
        std::vector<std::string> result;
        for (const KeptVersion& version : ListKeptVersions(day())) {
            result.push_back(version.id.toStdString());
        }
        return result;
    }
    // Joins every message shown during the last merge, one per line, so a search can find a phrase
    // and a failure can print them all.
    std::string messages() const {
        std::string text;
        for (const auto& message : display.messages) {
            text += message.text + "\n";
        }
        return text;
    }

    // The sample station lives as long as the test; display holds the scripted answers and
    // collects messages and memo lines.
    SampleStation station;
    ScriptedDisplay display;
    RunState state;
    TIniEditor ini;
};

TEST_F(LogHistoryTest, ARemergeKeepsTheReplacedLogWithItsReport) {
    ASSERT_EQ(merge(), MergeResult::Written);
    const std::string merged = ReadBytes(outputLog());
    const std::string firstReport = report();
    // The first merge replaces nothing; it records the log and keeps its report.
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(ReadBytes(history() + QStringLiteral("report.txt")), firstReport);
    // The merged record notes the size and path of the log this merge wrote.
    const std::optional<MergedRecord> record = ReadMergedRecord(day());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size, static_cast<qint64>(merged.size()));
    EXPECT_EQ(QFileInfo(record->logPath), QFileInfo(outputLog()));

    // The edited log is longer and different; the second merge writes the same merged bytes again
    // and keeps the edited log.
    editLog("I0000EDITED BY HAND\r\n");
    const std::string edited = ReadBytes(outputLog());
    ASSERT_EQ(merge(), MergeResult::Written);
    EXPECT_EQ(ReadBytes(outputLog()), merged);  // the new log is written
    // Exactly one version exists now; its report is the first run's, while report.txt moves on to
    // the second run's report, and the memo names the version by its id.
    ASSERT_EQ(ids().size(), 1u);
    const KeptVersion first = ListKeptVersions(day()).front();
    EXPECT_EQ(ReadBytes(first.logPath), edited);  // byte for byte
    EXPECT_EQ(ReadBytes(first.reportPath), firstReport);
    EXPECT_EQ(ReadBytes(history() + QStringLiteral("report.txt")), report());
    EXPECT_TRUE(std::any_of(display.memo.begin(), display.memo.end(), [&](const std::string& l) {
        return l.find("The replaced log is kept as version " + first.id.toStdString()) == 0;
    }));
    // The report of the run gets nothing new.
    EXPECT_EQ(report().find("History"), std::string::npos);

    // No edit this time, yet the third merge still keeps the log it replaces, the merged one with
    // the second run's report: a version is kept even when the log is unchanged.
    const std::string secondReport = report();
    ASSERT_EQ(merge(), MergeResult::Written);
    const std::vector<KeptVersion> versions = ListKeptVersions(day());
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].id, first.id);  // newest first
    EXPECT_EQ(ReadBytes(versions[0].logPath), merged);
    EXPECT_EQ(ReadBytes(versions[0].reportPath), secondReport);
    EXPECT_EQ(ReadBytes(versions[1].logPath), edited);

    // A refused overwrite keeps nothing.
    ASSERT_EQ(merge(MessageAnswer::No), MergeResult::Stopped);
    EXPECT_EQ(ids().size(), 2u);
}

// A plain file at the station's History path makes keeping impossible. The merge must then stop
// before replacing, give the reason in its message and in the run's report, and leave no temporary
// file.
TEST_F(LogHistoryTest, ALogThatCannotBeKeptIsNotReplaced) {
    ASSERT_EQ(merge(), MergeResult::Written);
    editLog("I0000EDITED BY HAND\r\n");
    const std::string edited = ReadBytes(outputLog());
    // A file where the station's history folder goes.
    const QString blocked = station.workDir(QStringLiteral("WSEL")) + QStringLiteral("History");
    // removeRecursively clears the folder the first merge made, so the file can take its name.
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    WriteBytes(blocked, "not a folder");

    EXPECT_EQ(merge(), MergeResult::Stopped);
    EXPECT_EQ(ReadBytes(outputLog()), edited);
    const std::string shown = messages();
    EXPECT_NE(shown.find("was not replaced: it could not be kept in the log history as " +
                         QDir::toNativeSeparators(blocked).toStdString() +
                         ".\r\nReason: a file has the folder's name"),
              std::string::npos)
        << shown;
    EXPECT_NE(report().find("Reason: a file has the folder's name"), std::string::npos);
    EXPECT_NE(report().find("not written to file."), std::string::npos);
    // No temporary log is left beside the output log.
    EXPECT_EQ(QDir(station.outputDir(QStringLiteral("WSEL")))
                  .entryList(QDir::Files | QDir::Hidden)
                  .size(),
              1);
}

// After each change of the output log, OutputLogChangedSinceMerge is checked: false after a merge,
// true after a hand edit, false after a re-merge and after each restore.
TEST_F(LogHistoryTest, ARestoreCanBeUndoneByRestoringTheLogItKept) {
    ASSERT_EQ(merge(), MergeResult::Written);
    const std::string merged = ReadBytes(outputLog());
    EXPECT_FALSE(OutputLogChangedSinceMerge(day()));
    editLog("I0000EDITED BY HAND\r\n");
    const std::string edited = ReadBytes(outputLog());
    EXPECT_TRUE(OutputLogChangedSinceMerge(day()));
    ASSERT_EQ(merge(), MergeResult::Written);
    EXPECT_FALSE(OutputLogChangedSinceMerge(day()));
    const QString editedId = ListKeptVersions(day()).front().id;
    const std::string mergedReport = ReadBytes(history() + QStringLiteral("report.txt"));

    // Restoring the edited version puts its bytes back and keeps the log it replaces, the merged
    // one with the current report.txt, as a new version whose id appears in the message.
    const RestoreOutcome restored = RestoreKeptVersion(day(), editedId, {});
    ASSERT_EQ(restored.result, RestoreOutcome::Result::Restored) << restored.message;
    EXPECT_EQ(ReadBytes(outputLog()), edited);
    EXPECT_FALSE(OutputLogChangedSinceMerge(day()));  // the restored log counts as ours
    ASSERT_FALSE(restored.keptId.isEmpty());
    EXPECT_NE(restored.message.find(restored.keptId.toStdString()), std::string::npos);
    const std::optional<KeptVersion> keptByRestore = FindKeptVersion(day(), restored.keptId);
    ASSERT_TRUE(keptByRestore);
    EXPECT_EQ(ReadBytes(keptByRestore->logPath), merged);
    EXPECT_EQ(ReadBytes(keptByRestore->reportPath), mergedReport);

    // Restoring the version the first restore kept undoes it: the merged bytes and report come
    // back, and a third version holds the edited log this restore replaced.
    const RestoreOutcome undone = RestoreKeptVersion(day(), restored.keptId, {});
    ASSERT_EQ(undone.result, RestoreOutcome::Result::Restored) << undone.message;
    EXPECT_EQ(ReadBytes(outputLog()), merged);
    EXPECT_EQ(ReadBytes(history() + QStringLiteral("report.txt")), mergedReport);
    EXPECT_FALSE(OutputLogChangedSinceMerge(day()));
    EXPECT_EQ(ids().size(), 3u);

    // An id with no version behind it gives UnknownVersion.
    EXPECT_EQ(RestoreKeptVersion(day(), QStringLiteral("20000101-000000"), {}).result,
              RestoreOutcome::Result::UnknownVersion);
}

TEST_F(LogHistoryTest, ARestoreWhileTheStationIsLockedChangesNothing) {
    ASSERT_EQ(merge(), MergeResult::Written);
    editLog("I0000EDITED BY HAND\r\n");
    ASSERT_EQ(merge(), MergeResult::Written);
    const std::string current = ReadBytes(outputLog());
    const QString id = ListKeptVersions(day()).front().id;

    // A StationLock on the day's report path, held until the test ends, stands for a merge in
    // progress.
    StationLock held(day().path(DayFile::Report));
    ASSERT_EQ(held.outcome(), StationLock::Outcome::Locked);
    // The refused restore neither replaces the log nor keeps a version.
    const RestoreOutcome refused = RestoreKeptVersion(day(), id, {});
    EXPECT_EQ(refused.result, RestoreOutcome::Result::Refused);
    EXPECT_EQ(refused.message.find("Station WSEL is already being merged by "), 0u)
        << refused.message;
    EXPECT_EQ(ReadBytes(outputLog()), current);
    EXPECT_EQ(ids().size(), 1u);
}

TEST_F(LogHistoryTest, OutputLogChangedSinceMergeNeedsARecordAndALog) {
    // Each step removes one of the two inputs and each must give false: before the first merge
    // neither exists; then merged.txt is removed before an edit; then the log itself is removed
    // after a re-merge has written merged.txt again.
    EXPECT_FALSE(OutputLogChangedSinceMerge(day()));  // neither
    ASSERT_EQ(merge(), MergeResult::Written);
    QFile::remove(history() + QStringLiteral("merged.txt"));
    editLog("X\r\n");
    EXPECT_FALSE(OutputLogChangedSinceMerge(day()));  // no record
    ASSERT_EQ(merge(), MergeResult::Written);
    QFile::remove(outputLog());
    EXPECT_FALSE(OutputLogChangedSinceMerge(day()));  // no log
}

// A dry run into other folders and the manual merge leave the station's history alone.
TEST_F(LogHistoryTest, ARunWritingElsewhereKeepsNoHistory) {
    // The history folder is removed after the normal merge, so its absence afterwards shows that
    // the two runs into scratch made none. The second run replaces the first's output there, and
    // neither result is checked.
    QTemporaryDir scratch;
    const QString folder = scratch.path() + QLatin1Char('/');
    ASSERT_EQ(merge(), MergeResult::Written);
    ASSERT_TRUE(QDir(history()).removeRecursively());
    display.answers.assign(4, MessageAnswer::Yes);
    PrepareStationMerge(state, ini, QStringLiteral("WSEL"), kDay, MergeFolders{folder, folder});
    PrepareStationMerge(state, ini, QStringLiteral("WSEL"), kDay, MergeFolders{folder, folder});
    EXPECT_FALSE(QFileInfo::exists(history()));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("History")));
}

// Versions written by hand at given ages and sizes, then pruned.
TEST(LogHistoryRetention, OldVersionsAndTheOldestOverTheSizeLimitGo) {
    // Versions are made directly as id.LOG and id.txt pairs, one of them in an earlier day's
    // folder; pruning today's history also decides that one, and the three named files beside the
    // versions are never pruned.
    QTemporaryDir work;
    StationConfig config;
    config.WorkDirectory = work.path() + QLatin1Char('/');
    config.StationName = QStringLiteral("WXYZ");
    config.StationNumber = 1;
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
    const StationDay today(config, QDate(2026, 12, 14));
    const StationDay earlier(config, QDate(2026, 10, 1));
    const std::string megabyte(1024 * 1024, 'x');
    // Writes the given number of megabytes of x as the log and a short report beside it, and
    // returns the id taken from when in yyyyMMdd-HHmmss form.
    const auto put = [&](const StationDay& day, const QDateTime& when, int megabytes) {
        QDir().mkpath(day.historyFolder());
        const QString id = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        std::string bytes;
        for (int i = 0; i < megabytes; ++i) {
            bytes += megabyte;
        }
        WriteBytes(day.historyFolder() + id + QStringLiteral(".LOG"), bytes);
        WriteBytes(day.historyFolder() + id + QStringLiteral(".txt"), "report");
        return id.toStdString();
    };
    const auto present = [&](const StationDay& day) {
        std::vector<std::string> ids;
        for (const KeptVersion& version : ListKeptVersions(day)) {
            ids.push_back(version.id.toStdString());
        }
        return ids;
    };

    // HistoryLimits is given as {days, size}: 30 days drops only the 60-day-old version, and a
    // size limit of 4 over logs of 1, 1, 1 and 2 megabytes drops the two oldest, leaving 3.
    struct Case {
        const char* name;
        HistoryLimits limits;
        std::vector<bool> stays;  // for the versions below, oldest first
    };
    const Case cases[] = {
        {"within both limits", {90, 500}, {true, true, true, true}},
        {"older than the days", {30, 500}, {false, true, true, true}},
        {"over the size, oldest first", {90, 4}, {false, false, true, true}},
        {"both", {5, 2}, {false, false, false, true}},
        {"the newest stays whatever its size", {1, 1}, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty work folder, so files from the case before do not count.
        QDir(work.path()).removeRecursively();
        QDir().mkpath(work.path());
        const std::string ids[] = {
            put(earlier, now.addDays(-60), 1),
            put(today, now.addDays(-10), 1),
            put(today, now.addDays(-1), 1),
            put(today, now.addSecs(-60), 2),
        };
        // These three files sit among the versions and must survive every case.
        WriteBytes(today.historyFolder() + QStringLiteral("merged.txt"), "Size=1\nModified=1\n");
        WriteBytes(today.historyFolder() + QStringLiteral("report.txt"), "report");
        WriteBytes(today.historyFolder() + QStringLiteral("failure.txt"), "failure");
        PruneHistory(today, c.limits, now);

        std::vector<std::string> expected;
        // Built newest first from index 3 down to 1 to match ListKeptVersions; index 0 lives in
        // the earlier day's folder and is checked on its own.
        for (int i = 3; i >= 0; --i) {
            if (c.stays[static_cast<std::size_t>(i)] && i > 0) {
                expected.push_back(ids[i]);
            }
        }
        EXPECT_EQ(present(today), expected);
        EXPECT_EQ(present(earlier).size(), c.stays[0] ? 1u : 0u);
        for (const char* kept : {"merged.txt", "report.txt", "failure.txt"}) {
            EXPECT_TRUE(QFileInfo::exists(today.historyFolder() + QLatin1String(kept))) << kept;
        }
        // A pruned version takes its report along.
        const QStringList left = QDir(today.historyFolder()).entryList(QDir::Files);
        // The three fixed files plus a .LOG and a .txt for each version left, e.g. 3 + 2 × 2 = 7
        // files when two versions stay.
        EXPECT_EQ(left.size(), static_cast<qsizetype>(3 + 2 * expected.size()));
    }
}

}  // namespace
}  // namespace tx
