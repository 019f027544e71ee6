// The POWERGOLD export: each line kind and the exact record it gives.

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

// An hour line that starts in column 1: the "DCS_HR" test comes before every other.
const std::string kHour07 = LineBuilder().at(1, "HOUR 7").at(53, "DCS_HR").at(129, "07");

// One row of the table: the lines the reader is given, the records it should write, and whether
// log notes are kept. keepLogNotes defaults to false, so the heading row is the only one that
// turns it on.
struct Case {
    const char* name;
    Lines lines;
    Lines expected;  // records, before padding to 67
    bool keepLogNotes = false;
};

// Lets gtest name a row by its name when a case fails.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PowerGoldLines : public ::testing::TestWithParam<Case> {};

// Each row gets a fresh fixture with UseTRLog off, so every line in the row goes through
// ReadPowerGoldLog on its own terms.
TEST_P(PowerGoldLines, GiveTheirRecords) {
    const Case& c = GetParam();
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    f.state.Station.KeepLogNotes = c.keepLogNotes;
    f.setLines(c.lines);
    // The read must report success before its written records are compared. Rows expecting {} show
    // that a skipped line writes nothing.
    ASSERT_TRUE(ReadPowerGoldLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), test::Records(c.expected));
}

// A music line laid out by column: title at 1, artist at 27, cart at 60, length at 102, then
// fields at 113 and 116. In the expected record the cart comes first, title and artist are joined
// by '-', and "03:25" loses its colon to become "0325".
const std::string kSong = LineBuilder()
                              .at(1, "SONG TITLE")
                              .at(27, "ARTIST NAME")
                              .at(60, "H234")
                              .at(102, "03:25")
                              .at(113, "12")
                              .at(116, "7");

// The last argument names each generated test after its row, so a single row can be run by filter.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerGoldLines,
    ::testing::Values(
        Case{"MusicLineHCartIsOrdinary",
             {kHour07, kSong},
             {"C0000:00H234SONG TITLE  -ARTIST NAME  0325   12     7"}},
        Case{"MusicLineWithoutTextATakesColumns1To26",
             {kHour07, LineBuilder().at(1, "A LONG TITLE OF TWENTY-SIX").at(60, "1000")},
             {"C0000:001000A LONG TITLE OF TWENTY-SIX"}},
        Case{"SeparatorSkippedButShiftedItIsANote",
             {kHour07, "-----------", " -----------"},
             {"L0700 -----------"}},
        Case{"HeadingWithDirective",
             {kHour07, LineBuilder()
                           .at(1, "EVENT...")
                           .at(10, "DIRECTIVE_LR")
                           .at(23, "05")
                           .at(26, "0500")
                           .at(31, "RANDOM")},
             {"D0705LR0500" + std::string(20, ' ') + "RANDOM"}},
        Case{"HeadingWithoutKeywordSkippedEvenWhenKeepingNotes",
             {kHour07, "event... list"},
             {},
             true},
        Case{"NoteIsTheFirst24CharactersAtMinute00",
             {kHour07, LineBuilder().at(2, "A NOTE THAT RUNS PAST COLUMN 24").at(70, "45")},
             {"L0700 A NOTE THAT RUNS PAST C"}},
        Case{
            "VoiceTrackCart",
            {kHour07, LineBuilder().at(3, "cart vt").at(11, "VT07").at(16, "0100").at(21, "LINER")},
            {"C0000:00VT07LINER" + std::string(21, ' ') + "0100"}},
        Case{"Function",
             {kHour07, LineBuilder().at(2, "FUNCTION_09").at(14, "50").at(17, "SWITCH")},
             {"D0750CR09" + std::string(22, ' ') + "SWITCH"}},
        Case{"EmptyLinesSkipped", {kHour07, "", ""}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// A merge line whose columns 70 and 71 hold "30" pulls in the 07:30 traffic break. Only the cart
// is written; the traffic's "I" header and the RTM note are not. recordMeterHistory is switched on
// so that the first history entry can be checked.
TEST(PowerGoldReader, MergeMinuteIsColumns70And71) {
    ReaderFixture f;
    f.setTraffic({"I", "C0730:00SPOT", "L0730RTM"});
    f.setLines({kHour07, LineBuilder().at(40, "TRAFFIC MERGE").at(70, "30")});
    f.display.recordMeterHistory = true;
    ASSERT_TRUE(ReadPowerGoldLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), Lines{Record("C0730:00SPOT")});
    EXPECT_EQ(f.display.meterHistory[0], (std::vector<int>{29, 100}));
}

}  // namespace
}  // namespace tx
