/*
 * Tests the DCS log helpers that read and write log files and strings. A record on disk is 67
 * characters followed by two bytes, usually CR LF. The record loader cuts a file into 69-byte
 * pieces, while the line loader splits it on line ends. Both fill a DcsLogArray whose elements
 * keep a type, a four-character time and a 61-character body as 66 characters of text, then a NUL
 * terminator and the trailing bytes. The writing side pads or cuts each line to 67 characters plus
 * CR LF, skips lines marked bad and builds the header record.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "file_helpers.h"
#include "records/dcs_log.h"
#include "records/text_rules.h"

using namespace tx;
using tx::test::ReadBytes;
using tx::test::WriteBytes;

namespace {

// A 67-character record: type, time, then a body made of `fill`, with char 67 set to `last`.
std::string Record(char type, std::string_view time, char fill, char last = ' ') {
    // The parts add up as 1 + 4 + 61 + 1 = 67, so the fill covers characters 6 to 66.
    std::string r(1, type);
    r += time;
    r.append(61, fill);
    r += last;
    EXPECT_EQ(r.size(), 67u);
    return r;
}

class DcsLogFiles : public ::testing::Test {
  protected:
    QString file(const char* name, std::string_view bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(DcsLogFiles, ThreeRecordsLoadAsThreeElementsByEitherLoader) {
    std::string bytes;
    // Each record is 67 characters plus CR LF, 69 bytes, so three records make 207.
    bytes += Record('I', "0000", 'h') + "\r\n";
    bytes += Record('C', "0600", 'c') + "\r\n";
    bytes += Record('L', "0601", 'n') + "\r\n";
    ASSERT_EQ(bytes.size(), 207u);
    const QString path = file("three.log", bytes);

    DcsLogArray byRecords;
    ASSERT_EQ(LoadLogRecords(path, byRecords), LoadResult::Loaded);
    DcsLogArray byLines;
    ASSERT_EQ(LoadLogLines(path, byLines), LoadResult::Loaded);
    ASSERT_EQ(byRecords.size(), 3u);
    ASSERT_EQ(byLines.size(), 3u);
    // Both loaders build byte-identical elements from CR LF records.
    EXPECT_EQ(byRecords.bytes(), byLines.bytes());

    EXPECT_EQ(byRecords.recordType(1), 'C');
    EXPECT_EQ(byRecords.timeField(1), "0600");
    EXPECT_EQ(byRecords.body(1), std::string(61, 'c'));
    EXPECT_EQ(byRecords.trailer(1), "\r\n");
    // The body is the 61 fill characters alone, because character 67 is not stored in the element.
    EXPECT_EQ(byRecords.element(1)[kTerminatorOffset], '\0');
}

TEST_F(DcsLogFiles, RecordLoaderKeepsWholeRecordsOnly) {
    const std::string one = Record('C', "0100", 'x');
    // Two whole records without line ends, then 68 bytes that do not make a record.
    const std::string bytes = one + "AB" + one + "CD" + std::string(68, 'z');
    DcsLogArray log;
    ASSERT_EQ(LoadLogRecords(file("partial.log", bytes), log), LoadResult::Loaded);
    ASSERT_EQ(log.size(), 2u);
    // Bytes 68-69 of each record become the element's trailing bytes.
    EXPECT_EQ(log.trailer(0), "AB");
    EXPECT_EQ(log.trailer(1), "CD");
}

TEST_F(DcsLogFiles, RecordLoaderReadsNulsAsBlanksAndDropsChar67) {
    std::string rec = Record('C', "0100", 'x', 'Z');
    // Index 10 is body position 5, since the body starts after the one-character type and the
    // four-character time; index 0 is the type itself.
    rec[10] = '\0';
    rec[0] = '\0';
    DcsLogArray log;
    // The NUL in the trailer also reads as a blank.
    ASSERT_EQ(LoadLogRecords(file("nul.log", rec + std::string("\0\n", 2)), log),
              LoadResult::Loaded);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.recordType(0), ' ');
    EXPECT_EQ(log.body(0).size(), 61u);  // the NUL no longer ends the body
    EXPECT_EQ(log.body(0)[5], ' ');
    EXPECT_EQ(log.trailer(0), " \n");

    // Written again, char 67 reads back as a blank.
    std::string out;
    AppendOutputRecord(out, log.recordText(0));
    ASSERT_EQ(out.size(), 69u);
    EXPECT_EQ(out[66], ' ');
    EXPECT_EQ(out.substr(67), "\r\n");
}

TEST_F(DcsLogFiles, TooShortOrEmptyFilesFailAndHoldNoLog) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"68 bytes", std::string(68, 'C')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file("short.log", c.bytes);
        DcsLogArray log;
        // The log is filled first to show that a failed load empties it. A file of 68 bytes is one
        // short of a 69-byte record.
        log.appendRecord("C0100 OLD");
        EXPECT_EQ(LoadLogRecords(path, log), LoadResult::Failed);
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(DcsLogFiles, LineLoaderReadsEveryLine) {
    // Ten 40-character lines make 420 bytes: every line is read, not only 420 div 69 of them.
    std::string bytes;
    for (int i = 0; i < 10; ++i) {
        // Each line is 40 characters plus CR LF, 42 bytes. The element pads the text to 66
        // characters and gives it a CR LF trailer.
        bytes += "C" + std::string(39, static_cast<char>('0' + i)) + "\r\n";
    }
    ASSERT_EQ(bytes.size(), 420u);
    DcsLogArray log;
    ASSERT_EQ(LoadLogLines(file("ten.log", bytes), log), LoadResult::Loaded);
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log.recordText(9), "C" + std::string(39, '9') + std::string(26, ' '));
    EXPECT_EQ(log.trailer(9), "\r\n");
}

TEST(DcsLogLines, LineRules) {
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> texts;  // recordText of each element, right-trimmed
    };
    // The line is 5 + 70 + 4 = 79 characters and is cut to its first 66: C0100 and 61 L.
    const std::string longLine = "C0100" + std::string(70, 'L') + "TAIL";
    const std::vector<Case> cases = {
        {"LF line ends", "C1\nC2\n", {"C1", "C2"}},
        {"last line without line end", "C1\r\nC2", {"C1", "C2"}},
        {"lone CR dropped", "C1\rX\r\nC2\r\n", {"C1X", "C2"}},
        {"empty lines count", "\r\n\r\nC3\r\n", {"", "", "C3"}},
        {"Ctrl-Z ends the text",
         "C1\r\n\x1a"
         "C2\r\n",
         {"C1"}},
        {"Ctrl-Z inside a line", "C1\r\nC2\x1aX\r\nC3", {"C1", "C2"}},
        {"NUL reads as blank",
         std::string("C\0"
                     "1\n",
                     4),
         {"C 1"}},
        {"long line cut, next line read",
         longLine + "\r\nC2\r\n",
         {"C0100" + std::string(61, 'L'), "C2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DcsLogArray log;
        // Whatever the source line ended with, each element gets a CR LF trailer and a
        // 66-character text; the text is right-trimmed only for the comparison.
        ASSERT_TRUE(ParseLogLines(c.data, log));
        ASSERT_EQ(log.size(), c.texts.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            std::string text = log.recordText(i);
            ASSERT_EQ(text.size(), 66u);
            text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_EQ(text, c.texts[i]) << "element " << i;
            EXPECT_EQ(log.element(i)[kTerminatorOffset], '\0');
            EXPECT_EQ(log.trailer(i), "\r\n");
        }
    }
}

TEST(DcsLogLines, TextWithoutLinesFails) {
    // Empty text, a lone Ctrl-Z and a Ctrl-Z before the first line all yield no lines, so the
    // parse fails and leaves the log empty.
    for (const std::string& data :
         {std::string(), std::string("\x1a"), std::string("\x1a\r\nC1")}) {
        DcsLogArray log;
        log.appendRecord("C0100");
        EXPECT_FALSE(ParseLogLines(data, log));
        EXPECT_TRUE(log.empty());
    }
}

TEST(DcsLogLines, HugeLinesAndGarbageStayInBounds) {
    // A line of 10,000 characters between two short ones.
    const std::string data = "C1\r\n" + std::string(10000, 'x') + "\r\nC3";
    DcsLogArray log;
    ASSERT_TRUE(ParseLogLines(data, log));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.recordText(1), std::string(66, 'x'));

    // Binary garbage: one element per LF-terminated piece before the first Ctrl-Z.
    std::mt19937 random(12345);
    // The fixed seed makes the garbage the same on every run.
    std::string garbage(100000, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    const std::string_view beforeEof(garbage.data(), garbage.find('\x1a'));
    const std::size_t lfs =
        static_cast<std::size_t>(std::count(beforeEof.begin(), beforeEof.end(), '\n'));
    DcsLogArray fromGarbage;
    ASSERT_EQ(ParseLogLines(garbage, fromGarbage), !beforeEof.empty());
    if (!beforeEof.empty()) {
        // The text before Ctrl-Z splits at each LF, and a last piece without an LF still counts as
        // one more line.
        EXPECT_EQ(fromGarbage.size(), lfs + (beforeEof.back() == '\n' ? 0 : 1));
    }
    for (std::size_t i = 0; i < fromGarbage.size(); ++i) {
        const auto element = fromGarbage.element(i);
        // No NUL may survive before the terminator, and every body keeps its full 61 characters.
        ASSERT_EQ(std::count(element.begin(), element.begin() + kTerminatorOffset, '\0'), 0);
        ASSERT_EQ(fromGarbage.body(i).size(), 61u);
    }

    // A file of nothing but line ends is refused before it asks for memory.
    DcsLogArray empties;
    EXPECT_FALSE(ParseLogLines(std::string(kMaxLogLines + 1, '\n'), empties));
    EXPECT_TRUE(empties.empty());

    DcsLogArray asRecords;
    // The record parser takes every whole 69-byte piece of the same bytes, Ctrl-Z and NUL
    // included, and drops the remainder.
    ASSERT_TRUE(ParseLogRecords(garbage, asRecords));
    EXPECT_EQ(asRecords.size(), garbage.size() / 69);
}

TEST_F(DcsLogFiles, FilesThatCannotBeOpened) {
    DcsLogArray log;
    log.appendRecord("C0100");
    // A directory, a missing file and a FIFO all count as CannotOpen. The directory case also
    // shows that the log filled beforehand is emptied.
    EXPECT_EQ(LoadLogRecords(dir.path(), log), LoadResult::CannotOpen);  // a directory
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(LoadLogLines(dir.path(), log), LoadResult::CannotOpen);
    EXPECT_EQ(LoadLogLines(dir.filePath(QStringLiteral("missing.log")), log),
              LoadResult::CannotOpen);
#ifdef Q_OS_UNIX
    // A FIFO would block a reader for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(LoadLogLines(fifo, log), LoadResult::CannotOpen);
#endif
}

TEST_F(DcsLogFiles, FilesWithoutReadPermission) {
    DcsLogArray log;
    const QString locked = file("locked.log", Record('C', "0100", 'x') + "\r\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // The open attempt checks whether removing the permissions took effect.
    if (QFile(locked).open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "running with rights that ignore file permissions";
    }
    EXPECT_EQ(LoadLogRecords(locked, log), LoadResult::CannotOpen);
    EXPECT_EQ(LoadLogLines(locked, log), LoadResult::CannotOpen);
}

TEST(DcsLogArray, BuildsAndEditsElements) {
    DcsLogArray log;
    // Text shorter than 66 characters is blank-padded and gets a CR LF trailer. Longer text keeps
    // its first 66 characters along with the trailer given. A NUL inside the text becomes a blank,
    // so the third body begins with one.
    log.appendRecord("C0600:00ABCDshort");
    log.appendRecord(std::string(80, 'y'), "XY");
    log.appendRecord(std::string("L0700\0note", 10), "");
    ASSERT_EQ(log.size(), 3u);
    ASSERT_EQ(log.bytes().size(), 3 * kElementBytes);

    EXPECT_EQ(log.recordText(0), PadRight("C0600:00ABCDshort", 66));
    EXPECT_EQ(log.trailer(0), "\r\n");
    EXPECT_EQ(log.recordText(1), std::string(66, 'y'));  // char 67 onwards is not kept
    EXPECT_EQ(log.trailer(1), "XY");
    EXPECT_EQ(log.body(2).substr(0, 5), " note");
    EXPECT_EQ(log.trailer(2), "");

    // setBody rewrites characters 6 to 66 only. Type, time and trailer stay, a short body is
    // padded to 61 characters and a long one cut to 61.
    log.setBody(0, "new body");
    EXPECT_EQ(log.recordType(0), 'C');
    EXPECT_EQ(log.timeField(0), "0600");
    EXPECT_EQ(log.body(0), std::string("new body") + std::string(53, ' '));
    EXPECT_EQ(log.trailer(0), "\r\n");
    log.setBody(1, std::string(100, 'b'));
    EXPECT_EQ(log.body(1), std::string(61, 'b'));
    EXPECT_EQ(log.element(1)[kTerminatorOffset], '\0');
    EXPECT_EQ(log.trailer(1), "XY");
}

TEST(DcsHeader, CopiedAndDefaultForms) {
    // The default header is 1 + 39 + 8 + 19 = 67 characters.
    const std::string defaultHeader =
        "I" + std::string(39, ' ') + "TX 5.7.1" + std::string(19, ' ');

    EXPECT_EQ(HeaderRecord(nullptr), defaultHeader);
    DcsLogArray empty;
    EXPECT_EQ(HeaderRecord(&empty), defaultHeader);

    // A first record beginning with a lower-case i is not taken as a header, so the default comes
    // back.
    DcsLogArray lower;
    lower.appendRecord("i1234 TRAFFIC HEADER");
    EXPECT_EQ(HeaderRecord(&lower), defaultHeader);

    DcsLogArray traffic;
    const std::string chars2to40 = "0000" + std::string("07/04/11 WXYZ-FM TRAFFIC LOG 12345");
    ASSERT_EQ(chars2to40.size(), 38u);
    // Characters 1 to 40 of the traffic header, here ending with !, are copied. They are followed
    // by TX5.7.1 without its space and 20 blanks, 40 + 7 + 20 = 67, and the rest of the record is
    // not carried over.
    traffic.appendRecord("I" + chars2to40 + "!" + "carried no further");
    const std::string header = HeaderRecord(&traffic);
    ASSERT_EQ(header.size(), 67u);
    EXPECT_EQ(header, "I" + chars2to40 + "!" + "TX5.7.1" + std::string(20, ' '));
}

TEST(DcsWriting, BadMarks) {
    struct Case {
        const char* line;
        bool bad;
    };
    // A line is marked only by BAD in its first three characters, in any letter case. A leading
    // blank, a shorter line or BAD further in does not mark it.
    const Case cases[] = {{"BAD C0100", true}, {"bad", true},      {"bAd record", true},
                          {"BA", false},       {"", false},        {" BAD", false},
                          {"BOD", false},      {"C0100BAD", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsMarkedBad(c.line), c.bad) << '"' << c.line << '"';
    }
}

TEST_F(DcsLogFiles, WrittenBytesMatchHandBuiltRecords) {
    const std::vector<std::string> lines = {
        "I" + std::string(39, ' ') + "TX 5.7.1",  // short: padded
        "C0600:00ABCD" + std::string(68, 'T'),    // 80 characters: cut to 67
        "bad C0601:00XXXX",                       // rejected: not written
        std::string("C0602:00\xe9\xfc", 10),      // Windows-1252 bytes pass unchanged
        "",                                       // an empty line is a blank record
    };
    std::string out;
    int skipped = 0;
    for (const std::string& line : lines) {
        if (IsMarkedBad(line)) {
            ++skipped;
            continue;
        }
        AppendOutputRecord(out, line);
    }
    const QString path = file("out.log", out);

    // The expected file, byte by byte.
    std::string expected;
    // The 48-character header gets 19 blanks, the 80-character line keeps 12 + 55 = 67, the
    // 10-byte line gets 57 blanks and the empty line becomes 67 blanks. Four records of 69 bytes
    // make 276.
    expected += "I";
    expected += std::string(39, ' ');
    expected += "TX 5.7.1";
    expected += std::string(67 - 48, ' ');
    expected += "\x0d\x0a";
    expected += "C0600:00ABCD";
    expected += std::string(55, 'T');
    expected += "\x0d\x0a";
    expected += "C0602:00\xe9\xfc";
    expected += std::string(57, ' ');
    expected += "\x0d\x0a";
    expected += std::string(67, ' ');
    expected += "\x0d\x0a";

    EXPECT_EQ(skipped, 1);
    const std::string written = ReadBytes(path);
    EXPECT_EQ(written.size(), 276u);
    EXPECT_EQ(written, expected);

    // And the file reads back as the same four records.
    DcsLogArray back;
    ASSERT_EQ(LoadLogRecords(path, back), LoadResult::Loaded);
    ASSERT_EQ(back.size(), 4u);
    // Body 1 holds characters 6 to 66 of the cut line, ":00ABCD" and 54 T, because the 55th T was
    // character 67.
    EXPECT_EQ(back.body(1), ":00ABCD" + std::string(54, 'T'));
}
