// tx32merge --watch on the demo station, in this process's event loop: a traffic log written
// slowly in pieces is merged once, after it has settled, into the log a plain merge writes; a
// restarted watch merges nothing again; a changed source is merged again.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "command_line.h"
#include "file_helpers.h"
#include "sample_station.h"

namespace tx {
namespace {

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "test_watch_command";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

std::string ReadAll(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, n);
    }
    return text;
}

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class WatchCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Application();
        traffic = station.sampleDir() + QStringLiteral("traffic/030711S1.LOG");
        output = station.outputDir(QStringLiteral("WSEL")) + QStringLiteral("030711S2.LOG");
        trafficBytes = test::ReadBytes(traffic);
        ASSERT_FALSE(trafficBytes.empty());
    }

    // Runs the watch of WSEL's demo day until stop() says so (or 30 s at most); the steps run
    // at their times (ms from the start) meanwhile. Returns what the watch printed.
    std::string watch(std::vector<std::pair<int, std::function<void()>>> steps,
                      const std::function<bool(const std::string&)>& stop) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        for (auto& [at, step] : steps) {
            QTimer::singleShot(at, step);
        }
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            const std::string printed = ReadAll(out);
            std::fseek(out, 0, SEEK_END);
            if (stop(printed)) {
                QCoreApplication::quit();
            }
        });
        check.start(100);
        QTimer::singleShot(30000, [] { QCoreApplication::quit(); });
        const int status = RunCommandLine(
            {QStringLiteral("--watch"), QStringLiteral("--ini"), station.iniPath(),
             QStringLiteral("--station"), QStringLiteral("WSEL"), QStringLiteral("--date"),
             QStringLiteral("2011-03-07"), QStringLiteral("--settle"), QStringLiteral("1"),
             QStringLiteral("--poll"), QStringLiteral("1")},
            station.root(), out, err, nullptr, false);
        EXPECT_EQ(status, 0);
        const std::string printed = ReadAll(out);
        const std::string errors = ReadAll(err);
        std::fclose(out);
        std::fclose(err);
        return printed + errors;
    }

    // The log a plain merge of the demo day writes.
    std::string plainMerge() {
        test::SampleStation plain;
        std::FILE* out = std::tmpfile();
        RunCommandLine(
            {QStringLiteral("--ini"), plain.iniPath(), QStringLiteral("--station"),
             QStringLiteral("WSEL"), QStringLiteral("--date"), QStringLiteral("2011-03-07")},
            plain.root(), out, out, nullptr, false);
        std::fclose(out);
        return test::ReadBytes(plain.outputDir(QStringLiteral("WSEL")) +
                               QStringLiteral("030711S2.LOG"));
    }

    test::SampleStation station;
    QString traffic;
    QString output;
    std::string trafficBytes;
};

TEST_F(WatchCommandTest, ASlowlyWrittenSourceIsMergedOnceAfterItSettlesAndAgainWhenItChanges) {
    ASSERT_TRUE(QFile::remove(traffic));
    // The traffic log arrives in four pieces, 400 ms apart: never settled for a second until the
    // last one.
    std::vector<std::pair<int, std::function<void()>>> pieces;
    const std::size_t quarter = trafficBytes.size() / 4;
    qint64 lastPieceMs = 0;
    for (int i = 0; i < 4; ++i) {
        pieces.emplace_back(300 + 400 * i, [&, i] {
            const std::size_t end = i == 3 ? trafficBytes.size() : quarter * (i + 1);
            ASSERT_TRUE(test::WriteBytes(traffic, std::string_view(trafficBytes).substr(0, end)));
            lastPieceMs = QDateTime::currentMSecsSinceEpoch();
        });
    }
    std::string printed = watch(pieces, [](const std::string& text) {
        return text.find("030711S2.LOG\n") != std::string::npos;
    });
    EXPECT_EQ(Count(printed, ": merging (output log missing)"), 1) << printed;
    ASSERT_TRUE(QFileInfo::exists(output)) << printed;
    EXPECT_GE(QFileInfo(output).lastModified().toMSecsSinceEpoch(), lastPieceMs + 1000);
    const std::string merged = test::ReadBytes(output);
    EXPECT_EQ(merged, plainMerge());

    // Started again, it finds the day merged from these very sources.
    printed = watch({}, [started = QDateTime::currentMSecsSinceEpoch()](const std::string&) {
        return QDateTime::currentMSecsSinceEpoch() - started > 2500;
    });
    EXPECT_EQ(Count(printed, ": merging"), 0) << printed;

    // The traffic log exported again (the same orders, a new file): merged again, once.
    printed = watch(
        {{200, [&] { ASSERT_TRUE(test::WriteBytes(traffic, trafficBytes)); }}},
        [](const std::string& text) { return text.find("030711S2.LOG\n") != std::string::npos; });
    EXPECT_EQ(Count(printed, ": merging (traffic log changed)"), 1) << printed;
    EXPECT_EQ(test::ReadBytes(output), merged);
    // The log it replaced is kept.
    const QString history =
        station.workDir(QStringLiteral("WSEL")) + QStringLiteral("History/WSEL/2011-03-07/");
    EXPECT_EQ(QDir(history).entryList({QStringLiteral("*.LOG")}, QDir::Files).size(), 1);

    // Edited by hand after that merge, the log is left alone when the traffic log changes
    // again, and the day is told as failed.
    std::string edited = merged;
    edited.replace(edited.size() - 20, 5, "HAND!");
    ASSERT_TRUE(test::WriteBytes(output, edited));
    printed =
        watch({{200, [&] { ASSERT_TRUE(test::WriteBytes(traffic, trafficBytes)); }}},
              [](const std::string& text) { return text.find("left alone") != std::string::npos; });
    EXPECT_EQ(Count(printed, ": merging"), 0) << printed;
    EXPECT_EQ(Count(printed, "left alone: traffic log newer than the output log"), 1) << printed;
    EXPECT_EQ(test::ReadBytes(output), edited);
    EXPECT_TRUE(QFileInfo::exists(history + QStringLiteral("failure.txt")));
}

TEST(WatchCommandLine, OptionsOfTheWatchAreCheckedLikeTheOthers) {
    const struct {
        QStringList arguments;
        const char* error;  // empty: accepted
    } cases[] = {
        {{"--watch"}, ""},
        {{"--watch", "--days", "14", "--settle", "0", "--poll", "5"}, ""},
        {{"--watch", "--days", "0"}, "--days takes a whole number from 1 to 366, not 0"},
        {{"--watch", "--date", "2011-03-07", "--days", "2"},
         "--watch takes --date or --days, not both"},
        {{"--watch", "--answer", "yes"}, "--answer cannot be used with --watch"},
        {{"--station", "WSEL", "--date", "today", "--settle", "3"},
         "--settle works with --watch only"},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<CommandLine> cl = ParseCommandLine(c.arguments, error);
        EXPECT_EQ(cl.has_value(), *c.error == '\0') << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(error, QLatin1String(c.error)) << qPrintable(c.arguments.join(' '));
    }
    QString error;
    const std::optional<CommandLine> cl =
        ParseCommandLine({"--watch", "--date", "2011-03-07..2011-03-09"}, error);
    ASSERT_TRUE(cl.has_value());
    EXPECT_EQ(cl->station, QLatin1String("ALL"));
    EXPECT_EQ(cl->watchDays, 3);
}

}  // namespace
}  // namespace tx
