// The Music Master export (types 1 and 2): each line kind and the exact record it gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music_reader_fixture.h"
#include "readers/music_log.h"

namespace tx {
namespace {

using test::LineBuilder;
using test::ReaderFixture;
using test::Record;
using Lines = std::vector<std::string>;

// An hour line with H in column 1 and hour 07 in columns 28-29. Most rows start with it, so their
// records carry hour 07.
const std::string kHour07 = LineBuilder().at(1, "H").at(28, "07");

struct Case {
    const char* name;
    Lines lines;
    Lines expected;  // records, before padding to 67
};

// gtest prints only the row name for a failing parameter, instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MusicMasterLines : public ::testing::TestWithParam<Case> {};

// UseTRLog is cleared so no traffic merge takes part. Each row is read as type 1, and the expected
// records are padded by test::Records before they are compared.
TEST_P(MusicMasterLines, GiveTheirRecords) {
    const Case& c = GetParam();
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    f.state.Station.MusicSystem = MusicMasterType1;
    f.setLines(c.lines);
    ASSERT_TRUE(ReadMusicMasterLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), test::Records(c.expected));
}

// In MusicCart, the four characters at column 21 become the cart and the rest of that field
// becomes the artist. In the blank row, title and artist come out as 12 and 11 blanks around the
// hyphen. In the DCR row, only 15 characters of the description are kept, "A DESCRIPTION L". A
// note minute that is not a number, like AB, becomes 00.
INSTANTIATE_TEST_SUITE_P(
    Table, MusicMasterLines,
    ::testing::Values(
        Case{"MusicCart",
             {kHour07, LineBuilder()
                           .at(1, "M")
                           .at(7, "03:25")
                           .at(21, "1234ARTIST NAME")
                           .at(60, "SONG TITLE")
                           .at(100, "12")
                           .at(108, "4567")},
             {"C0000:001234SONG TITLE  -ARTIST NAME  0325   12  4567"}},
        Case{"MusicCartBlankTextsKeepTheHyphen",
             {kHour07, LineBuilder().at(1, "m").at(21, "9999").at(111, " ")},
             {"C0000:009999" + std::string(12, ' ') + "-" + std::string(11, ' ')}},
        Case{"MusicCartStartingWithHIsADcrNote",
             {kHour07, LineBuilder().at(1, "M").at(21, "h123A DESCRIPTION LONGER THAN FIFTEEN")},
             {"L0700h123.DCR A DESCRIPTION L"}},
        Case{"OneTextCart",
             {kHour07, LineBuilder()
                           .at(1, "W")
                           .at(7, "00:30")
                           .at(21, "ID01STATION IDENT")
                           .at(100, "ABCD123456")},
             {"C0000:00ID01STATION IDENT" + std::string(13, ' ') + "0030 ABCD123456"}},
        Case{"LowerCaseHourLetter",
             {LineBuilder().at(1, "h").at(28, "09"),
              LineBuilder().at(1, "L").at(2, "07").at(12, "NOTE")},
             {"L0907NOTE"}},
        Case{"FunctionBeatsDirective",
             {kHour07, LineBuilder()
                           .at(1, "L")
                           .at(12, "FUNCTION_05")
                           .at(24, "10")
                           .at(27, "F")
                           .at(40, "DIRECTIVE")},
             {"D0710CR05" + std::string(22, ' ') + "F" + std::string(12, ' ') + "DIRECTIVE"}},
        Case{"DirectiveInAnSLine",
             {kHour07, LineBuilder().at(1, "S").at(5, "DIRECTIVE_LW").at(18, "20").at(21, "03")},
             {"D0720LW03" + std::string(24, ' ')}},
        Case{"NoteMinuteNotANumber",
             {kHour07, LineBuilder().at(1, "L").at(2, "AB").at(12, "TEXT")},
             {"L0700TEXT"}},
        Case{"OtherFirstLettersSkipped", {kHour07, " M   03:25", "X", "", "Z   DIRECTIVE_LR"}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// The same B line is read by both types. "X15 BREAK" starts at column 12, so columns 13 and 14
// hold 15. Type 1 merges the 0715 traffic break there. Type 2 writes the line as a note at minute
// 05, taken from columns 2-3.
TEST(MusicMasterReader, TypesDifferOnlyAtBLines) {
    const Lines log = {kHour07, LineBuilder().at(1, "B").at(2, "05").at(12, "X15 BREAK"),
                       LineBuilder().at(1, "M").at(21, "1111")};
    // Each type gets its own fixture, so the two runs share no output or traffic state.
    ReaderFixture type1;
    type1.setTraffic({"I", "C0715:00SPOT", "L0715RTM"});
    type1.state.Station.MusicSystem = MusicMasterType1;
    type1.setLines(log);
    ASSERT_TRUE(ReadMusicMasterLog(type1.state, type1.display, ErrorReport(type1.report)));

    ReaderFixture type2;
    type2.setTraffic({"I", "C0715:00SPOT", "L0715RTM"});
    type2.state.Station.MusicSystem = MusicMasterType2;
    type2.setLines(log);
    ASSERT_TRUE(ReadMusicMasterLog(type2.state, type2.display, ErrorReport(type2.report)));

    const std::string cart = Record("C0000:001111-");  // the line ends before both texts
    EXPECT_EQ(type1.written(), (Lines{Record("C0715:00SPOT"), cart}));
    EXPECT_EQ(type2.written(), (Lines{Record("L0705X15 BREAK"), cart}));
}

// A lowercase t is accepted. The minute 42 in columns 13-14 pulls in the 0742 traffic break, and
// only its cart record is written.
TEST(MusicMasterReader, TLineMergesAtColumns13And14) {
    ReaderFixture f;
    f.setTraffic({"I", "C0742:00SPOT", "L0742RTM"});
    f.state.Station.MusicSystem = MusicMasterType2;
    f.setLines({kHour07, LineBuilder().at(1, "t").at(13, "42")});
    ASSERT_TRUE(ReadMusicMasterLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), Lines{Record("C0742:00SPOT")});
}

}  // namespace
}  // namespace tx
