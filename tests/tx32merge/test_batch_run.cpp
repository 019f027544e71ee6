/*
 * Checks batch merging, meaning runs over several stations and days, against single merges of the
 * same sample data. It first tests how date specifications and station lists are parsed and when a
 * command line becomes a batch. It then runs the merge command with captured output and compares
 * logs, station reports, dated report copies, the summary rows and the exit status. Each fixture
 * gets its own sample directory, and later runs in a test see the files written by earlier ones,
 * which the overwrite and skip-merged cases depend on.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>

#include "batch_run.h"
#include "captured_run.h"
#include "command_line.h"
#include "file_helpers.h"
#include "sample_station.h"
#include "scripted_display.h"
#include "settings/ini_editor.h"

namespace tx {
namespace {

using test::ReadBytes;
using test::SampleStation;

using CommandRun = test::CapturedRun;

// Prepends --ini with the sample's settings file and runs in the sample root. The result carries
// the exit status and the captured standard output and error.
CommandRun RunTx32Merge(const QStringList& args, const SampleStation& sample) {
    QStringList all = {QStringLiteral("--ini"), sample.iniPath()};
    all += args;
    return test::RunCaptured(all, sample.root());
}

// The search restarts one character past each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Splits on newlines and drops them. "a\nb\n" gives two lines with no empty last one, while
// "a\n\nb" keeps its empty middle line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The report without its run times and with the temporary directory's name taken out, so the
// reports of two runs in two directories can be compared.
std::string Comparable(std::string report, const SampleStation& sample) {
    // The root is replaced both as given and in upper case. The search resumes at the replacement,
    // which cannot contain the root again, so the loop ends.
    for (const QString& root : {sample.root(), sample.root().toUpper()}) {
        const std::string from = root.toStdString();
        for (std::size_t at = report.find(from); at != std::string::npos;
             at = report.find(from, at)) {
            report.replace(at, from.size(), "<root>/");
        }
    }
    std::string kept;
    // Report lines end in CR LF. The start, finish and elapsed lines carry run times and are
    // dropped, and the kept lines end in a plain newline.
    for (const std::string& line : test::SplitCrLf(report)) {
        if (line.find("Merge process started") == std::string::npos &&
            line.find("Merge process finished") == std::string::npos &&
            line.find("Elapsed") == std::string::npos) {
            kept += line + "\n";
        }
    }
    return kept;
}

// A second demo day for WSEL: the 7 March sources copied under 8 March's names.
void AddSelectorDay(const SampleStation& sample, const QString& mmddyy) {
    // A failed ASSERT here returns only from this helper. The failure is still recorded, and a
    // copy onto an existing name fails.
    ASSERT_TRUE(QFile::copy(sample.sampleDir() + "traffic/030711S1.LOG",
                            sample.sampleDir() + "traffic/" + mmddyy + "S1.LOG"));
    ASSERT_TRUE(QFile::copy(sample.sampleDir() + "selector/music/030711.ASC",
                            sample.sampleDir() + "selector/music/" + mmddyy + ".ASC"));
}

TEST(DateSpec, DaysRangesAndRelativeDays) {
    // Fixing today at 6 March 2011 makes the relative forms checkable: tomorrow is the 7th and +7
    // is the 13th. Ranges include both ends, may cross month and year ends, and may be a single
    // day.
    const QDate today(2011, 3, 6);
    struct Row {
        const char* text;
        QDate first;
        QDate last;
    };
    const Row good[] = {
        {"2011-03-07", {2011, 3, 7}, {2011, 3, 7}},
        {"today", today, today},
        {"tomorrow", {2011, 3, 7}, {2011, 3, 7}},
        {"+0", today, today},
        {"+7", {2011, 3, 13}, {2011, 3, 13}},
        {"2011-02-27..2011-03-02", {2011, 2, 27}, {2011, 3, 2}},
        {"tomorrow..+7", {2011, 3, 7}, {2011, 3, 13}},
        {"2011-03-07..2011-03-07", {2011, 3, 7}, {2011, 3, 7}},
        {"2010-12-31..2011-01-01", {2010, 12, 31}, {2011, 1, 1}},
    };
    for (const Row& row : good) {
        QString error;
        const std::optional<DateRange> range = ParseDateSpec(row.text, today, error);
        ASSERT_TRUE(range) << row.text << ": " << error.toStdString();
        EXPECT_EQ(range->first, row.first) << row.text;
        EXPECT_EQ(range->last, row.last) << row.text;
    }
    // Each of these texts must be refused, and each refusal must also fill error.
    const char* bad[] = {"2011-02-30",
                         "2011-3-7",
                         "yesterday",
                         "+",
                         "+x",
                         "-1",
                         "+ 1",
                         "+400",
                         "",
                         "2011-03-07..",
                         "..today",
                         "2011-03-09..2011-03-07",
                         "2011-01-01..2012-01-02",
                         "today..tomorrow..+2"};
    for (const char* text : bad) {
        QString error;
        EXPECT_FALSE(ParseDateSpec(text, today, error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// ALL, in any case, expands to every configured station in configured order. A list keeps the
// order of first mention, drops repeats and matches case-insensitively, but returns the call
// letters as stored. An unknown call, an empty item, or ALL with nothing configured fails.
TEST(StationSelection, AllListsAndUnknownCalls) {
    const QStringList configured = {"WSEL\t01", "WMM1\t02", "WR98\t07"};
    QString error;
    EXPECT_EQ(*ResolveStations("ALL", configured, error), QStringList({"WSEL", "WMM1", "WR98"}));
    EXPECT_EQ(*ResolveStations("all", configured, error), QStringList({"WSEL", "WMM1", "WR98"}));
    EXPECT_EQ(*ResolveStations("wr98, WSEL,WR98", configured, error), QStringList({"WR98", "WSEL"}))
        << "call letters as the settings file stores them";
    EXPECT_FALSE(ResolveStations("WSEL,KXYZ", configured, error));
    EXPECT_NE(error.indexOf("KXYZ"), -1);
    EXPECT_FALSE(ResolveStations("WSEL,,WR98", configured, error));
    EXPECT_FALSE(ResolveStations("ALL", {}, error));

    // Only ALL or a text with a comma counts as a selection, so "WSEL," does and a single call
    // letter does not.
    EXPECT_TRUE(IsStationSelection("ALL"));
    EXPECT_TRUE(IsStationSelection("WSEL,"));
    EXPECT_FALSE(IsStationSelection("WSEL"));
    // A dated copy adds -YYYY-MM-DD before the extension.
    EXPECT_EQ(DatedReportPath("/srv/work/Error01.txt", QDate(2011, 3, 7)),
              "/srv/work/Error01-2011-03-07.txt");
}

// Only a range of more than one day or a station selection makes a batch; a range of a single day
// stays a single run. A manual merge refuses a date range.
TEST(CommandLineBatch, OneStationAndOneDayStaysASingleRun) {
    QString error;
    const QDate today(2011, 3, 6);
    auto parse = [&](QStringList args) { return ParseCommandLine(args, error, today); };
    const auto single = parse({"--station", "WSEL", "--date", "tomorrow"});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->date, QDate(2011, 3, 7));
    EXPECT_FALSE(IsBatch(*single));
    EXPECT_FALSE(IsBatch(*parse({"--station", "WSEL", "--date", "2011-03-07..2011-03-07"})));
    EXPECT_TRUE(IsBatch(*parse({"--station", "WSEL", "--date", "today..tomorrow"})));
    EXPECT_TRUE(IsBatch(*parse({"--station", "ALL", "--date", "2011-03-07"})));
    EXPECT_TRUE(IsBatch(*parse({"--station", "WSEL,WMM1", "--date", "+1"})));
    EXPECT_FALSE(parse({"--manual", "--date", "2011-03-07..2011-03-08", "--music-system", "0",
                        "--music", "m", "--output-dir", "o", "--target-stn", "5"}));
}

class BatchTest : public ::testing::Test {
  protected:
    SampleStation sample;
};

// The reference merge runs in a separate sample, so the batch's files are compared with a run done
// in another directory.
TEST_F(BatchTest, EveryStationAndDayMergesAsASingleRunWould) {
    SampleStation single;
    const CommandRun one =
        RunTx32Merge({"--station", "WSEL", "--date", "2011-03-07", "--answer", "yes"}, single);
    ASSERT_EQ(one.status, 0) << one.err;

    // 6 March has no sources: every station stops that day, and writes on the 7th.
    const CommandRun run =
        RunTx32Merge({"--station", "ALL", "--date", "2011-03-06..2011-03-07"}, sample);
    // Status 1 means some days stopped without a settings error, which gives 2 further down. There
    // are seven missing-source warnings, one per station for the 6th.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Count(run.err, "Warning: The source traffic log does not exist!"), 7u) << run.err;
    // Standard output is captured rather than a terminal, so no progress lines appear.
    EXPECT_EQ(run.out.find("Merging "), std::string::npos) << "no progress without a terminal";

    const char* stations[] = {"WSEL", "WMM1", "WMM2", "WPGD", "WPRO", "WMU1", "WR98"};
    std::size_t previousRow = 0;
    // Stations appear in configured order, and each station's stopped row must follow the previous
    // station's written row. The report name uses i + 1, padded to two digits, from Error01.txt
    // for WSEL to Error07.txt for WR98.
    for (int i = 0; i < 7; ++i) {
        const std::string calls = stations[i];
        const std::size_t stopped = run.out.find(calls + "     2011-03-06  stopped ");
        const std::size_t written = run.out.find(calls + "     2011-03-07  written ");
        ASSERT_NE(stopped, std::string::npos) << calls << "\n" << run.out;
        ASSERT_NE(written, std::string::npos) << calls << "\n" << run.out;
        EXPECT_GT(stopped, previousRow) << "station order";
        previousRow = written;

        const QString work = sample.workDir(QString::fromStdString(calls));
        const QString report = work + QStringLiteral("Error%1.txt").arg(i + 1, 2, 10, QChar('0'));
        // The station report equals the copy dated the 7th, the last day merged.
        EXPECT_EQ(ReadBytes(DatedReportPath(report, QDate(2011, 3, 7))), ReadBytes(report))
            << calls;
        EXPECT_FALSE(QFile::exists(DatedReportPath(report, QDate(2011, 3, 6))))
            << calls << ": a day that stopped before its report has no dated copy";
    }
    // Seven stations times two days is 14 merges, and only the seven on 7 March wrote a log.
    EXPECT_NE(run.out.find("7 of 14 output logs written."), std::string::npos);

    // WSEL's day is byte for byte the single run's log, and its report says the same.
    const QString log = QStringLiteral("030711S2.LOG");
    EXPECT_EQ(ReadBytes(sample.outputDir("WSEL") + log), ReadBytes(single.outputDir("WSEL") + log));
    EXPECT_NE(run.out.find(sample.outputDir("WSEL").toStdString() + "030711S2.LOG"),
              std::string::npos);
    // Comparable removes the differing roots and the run times before the two reports are
    // compared.
    EXPECT_EQ(Comparable(ReadBytes(sample.workDir("WSEL") + "Error01.txt"), sample),
              Comparable(ReadBytes(single.workDir("WSEL") + "Error01.txt"), single));
}

TEST_F(BatchTest, StationReportStaysTheLatestDayAndEachDayKeepsItsCopy) {
    // Adds 8 March for WSEL, so the range merges two days. The undated report ends up equal to the
    // 8th's copy, and each copy names its own log date.
    AddSelectorDay(sample, "030811");
    const CommandRun run =
        RunTx32Merge({"--station", "WSEL", "--date", "2011-03-07..2011-03-08"}, sample);
    EXPECT_EQ(run.status, 0) << run.err;
    const QString report = sample.workDir("WSEL") + "Error01.txt";
    const std::string seventh = ReadBytes(DatedReportPath(report, QDate(2011, 3, 7)));
    const std::string eighth = ReadBytes(DatedReportPath(report, QDate(2011, 3, 8)));
    EXPECT_NE(seventh.find("Log Date: 7 Mar 2011"), std::string::npos) << seventh;
    EXPECT_NE(eighth.find("Log Date: 8 Mar 2011"), std::string::npos) << eighth;
    EXPECT_EQ(ReadBytes(report), eighth);
    EXPECT_FALSE(ReadBytes(sample.outputDir("WSEL") + "030811S2.LOG").empty());
    EXPECT_NE(run.out.find("2 of 2 output logs written."), std::string::npos) << run.out;

    // Again without --answer: both logs exist, the overwrite questions are answered No. Each
    // line of a message names the merge it belongs to.
    const CommandRun again =
        RunTx32Merge({"--station", "WSEL", "--date", "2011-03-07..2011-03-08"}, sample);
    // Both days stop at the overwrite question, which gives status 1.
    EXPECT_EQ(again.status, 1);
    for (const char* day : {"2011-03-07", "2011-03-08"}) {
        // Each day's warning must occur exactly once, and every line of the message must carry the
        // prefix "WSEL <date>: ".
        const std::string label = std::string("WSEL ") + day + ": ";
        EXPECT_EQ(Count(again.err, label + "Warning: The log "), 1u) << again.err;
        EXPECT_EQ(Count(again.err, " already exists.\n" + label +
                                       "The new log is identical to the existing one.\n" + label +
                                       "Overwrite it?\n"),
                  1u)
            << again.err;
    }
    for (const std::string& line : Lines(again.err)) {
        // rfind starting at position 0 can only match at the start, so this checks that every
        // error line begins with WSEL and a March date.
        EXPECT_EQ(line.rfind("WSEL 2011-03-0", 0), 0u) << line;
    }
    EXPECT_EQ(Count(again.out, "  stopped "), 2u) << again.out;

    // The same range with --answer yes overwrites both logs and succeeds.
    const CommandRun yes = RunTx32Merge(
        {"--station", "WSEL", "--date", "2011-03-07..2011-03-08", "--answer", "yes"}, sample);
    EXPECT_EQ(yes.status, 0) << yes.err;
}

// The nightly run after a day was merged by hand: that day is neither merged again nor a
// failure, its report stays the hand run's, and the other days merge as usual.
TEST_F(BatchTest, SkipMergedLeavesDaysAlreadyMergedAlone) {
    AddSelectorDay(sample, "030811");
    const CommandRun byHand =
        RunTx32Merge({"--station", "WSEL", "--date", "2011-03-07", "--answer", "yes"}, sample);
    ASSERT_EQ(byHand.status, 0) << byHand.err;
    const QString report = sample.workDir("WSEL") + "Error01.txt";
    const std::string handLog = ReadBytes(sample.outputDir("WSEL") + "030711S2.LOG");

    // Mixed-case call letters are accepted. WPGD's 8th stops for lack of sources, which gives
    // status 1 even though the skipped day is not a failure.
    const CommandRun night = RunTx32Merge(
        {"--station", "wsel,WPGD", "--date", "2011-03-07..2011-03-08", "--skip-merged"}, sample);
    EXPECT_EQ(night.status, 1) << "WPGD has no sources for the 8th\n" << night.out;
    // An already merged row shows "no" and "-" in its later columns. The summary counts such days
    // apart from the written ones: 2 of 4 written and 1 already merged.
    EXPECT_NE(night.out.find("WSEL     2011-03-07  already merged  no               -\n"),
              std::string::npos)
        << night.out;
    EXPECT_NE(night.out.find("WSEL     2011-03-08  written "), std::string::npos) << night.out;
    EXPECT_NE(night.out.find("WPGD     2011-03-07  written "), std::string::npos) << night.out;
    EXPECT_NE(night.out.find("WPGD     2011-03-08  stopped "), std::string::npos) << night.out;
    EXPECT_NE(night.out.find("2 of 4 output logs written, 1 already merged.\n"), std::string::npos)
        << night.out;
    // A skipped day asks no overwrite question.
    EXPECT_EQ(night.err.find("Overwrite"), std::string::npos) << night.err;
    EXPECT_NE(night.err.find("WPGD 2011-03-08: Warning: The source music log "), std::string::npos)
        << night.err;
    EXPECT_EQ(ReadBytes(sample.outputDir("WSEL") + "030711S2.LOG"), handLog);
    // The 7th was not merged by this run, so it gets no dated copy and its hand-merged log is left
    // as it was.
    EXPECT_FALSE(QFile::exists(DatedReportPath(report, QDate(2011, 3, 7))));
    EXPECT_NE(ReadBytes(DatedReportPath(report, QDate(2011, 3, 8))).find("Log Date: 8 Mar 2011"),
              std::string::npos);

    // Every day there: nothing merged, nothing failed.
    const CommandRun again = RunTx32Merge(
        {"--station", "WSEL", "--date", "2011-03-07..2011-03-08", "--skip-merged"}, sample);
    // When every day is already merged, the run ends with status 0 and writes nothing to standard
    // error.
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(again.err.empty()) << again.err;
    EXPECT_NE(again.out.find("0 of 2 output logs written, 2 already merged.\n"), std::string::npos)
        << again.out;

    // One station and day: the single run's answer.
    const QString log = sample.outputDir("WSEL") + "030711S2.LOG";
    // For one station and one day, --skip-merged prints only the "Already merged:" line with the
    // log path.
    const CommandRun single =
        RunTx32Merge({"--station", "WSEL", "--date", "2011-03-07", "--skip-merged"}, sample);
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out, "Already merged: " + log.toStdString() + "\n");
    EXPECT_TRUE(single.err.empty()) << single.err;
    // The report still matches the 8th's dated copy from the night run, so neither skip run
    // rewrote it.
    EXPECT_EQ(ReadBytes(report), ReadBytes(DatedReportPath(report, QDate(2011, 3, 8))))
        << "no run touched the report";
}

TEST_F(BatchTest, ASettingsErrorStopsOnlyItsStation) {
    // Points Station 02's music path at a directory that does not exist. WMM1 gets a settings
    // error row and status 2, while WSEL still writes.
    sample.setKey("Station 02", "Music Path", (sample.root() + "nowhere").toStdString());
    const CommandRun run = RunTx32Merge({"--station", "WMM1,WSEL", "--date", "2011-03-07"}, sample);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Warning: The music path "), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("WMM1     2011-03-07  settings error  no "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("WSEL     2011-03-07  written "), std::string::npos) << run.out;
    // A single day: no dated copies.
    EXPECT_FALSE(QFile::exists(sample.workDir("WSEL") + "Error01-2011-03-07.txt"));
}

// An unknown call letter fails the whole run before any merge, so WSEL's output log stays empty.
TEST_F(BatchTest, UnknownCallLettersMergeNothing) {
    const CommandRun run =
        RunTx32Merge({"--station", "WSEL,KXYZ", "--date", "2011-03-07..2011-03-08"}, sample);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("KXYZ is not configured"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadBytes(sample.outputDir("WSEL") + "030711S2.LOG").empty());
}

// Calls RunBatch directly, with temporary files standing for standard output and error. The final
// true in the context asks for progress lines, numbered by merge: 1 of 2 for WSEL and 2 of 2 for
// WPGD.
TEST_F(BatchTest, ProgressLinesOnlyWhenAsked) {
    TIniEditor ini(TFileLocation::PathInFileName, sample.iniPath());
    ScriptedDisplay display;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const BatchContext context{&ini, &display, sample.root(), {}, out, err, true};
    const int status = RunBatch(context, "WSEL,WPGD", {QDate(2011, 3, 7), QDate(2011, 3, 7)});
    const std::string text = test::DrainTemporaryFile(out);
    test::DrainTemporaryFile(err);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("Merging WSEL 2011-03-07 (1 of 2)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Merging WPGD 2011-03-07 (2 of 2)\n"), std::string::npos) << text;
}

// A year of three stations: the counts are grouped as the report groups them.
TEST(BatchSummaryTest, LargeCountsAreGrouped) {
    // Three stations times 366 days gives 1,098 entries, with dates running from 1 January 2011 to
    // 1 January 2012. All but the first two are marked already merged, so the summary must show 2
    // written and 1,096 already merged, both with comma grouping.
    std::vector<BatchEntry> entries(3 * 366);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k].station = QStringLiteral("W%1").arg(k % 3);
        entries[k].date = QDate(2011, 1, 1).addDays(static_cast<qint64>(k / 3));
        entries[k].alreadyMerged = k >= 2;
        entries[k].result = MergeResult::Written;
        entries[k].outputLog = QStringLiteral("/out/log");
    }
    const std::string summary = BatchSummary(entries);
    EXPECT_NE(summary.find("\n2 of 1,098 output logs written, 1,096 already merged.\n"),
              std::string::npos)
        << summary.substr(summary.size() - 200);
}

}  // namespace
}  // namespace tx
