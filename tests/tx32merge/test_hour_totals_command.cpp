/*
 * Tests tx32merge --hour-totals, which reads one LOG (and optionally an inventory) without any
 * settings file. Each test writes a log built from HeaderRecordText and CartRecord into its own
 * temporary folder. It checks the 24 "HH - hh:mm:ss" lines on stdout, the per-record problems on
 * stderr, and exit status 2 with empty stdout for unreadable input or bad usage.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

#include "captured_run.h"
#include "command_line.h"
#include "file_helpers.h"
#include "log_records.h"

namespace tx {
namespace {

using namespace test;

using CommandRun = test::CapturedRun;

// Passes an empty folder, since these runs name every file by path.
CommandRun HourTotals(const QStringList& args) {
    return test::RunCaptured(args, QString());
}

// Splits on '\n'. A trailing newline adds no empty last line, and text without any newline gives
// one line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class HourTotalsCommand : public ::testing::Test {
  protected:
    // The log always has the same name in this test's temporary folder, so each call overwrites
    // the previous log.
    QString writeLog(const std::vector<std::string>& records) {
        const QString path = dir.filePath(QStringLiteral("030711S1.LOG"));
        WriteBytes(path, LogFileBytes(records));
        return path;
    }
    QTemporaryDir dir;
};

// Hour 05 totals only AB01's "0330" (00:03:30) because AB02's "30" is rejected. AB03's hour "x5"
// (the first two characters of "x500") leaves it out entirely. "6100" at hour 23 is 61 minutes,
// printed as 01:01:00.
TEST_F(HourTotalsCommand, PrintsTheTwentyFourLinesAndTheProblemsOnStderr) {
    const QString log =
        writeLog({HeaderRecordText(), CartRecord("0500", "AB01", "0330 "),
                  CartRecord("0500", "AB02", "30   "), CartRecord("x500", "AB03", "0100 "),
                  CartRecord("2300", "AB04", "6100 ")});
    const CommandRun run = HourTotals({QStringLiteral("--hour-totals"), log});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "00 - 00:00:00");
    EXPECT_EQ(lines[5], "05 - 00:03:30");
    EXPECT_EQ(lines[23], "23 - 01:01:00");
    EXPECT_EQ(run.err,
              "Log Record: 2 has invalid duration 30\n"
              "Log Record: 3 has invalid hour x5 and was left out of the hour totals\n");
}

// A 55-byte inventory record, zero-filled, with cart "ab01" at offset 0 and a 4-byte length in
// hundredths at offset 43, in this machine's byte order. 2950 hundredths is 29.5 s, shown as
// 00:00:30. It replaces the log's 03:30 for AB01 even though the inventory's cart is lower case.
TEST_F(HourTotalsCommand, TakesLengthsFromTheInventory) {
    std::string rec(55, '\0');
    rec.replace(0, 4, "ab01");
    const std::int32_t hundredths = 2950;
    std::memcpy(rec.data() + 43, &hundredths, 4);
    const QString inventory = dir.filePath(QStringLiteral("CMINV01.DAT"));
    WriteBytes(inventory, rec);
    const QString log = writeLog({HeaderRecordText(), CartRecord("0500", "AB01", "0330 ")});
    const CommandRun run = HourTotals(
        {QStringLiteral("--hour-totals"), log, QStringLiteral("--inventory"), inventory});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out)[5], "05 - 00:00:30");
}

TEST_F(HourTotalsCommand, UnreadableInputAndBadUsageExitWithTwo) {
    const QString log = writeLog({HeaderRecordText()});
    const QString missing = dir.filePath(QStringLiteral("missing.LOG"));
    const QString tooShort = dir.filePath(QStringLiteral("short.LOG"));
    // Five bytes, fewer than one record.
    WriteBytes(tooShort, "C0500");
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {"missing log", {QStringLiteral("--hour-totals"), missing}, "does not exist"},
        {"a log shorter than a record", {QStringLiteral("--hour-totals"), tooShort}, "no complete"},
        {"a directory", {QStringLiteral("--hour-totals"), dir.path()}, "Unable to read"},
        {"missing inventory",
         {QStringLiteral("--hour-totals"), log, QStringLiteral("--inventory"), missing},
         "Unable to load the inventory"},
        {"no log given", {QStringLiteral("--hour-totals")}, "Missing value"},
        {"two logs", {QStringLiteral("--hour-totals"), log, log}, "one LOG"},
        {"unknown option", {QStringLiteral("--hour-totals"), log, QStringLiteral("--x")}, "x"},
    };
    // Every case must exit with 2, print nothing on stdout, and name the problem on stderr.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run = HourTotals(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace tx
