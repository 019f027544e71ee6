// The byte search: direction, case folding of Windows-1252 letters, the edges of the range, and
// the threaded path, each compared with a naive reference.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>

#include "text_search.h"

namespace tx::skim {
namespace {

// Wraps the string's bytes without copying, so the view stays valid only while the string lives
// unchanged; the size is the string's length, so embedded NUL bytes count.
ByteView View(const std::string& s) {
    return ByteView{reinterpret_cast<const unsigned char*>(s.data()),
                    static_cast<Offset>(s.size())};
}

// Naive search that FindBytes must agree with: it tries every start position and compares byte by
// byte, folding both sides through Cp1252LowerTable unless MatchCase is asked. Forward scans start
// at from, clamped to 0, and need the whole needle before the end. Backward scans start where a
// match would end exactly at from, clamped to the size, so "abcabc" searched back for "abc" from 5
// tries 2, then 1, then 0 and returns 0.
std::optional<Offset> Reference(const std::string& hay, const SearchRequest& r, Offset from) {
    const auto& lower = Cp1252LowerTable();
    auto eq = [&](unsigned char a, unsigned char b) {
        return r.caseMode == CaseMode::MatchCase ? a == b : lower[a] == lower[b];
    };
    auto matchAt = [&](Offset p) {
        for (std::size_t i = 0; i < r.needle.size(); ++i) {
            if (!eq(static_cast<unsigned char>(hay[p + i]),
                    static_cast<unsigned char>(r.needle[i]))) {
                return false;
            }
        }
        return true;
    };
    const auto n = static_cast<Offset>(r.needle.size());
    const auto size = static_cast<Offset>(hay.size());
    // An empty needle finds nothing in either direction rather than matching at from.
    if (n == 0) {
        return std::nullopt;
    }
    if (r.direction == SearchDirection::Forward) {
        for (Offset p = std::max<Offset>(from, 0); p + n <= size; ++p) {
            if (matchAt(p)) {
                return p;
            }
        }
    } else {
        // When from is smaller than the needle length, p starts negative and the loop never runs.
        for (Offset p = std::min(from, size) - n; p >= 0; --p) {
            if (matchAt(p)) {
                return p;
            }
        }
    }
    return std::nullopt;
}

SearchRequest Request(std::string needle, SearchDirection d, CaseMode c) {
    SearchRequest r;
    r.needle = std::move(needle);
    r.direction = d;
    r.caseMode = c;
    return r;
}

struct SearchCase {
    const char* name;
    std::string hay;
    std::string needle;
    SearchDirection direction;
    CaseMode caseMode;
    Offset from;
    std::optional<Offset> expected;
};

class SearchCases : public ::testing::TestWithParam<SearchCase> {};

// Each row is checked against both FindBytes and the reference, so a row with a wrong expectation
// fails on the reference too.
TEST_P(SearchCases, FindsTheExpectedMatch) {
    const SearchCase& c = GetParam();
    SearchRequest r = Request(c.needle, c.direction, c.caseMode);
    EXPECT_EQ(FindBytes(View(c.hay), r, c.from), c.expected);
    EXPECT_EQ(Reference(c.hay, r, c.from), c.expected);
}

// Short aliases that keep each table row on one line.
const auto F = SearchDirection::Forward;
const auto B = SearchDirection::Backward;
const auto MC = CaseMode::MatchCase;
const auto IC = CaseMode::IgnoreCase;

// Rows cover forward and backward starts, the ends of the haystack, case folding and NUL bytes,
// and the lambda makes each row's name the test's name. The NUL row builds both strings with
// explicit lengths, since a plain C string would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchCases,
    ::testing::Values(
        SearchCase{"ForwardFirst", "abcabc", "abc", F, MC, 0, 0},
        SearchCase{"ForwardFromInside", "abcabc", "abc", F, MC, 1, 3},
        SearchCase{"ForwardAtVeryEnd", std::string(40, 'x') + "end", "end", F, MC, 0, 40},
        SearchCase{"ForwardMissing", std::string(100, 'x'), "abc", F, MC, 0, std::nullopt},
        SearchCase{"NeedleLongerThanHay", "ab", "abc", F, MC, 0, std::nullopt},
        SearchCase{"BackwardEndsAtFrom", "abcabc", "abc", B, MC, 5, 0},
        SearchCase{"BackwardWholeFile", "abcabc", "abc", B, MC, 6, 3},
        SearchCase{"BackwardAtStart", "abc" + std::string(40, 'x'), "abc", B, MC, 43, 0},
        SearchCase{"CaseMatters", "ABC abc", "abc", F, MC, 0, 4},
        SearchCase{"IgnoreCaseAscii", "xxABC", "abc", F, IC, 0, 2},
        SearchCase{"IgnoreCaseLatin1",
                   "stra\xDF"
                   "e \xC9t\xC9",
                   "\xE9t\xE9", F, IC, 0, 7},
        SearchCase{"IgnoreCaseCp1252Letters", "x\x8A\x8C\x9F", "\x9A\x9C\xFF", F, IC, 0, 1},
        SearchCase{"TimesSignIsNotALetter", "\xD7", "\xF7", F, IC, 0, std::nullopt},
        SearchCase{"SingleByte", std::string(33, 'a') + "b", "B", F, IC, 0, 33},
        SearchCase{"NulBytes", std::string("a\0b\0c", 5), std::string("\0c", 2), F, MC, 0, 3},
        SearchCase{"EmptyNeedle", "abc", "", F, MC, 0, std::nullopt}),
    [](const auto& row) { return row.param.name; });

TEST(Search, RandomHaystacksAgreeWithReference) {
    // Fixed seed: every run replays the same 300 haystacks.
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        std::string hay(rng() % 200, ' ');
        for (char& ch : hay) {
            // Haystacks of up to 199 bytes from a small alphabet holding both cases and line
            // feeds, so matches and near misses are frequent.
            ch = "aAbB\xE9\xC9\n"[rng() % 7];
        }
        std::string needle(1 + rng() % 4, ' ');
        for (char& ch : needle) {
            ch = "abAB\xE9"[rng() % 5];
        }
        for (auto d : {F, B}) {
            for (auto c : {MC, IC}) {
                SearchRequest r = Request(needle, d, c);
                // from runs from 0 to the size inclusive, so both a forward search at the very end
                // and a backward search over the whole haystack occur.
                Offset from = hay.empty() ? 0 : static_cast<Offset>(rng() % (hay.size() + 1));
                ASSERT_EQ(FindBytes(View(hay), r, from), Reference(hay, r, from))
                    << "round " << round;
            }
        }
    }
}

TEST(Search, ThreadedSearchFindsTheFirstMatchAcrossSegmentBoundaries) {
    // Three 16 MiB segments and more; matches placed across the first boundary and late in the
    // file, so a worker finding the later one first must not win.
    const Offset seg = Offset{16} << 20;
    std::string hay(static_cast<std::size_t>(3 * seg + 100), 'x');
    const std::string needle = "needle";
    // "needle" at seg-3 covers bytes seg-3 to seg+2, crossing the first boundary; "NEEDLE" starts
    // at 3*seg in the last part.
    hay.replace(static_cast<std::size_t>(seg - 3), needle.size(), needle);
    hay.replace(static_cast<std::size_t>(3 * seg), needle.size(), "NEEDLE");
    for (int threads : {1, 2, 4}) {
        // From 0 the case-sensitive search must give seg-3 with any thread count. From seg, the
        // case-folded search skips the first match, which starts before seg, and finds 3*seg,
        // while the case-sensitive one finds nothing. Backward from the end, folding case gives
        // the later match and matching case the earlier.
        EXPECT_EQ(FindBytes(View(hay), Request(needle, F, MC), 0, threads), seg - 3);
        EXPECT_EQ(FindBytes(View(hay), Request(needle, F, IC), seg, threads), 3 * seg);
        EXPECT_EQ(FindBytes(View(hay), Request(needle, F, MC), seg, threads), std::nullopt);
        EXPECT_EQ(FindBytes(View(hay), Request(needle, B, IC), hay.size(), threads), 3 * seg);
        EXPECT_EQ(FindBytes(View(hay), Request(needle, B, MC), hay.size(), threads), seg - 3);
    }
}

TEST(Search, ReadingTheFileFindsWhatTheMappingFinds) {
    // Matches straddling the 1 MiB read pieces, found through a file descriptor.
    const Offset mib = Offset{1} << 20;
    std::string hay(static_cast<std::size_t>(3 * mib + 10), 'x');
    // "find" at mib-2 covers mib-2 to mib+1 and "FIND" at 2*mib-1 covers 2*mib-1 to 2*mib+2, each
    // crossing a 1 MiB boundary.
    hay.replace(static_cast<std::size_t>(mib - 2), 4, "find");
    hay.replace(static_cast<std::size_t>(2 * mib - 1), 4, "FIND");
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("hay.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(hay.data(), static_cast<qint64>(hay.size()));
    // Pushes the buffered bytes to the file, so reading through the descriptor sees all of them.
    f.flush();
    const int fd = f.handle();
    for (auto d : {F, B}) {
        for (auto c : {MC, IC}) {
            // For example, backward from 2*mib+3 the first try is 2*mib-1, so ignoring case
            // returns the "FIND" there while matching case goes on down to mib-2.
            for (Offset from : {Offset{0}, mib, 2 * mib + 3, static_cast<Offset>(hay.size())}) {
                SearchRequest r = Request("find", d, c);
                // The view is the in-memory string, and the last argument is the still-open file's
                // descriptor; the result must equal the reference run on the string.
                EXPECT_EQ(FindBytes(View(hay), r, from, 2, fd), Reference(hay, r, from))
                    << static_cast<int>(d) << static_cast<int>(c) << " from " << from;
            }
        }
    }
}

}  // namespace
}  // namespace tx::skim
