/*
 * Drives tx32merge's --history and --restore through RunCaptured, on one station-day of a freshly
 * made sample station, and checks how the command line rejects bad combinations of these options.
 * Each test builds kept versions by merging the same day more than once, sometimes after editing
 * the output log by hand. It then reads the --history listing through ListedIds and restores one
 * of the listed ids. Every run goes through run(), which appends the ini, station and date, so all
 * runs in a test act on the same output log and its history.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

#include "captured_run.h"
#include "command_line.h"
#include "file_helpers.h"
#include "merge/station_lock.h"
#include "report/report_text.h"
#include "sample_station.h"

namespace tx {
namespace {

using test::CapturedRun;
using test::ReadBytes;
using test::SampleStation;
using test::WriteBytes;

// tx32merge --history and --restore on the sample station WSEL's 2011-03-07.
class HistoryCommandTest : public ::testing::Test {
  protected:
    // The caller's options come first and the fixed --ini/--station/--date follow. RunCaptured
    // runs the command with the sample's root as its folder.
    CapturedRun run(QStringList args) {
        args += {QStringLiteral("--ini"), sample.iniPath(),         QStringLiteral("--station"),
                 QStringLiteral("WSEL"),  QStringLiteral("--date"), QStringLiteral("2011-03-07")};
        return test::RunCaptured(args, sample.root());
    }
    // Answers yes to any question the merge asks, so a merge that replaces an existing log runs to
    // the end.
    CapturedRun merge() { return run({QStringLiteral("--answer"), QStringLiteral("yes")}); }
    // The one output log every test here writes, replaces and restores.
    QString outputLog() const {
        return sample.outputDir(QStringLiteral("WSEL")) + QStringLiteral("030711S2.LOG");
    }
    // The version ids --history lists, newest first.
    static std::vector<std::string> ListedIds(const std::string& out) {
        std::vector<std::string> ids;
        // Only text after a newline is examined, so the listing's first line is never taken as a
        // version.
        for (std::size_t at = out.find('\n'); at != std::string::npos;
             at = out.find('\n', at + 1)) {
            // For the last line there is no further '\n', and the length npos - at - 1 makes
            // substr take the rest of the text.
            const std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
            // A version line starts with an id such as "20110307-101500", which has '-' at index
            // 8, and contains "  replaced ". The id is the text up to the first space.
            if (line.size() > 15 && line[8] == '-' &&
                line.find("  replaced ") != std::string::npos) {
                ids.push_back(line.substr(0, line.find(' ')));
            }
        }
        return ids;
    }
    SampleStation sample;
};

// The first merge replaces nothing, so --history must start with the "No kept versions" message.
// rfind with position 0 is a starts-with test.
TEST_F(HistoryCommandTest, ListsTheKeptVersionsAndRestoresOne) {
    ASSERT_EQ(merge().status, 0);
    const CapturedRun none = run({QStringLiteral("--history")});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out.rfind("No kept versions of the log of WSEL for 2011-03-07 (", 0), 0u)
        << none.out;

    const std::string merged = ReadBytes(outputLog());
    // Appending a record by hand makes the next merge replace a log that differs from what it
    // writes.
    WriteBytes(outputLog(), merged + "I0000EDITED BY HAND\r\n");
    const std::string edited = ReadBytes(outputLog());
    // The first of these merges replaces the edited log and the second replaces the identical
    // merged one, so two versions are kept.
    ASSERT_EQ(merge().status, 0);
    ASSERT_EQ(merge().status, 0);

    const CapturedRun listed = run({QStringLiteral("--history")});
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> ids = ListedIds(listed.out);
    ASSERT_EQ(ids.size(), 2u) << listed.out;
    // Newest first: the log the last merge replaced is the merged one, the older the edited one.
    EXPECT_NE(listed.out.find("The new log is identical to the existing one."), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("The new log differs from the existing one: 1 record added"),
              std::string::npos)
        << listed.out;
    EXPECT_LT(listed.out.find("identical"), listed.out.find("differs"));
    // The edited version's size must appear grouped, formatted as GroupedCount formats it,
    // followed by " bytes, ".
    EXPECT_NE(
        listed.out.find(GroupedCount(static_cast<long long>(edited.size()), false) + " bytes, "),
        std::string::npos)
        << listed.out;

    // ids[1] is the older entry, the edited log, so restoring it must bring back exactly those
    // bytes.
    const CapturedRun restored = run({QStringLiteral("--restore"), QString::fromStdString(ids[1])});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_NE(restored.out.find("Restored the log "), std::string::npos) << restored.out;
    EXPECT_EQ(ReadBytes(outputLog()), edited);
    // The restore keeps the log it replaced as a third version.
    EXPECT_EQ(ListedIds(run({QStringLiteral("--history")}).out).size(), 3u);

    // An id that was never kept exits with 2 and leaves the output log as it was.
    const CapturedRun unknown =
        run({QStringLiteral("--restore"), QStringLiteral("19990101-000000")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("There is no kept version 19990101-000000"), std::string::npos)
        << unknown.err;
    EXPECT_EQ(ReadBytes(outputLog()), edited);
}

// Two merges of the same day leave exactly one kept version to try to restore.
TEST_F(HistoryCommandTest, ARestoreIsRefusedWhileTheStationIsLocked) {
    ASSERT_EQ(merge().status, 0);
    ASSERT_EQ(merge().status, 0);
    const std::vector<std::string> ids = ListedIds(run({QStringLiteral("--history")}).out);
    ASSERT_EQ(ids.size(), 1u);
    const std::string before = ReadBytes(outputLog());

    // Holding the station's lock (Error01.txt in WSEL's work folder) in this process makes the
    // restore exit with 1. Neither the log nor the history may change.
    StationLock held(sample.workDir(QStringLiteral("WSEL")) + QStringLiteral("Error01.txt"));
    ASSERT_EQ(held.outcome(), StationLock::Outcome::Locked);
    const CapturedRun refused = run({QStringLiteral("--restore"), QString::fromStdString(ids[0])});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Station WSEL is already being merged by "), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadBytes(outputLog()), before);
    EXPECT_EQ(ListedIds(run({QStringLiteral("--history")}).out).size(), 1u);
}

// Each case must be rejected with exactly this message: a missing date, ALL stations, a date
// range, both commands together, or a merge option.
TEST(HistoryCommandUsage, OneStationOneDayAndNoMergeOptions) {
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"--history", "--station", "WSEL"},
         "--history needs one station and one day: --station CALLS --date DAY"},
        {{"--history", "--station", "ALL", "--date", "2011-03-07"},
         "--history needs one station and one day: --station CALLS --date DAY"},
        {{"--restore", "X", "--station", "WSEL", "--date", "2011-03-07..2011-03-08"},
         "--restore needs one station and one day: --station CALLS --date DAY"},
        {{"--history", "--restore", "X", "--station", "WSEL", "--date", "2011-03-07"},
         "--history and --restore cannot be used together"},
        {{"--history", "--answer", "yes", "--station", "WSEL", "--date", "2011-03-07"},
         "--answer cannot be used with --history"},
        {{"--restore", "X", "--skip-merged", "--station", "WSEL", "--date", "2011-03-07"},
         "--skip-merged cannot be used with --restore"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ParseCommandLine(c.args, error, QDate(2011, 3, 1)))
            << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(error.toStdString(), c.error);
    }
    QString error;
    // A well-formed restore parses, and the id is stored unchanged in restoreVersion.
    const std::optional<CommandLine> restore = ParseCommandLine(
        {"--restore", "20110307-101500", "--station", "WSEL", "--date", "2011-03-07"}, error);
    ASSERT_TRUE(restore) << error.toStdString();
    EXPECT_EQ(restore->restoreVersion, QStringLiteral("20110307-101500"));
}

}  // namespace
}  // namespace tx
