// The two text music log loaders: their line-end, NUL and Ctrl-Z rules, their messages, and
// files that cannot be read.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "file_helpers.h"
#include "readers/music_log.h"
#include "run_state.h"
#include "scripted_display.h"

namespace tx {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct SplitCase {
    const char* name;
    std::string data;
    Lines whole;   // LoadMusicLog
    Lines byLine;  // LoadMusicLogLines
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, BothLoadersSplitByTheirOwnRules) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitMusicLog(c.data), c.whole);
    EXPECT_EQ(SplitMusicLogLines(c.data), c.byLine);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, SplitTable,
    ::testing::Values(
        SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
        SplitCase{"LfOnly", "a\nb", {"a", "b"}, {"a", "b"}},
        SplitCase{"CrOnly", "a\rb\rc", {"a", "b", "c"}, {"abc"}},
        SplitCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}, {"a", "b"}},
        SplitCase{"LfCr", "a\n\rb", {"a", "", "b"}, {"a", "b"}},
        SplitCase{"EmptyLinesKept", "a\r\n\r\nb\r\n", {"a", "", "b"}, {"a", "", "b"}},
        SplitCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}, {"a", "last"}},
        SplitCase{"EmptyFile", "", {}, {}}, SplitCase{"LoneCrIsOneEmptyLine", "\r", {""}, {""}},
        SplitCase{"NulEndsWholeButNotByLine", "a\r\nb\0c\r\nd"s, {"a", "b"}, {"a", "b\0c"s, "d"}},
        SplitCase{"CtrlZEndsByLineButNotWhole",
                  "a\r\nb\x1A"
                  "c\r\nd",
                  {"a",
                   "b\x1A"
                   "c",
                   "d"},
                  {"a", "b"}},
        SplitCase{"OnlyNuls", "\0\0\0"s, {}, {"\0\0\0"s}},
        SplitCase{"OnlyCtrlZ", "\x1A\x1A", {"\x1A\x1A"}, {}},
        SplitCase{"HighBytesUntouched",
                  "\xE9t\xE9\r\n\xFF",
                  {"\xE9t\xE9", "\xFF"},
                  {"\xE9t\xE9", "\xFF"}}),
    [](const auto& row) { return std::string(row.param.name); });

class LoaderFiles : public ::testing::Test {
  protected:
    LoaderFiles() { state.Display = &display; }
    QString write(const QString& name, const std::string& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(test::WriteBytes(path, bytes));
        return path;
    }

    QTemporaryDir dir;
    ScriptedDisplay display;
    RunState state;
};

TEST_F(LoaderFiles, LoadReplacesThePreviousLog) {
    const QString path = write("030611.ASC", "one\r\ntwo\rthree\n");
    state.MusicLogLines = {"stale"};
    ASSERT_TRUE(LoadMusicLog(state, path));
    EXPECT_EQ(state.MusicLogLines, (Lines{"one", "two", "three"}));
    EXPECT_TRUE(state.MusicLogLoaded);

    state.MusicLogLines = {"stale"};
    ASSERT_TRUE(LoadMusicLogLines(state, path));
    EXPECT_EQ(state.MusicLogLines, (Lines{"one", "twothree"}));
    EXPECT_TRUE(display.messages.empty());
}

TEST_F(LoaderFiles, MissingFileWarnsWithEachLoadersText) {
    const QString path = QDir(dir.path()).filePath("missing.ASC");
    state.MusicLogLines = {"stale"};
    EXPECT_FALSE(LoadMusicLog(state, path));
    EXPECT_TRUE(state.MusicLogLines.empty());
    EXPECT_FALSE(LoadMusicLogLines(state, path));
    EXPECT_FALSE(state.MusicLogLoaded);

    ASSERT_EQ(display.messages.size(), 2u);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(display.messages[0].text, "Unable to load the music log.");
    EXPECT_EQ(display.messages[1].kind, MessageKind::Warning);
    EXPECT_EQ(display.messages[1].text, "Unable to load the music log " + toAnsi(path) + ".");
}

TEST_F(LoaderFiles, PathThatCannotBeOpenedFailsCleanly) {
    // A directory exists but cannot be read as a file.
    const QString path = QDir(dir.path()).filePath("adir");
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(LoadMusicLog(state, path));
    EXPECT_FALSE(LoadMusicLogLines(state, path));
    EXPECT_EQ(display.messages.size(), 2u);
}

TEST_F(LoaderFiles, UnreadableFileFailsCleanly) {
    const QString path = write("locked.ASC", "a\r\n");
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "running with rights that read any file";
    }
    EXPECT_FALSE(LoadMusicLog(state, path));
    EXPECT_FALSE(LoadMusicLogLines(state, path));
    ASSERT_EQ(display.messages.size(), 2u);
    EXPECT_EQ(display.messages[0].text, "Unable to load the music log.");
}

TEST_F(LoaderFiles, LongSingleLineAndBinaryGarbageLoad) {
    std::string big(5 * 1024 * 1024, 'X');
    big[1000] = '\x1A';  // ends the text for the line loader only
    const QString path = write("big.ASC", big);
    ASSERT_TRUE(LoadMusicLog(state, path));
    ASSERT_EQ(state.MusicLogLines.size(), 1u);
    EXPECT_EQ(state.MusicLogLines[0].size(), big.size());
    ASSERT_TRUE(LoadMusicLogLines(state, path));
    ASSERT_EQ(state.MusicLogLines.size(), 1u);
    EXPECT_EQ(state.MusicLogLines[0].size(), 1000u);

    std::string garbage;
    for (int i = 0; i < 70000; ++i) {
        garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
    }
    const QString binary = write("binary.ASC", garbage);
    EXPECT_TRUE(LoadMusicLog(state, binary));
    EXPECT_TRUE(LoadMusicLogLines(state, binary));
}

}  // namespace
}  // namespace tx
