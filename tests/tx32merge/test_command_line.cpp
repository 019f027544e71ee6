/*
 * Checks tx32merge from its command line. Most tests run it through test::RunCaptured against a
 * SampleStation and judge the exit status, stdout, stderr and the files left behind, while
 * ParseCommandLine and TerminalText are also called directly. Status 0 means the merge or query
 * finished, 1 that a merge stopped (an existing log not overwritten, a missing source), and 2 that
 * the usage or settings were wrong. Google Test builds a new fixture for each TEST_F, so each test
 * has its own SampleStation, and a second run in one test sees what the first wrote.
 */
#include <gtest/gtest.h>
#include <QDir>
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
    // Builds the usual run, WSEL on 2011-03-07 with the sample's settings file, and appends extra
    // after it; station({"--answer", "yes"}) runs those six arguments followed by --answer yes.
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
    // The memo goes to stdout; the log name 030711S2.LOG begins with the day 2011-03-07 as MMDDYY.
    EXPECT_NE(run.out.find("Merge process finished "), std::string::npos);
    EXPECT_NE(run.out.find("Output log: " + sample.outputDir(QStringLiteral("WSEL")).toStdString() +
                           "030711S2.LOG"),
              std::string::npos);
    EXPECT_FALSE(
        ReadBytes(sample.outputDir(QStringLiteral("WSEL")) + QStringLiteral("030711S2.LOG"))
            .empty());
}

TEST_F(CommandLineTest, QuestionsAreAnsweredNoWithoutATerminal) {
    // The first run writes the log, so the second finds it in place and meets the overwrite
    // question; with no terminal to ask, the answer is no, the run ends with status 1, and both
    // the question and the error go to stderr.
    ASSERT_EQ(station().status, 0);
    const CommandRun again = station();
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("Warning: The log "), std::string::npos);
    EXPECT_NE(again.err.find(" already exists.\nThe new log is identical to the existing one.\n"
                             "Overwrite it?\n"),
              std::string::npos);
    EXPECT_NE(again.err.find("Error: Output log: "), std::string::npos);

    // --answer yes answers the same question yes, so the log is overwritten and the run succeeds.
    const CommandRun yes = station({QStringLiteral("--answer"), QStringLiteral("yes")});
    EXPECT_EQ(yes.status, 0) << yes.err;
}

TEST_F(CommandLineTest, BadUsageAndSettingsExitWithTwo) {
    struct Row {
        const char* name;
        QStringList args;
    };
    const QString ini = sample.iniPath();
    // Each row must fail before anything is merged: a date that does not exist, an unknown option,
    // call letters absent from the settings, an ini path that is not there, an answer other than
    // yes or no, and --manual with no other inputs.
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

// A usage error is one line naming the problem and a pointer to --help, not the whole usage.
TEST_F(CommandLineTest, UsageErrorsAreOneLineAndAPointerToHelp) {
    struct Row {
        QStringList args;
        const char* problem;
    };
    // Covered: an empty command line (which reports the missing --date), unknown and stray
    // arguments, a missing or unwanted value, an impossible date or answer, options that exclude
    // each other, repeats naming both values in order, empty values naming the value's
    // placeholder, and single-dash long options.
    const Row rows[] = {
        {{}, "--date YYYY-MM-DD is required"},
        {{"--station", "WSEL", "--date", "2011-03-07", "--fast"}, "Unknown option 'fast'."},
        {{"--station", "WSEL", "--date", "2011-03-07", "stray"}, "unknown argument: stray"},
        {{"--station"}, "Missing value after '--station'."},
        {{"--debug=yes", "--station", "WSEL", "--date", "2011-03-07"},
         "Unexpected value after '--debug'."},
        {{"--station=WSEL", "--date=2011-02-30"},
         "not a valid date (YYYY-MM-DD, today, tomorrow or +N): 2011-02-30"},
        {{"--answer=maybe", "--station", "WSEL", "--date", "2011-03-07"},
         "--answer takes yes or no, not maybe"},
        {{"--hour-totals", "x.log", "--station", "WSEL"},
         "--station cannot be used with --hour-totals"},
        {{"--manual", "--skip-merged", "--date", "2011-03-07"},
         "--skip-merged and --manual cannot be used together"},
        // An option's value is given once, and not empty.
        {{"--station", "WSEL", "--station", "WPGD", "--date", "2011-03-07"},
         "--station is given more than once (WSEL, WPGD); give it once"},
        {{"--station", "WSEL", "--date=2011-03-07", "--date", "2011-03-08"},
         "--date is given more than once (2011-03-07, 2011-03-08); give it once"},
        {{"--ini", "a.ini", "--ini=b.ini", "--station", "WSEL", "--date", "2011-03-07"},
         "--ini is given more than once (a.ini, b.ini); give it once"},
        {{"--answer", "yes", "--answer", "no", "--station", "WSEL", "--date", "2011-03-07"},
         "--answer is given more than once (yes, no); give it once"},
        {{"--station=", "--date", "2011-03-07"}, "--station is given an empty value; give CALLS"},
        {{"--station", "WSEL", "--date", "2011-03-07", "--ini", ""},
         "--ini is given an empty value; give FILE"},
        // Long options have two dashes; Qt's parser would name every letter.
        {{"-station", "WSEL", "--date", "2011-03-07"},
         "Unknown option '-station'. Did you mean '--station'?"},
        {{"--station", "WSEL", "-date=2011-03-07"},
         "Unknown option '-date'. Did you mean '--date'?"},
        {{"--station", "WSEL", "--date", "2011-03-07", "-fast"}, "Unknown option '-fast'."},
        {{"--explain", "--station", "ALL", "--date", "2011-03-07"},
         "--explain takes one station (or --manual) and one day"},
    };
    for (const Row& row : rows) {
        const CommandRun run = RunTx32Merge(row.args, sample.root());
        EXPECT_EQ(run.status, 2) << row.problem;
        // The match is exact: one line naming the problem and one pointing to --help, with nothing
        // else on stderr and nothing on stdout, so printing the full usage would fail every row.
        EXPECT_EQ(run.err,
                  std::string("tx32merge: ") + row.problem + "\nTry 'tx32merge --help'.\n");
        EXPECT_TRUE(run.out.empty()) << row.problem;
    }
}

// Every option with a value takes it as "--opt value" and as "--opt=value", with the same
// result; -h and -V are --help and --version.
TEST(CommandLineParser, BothValueFormsAndShortOptions) {
    // Eleven option and value pairs; joined turns each pair into one --opt=value word, such as
    // --station=WSEL, so both lists must parse to the same fields.
    const QStringList spaced = {
        "--station",   "WSEL",    "--date",         "2011-03-07", "--ini",        "/s.ini",
        "--answer",    "yes",     "--music",        "m.asc",      "--traffic",    "t.log",
        "--inventory", "inv.dat", "--output-dir",   "/out",       "--target-stn", "5",
        "--work-dir",  "/work",   "--music-system", "3"};
    QStringList joined;
    for (int i = 0; i < spaced.size(); i += 2) {
        joined << spaced[i] + "=" + spaced[i + 1];
    }
    QString error;
    const auto a = ParseCommandLine(spaced, error);
    ASSERT_TRUE(a) << error.toStdString();
    const auto b = ParseCommandLine(joined, error);
    ASSERT_TRUE(b) << error.toStdString();
    // Both parses are checked with one set of expectations, through pointers to the values held in
    // a and b.
    for (const auto* cl : {&*a, &*b}) {
        EXPECT_EQ(cl->station, "WSEL");
        EXPECT_EQ(cl->date, QDate(2011, 3, 7));
        EXPECT_EQ(cl->iniFile, "/s.ini");
        EXPECT_EQ(cl->answer, MessageAnswer::Yes);
        EXPECT_EQ(cl->manualChoices.musicFile, "m.asc");
        EXPECT_EQ(cl->manualChoices.trafficFile, "t.log");
        EXPECT_EQ(cl->manualChoices.inventoryFile, "inv.dat");
        EXPECT_EQ(cl->manualChoices.outputDirectory, "/out");
        EXPECT_EQ(cl->manualChoices.targetStation, "5");
        EXPECT_EQ(cl->manualChoices.workDirectory, "/work");
        // --music-system is read as the number 3, while --target-stn keeps its value as the text
        // 5.
        EXPECT_EQ(cl->manualChoices.musicSystem, 3);
    }
    EXPECT_TRUE(ParseCommandLine({"-h"}, error)->help);
    EXPECT_TRUE(ParseCommandLine({"-V"}, error)->version);
    // A value that starts with a dash is still the value.
    EXPECT_EQ(ParseCommandLine({"--station", "-W", "--date", "today"}, error)->station, "-W");

    // --hour-totals takes its log after =, --tls sets lineByLine, and --inventory fills
    // hourTotals->inventory.
    const auto totals =
        ParseCommandLine({"--hour-totals=a.log", "--tls", "--inventory", "inv.dat"}, error);
    ASSERT_TRUE(totals) << error.toStdString();
    ASSERT_TRUE(totals->hourTotals);
    EXPECT_EQ(totals->hourTotals->log, "a.log");
    EXPECT_TRUE(totals->hourTotals->lineByLine);
    EXPECT_EQ(totals->hourTotals->inventory, "inv.dat");
    // An empty value is refused, not read as "no inventory" or as the inventory "".
    EXPECT_FALSE(ParseCommandLine({"--hour-totals=a.log", "--inventory", ""}, error));
    EXPECT_EQ(error, "--inventory is given an empty value; give FILE");

    // A value that looks like a single-dash option is still the value.
    const auto manual =
        ParseCommandLine({"--manual", "--date", "2011-03-07", "--music-system", "0", "--music",
                          "-station", "--output-dir", "/o", "--target-stn", "2"},
                         error);
    ASSERT_TRUE(manual) << error.toStdString();
    EXPECT_EQ(manual->manualChoices.musicFile, "-station");
    EXPECT_TRUE(ParseCommandLine({"-hV"}, error)->help);
}

TEST_F(CommandLineTest, HelpAndVersion) {
    const CommandRun help = RunTx32Merge({"-h"}, sample.root());
    EXPECT_EQ(help.status, 0);
    // Help goes to stdout starting with Usage:, and --help must print exactly what -h prints.
    EXPECT_EQ(help.out.rfind("Usage:\n", 0), 0u);
    EXPECT_EQ(RunTx32Merge({"--help"}, sample.root()).out, help.out);
    for (const char* option : {"--station CALLS", "--skip-merged", "--hour-totals LOG",
                               "-V, --version", "--keep-log-desc"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // Walks the help one line at a time, from at to the next newline, and holds every line to at
    // most 80 characters.
    for (std::size_t at = 0, end = 0; at < help.out.size(); at = end + 1) {
        end = help.out.find('\n', at);
        EXPECT_LE(end - at, 80u) << help.out.substr(at, end - at);
    }
    const CommandRun version = RunTx32Merge({"-V"}, sample.root());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tx32merge (Tandemix) " + kVersion.toStdString() + "\n");
}

// Call letters typed in another case are shown as the settings file stores them.
TEST_F(CommandLineTest, CallLettersAreShownAsStored) {
    // Uses the --opt=value forms with lowercase call letters; the error report in WSEL's work
    // directory must show WSEL with a CRLF line end and contain no lowercase wsel anywhere.
    const CommandRun run = RunTx32Merge(
        {"--ini=" + sample.iniPath(), "--station=wsel", "--date=2011-03-07"}, sample.root());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report =
        ReadBytes(sample.workDir(QStringLiteral("WSEL")) + QStringLiteral("Error01.txt"));
    EXPECT_NE(report.find("Station: WSEL\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("wsel"), std::string::npos) << report;
}

TEST_F(CommandLineTest, MissingSourceFileStopsWithOne) {
    // No run is expected to merge 2011-03-09: the merge stops with status 1 and stderr starts with
    // the missing traffic log warning.
    const CommandRun run = RunTx32Merge(
        {"--ini", sample.iniPath(), "--station", "WSEL", "--date", "2011-03-09"}, sample.root());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("Warning: The source traffic log does not exist!\n", 0), 0u);
}

// "Error report:" names the report this run wrote, never one an earlier day left at that path.
TEST_F(CommandLineTest, ErrorReportIsNamedOnlyWhenThisRunWroteIt) {
    const auto merge = [&](const char* date, const char* answer) {
        return RunTx32Merge(
            {"--ini", sample.iniPath(), "--station", "WSEL", "--date", date, "--answer", answer},
            sample.root());
    };
    // The report's path is printed with the platform's native separators, so the expected line is
    // built the same way.
    const std::string named = "Error report: " +
                              QDir::toNativeSeparators(sample.workDir(QStringLiteral("WSEL")) +
                                                       QStringLiteral("Error01.txt"))
                                  .toStdString() +
                              "\n";
    const CommandRun first = merge("2011-03-07", "yes");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find(named), std::string::npos);

    // The missing day writes no report, so stdout must not name Error01.txt even though the first
    // run's report is still at that path.
    const CommandRun missing = merge("2011-03-09", "yes");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out.find("Error report:"), std::string::npos) << missing.out;

    // Refusing the overwrite still ends with status 1, yet the report is named, because this run
    // wrote its own report at that path.
    const CommandRun refused = merge("2011-03-07", "no");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find(named), std::string::npos) << refused.out;
}

TEST_F(CommandLineTest, ManualMergeFillsTheRunFromTheArguments) {
    const QString out = sample.outputDir(QStringLiteral("WSEL"));
    // With --manual every input comes from the arguments rather than from a station in the
    // settings file: music system 0, the 7 March music and traffic sources, the inventory, the
    // output and work directories, and target station 5, whose log is 030711S5.LOG; the report
    // Error00.txt in the work directory must mention Manual Merge.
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
    // Each line break form, CRLF, LFCR or a lone CR, becomes one newline, and the Latin-1 byte for
    // é comes out as its two UTF-8 bytes.
    EXPECT_EQ(TerminalText("a\r\nb\n\rc\rd"), "a\nb\nc\nd");
    EXPECT_EQ(TerminalText("caf\xe9"), "caf\xc3\xa9");
}

}  // namespace
}  // namespace tx
