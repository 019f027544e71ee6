// tx32merge's commands that read logs and folders without merging: --status (the station x day
// table and its exit status), --only-stale-or-missing for batches, and --diff.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>

#include "captured_run.h"
#include "file_helpers.h"
#include "sample_station.h"

namespace tx {
namespace {

using test::CapturedRun;
using test::SampleStation;

CapturedRun RunWithIni(const QStringList& args, const SampleStation& sample) {
    QStringList all = {QStringLiteral("--ini"), sample.iniPath()};
    all += args;
    return test::RunCaptured(all, sample.root());
}

void SetTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The demo's sources as exported an hour ago.
void AgeSources(const SampleStation& sample) {
    QDirIterator it(sample.sampleDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        SetTime(it.next(), QDateTime::currentDateTime().addSecs(-3600));
    }
}

// A source changed after the merge: the output log written a minute ago, the source since.
void ChangeAfterMerge(const QString& source, const QString& output) {
    SetTime(output, QDateTime::currentDateTime().addSecs(-60));
    SetTime(source, QDateTime::currentDateTime().addSecs(-30));
}

std::string RowOf(const std::string& table, const std::string& start) {
    const std::size_t at = table.find(start);
    if (at == std::string::npos) {
        return {};
    }
    return table.substr(at, table.find('\n', at) - at);
}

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

    ASSERT_EQ(RunWithIni({"--station", "WSEL,WR98", "--date", "2011-03-07"}, sample).status, 0);
    status = RunWithIni({"--status", "--station", "WSEL,WR98", "--date", "2011-03-07"}, sample);
    EXPECT_EQ(status.status, 0) << status.out;
    EXPECT_NE(RowOf(status.out, "WSEL").find("written "), std::string::npos) << status.out;
    EXPECT_NE(RowOf(status.out, "WSEL").find("  merged"), std::string::npos) << status.out;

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

TEST(StatusCommand, BadSettingsAndUsage) {
    SampleStation sample;
    AgeSources(sample);
    EXPECT_EQ(RunWithIni({"--status", "--station", "WXXX"}, sample).status, 2);
    EXPECT_EQ(RunWithIni({"--status", "--date", "2011-02-30"}, sample).status, 2);
    EXPECT_EQ(RunWithIni({"--status", "--answer", "yes"}, sample).status, 2);
    EXPECT_EQ(
        test::RunCaptured({"--status", "--ini", sample.root() + "none.ini"}, sample.root()).status,
        2);
    sample.setKey("Station 02", "Music System", "9");
    const CapturedRun run = RunWithIni({"--status", "--station", "WMM1"}, sample);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("music scheduling system of WMM1"), std::string::npos) << run.err;
}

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

    EXPECT_EQ(RunWithIni({"--status", "--date", "2011-03-07"}, sample).status, 0);
    EXPECT_EQ(
        RunWithIni({"--manual", "--only-stale-or-missing", "--date", "2011-03-07"}, sample).status,
        2);
}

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

    log.erase(69, 69);  // the second record removed
    ASSERT_TRUE(test::WriteBytes(copy, log));
    run = test::RunCaptured({"--diff", traffic, copy}, sample.root());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "The new log differs from the existing one: 1 spot removed.");
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1, 18), "Removed record 2: ");

    EXPECT_EQ(
        test::RunCaptured({"--diff", traffic, sample.root() + "none.LOG"}, sample.root()).status,
        2);
    EXPECT_EQ(test::RunCaptured({"--diff", traffic}, sample.root()).status, 2);
}

}  // namespace
}  // namespace tx
