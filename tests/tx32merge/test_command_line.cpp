#include <gtest/gtest.h>
#include <cstdio>

#include "captured_run.h"
#include "command_line.h"
#include "file_helpers.h"
#include "sample_station.h"
#include "terminal_display.h"

namespace tx {
namespace {

using test::ReadBytes;
using test::SampleStation;

using CommandRun = test::CapturedRun;

CommandRun RunTx32Merge(const QStringList& args, const QString& programDir) {
    return test::RunCaptured(args, programDir);
}

class CommandLineTest : public ::testing::Test {
  protected:
    CommandRun station(QStringList extra = {}) {
        QStringList args = {QStringLiteral("--ini"),     sample.iniPath(),
                            QStringLiteral("--station"), QStringLiteral("WSEL"),
                            QStringLiteral("--date"),    QStringLiteral("2011-03-07")};
        args += extra;
        return RunTx32Merge(args, sample.root());
    }
    SampleStation sample;
};

TEST_F(CommandLineTest, StationMergeWritesTheLogAndPrintsTheMemo) {
    const CommandRun run = station();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Merge process finished "), std::string::npos);
    EXPECT_NE(run.out.find("Output log: " + sample.outputDir(QStringLiteral("WSEL")).toStdString() +
                           "030711S2.LOG"),
              std::string::npos);
    EXPECT_FALSE(
        ReadBytes(sample.outputDir(QStringLiteral("WSEL")) + QStringLiteral("030711S2.LOG"))
            .empty());
}

TEST_F(CommandLineTest, QuestionsAreAnsweredNoWithoutATerminal) {
    ASSERT_EQ(station().status, 0);
    const CommandRun again = station();
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("Warning: The log "), std::string::npos);
    EXPECT_NE(again.err.find(" already exists.\nThe new log is identical to the existing one.\n"
                             "Overwrite it?\n"),
              std::string::npos);
    EXPECT_NE(again.err.find("Error: Output log: "), std::string::npos);

    const CommandRun yes = station({QStringLiteral("--answer"), QStringLiteral("yes")});
    EXPECT_EQ(yes.status, 0) << yes.err;
}

TEST_F(CommandLineTest, BadUsageAndSettingsExitWithTwo) {
    struct Row {
        const char* name;
        QStringList args;
    };
    const QString ini = sample.iniPath();
    const Row rows[] = {
        {"no arguments", {}},
        {"impossible date", {"--ini", ini, "--station", "WSEL", "--date", "2011-02-30"}},
        {"unknown option", {"--ini", ini, "--station", "WSEL", "--date", "2011-03-07", "--fast"}},
        {"station not configured", {"--ini", ini, "--station", "KXYZ", "--date", "2011-03-07"}},
        {"missing settings file",
         {"--ini", ini + "-gone", "--station", "WSEL", "--date", "2011-03-07"}},
        {"bad answer", {"--answer", "maybe", "--station", "WSEL", "--date", "2011-03-07"}},
        {"manual without music", {"--manual", "--date", "2011-03-07"}},
    };
    for (const Row& row : rows) {
        const CommandRun run = RunTx32Merge(row.args, sample.root());
        EXPECT_EQ(run.status, 2) << row.name;
        EXPECT_FALSE(run.err.empty()) << row.name;
    }
}

TEST_F(CommandLineTest, MissingSourceFileStopsWithOne) {
    const CommandRun run = RunTx32Merge(
        {"--ini", sample.iniPath(), "--station", "WSEL", "--date", "2011-03-09"}, sample.root());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("Warning: The source traffic log does not exist!\n", 0), 0u);
}

TEST_F(CommandLineTest, ManualMergeFillsTheRunFromTheArguments) {
    const QString out = sample.outputDir(QStringLiteral("WSEL"));
    const CommandRun run =
        RunTx32Merge({"--manual", "--date", "2011-03-07", "--music-system", "0", "--music",
                      sample.sampleDir() + "selector/music/030711.ASC", "--traffic",
                      sample.sampleDir() + "traffic/030711S1.LOG", "--inventory",
                      sample.sampleDir() + "CMINV01.DAT", "--output-dir", out, "--target-stn", "5",
                      "--work-dir", sample.root(), "--macro-convert"},
                     sample.root());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(ReadBytes(out + QStringLiteral("030711S5.LOG")).empty());
    EXPECT_NE(ReadBytes(sample.root() + QStringLiteral("Error00.txt")).find("Manual Merge"),
              std::string::npos);
}

TEST(TerminalText, LineBreaksBecomeNewlines) {
    EXPECT_EQ(TerminalText("a\r\nb\n\rc\rd"), "a\nb\nc\nd");
    EXPECT_EQ(TerminalText("caf\xe9"), "caf\xc3\xa9");
}

}  // namespace
}  // namespace tx
