// The two text music log loaders: their line-end, NUL and Ctrl-Z rules, their messages, and
// files that cannot be read; and the whole-file reader every loader reads through.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "merge/run_state.h"
#include "platform/whole_file.h"
#include "readers/music_log.h"
#include "records/ansi_text.h"
#include "scripted_display.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tx {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// One table row: the raw file bytes, then the lines SplitMusicLog should give (whole) and the
// lines SplitMusicLogLines should give (byLine).
struct SplitCase {
    const char* name;
    std::string data;
    Lines whole;   // LoadMusicLog
    Lines byLine;  // LoadMusicLogLines
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

// Each row goes through both splitters, so the rules can be compared side by side. With "a\rb\rc",
// the whole splitter ends a line at each lone CR and gives three lines. The line splitter drops
// the CRs and gives the single line "abc".
TEST_P(SplitTable, BothLoadersSplitByTheirOwnRules) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitMusicLog(c.data), c.whole);
    EXPECT_EQ(SplitMusicLogLines(c.data), c.byLine);
}

// Rows with NULs need the s suffix, or the literal would end at the first NUL. "b\x1A" "c" is
// split into two literals so the hex escape cannot take in the c. Read together, the rows show the
// rules: the whole text ends at its first NUL but keeps Ctrl-Z, and the line text ends at its
// first Ctrl-Z but keeps NUL. A file holding only a CR still gives one empty line to both
// splitters.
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

// Writes test files into a temporary folder and runs either loader on a fresh InputFile. Both
// loaders work on one shared RunState.
class LoaderFiles : public ::testing::Test {
  protected:
    // The loaders report through state.Display, so it is pointed at the scripted display, whose
    // messages list the tests inspect.
    LoaderFiles() { state.Display = &display; }
    QString write(const QString& name, const std::string& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(test::WriteBytes(path, bytes));
        return path;
    }

    // A new InputFile is built for each call, so loading the same path twice never reuses an
    // already-read handle.
    bool loadWhole(const QString& path) {
        InputFile file(path);
        return LoadMusicLog(state, path, file);
    }
    bool loadLines(const QString& path) {
        InputFile file(path);
        return LoadMusicLogLines(state, path, file);
    }

    QTemporaryDir dir;
    ScriptedDisplay display;
    RunState state;
};

// The same bytes give three lines to the whole loader, because the lone CR ends "two". They give
// "one" and "twothree" to the line loader, which drops that CR. Each time the preset "stale" line
// is replaced, not appended to.
TEST_F(LoaderFiles, LoadReplacesThePreviousLog) {
    const QString path = write("030611.ASC", "one\r\ntwo\rthree\n");
    state.MusicLogLines = {"stale"};
    ASSERT_TRUE(loadWhole(path));
    EXPECT_EQ(state.MusicLogLines, (Lines{"one", "two", "three"}));
    EXPECT_TRUE(state.MusicLogLoaded);

    state.MusicLogLines = {"stale"};
    ASSERT_TRUE(loadLines(path));
    EXPECT_EQ(state.MusicLogLines, (Lines{"one", "twothree"}));
    // Neither successful load shows any message.
    EXPECT_TRUE(display.messages.empty());
}

// Both loaders name the file and the system's reason, as the other sources' warnings do.
TEST_F(LoaderFiles, MissingFileIsNamedWithTheReason) {
    // The path lies in the temporary folder and is never created.
    const QString path = QDir(dir.path()).filePath("missing.ASC");
    state.MusicLogLines = {"stale"};
    EXPECT_FALSE(loadWhole(path));
    // The failed load clears the stale lines rather than keeping them.
    EXPECT_TRUE(state.MusicLogLines.empty());
    EXPECT_FALSE(loadLines(path));
    EXPECT_FALSE(state.MusicLogLoaded);

    // One warning per loader. The path is converted with toAnsi, and the reason follows after a
    // CRLF.
    ASSERT_EQ(display.messages.size(), 2u);
    for (const auto& message : display.messages) {
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.text, "Unable to load the music log " + toAnsi(path) +
                                    ".\r\nReason: No such file or directory");
    }
}

TEST_F(LoaderFiles, PathThatCannotBeOpenedFailsCleanly) {
    // A directory exists but cannot be read as a file.
    const QString path = QDir(dir.path()).filePath("adir");
    // The directory is created so the path exists, which rules out the missing-file reason.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(loadWhole(path));
    EXPECT_FALSE(loadLines(path));
    EXPECT_EQ(display.messages.size(), 2u);
}

TEST_F(LoaderFiles, UnreadableFileFailsCleanly) {
    const QString path = write("locked.ASC", "a\r\n");
    // All permission bits are cleared. The probe then shows whether this process can still open
    // the file, and the test is skipped if it can.
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "running with rights that read any file";
    }
    EXPECT_FALSE(loadWhole(path));
    EXPECT_FALSE(loadLines(path));
    ASSERT_EQ(display.messages.size(), 2u);
    // The expected text here is the short form, with no path and no reason.
    EXPECT_EQ(display.messages[0].text, "Unable to load the music log.");
}

TEST_F(LoaderFiles, LongSingleLineAndBinaryGarbageLoad) {
    // 5 MiB of 'X' with no line end at all. The whole loader returns it as one line of the full
    // size. The line loader stops at the Ctrl-Z and keeps only the 1000 bytes before it.
    std::string big(5 * 1024 * 1024, 'X');
    big[1000] = '\x1A';  // ends the text for the line loader only
    const QString path = write("big.ASC", big);
    ASSERT_TRUE(loadWhole(path));
    ASSERT_EQ(state.MusicLogLines.size(), 1u);
    EXPECT_EQ(state.MusicLogLines[0].size(), big.size());
    ASSERT_TRUE(loadLines(path));
    ASSERT_EQ(state.MusicLogLines.size(), 1u);
    EXPECT_EQ(state.MusicLogLines[0].size(), 1000u);

    std::string garbage;
    // The multiplier is odd, so every 256 consecutive values of i give each byte value once. NUL,
    // CR, LF and Ctrl-Z all appear many times, and both loaders must still succeed.
    for (int i = 0; i < 70000; ++i) {
        garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
    }
    const QString binary = write("binary.ASC", garbage);
    EXPECT_TRUE(loadWhole(binary));
    EXPECT_TRUE(loadLines(binary));
}

TEST_F(LoaderFiles, WholeFileReaderReadsRegularFilesOnly) {
    // The NUL and 0xFF bytes must come back untouched, because the whole-file reader applies no
    // text rules.
    const std::string text = "STARTHOUR 00\r\n\0binary\xff\r\n"s;
    const QString plain = write("plain.ASC", text);
    const QString empty = write("empty.ASC", "");
    const QString folder = QDir(dir.path()).filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* name;
        QString path;
        WholeFileRead result;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"regular file", plain, WholeFileRead::Read, text},
        {"empty file", empty, WholeFileRead::Read, ""},
        {"missing", QDir(dir.path()).filePath("missing.ASC"), WholeFileRead::CannotOpen, ""},
        {"no name", QString(), WholeFileRead::CannotOpen, ""},
        {"folder", folder, WholeFileRead::CannotOpen, ""},
    };
#ifdef Q_OS_UNIX
    const QString link = QDir(dir.path()).filePath("link.ASC");
    ASSERT_TRUE(QFile::link(plain, link));
    cases.push_back({"link to a file", link, WholeFileRead::Read, text});
    // A FIFO without a writer must be refused, not waited for.
    const QString fifo = QDir(dir.path()).filePath("fifo.ASC");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.push_back({"fifo", fifo, WholeFileRead::CannotOpen, ""});
    cases.push_back({"device", QStringLiteral("/dev/zero"), WholeFileRead::CannotOpen, ""});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer starts non-empty to show that the reader replaces it. On CannotOpen it must
        // come back empty.
        QByteArray data("left over");
        EXPECT_EQ(ReadRegularFile(c.path, data, BufferUse::DaySized), c.result);
        EXPECT_EQ(data.toStdString(), c.bytes);
    }
}

// The file is opened at 3000 bytes and then grown by 2 MiB before readAll. The read must return
// every byte present at read time, not stop at the size seen when the file was opened.
TEST_F(LoaderFiles, WholeFileReaderFollowsAFileThatGrowsAfterItWasOpened) {
    const std::string first(3000, 'a');
    const std::string more(2 * 1024 * 1024, 'b');  // past the room made for the first size
    const QString path = write("growing.ASC", first);
    InputFile file(path);
    ASSERT_TRUE(file.isOpen());
    QFile appender(path);
    ASSERT_TRUE(appender.open(QIODevice::Append));
    ASSERT_EQ(appender.write(more.data(), static_cast<qint64>(more.size())),
              static_cast<qint64>(more.size()));
    appender.close();
    QByteArray data;
    ASSERT_EQ(file.readAll(data), WholeFileRead::Read);
    EXPECT_EQ(data.toStdString(), first + more);
}

}  // namespace
}  // namespace tx
