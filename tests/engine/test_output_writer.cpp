/*
 * These tests cover WriteOutputLog. It skips lines starting with "bad" in any case, cuts or pads
 * each kept record to 67 characters plus CRLF, and checks the given free-space figure against the
 * whole new log. Before replacing an existing log it asks, with a one-line summary of the
 * differences. Each test reads back the CRLF lines of the error report created in SetUp and checks
 * its last lines. The last test covers RemoveInterruptedSaves, which deletes only leftovers of
 * this log's name that are older than the given age.
 */
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "file_helpers.h"
#include "merge/output_writer.h"
#include "platform/interrupted_save.h"
#include "report/error_report.h"
#include "scripted_display.h"
#include "settings/display_path.h"

namespace tx {
namespace {

using test::ReadBytes;
using test::SplitCrLf;
using test::WriteBytes;

// Each test gets a fresh temporary folder with the report and output paths inside it.
class OutputWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        report = dir.filePath(QStringLiteral("Error01.txt"));
        output = dir.filePath(QStringLiteral("030711S2.LOG"));
        // The report must exist before WriteOutputLog appends its counts and messages to it.
        ASSERT_TRUE(CreateErrorReport(display, report));
    }

    std::vector<std::string> reportLines() const { return SplitCrLf(ReadBytes(report)); }

    QTemporaryDir dir;
    QString report;
    QString output;
    ScriptedDisplay display;
    // 1 GiB is given as the free space, so space only matters in the test that lowers it.
    const std::uint64_t plenty = 1u << 30;
};

TEST_F(OutputWriterTest, WritesFixedRecordsAndSkipsBadLinesInAnyCase) {
    // The second line is 80 characters long, so only its first 67 are written. The third and fifth
    // lines start with "bad" and "BaD" and are both skipped.
    const std::vector<std::string> lines = {
        "I" + std::string(39, ' ') + "TX 5.7.1",
        "C1000:01ABCD" + std::string(68, 'x'),  // longer than a record: cut to 67
        "bad line rejected by an earlier step",
        "L1000NOTE",
        "BaDC1000:02",
    };
    ASSERT_TRUE(WriteOutputLog(display, output, ErrorReport(report), lines, &plenty));

    std::string expected;
    for (const std::string& record : {lines[0], lines[1].substr(0, 67), lines[3]}) {
        std::string padded = record;
        padded.resize(67, ' ');
        expected += padded + "\r\n";
    }
    EXPECT_EQ(ReadBytes(output), expected);
    // Three records of 67 characters plus CRLF give 207 bytes.
    EXPECT_EQ(ReadBytes(output).size(), 3u * 69u);
    EXPECT_EQ(reportLines().back(), "3 records written. 2 skipped.");
    EXPECT_TRUE(display.messages.empty());
}

TEST_F(OutputWriterTest, OverwriteAnsweredYesReplacesALongerLogExactly) {
    // The old log is 34,500 bytes with no CRLF, so it counts as a single record.
    ASSERT_TRUE(WriteBytes(output, std::string(500 * 69, 'z')));
    display.answers = {MessageAnswer::Yes};
    const std::vector<std::string> lines(300, "C1000:00");
    ASSERT_TRUE(WriteOutputLog(display, output, ErrorReport(report), lines, &plenty));

    // The new file is exactly 20,700 bytes. Nothing from the longer old log is left past its end.
    EXPECT_EQ(ReadBytes(output).size(), 300u * 69u);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(display.messages[0].buttons, MessageButtons::YesNo);
    // The old log's bytes hold no line end: one record removed, every new record added.
    EXPECT_EQ(display.messages[0].text,
              "The log " + DisplayPath(output).toStdString() +
                  " already exists.\r\nThe new log differs from the existing one: 300 records "
                  "added, 1 removed.\r\nOverwrite it?");
}

// Before an overwrite the question says in one line what changes and the report lists every
// difference; an answer No keeps the list, which says what the merge would have changed.
TEST_F(OutputWriterTest, OverwriteQuestionAndReportSayWhatChanges) {
    std::string old;
    // The old log is written in the writer's own form, so an unchanged list compares as identical.
    for (const char* record : {"C1000:005001FIRST BANK", "C1000:305002SECOND", "C1001:005003"}) {
        std::string padded = record;
        padded.resize(67, ' ');
        old += padded + "\r\n";
    }
    ASSERT_TRUE(WriteBytes(output, old));
    // The BAD line is skipped before comparing, so this list matches the old log record for
    // record.
    const std::vector<std::string> same = {"C1000:005001FIRST BANK", "BAD C1000:15",
                                           "C1000:305002SECOND", "C1001:005003"};
    display.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(WriteOutputLog(display, output, ErrorReport(report), same, &plenty));
    EXPECT_EQ(display.messages.back().text,
              "The log " + DisplayPath(output).toStdString() +
                  " already exists.\r\nThe new log is identical to the existing one.\r\n"
                  "Overwrite it?");
    std::vector<std::string> lines = reportLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "The new log is identical to the existing one.");

    // Record 2 keeps its cart but moves from minute 30 to 45, so it is reported as a time change.
    // Record 3 changes cart from 5003 to 5004, so it is reported as one removal and one addition.
    const std::vector<std::string> changed = {"C1000:005001FIRST BANK", "C1000:455002SECOND",
                                              "C1001:005004"};
    display.answers = {MessageAnswer::No};
    EXPECT_FALSE(WriteOutputLog(display, output, ErrorReport(report), changed, &plenty));
    EXPECT_EQ(ReadBytes(output), old);
    lines = reportLines();
    // The last five report lines are the summary, the three differences and the cancel.
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    const std::vector<std::string> expected = {
        "The new log differs from the existing one: 1 record added, 1 removed, 1 time changed.",
        "Time    record 2 -> 2: 1000:30 -> 1000:45 5002SECOND",
        "Removed record 3: C1001:005003",
        "Added   record 3: C1001:005004",
        "User canceled overwrite of log " + DisplayPath(output).toStdString() + ".",
    };
    EXPECT_EQ(tail, expected);
}

TEST_F(OutputWriterTest, OverwriteAnsweredNoKeepsTheOldLog) {
    ASSERT_TRUE(WriteBytes(output, "old log"));
    display.answers = {MessageAnswer::No};
    // The answer No returns false and leaves the old bytes in place.
    EXPECT_FALSE(WriteOutputLog(display, output, ErrorReport(report), {"C1000:00"}, &plenty));
    EXPECT_EQ(ReadBytes(output), "old log");
    EXPECT_EQ(reportLines().back(),
              "User canceled overwrite of log " + DisplayPath(output).toStdString() + ".");
}

TEST_F(OutputWriterTest, EveryLineMarkedGivesAnEmptyLog) {
    // Every line is skipped, yet an empty output file is still created and the counts are still
    // reported.
    ASSERT_TRUE(WriteOutputLog(display, output, ErrorReport(report), {"BAD1", "bad2"}, &plenty));
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_EQ(ReadBytes(output).size(), 0u);
    EXPECT_EQ(reportLines().back(), "0 records written. 2 skipped.");
}

TEST_F(OutputWriterTest, NulBytesAreWrittenAsBlanks) {
    // The length 18 is given so the NUL at index 9 stays in the string. It is written as a blank.
    const std::string line("L1000NOTE\0WITH NUL", 18);
    ASSERT_TRUE(WriteOutputLog(display, output, ErrorReport(report), {line}, &plenty));
    std::string expected = "L1000NOTE WITH NUL";
    expected.resize(67, ' ');
    EXPECT_EQ(ReadBytes(output), expected + "\r\n");
}

TEST_F(OutputWriterTest, CountsAreGroupedInThousands) {
    const std::vector<std::string> lines(1234, "C1000:00");
    ASSERT_TRUE(WriteOutputLog(display, output, ErrorReport(report), lines, &plenty));
    EXPECT_EQ(reportLines().back(), "1,234 records written. 0 skipped.");
}

// The new log is written beside the old one before replacing it, so it needs its whole size
// free whether or not an old log exists; the old log's own bytes neither help nor count twice.
TEST_F(OutputWriterTest, SpaceCheckNeedsTheWholeNewLogFreeBesideTheOldOne) {
    // 100 records of 69 bytes need 6,900 bytes. The same need applies whether or not an old log
    // exists.
    const std::vector<std::string> lines(100, "C1000:00");  // needs 6,900 bytes
    const std::string old(6900, 'z');
    for (const bool withOldLog : {false, true}) {
        SCOPED_TRACE(withOldLog ? "with an old log" : "without an old log");
        QFile::remove(output);
        if (withOldLog) {
            ASSERT_TRUE(WriteBytes(output, old));
        }
        display.messages.clear();
        const std::uint64_t almost = 6899;
        // One byte short, the write fails. Any old log stays untouched, and without one no file is
        // left behind.
        EXPECT_FALSE(WriteOutputLog(display, output, ErrorReport(report), lines, &almost));
        EXPECT_EQ(ReadBytes(output), withOldLog ? old : std::string());
        EXPECT_EQ(QFileInfo::exists(output), withOldLog);
        const auto report_lines = reportLines();
        ASSERT_GE(report_lines.size(), 2u);
        EXPECT_EQ(report_lines[report_lines.size() - 2],
                  "There's not enough disk space on the target drive to save the finished log.");
        EXPECT_EQ(report_lines.back(), "Needed 6,900 bytes.");
        ASSERT_EQ(display.messages.size(), 1u);
        EXPECT_EQ(display.messages.back().kind, MessageKind::Error);

        const std::uint64_t exactly = 6900;
        // The Yes answers the overwrite question, which is only asked in the pass with an old log.
        display.answers = {MessageAnswer::Yes};
        EXPECT_TRUE(WriteOutputLog(display, output, ErrorReport(report), lines, &exactly));
        // With exactly 6,900 bytes free, the write succeeds.
        EXPECT_EQ(QFileInfo(output).size(), 6900);
    }
}

TEST_F(OutputWriterTest, CreationFailureIsReportedAndNothingIsWritten) {
    // Three folders of this path do not exist.
    const QString missing = dir.filePath(QStringLiteral("no/such/dir/030711S2.LOG"));
    EXPECT_FALSE(WriteOutputLog(display, missing, ErrorReport(report), {"C1000:00"}, &plenty));
    // Paths in the system's own form (with \ on Windows).
    const std::string folder =
        QDir::toNativeSeparators(QFileInfo(missing).absolutePath()).toStdString();
    const std::string shown = QDir::toNativeSeparators(missing).toStdString();
    // In the message the "." sits on its own line between CRLFs. The report stores the same three
    // lines separately.
    const std::string text = "Tandemix was unable to create " + shown + "\r\n.\r\nThe folder " +
                             folder + " does not exist.";
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, text);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Error);
    const auto lines = reportLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Tandemix was unable to create " + shown);
    EXPECT_EQ(lines[lines.size() - 2], ".");
    EXPECT_EQ(lines.back(), "The folder " + folder + " does not exist.");
}

TEST_F(OutputWriterTest, ExistingPathThatCannotBeOpenedIsDeniedAccess) {
    // A folder is created with the log's own name, so the path exists but cannot be opened as a
    // file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("030711S2.LOG")));
    display.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(WriteOutputLog(display, output, ErrorReport(report), {"C1000:00"}, &plenty));
    EXPECT_EQ(display.messages.back().text, "Unable to open " +
                                                QDir::toNativeSeparators(output).toStdString() +
                                                ".\r\nTandemix was denied access to the file.");
    // The failed open leaves the folder in place.
    EXPECT_TRUE(QFileInfo(output).isDir());
}

TEST_F(OutputWriterTest, OnlyOldLeftoversOfThisLogAreRemoved) {
    // Old files are dated an hour back, well past the one-minute age given below.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const auto make = [&](const char* name, const QDateTime& when) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteBytes(path, "x"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    struct Case {
        const char* name;
        bool young;
        bool removed;
    };
    // Only files named with the log's name, a dot and exactly six letters or digits are leftovers.
    // They are removed only if older than the age.
    const Case cases[] = {
        {"030711S2.LOG.a1B2c3", false, true},  // left by a killed write
        {"030711S2.LOG.Zz0099", false, true},
        {"030711S2.LOG.a1B2c4", true, false},    // may be another write still under way
        {"030711S2.LOG.a1B2c", false, false},    // five characters
        {"030711S2.LOG.a1B2c3d", false, false},  // seven
        {"030711S2.LOG.a1_2c3", false, false},   // not a letter or digit
        {"030711S2.LOGXa1B2c3", false, false},   // no dot
        {"030712S2.LOG.a1B2c3", false, false},   // another day's log
        {".030711S2.LOG.a1B2c3", false, false},
    };
    for (const Case& c : cases) {
        make(c.name, c.young ? QDateTime::currentDateTime() : old);
    }
    // A folder with a leftover's name is not a leftover.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("030711S2.LOG.folder")));
    // Files younger than one minute are kept, as is the folder with a leftover's name.
    RemoveInterruptedSaves(output, std::chrono::minutes{1});
    for (const Case& c : cases) {
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(c.name))), !c.removed) << c.name;
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("030711S2.LOG.folder"))).isDir());
}

}  // namespace
}  // namespace tx
