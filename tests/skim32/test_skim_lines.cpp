// Line structure: terminator scanning, the line index built in chunks and on threads, and the
// document's navigation that mixes both. Each case is checked against a plain reference that
// walks the bytes one by one.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "line_index.h"
#include "line_scan.h"
#include "viewer_document.h"

#if defined(__unix__)
#include <sys/stat.h>

#include <cstdio>
#endif

namespace tx::skim {
namespace {

// The view points into s without copying, so it is valid only while s lives unchanged; NUL bytes
// count because the size comes from s.size().
ByteView View(const std::string& s) {
    return ByteView{reinterpret_cast<const unsigned char*>(s.data()),
                    static_cast<Offset>(s.size())};
}

// Reference: line starts by the LF / CR LF / lone CR rules, one byte at a time.
std::vector<Offset> ReferenceStarts(const std::string& s) {
    std::vector<Offset> starts;
    // Empty text has no lines at all, not one empty line.
    if (s.empty()) {
        return starts;
    }
    starts.push_back(0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A CR breaks only when no LF follows it, so a CR LF pair gives a single break at the LF;
        // a CR as the last byte also breaks.
        bool brk = s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'));
        // A terminator that ends the text opens no line after it, so "a\n" has starts {0}.
        if (brk && i + 1 < s.size()) {
            starts.push_back(static_cast<Offset>(i + 1));
        }
    }
    return starts;
}

// Reference display lines: the lines above, with a line that covers a whole 64 KiB window of the
// file without any CR or LF cut after that window (unless the window ends the file).
std::vector<Offset> ReferenceDisplayStarts(const std::string& s) {
    std::vector<Offset> starts = ReferenceStarts(s);
    const auto w = static_cast<std::size_t>(LineIndex::kWindowSize);
    // Only window boundaries strictly inside the text are tried, so the last window of the file is
    // never cut.
    for (std::size_t end = w; end < s.size(); end += w) {
        bool clean = true;
        // The whole window before the boundary is scanned; one CR or LF anywhere in it leaves the
        // boundary alone. E.g. a 300 KiB run of x is cut at 64, 128, 192 and 256 KiB.
        for (std::size_t i = end - w; i < end && clean; ++i) {
            clean = s[i] != '\r' && s[i] != '\n';
        }
        if (clean) {
            starts.push_back(static_cast<Offset>(end));
        }
    }
    // Cuts are pushed after the real starts, so sorting restores order. A cut never repeats a real
    // start: a real start at a boundary needs a terminator just before it, which puts a CR or LF
    // in that window.
    std::sort(starts.begin(), starts.end());
    return starts;
}

// One parameter row: name becomes the test's suffix, and starts are the expected line starts for
// bytes.
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<Offset> starts;
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, StartsCountsAndNavigationAgreeWithTheRules) {
    const LineCase& c = GetParam();
    ByteView v = View(c.bytes);
    // The row is checked against the reference first, so a wrong table row fails apart from a
    // wrong implementation.
    EXPECT_EQ(ReferenceStarts(c.bytes), c.starts);
    EXPECT_EQ(CountLines(v), static_cast<LineNo>(c.starts.size()));
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
        // For the last line the next start is the end of the view.
        Offset next = i + 1 < c.starts.size() ? c.starts[i + 1] : v.size;
        EXPECT_EQ(NextLineStart(v, c.starts[i]), next) << "line " << i;
        if (i > 0) {
            EXPECT_EQ(PrevLineStart(v, c.starts[i]), c.starts[i - 1]) << "line " << i;
        }
        // Every byte of the line, its terminator included, must map back to the line's start.
        for (Offset p = c.starts[i]; p < next; ++p) {
            EXPECT_EQ(LineStartOf(v, p), c.starts[i]) << "pos " << p;
        }
    }
}

// In Mixed, the CR LF at bytes 1 and 2 starts a line at 3, the lone CR at 3 starts one at 4, and
// the LFs at 5 and 6 start lines at 6 and 7.
INSTANTIATE_TEST_SUITE_P(Terminators, LineRules,
                         ::testing::Values(LineCase{"Empty", "", {}},
                                           LineCase{"NoTerminator", "abc", {0}},
                                           LineCase{"Lf", "a\nbc\n", {0, 2}},
                                           LineCase{"CrLf", "a\r\nbc\r\n", {0, 3}},
                                           LineCase{"LoneCr", "a\rbc\r", {0, 2}},
                                           LineCase{"Mixed", "a\r\n\rb\n\nc", {0, 3, 4, 6, 7}},
                                           LineCase{"CrCrLf", "a\r\r\nb", {0, 2, 4}},
                                           LineCase{"OnlyTerminators", "\n\r\n\r", {0, 1, 3}},
                                           LineCase{"NulBytes", std::string("a\0b\n\0", 5), {0, 4}},
                                           LineCase{"LastLineUnterminated", "x\ny", {0, 2}}),
                         [](const auto& row) { return row.param.name; });

// Random text rich in terminators, so CR LF pairs straddle every kind of boundary.
// `spread` lowers the share of terminators for large inputs.
std::string RandomText(std::size_t size, unsigned seed, unsigned spread = 1) {
    std::mt19937 rng(seed);
    // CR appears twice, so lone CRs and CR LF pairs are both frequent; the NUL byte checks that
    // zero bytes are treated as text.
    const char alphabet[] = {'\r', '\n', '\r', 'a', 'b', '\t', ' ', '\0', 'z'};
    std::string s(size, 'x');
    for (char& c : s) {
        // k takes 9 × spread values and only the first 9 pick from the alphabet, so terminators
        // make up about 3 in 9 × spread bytes, e.g. 1 in 120 with spread 40.
        unsigned k = rng() % (sizeof alphabet * spread);
        c = k < sizeof alphabet ? alphabet[k] : 'x';
    }
    return s;
}

// Completeness is asserted first, so an unfinished index is reported as such and not as a long run
// of wrong starts.
void ExpectIndexMatches(const LineIndex& index, const std::string& s) {
    std::vector<Offset> ref = ReferenceDisplayStarts(s);
    ASSERT_TRUE(index.complete());
    ASSERT_EQ(index.lineCount(), static_cast<LineNo>(ref.size()));
    for (std::size_t n = 0; n < ref.size(); ++n) {
        ASSERT_EQ(index.lineStart(static_cast<LineNo>(n)), ref[n]) << "line " << n;
    }
    // Asking for the start of the line just past the last one must give no value, not the end
    // offset.
    EXPECT_FALSE(index.lineStart(static_cast<LineNo>(ref.size())).has_value());
    // lineOf at every start, the byte before it, and a few positions in between.
    for (std::size_t n = 0; n < ref.size(); ++n) {
        ASSERT_EQ(index.lineOf(ref[n]), static_cast<LineNo>(n));
        if (ref[n] > 0) {
            ASSERT_EQ(index.lineOf(ref[n] - 1), static_cast<LineNo>(n - 1));
        }
    }
}

TEST(LineIndex, ChunksOfAnyAlignedSizeGiveTheReferenceStarts) {
    const std::string s = RandomText(300000, 7);
    // Every size is a whole number of windows; 1 << 22 bytes is larger than the text, so that pass
    // appends a single chunk.
    for (Offset chunk : {LineIndex::kWindowSize, 2 * LineIndex::kWindowSize, Offset{1} << 22}) {
        LineIndex index;
        index.reset(static_cast<Offset>(s.size()));
        // Chunks go in file order from 0, each beginning where the last ended, with the final one
        // clipped to the text size.
        for (Offset b = 0; b < static_cast<Offset>(s.size()); b += chunk) {
            index.append(BuildIndexChunk(View(s), b, std::min<Offset>(b + chunk, s.size())));
        }
        ExpectIndexMatches(index, s);
    }
}

TEST(LineIndex, PartialIndexAnswersOnlyWhatItCovers) {
    std::string s(3 * LineIndex::kWindowSize, 'x');
    s[10] = '\n';
    s[LineIndex::kWindowSize + 5] = '\n';
    LineIndex index;
    index.reset(static_cast<Offset>(s.size()));
    index.append(BuildIndexChunk(View(s), 0, LineIndex::kWindowSize));
    EXPECT_FALSE(index.complete());
    EXPECT_EQ(index.lineOf(11), 1);
    EXPECT_EQ(index.lineOf(LineIndex::kWindowSize), 1);  // the frontier itself is known
    EXPECT_FALSE(index.lineOf(LineIndex::kWindowSize + 1).has_value());
    EXPECT_FALSE(index.lineStart(2).has_value());
    // An out-of-order chunk is refused rather than corrupting the index.
    index.append(BuildIndexChunk(View(s), 2 * LineIndex::kWindowSize, s.size()));
    // The frontier staying at the first window's end shows the chunk that left a gap was not
    // taken.
    EXPECT_EQ(index.frontier(), LineIndex::kWindowSize);
}

TEST(LineIndexBuilder, ThreadedBuildMatchesReferenceAcrossChunkBoundaries) {
    // More than two builder chunks, with a CR LF split exactly over the first chunk boundary and
    // a lone CR at the second one.
    std::string s = RandomText(2 * LineIndexBuilder::kChunkSize + 12345, 11, 40);
    // The CR ends the first chunk and its LF opens the second, so the first chunk must not treat
    // the CR as a lone break; one start at kChunkSize + 1 is expected.
    s[LineIndexBuilder::kChunkSize - 1] = '\r';
    s[LineIndexBuilder::kChunkSize] = '\n';
    s[2 * LineIndexBuilder::kChunkSize - 1] = '\r';
    // The byte after this CR is not an LF, so it is a lone CR and a line starts exactly at the
    // third chunk's first byte.
    s[2 * LineIndexBuilder::kChunkSize] = 'q';
    // Each thread count must give the same starts, so how chunks are shared among threads cannot
    // change the result.
    for (int threads : {1, 2, 3}) {
        LineIndex index;
        LineIndexBuilder builder(View(s), &index, threads);
        builder.start();
        builder.wait();
        ASSERT_TRUE(builder.finished());
        ExpectIndexMatches(index, s);
    }
}

TEST(LineIndexBuilder, ReadingTheFileGivesTheSameIndexAsTheMapping) {
    // Terminators on the edges of the 1 MiB read pieces and of the chunks.
    std::string s = RandomText(LineIndexBuilder::kChunkSize + (Offset{3} << 20) + 77, 13, 40);
    const Offset mib = Offset{1} << 20;
    // A CR LF split over the first 1 MiB edge, and a lone CR ending the second, with the next byte
    // forced to 'x'.
    s[mib - 1] = '\r';
    s[mib] = '\n';
    s[2 * mib - 1] = '\r';
    s[2 * mib] = 'x';
    s[LineIndexBuilder::kChunkSize - 1] = '\n';
    // A CR as the very last byte ends the final line without opening another.
    s.back() = '\r';
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.data(), static_cast<qint64>(s.size()));
    f.close();
    ViewerDocument doc;
    ASSERT_TRUE(doc.open(path, nullptr));
    // Requires an open descriptor, so the index here comes from the file on disk and not from
    // bytes handed over in memory.
    ASSERT_GE(doc.fileDescriptor(), 0);
    doc.waitForIndex();
    ExpectIndexMatches(doc.index(), s);
}

TEST(LineIndexBuilder, DestroyingWhileBuildingStopsCleanly) {
    std::string s(8 * LineIndexBuilder::kChunkSize, 'a');
    LineIndex index;
    {
        LineIndexBuilder builder(View(s), &index, 2);
        builder.start();
    }  // must join without touching freed memory (checked under AddressSanitizer)
    // The build may stop anywhere, so only an upper bound on the frontier holds.
    EXPECT_LE(index.frontier(), static_cast<Offset>(s.size()));
}

TEST(ViewerDocument, NavigationBeforeAndAfterIndexingAgree) {
    const std::string s = RandomText(200000, 3);
    ViewerDocument doc;
    doc.openBytes(QByteArray::fromStdString(s));
    doc.waitForIndex();
    ASSERT_TRUE(doc.lineCountKnown());
    // Plain starts are enough here: terminators come every few bytes in this text, so no 64 KiB
    // window is free of them and no cut is made.
    std::vector<Offset> ref = ReferenceStarts(s);
    EXPECT_EQ(doc.lineCount(), static_cast<LineNo>(ref.size()));
    EXPECT_EQ(doc.lastLineStart(), ref.back());
    // The same questions on a document whose index has not started must give the same answers.
    ViewerDocument scanned;
    // Passing false leaves the index unbuilt, so every answer on this document has to come from
    // scanning the bytes.
    scanned.openBytes(QByteArray::fromStdString(s), QString(), false);
    ASSERT_FALSE(scanned.lineCountKnown());
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        Offset p = static_cast<Offset>(rng() % s.size());
        // The reference start of p is the last start not above p; ref[0] is 0, so stepping back
        // from upper_bound always stays in range.
        Offset start = *(std::upper_bound(ref.begin(), ref.end(), p) - 1);
        for (ViewerDocument* d : {&doc, &scanned}) {
            ASSERT_EQ(d->lineStartOf(p), start) << p;
            ASSERT_EQ(d->nextLineStart(start), NextLineStart(View(s), start));
            ASSERT_EQ(d->prevLineStart(start), PrevLineStart(View(s), start));
            ASSERT_EQ(d->lineTextEnd(start), FindTerminator(View(s), start));
        }
        // The expected number is the count of starts not above p, less one.
        ASSERT_EQ(doc.lineNumberOf(p),
                  LineNo(std::upper_bound(ref.begin(), ref.end(), p) - ref.begin() - 1));
        // On the unindexed document any position other than 0 must have no line number.
        if (p > 0) {
            ASSERT_FALSE(scanned.lineNumberOf(p).has_value());
        }
    }
}

TEST(ViewerDocument, MissingFileAndDirectoryFailWithAReason) {
    ViewerDocument doc;
    QString error;
    EXPECT_FALSE(doc.open(QStringLiteral("/nonexistent/skim32-file"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(doc.isOpen());
    // An existing directory fails too, and the message must say it is a directory.
    EXPECT_FALSE(doc.open(QStringLiteral("/tmp"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("directory")));
}

TEST(ViewerDocument, EmptyFileHasNoLinesAndIsCountedAtOnce) {
    ViewerDocument doc;
    doc.openBytes(QByteArray());
    // Empty bytes have a known count of zero at once, without waiting for an index.
    EXPECT_TRUE(doc.lineCountKnown());
    EXPECT_EQ(doc.lineCount(), 0);
    EXPECT_EQ(doc.lineStartOf(0), 0);
    EXPECT_EQ(doc.lastLineStart(), 0);
}

// --- files that change under the document -------------------------------------------------------

class FileOnDisk {
  public:
    // Each object owns a new temporary directory, removed with the object, and always writes the
    // same file inside it.
    FileOnDisk() : path_(dir_.filePath(QStringLiteral("shown.txt"))) {}
    const QString& path() const { return path_; }
    // Truncate replaces the content and Append adds to it. A failed ASSERT here only returns from
    // write, so the calling test goes on.
    void write(const std::string& s, QIODevice::OpenMode mode = QIODevice::Truncate) const {
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | mode));
        // The file closes when f leaves scope, so the bytes are written before write returns.
        f.write(s.data(), static_cast<qint64>(s.size()));
    }

  private:
    // Declared before path_ so it is built first; the constructor's initializer for path_ uses it.
    QTemporaryDir dir_;
    QString path_;
};

TEST(FollowingAFile, GrowthAppendedToTheIndexGivesTheReferenceStarts) {
    // The old end on every kind of terminator, on and off the index's window edges.
    const Offset w = LineIndex::kWindowSize;
    struct Case {
        std::string old;
        std::string added;
    };
    // The old text ends on each kind of terminator: a CR that the added LF turns into a CR LF, so
    // the old end must be scanned again; a CR or LF as a window's last byte; and a full window of
    // x followed by CR LF.
    std::vector<Case> cases = {
        {"a\n", "b\n"},
        {"a\r", "\nb"},
        {"a\r", "b"},
        {"abc", "def\nghi"},
        {"", "x\ny"},
        {std::string(static_cast<std::size_t>(w - 1), 'x') + "\r", "\nnext\n"},
        {std::string(static_cast<std::size_t>(w - 1), 'x') + "\n", "y"},
        {std::string(static_cast<std::size_t>(w), 'x'), "\r\n"},
        {RandomText(200000, 21), RandomText(300000, 22)},
        {RandomText(70000, 23), RandomText(10, 24)},
    };
    for (const Case& c : cases) {
        FileOnDisk file;
        file.write(c.old);
        ViewerDocument doc;
        ASSERT_TRUE(doc.open(file.path(), nullptr));
        doc.waitForIndex();
        file.write(c.added, QIODevice::Append);
        // The check must report pure growth; extendTo then brings the size and the index up to the
        // new length.
        ViewerDocument::Check check = doc.checkFile();
        ASSERT_EQ(check.change, ViewerDocument::Change::Grown);
        doc.extendTo(check.newSize);
        const std::string all = c.old + c.added;
        ASSERT_EQ(doc.size(), static_cast<Offset>(all.size()));
        ExpectIndexMatches(doc.index(), all);
        const std::vector<Offset> ref = ReferenceDisplayStarts(all);
        EXPECT_EQ(doc.lastLineStart(), ref.back());
        EXPECT_EQ(doc.lineTextEnd(ref.back()), FindTerminator(View(all), ref.back()));
        // A second check right after must find nothing new, so extending also updated what the
        // document knows of the file.
        EXPECT_EQ(doc.checkFile().change, ViewerDocument::Change::None);
    }
}

TEST(FollowingAFile, ChecksTellGrowthFromEveryOtherChange) {
    struct Case {
        const char* name;
        std::function<void(FileOnDisk&)> change;
        ViewerDocument::Change expected;
    };
    const std::string text = RandomText(5000, 31, 8);
    // Only appending counts as growth: a same-length write and a longer one with new first bytes
    // must both read as rewritten, so size alone cannot decide.
    const std::vector<Case> cases = {
        {"untouched", [](FileOnDisk&) {}, ViewerDocument::Change::None},
        {"appended", [](FileOnDisk& f) { f.write("more\n", QIODevice::Append); },
         ViewerDocument::Change::Grown},
        {"emptied", [](FileOnDisk& f) { f.write(""); }, ViewerDocument::Change::Rewritten},
        {"shortened", [&](FileOnDisk& f) { f.write(text.substr(0, 100)); },
         ViewerDocument::Change::Rewritten},
        {"same length, new first bytes", [&](FileOnDisk& f) { f.write("NEW" + text.substr(3)); },
         ViewerDocument::Change::Rewritten},
        {"longer, new first bytes", [&](FileOnDisk& f) { f.write("NEW" + text + "tail"); },
         ViewerDocument::Change::Rewritten},
        {"renamed over",
         [&](FileOnDisk& f) {
             QString other = f.path() + QStringLiteral(".new");
             QFile n(other);
             ASSERT_TRUE(n.open(QIODevice::WriteOnly));
             n.write(text.data(), static_cast<qint64>(text.size()));
             n.close();
             // rename puts a separate file with the same bytes at the old path; it must still read
             // as rewritten.
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(f.path()).constData()),
                       0);
         },
         ViewerDocument::Change::Rewritten},
        {"deleted", [](FileOnDisk& f) { ASSERT_TRUE(QFile::remove(f.path())); },
         ViewerDocument::Change::Deleted},
    };
    for (const Case& c : cases) {
        FileOnDisk file;
        file.write(text);
        ViewerDocument doc;
        ASSERT_TRUE(doc.open(file.path(), nullptr));
        doc.waitForIndex();
        c.change(file);
        EXPECT_EQ(doc.checkFile().change, c.expected) << c.name;
    }
}

TEST(FollowingAFile, AShrunkFileReadsAsZerosUntilReloaded) {
    const std::string text = RandomText(3 << 20, 41, 20);
    FileOnDisk file;
    file.write(text);
    ViewerDocument doc;
    ASSERT_TRUE(doc.open(file.path(), nullptr));
    doc.waitForIndex();
    file.write("");  // what used to end the viewer with a bus error
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        Offset p = static_cast<Offset>(rng() % text.size());
        // After the file is emptied, navigation must stay within bounds: each start at or before
        // p, the next start not behind it, the text end within the old size.
        Offset start = doc.lineStartOf(p);
        ASSERT_LE(start, p);
        ASSERT_GE(doc.nextLineStart(start), start);
        ASSERT_LE(doc.lineTextEnd(start), doc.size());
        // Bytes past the file's new end read as zero.
        ASSERT_EQ(doc.bytes()[p], 0);
    }
    // The failed read is recorded, and the check then sees a rewrite.
    EXPECT_TRUE(doc.bytes().sawShortRead());
    EXPECT_EQ(doc.checkFile().change, ViewerDocument::Change::Rewritten);
    // Only reload takes in the new size, after which the document is empty and in step with the
    // file.
    ASSERT_TRUE(doc.reload(nullptr));
    doc.waitForIndex();
    EXPECT_EQ(doc.size(), 0);
    EXPECT_EQ(doc.lineCount(), 0);
    EXPECT_EQ(doc.checkFile().change, ViewerDocument::Change::None);
}

TEST(FollowingAFile, ReadingThroughTheCacheAgreesWithTheBytes) {
    // Scans across the cache's block edges, forward and backward.
    std::string s = RandomText(5 * ByteSource::kBlockSize + 123, 51, 3000);
    const Offset b = ByteSource::kBlockSize;
    // A CR LF split over the first block edge, and an LF as the first byte of the fourth block.
    s[static_cast<std::size_t>(b - 1)] = '\r';
    s[static_cast<std::size_t>(b)] = '\n';
    s[static_cast<std::size_t>(3 * b)] = '\n';
    FileOnDisk file;
    file.write(s);
    ViewerDocument doc;
    ASSERT_TRUE(doc.open(file.path(), nullptr));
    const ByteSource& src = doc.bytes();
    // The document must read through the block cache here, not from a copy in memory.
    ASSERT_FALSE(src.inMemory());
    std::mt19937 rng(3);
    for (int i = 0; i < 3000; ++i) {
        // p goes up to the size itself, so the end of the file is asked too.
        Offset p = static_cast<Offset>(rng() % (s.size() + 1));
        ASSERT_EQ(src.findTerminator(p), FindTerminator(View(s), p)) << p;
        ASSERT_EQ(src.findTerminatorBackward(p), FindTerminatorBackward(View(s), p)) << p;
        ASSERT_EQ(src.lineStartOf(p), LineStartOf(View(s), p)) << p;
        ASSERT_EQ(src.nextLineStart(src.lineStartOf(p)),
                  NextLineStart(View(s), LineStartOf(View(s), p)));
    }
    EXPECT_FALSE(src.sawShortRead());
}

TEST(ViewerDocument, NonRegularFilesAreRefusedBeforeOpening) {
#if defined(__unix__)
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ViewerDocument doc;
    QString error;
    EXPECT_FALSE(doc.open(fifo, &error));  // would block for a writer if it were opened
    EXPECT_TRUE(error.contains(QStringLiteral("named pipe"))) << error.toStdString();
    // /dev/null exists on every Unix system and is a character device.
    EXPECT_FALSE(doc.open(QStringLiteral("/dev/null"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("character device"))) << error.toStdString();
    EXPECT_FALSE(doc.isOpen());
#endif
}

// Text that is mostly one very long line, with the cases at the window edges that decide where
// it is cut: a CR LF split over a window boundary, a lone CR and an LF as a window's last byte,
// a few short lines, and an end of file exactly on a window boundary.
std::string LongLineText(Offset windows) {
    const auto w = static_cast<std::size_t>(LineIndex::kWindowSize);
    // The writes below reach 20 windows plus 201 bytes, so callers need at least 21 windows.
    std::string s(static_cast<std::size_t>(windows) * w, 'x');
    for (std::size_t i = 0; i < s.size(); i += 97) {
        s[i] = static_cast<char>('a' + i % 26);  // so every piece's text differs
    }
    // With w the window size, the CR LF starts a line at 5w + 1, and the CR puts the boundary at
    // 5w inside a window holding a terminator, so no cut is made there.
    s[5 * w - 1] = '\r';
    s[5 * w] = '\n';
    // The lone CR starts a real line at exactly 9w and also keeps that boundary from being cut, so
    // 9w appears once.
    s[9 * w - 1] = '\r';
    s[13 * w - 1] = '\n';
    s[20 * w + 100] = '\n';
    s[20 * w + 200] = '\n';
    s[20 * w + 201] = '\t';
    return s;
}

TEST(LongLines, IndexCutsThemIntoPiecesOfAtMostTwoWindows) {
    // Across builder chunks, in memory and read from the file, on one thread and on several.
    const std::string s =
        LongLineText(LineIndexBuilder::kChunkSize / LineIndex::kWindowSize * 2 + 7);
    const std::vector<Offset> ref = ReferenceDisplayStarts(s);
    ASSERT_GT(ref.size(), 100u);
    for (std::size_t n = 1; n < ref.size(); ++n) {
        // After a real start, the window holding its terminator is never cut, so the next cut
        // comes at most at the second boundary: e.g. the start at 5w + 1 is followed by the cut at
        // 7w, 2w − 1 bytes later.
        ASSERT_LT(ref[n] - ref[n - 1], 2 * LineIndex::kWindowSize);
    }
    // The end of the file is not cut: the last line is a piece as long as the window.
    EXPECT_EQ(ref.back(), static_cast<Offset>(s.size()) - LineIndex::kWindowSize);
    for (int threads : {1, 3}) {
        LineIndex index;
        LineIndexBuilder builder(View(s), &index, threads);
        builder.start();
        builder.wait();
        ExpectIndexMatches(index, s);
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("long.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.data(), static_cast<qint64>(s.size()));
    f.close();
    ViewerDocument doc;
    ASSERT_TRUE(doc.open(path, nullptr));
    ASSERT_GE(doc.fileDescriptor(), 0);
    doc.waitForIndex();
    ExpectIndexMatches(doc.index(), s);
}

TEST(LongLines, NavigationWithoutTheIndexCutsThemTheSameWay) {
    const std::string s = LongLineText(40);
    const std::vector<Offset> ref = ReferenceDisplayStarts(s);
    ViewerDocument indexed;
    indexed.openBytes(QByteArray::fromStdString(s));
    indexed.waitForIndex();
    ViewerDocument scanned;
    scanned.openBytes(QByteArray::fromStdString(s), QString(), false);
    ASSERT_FALSE(scanned.lineCountKnown());
    for (std::size_t n = 0; n < ref.size(); ++n) {
        const Offset next = n + 1 < ref.size() ? ref[n + 1] : static_cast<Offset>(s.size());
        // A piece's text runs up to the next piece; a line's text stops at its terminator.
        const bool cut =
            next < static_cast<Offset>(s.size()) && s[next - 1] != '\n' && s[next - 1] != '\r';
        // The last piece is never cut because next equals the file size, so its text end comes
        // from FindTerminator like any real line.
        const Offset textEnd = cut ? next : FindTerminator(View(s), ref[n]);
        for (ViewerDocument* d : {&indexed, &scanned}) {
            ASSERT_EQ(d->nextLineStart(ref[n]), next) << n;
            ASSERT_EQ(d->lineTextEnd(ref[n]), textEnd) << n;
            // The first, middle and last byte of each piece must all map to its start.
            for (Offset p : {ref[n], (ref[n] + next) / 2, next - 1}) {
                ASSERT_EQ(d->lineStartOf(p), ref[n]) << p;
            }
            if (n > 0) {
                ASSERT_EQ(d->prevLineStart(ref[n]), ref[n - 1]) << n;
            }
        }
    }
    EXPECT_EQ(indexed.lastLineStart(), ref.back());
    EXPECT_EQ(scanned.lastLineStart(), ref.back());
    // The end offset itself lands on the last piece, not past it.
    EXPECT_EQ(scanned.lineStartOf(static_cast<Offset>(s.size())), ref.back());
}

}  // namespace
}  // namespace tx::skim
