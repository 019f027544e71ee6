// tx32merge's commands that read logs and folders without merging: --status (the station x day
// table and its exit status), --only-stale-or-missing for batches, and --diff.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "captured_run.h"
#include "file_helpers.h"
#include "sample_station.h"

namespace tx {
namespace {

using test::CapturedRun;
using test::SampleStation;

// Settings always come from the sample's ini, and the run's folder is the sample's root.
CapturedRun RunWithIni(const QStringList& args, const SampleStation& sample) {
    QStringList all = {QStringLiteral("--ini"), sample.iniPath()};
    all += args;
    return test::RunCaptured(all, sample.root());
}

// The file is opened for writing because setFileTime needs an open file. A failed ASSERT here
// returns only from SetTime, not from the calling test.
void SetTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The demo's sources as exported an hour ago.
void AgeSources(const SampleStation& sample) {
    // Walks every file under the sample's sources, in subfolders too.
    QDirIterator it(sample.sampleDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        SetTime(it.next(), QDateTime::currentDateTime().addSecs(-3600));
    }
}

// A source changed after the merge: the output log written a minute ago, the source since.
void ChangeAfterMerge(const QString& source, const QString& output) {
    // The source ends up 30 s newer than the output log, which is what the status and the batch
    // option treat as stale.
    SetTime(output, QDateTime::currentDateTime().addSecs(-60));
    SetTime(source, QDateTime::currentDateTime().addSecs(-30));
}

// Returns the first line containing start, from that point to the next newline or to the end.
// Returns an empty string when start is absent.
std::string RowOf(const std::string& table, const std::string& start) {
    const std::size_t at = table.find(start);
    if (at == std::string::npos) {
        return {};
    }
    return table.substr(at, table.find('\n', at) - at);
}

// Status exits with 1 while any day listed is not merged. 2011-03-06 has no sources at all, and
// 2011-03-07 has sources but no output yet.
TEST(StatusCommand, TableOfSourcesOutputsAndStaleDays) {
    SampleStation sample;
    AgeSources(sample);
    CapturedRun status = RunWithIni(
        {"--status", "--station", "WSEL,WR98", "--date", "2011-03-06..2011-03-07"}, sample);
    EXPECT_EQ(status.status, 1) << status.err;
    EXPECT_EQ(status.out.substr(0, status.out.find('\n')).substr(0, 30),
              "Station  Date        Music log");
    std::string row = RowOf(status.out, "WSEL     2011-03-06");
    EXPECT_NE(row.find("missing 030611.ASC"), std::string::npos) << row;
    EXPECT_NE(row.find("missing 030611S1.LOG"), std::string::npos) << row;
    EXPECT_NE(row.find("not merged, sources missing"), std::string::npos) << row;
    row = RowOf(status.out, "WSEL     2011-03-07");
    EXPECT_NE(row.find("030711.ASC  "), std::string::npos) << row;
    EXPECT_NE(row.find("missing 030711S2.LOG"), std::string::npos) << row;
    EXPECT_NE(row.find("  not merged"), std::string::npos) << row;

    // After a plain merge of both stations the same table exits with 0.
    ASSERT_EQ(RunWithIni({"--station", "WSEL,WR98", "--date", "2011-03-07"}, sample).status, 0);
    status = RunWithIni({"--status", "--station", "WSEL,WR98", "--date", "2011-03-07"}, sample);
    EXPECT_EQ(status.status, 0) << status.out;
    EXPECT_NE(RowOf(status.out, "WSEL").find("written "), std::string::npos) << status.out;
    EXPECT_NE(RowOf(status.out, "WSEL").find("  merged"), std::string::npos) << status.out;

    // Both stations read the same traffic log, so touching it once makes both days stale. The
    // second call only moves the source's time again.
    ChangeAfterMerge(sample.sampleDir() + "traffic/030711S1.LOG",
                     sample.outputDir("WSEL") + "030711S2.LOG");
    ChangeAfterMerge(sample.sampleDir() + "traffic/030711S1.LOG",
                     sample.outputDir("WR98") + "030711S2.LOG");
    status = RunWithIni({"--status", "--station", "WSEL,WR98", "--date", "2011-03-07"}, sample);
    EXPECT_EQ(status.status, 1);
    // WR98's music log is a DCS log of its own folder; both stations read the traffic log.
    EXPECT_NE(RowOf(status.out, "WSEL").find("stale: traffic log changed after the merge"),
              std::string::npos)
        << status.out;
    EXPECT_NE(RowOf(status.out, "WR98").find("stale: traffic log changed after the merge"),
              std::string::npos)
        << status.out;
}

// An unknown station, an impossible date (February 30), a merge option with --status, and a
// missing ini each exit with 2 before any table.
TEST(StatusCommand, BadSettingsAndUsage) {
    SampleStation sample;
    AgeSources(sample);
    EXPECT_EQ(RunWithIni({"--status", "--station", "WXXX"}, sample).status, 2);
    EXPECT_EQ(RunWithIni({"--status", "--date", "2011-02-30"}, sample).status, 2);
    EXPECT_EQ(RunWithIni({"--status", "--answer", "yes"}, sample).status, 2);
    EXPECT_EQ(
        test::RunCaptured({"--status", "--ini", sample.root() + "none.ini"}, sample.root()).status,
        2);
    // An invalid music system for the ini section "Station 02" must be reported by its call
    // letters, WMM1, with status 2.
    sample.setKey("Station 02", "Music System", "9");
    const CapturedRun run = RunWithIni({"--status", "--station", "WMM1"}, sample);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("music scheduling system of WMM1"), std::string::npos) << run.err;
}

// After merging all stations, only WSEL's music source is made newer. Of the day's 7 station-days,
// 6 are skipped, and WMM1's output keeps its modification time.
TEST(StatusCommand, OnlyStaleOrMissingMergesExactlyTheDaysThatNeedIt) {
    SampleStation sample;
    AgeSources(sample);
    ASSERT_EQ(RunWithIni({"--station", "ALL", "--date", "2011-03-07"}, sample).status, 0);
    ChangeAfterMerge(sample.sampleDir() + "selector/music/030711.ASC",
                     sample.outputDir("WSEL") + "030711S2.LOG");
    const QString wmm1 = sample.outputDir("WMM1") + "030711S2.LOG";
    const QDateTime before = QFileInfo(wmm1).lastModified();

    const CapturedRun run = RunWithIni(
        {"--station", "ALL", "--date", "2011-03-07", "--only-stale-or-missing", "--answer", "yes"},
        sample);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("6 of 7 days already merged and not stale, left alone."),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("WSEL     2011-03-07  written"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 of 1 output logs written."), std::string::npos) << run.out;
    EXPECT_EQ(QFileInfo(wmm1).lastModified(), before) << "an up-to-date day is left alone";
    // The re-merge of an unchanged music log changes nothing, and the question says so.
    EXPECT_NE(run.err.find("The new log is identical to the existing one."), std::string::npos)
        << run.err;

    // Once re-merged, nothing on that day is stale any more, so status returns 0. --manual cannot
    // be combined with --only-stale-or-missing (status 2).
    EXPECT_EQ(RunWithIni({"--status", "--date", "2011-03-07"}, sample).status, 0);
    EXPECT_EQ(
        RunWithIni({"--manual", "--only-stale-or-missing", "--date", "2011-03-07"}, sample).status,
        2);
}

// --diff exits with 0 for identical logs, 1 for different ones and 2 when either log cannot be
// read.
TEST(DiffCommand, ExitStatusSaysIdenticalDifferentOrUnreadable) {
    SampleStation sample;
    AgeSources(sample);
    const QString traffic = sample.sampleDir() + "traffic/030711S1.LOG";
    std::string log = test::ReadBytes(traffic);
    const QString copy = sample.root() + "copy.LOG";
    ASSERT_TRUE(test::WriteBytes(copy, log));
    CapturedRun run = test::RunCaptured({"--diff", traffic, copy}, sample.root());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "The new log is identical to the existing one.\n");

    // Bytes 69 to 137, i.e. the second 69-byte record of the copy.
    log.erase(69, 69);  // the second record removed
    ASSERT_TRUE(test::WriteBytes(copy, log));
    run = test::RunCaptured({"--diff", traffic, copy}, sample.root());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "The new log differs from the existing one: 1 record removed.");
    // After the summary line comes one line per change, naming the record number in the first log.
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1, 18), "Removed record 2: ");

    // A log that cannot be read: the message says why.
    const struct {
        QString path;
        const char* reason;
    } unreadable[] = {{sample.root() + "none.LOG", "it does not exist"},
                      {sample.sampleDir(), "it is a folder"}};
    for (const auto& bad : unreadable) {
        run = test::RunCaptured({"--diff", traffic, bad.path}, sample.root());
        EXPECT_EQ(run.status, 2);
        // The path in the message uses the platform's native separators.
        EXPECT_EQ(run.err, "tx32merge: cannot read the log " +
                               QDir::toNativeSeparators(bad.path).toStdString() + ": " +
                               bad.reason + "\n");
    }
    // Only one log given is a usage error.
    EXPECT_EQ(test::RunCaptured({"--diff", traffic}, sample.root()).status, 2);
}

}  // namespace
}  // namespace tx

namespace tx {
namespace {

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

// Splits on tabs and keeps empty cells, so a row with 7 tabs gives 8 cells and a trailing tab
// gives an empty last cell.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

bool FolderIsEmpty(const QString& path) {
    // Hidden entries count too, so a leftover lock or report file would make the folder non-empty.
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

// --explain must create nothing in the output or work folders. Its "record" rows, apart from those
// numbered "-", must match the real merge's records one by one and in order.
TEST(ExplainCommand, WritesNothingAndExplainsEveryRecordOfTheRealMerge) {
    SampleStation sample;
    const CapturedRun explained = RunWithIni(
        {"--explain", "--format", "tsv", "--station", "WSEL", "--date", "2011-03-07"}, sample);
    ASSERT_EQ(explained.status, 0) << explained.err;
    EXPECT_TRUE(FolderIsEmpty(sample.outputDir("WSEL")));
    EXPECT_TRUE(FolderIsEmpty(sample.workDir("WSEL"))) << "no report, no lock";

    // The real merge writes exactly the records explained, in order.
    ASSERT_EQ(RunWithIni({"--station", "WSEL", "--date", "2011-03-07"}, sample).status, 0);
    const std::vector<std::string> written =
        test::SplitCrLf(test::ReadBytes(sample.outputDir("WSEL") + "030711S2.LOG"));
    const std::vector<std::string> lines = Lines(explained.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "what\tRecord\tTime\tType\tCart\tDescription\tSource\tChanges");
    std::size_t records = 0;
    std::size_t fromTraffic = 0;
    std::size_t leftOut = 0;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> cells = Cells(lines[k]);
        ASSERT_EQ(cells.size(), 8u) << lines[k];
        if (cells[0] == "left-out") {
            ++leftOut;
            continue;
        }
        ASSERT_EQ(cells[0], "record");
        if (cells[1] == "-") {
            continue;  // marked BAD, not written
        }
        // Written rows are numbered 1, 2, … in output order, so the k-th such row is compared with
        // written[k-1].
        ASSERT_EQ(cells[1], std::to_string(records + 1));
        ASSERT_LT(records, written.size());
        const std::string& record = written[records++];
        // The Time cell must start at column 1 of the written record. For type C rows, the cart
        // sits at columns 8 to 11.
        EXPECT_EQ(record.substr(1, cells[2].size()), cells[2]) << lines[k];
        if (cells[3] == "C") {
            EXPECT_EQ(record.substr(8, 4), cells[4]) << lines[k];
        }
        // Counts rows whose Source starts with the traffic log's record reference.
        fromTraffic += cells[6].rfind("traffic 030711S1.LOG record ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(records, written.size()) << "every written record";
    EXPECT_GT(fromTraffic, 0u);
    EXPECT_GT(leftOut, 0u);
    // Traffic record 118 at 12:45:30 appears as a left-out row, with cart "****".
    EXPECT_NE(explained.out.find("left-out\t118\t1245:30\tC\t****\t"), std::string::npos);
    EXPECT_NE(explained.out.find("open avail skipped"), std::string::npos);
}

// A Results 98 log note keeps its element's CR LF after column 67; the finished log does not.
// Each row shows the record as written, in one line, with either loader.
TEST(ExplainCommand, Results98NotesShowTheWrittenRecordOnOneRow) {
    // Each loader runs on a fresh sample, so the merge of the first pass does not affect the
    // second.
    for (const QStringList& loader : {QStringList{}, QStringList{"--mls"}}) {
        SCOPED_TRACE(loader.join(' ').toStdString());
        SampleStation sample;
        const QStringList day = QStringList{"--station", "WR98", "--date", "2011-03-07"} + loader;
        const CapturedRun tsv =
            RunWithIni(QStringList{"--explain", "--format", "tsv"} + day, sample);
        ASSERT_EQ(tsv.status, 0) << tsv.err;
        const CapturedRun text = RunWithIni(QStringList{"--explain"} + day, sample);
        ASSERT_EQ(text.status, 0) << text.err;
        // No carriage return may reach either format, so each note stays on one row.
        EXPECT_EQ(text.out.find('\r'), std::string::npos);
        EXPECT_EQ(tsv.out.find('\r'), std::string::npos);

        ASSERT_EQ(RunWithIni(day, sample).status, 0);
        const std::vector<std::string> written =
            test::SplitCrLf(test::ReadBytes(sample.outputDir("WR98") + "030711S2.LOG"));
        std::size_t notes = 0;
        for (const std::string& line : Lines(tsv.out)) {
            const std::vector<std::string> cells = Cells(line);
            ASSERT_EQ(cells.size(), 8u) << line;
            if (cells[0] != "record" || cells[3] != "L" || cells[1] == "-") {
                continue;
            }
            // The Record cell is the 1-based position in the written log. The note is the record
            // from column 5 on, with trailing spaces trimmed. For an all-space note,
            // find_last_not_of gives npos, so npos + 1 is 0 and everything is erased.
            const std::size_t k = std::stoul(cells[1]);
            ASSERT_LE(k, written.size());
            std::string note = written[k - 1].substr(5);
            note.erase(note.find_last_not_of(' ') + 1);
            EXPECT_EQ(cells[5], note) << line;
            ++notes;
        }
        EXPECT_GT(notes, 10u);
    }
}

// The default format is aligned text: a header line, a section listing traffic records not in the
// log, and no tabs.
TEST(ExplainCommand, AlignedTextUsageAndExitStatus) {
    SampleStation sample;
    const CapturedRun text =
        RunWithIni({"--explain", "--station", "WSEL", "--date", "2011-03-07"}, sample);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out.rfind("Record  Time     Type  Cart  Description", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("\nTraffic log records not in the log:\n"), std::string::npos);
    EXPECT_EQ(text.out.find('\t'), std::string::npos);

    // A day without sources stops as its merge would; bad usage is status 2.
    EXPECT_EQ(RunWithIni({"--explain", "--station", "WSEL", "--date", "2011-03-06"}, sample).status,
              1);
    EXPECT_EQ(RunWithIni({"--explain", "--station", "ALL", "--date", "2011-03-07"}, sample).status,
              2);
    EXPECT_EQ(
        RunWithIni({"--explain", "--format", "csv", "--station", "WSEL", "--date", "2011-03-07"},
                   sample)
            .status,
        2);
    EXPECT_TRUE(FolderIsEmpty(sample.outputDir("WSEL")));
}

}  // namespace
}  // namespace tx
