// The Selector / Music 1 export: each line kind and the exact record it gives.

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

// Hour line for 07, put first in most inputs so that later notes are not dropped as coming before
// the first hour.
const std::string kHour07 = LineBuilder().at(1, "STARTHOUR").at(16, "07");

TEST(SelectorReader, WorkedExample) {
    ReaderFixture f;
    f.setTraffic({"I", "C0715:00SPOTCOMMERCIAL ONE", "L0715RTM"});
    f.setLines({
        kHour07,
        LineBuilder()
            .at(1, "&&")
            .at(3, "1234")
            .at(10, "ARTIST NAME")
            .at(22, "SONG TITLE")
            .at(38, "00")
            .at(40, "03:25"),
        LineBuilder().at(1, "TRAFFIC MERGE").at(14, "15"),
    });
    f.display.recordMeterHistory = true;
    ASSERT_TRUE(ReadSelectorLog(f.state, f.display, ErrorReport(f.report)));

    // A "&&" song line gives the cart from column 3, then the text at 22 padded to 12, a hyphen,
    // and the text at 10 padded to 13. The length 03:25 follows without its colon, then a blank,
    // then the "00" from column 38 right-aligned in four.
    const std::string c =
        "C0000:00"
        "1234"
        "SONG TITLE  -ARTIST NAME  "
        "0325 "
        "  00";
    // The merge point copies the 07:15 break from the traffic log after the song.
    ASSERT_EQ(f.written(), (Lines{Record(c), Record("C0715:00SPOTCOMMERCIAL ONE")}));
    EXPECT_EQ(f.state.Output.records()[0].substr(47), std::string(20, ' '));
    // Hour 07 sets the meter to 29 (7*100/24 truncated) before it reaches 100.
    EXPECT_EQ(f.display.meterHistory[0], (std::vector<int>{29, 100}));
    // The merge's hour and minute are kept as LastMergeTime.
    EXPECT_EQ(f.state.LastMergeTime, "0715");
}

struct Case {
    const char* name;
    Lines lines;
    Lines expected;  // records, before padding to 67
    // Whether notes that come before the first hour are kept.
    bool keepLogNotes = false;
};

class SelectorLines : public ::testing::TestWithParam<Case> {};

TEST_P(SelectorLines, GiveTheirRecords) {
    const Case& c = GetParam();
    ReaderFixture f;
    // Without a traffic log, merge points in these rows write nothing.
    f.state.Station.UseTRLog = false;
    f.state.Station.KeepLogNotes = c.keepLogNotes;
    f.setLines(c.lines);
    ASSERT_TRUE(ReadSelectorLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), test::Records(c.expected));
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const std::string kDescription24 = "A DESCRIPTION OF 24 CHAR";

// A "^^" line with a cart gives a DCR note in the cart's case, and "^^" with text gives a cart
// from column 4 with the text's leading blanks dropped. With no text at column 10, the text at 22
// takes 15 columns and has no hyphen. Block markers vanish. A note minute from columns 33-34 above
// 59 is held at 59, and a non-number gives 00. A note before the first hour is written, with hour
// 00, only when notes are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectorLines,
    ::testing::Values(
        Case{"DcrNoteKeepsCartCase",
             {kHour07, LineBuilder().at(1, "^^").at(4, "hc12").at(10, "  " + kDescription24)},
             {"L0700hc12.DCR A DESCRIPTION O"}},
        Case{"OneTextCart",
             {kHour07, LineBuilder()
                           .at(1, "^^")
                           .at(3, "X5678  ")
                           .at(10, "  STATION ID")
                           .at(38, "12")
                           .at(40, "00:30")
                           .at(45, "77")},
             {"C0000:005678STATION ID" + std::string(16, ' ') + "0030 " + "  12" + "    77"}},
        Case{"ShortCartPadded",
             {kHour07, LineBuilder().at(1, "&&").at(3, "123").at(22, "ONLY TEXT B")},
             {"C0000:00123 ONLY TEXT B"}},
        Case{"BlankTextAMeansNoHyphen",
             {kHour07, LineBuilder().at(1, "&&").at(3, "1").at(22, "FIFTEEN CHARS!!X")},
             {"C0000:001   FIFTEEN CHARS!!"}},
        Case{"BareMarker", {kHour07, "&&"}, {"C0000:00"}},
        Case{"VoiceTrackCartBeatsMergePoint",
             {kHour07, LineBuilder()
                           .at(1, "CART_VT")
                           .at(9, "VT01")
                           .at(14, "0045")
                           .at(19, "VOICE")
                           .at(60, "TRAFFIC_MERGE")},
             {"C0000:00VT01VOICE" + std::string(21, ' ') + "0045"}},
        Case{"DirectiveBeatsHour",
             {kHour07, LineBuilder()
                           .at(1, "STARTHOUR")
                           .at(16, "09")
                           .at(20, "DIRECTIVE_LR")
                           .at(33, "15")
                           .at(36, "0500")
                           .at(41, "LOAD")},
             {"D0715LR0500" + std::string(20, ' ') + "LOAD"}},
        Case{"FunctionAfterHourTest",
             {kHour07, LineBuilder().at(1, "FUNCTION_03").at(13, "45").at(16, "RECORD")},
             {"D0745CR03" + std::string(22, ' ') + "RECORD"}},
        Case{"BlockMarkersVanishNotesBetweenStay",
             {kHour07, "STARTLOGNOTE", LineBuilder().at(1, "INSIDE").at(33, " 7"), "stoplognote"},
             {"L0707INSIDE"}},
        Case{"NoteMinuteAbove59",
             {kHour07, LineBuilder().at(1, "NOTE").at(33, "75")},
             {"L0759NOTE"}},
        Case{"NoteMinuteNotANumber",
             {kHour07, LineBuilder().at(1, "NOTE").at(33, "x5")},
             {"L0700NOTE"}},
        Case{"IndentedNote",
             {kHour07, LineBuilder().at(10, "INDENTED TEXT").at(49, "30")},
             {"L0730INDENTED TEXT"}},
        Case{"NoteBeforeFirstHourDropped", {"EARLY", kHour07}, {}},
        Case{"NoteBeforeFirstHourKept", {"EARLY", kHour07}, {"L0000EARLY"}, true},
        Case{"BlankLinesSkipped", {kHour07, "", "   \t ", "\r"}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SelectorReader, MergeKeywordAnywhereTakesMinuteFromColumns14And15) {
    ReaderFixture f;
    f.setTraffic({"I", "C0720:00SPOT", "L0720RTM"});
    // The keyword is in lower case at column 20, yet the minute still comes from columns 14-15.
    f.setLines({kHour07, LineBuilder().at(1, "xx").at(14, "20").at(20, "traffic merge")});
    ASSERT_TRUE(ReadSelectorLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), Lines{Record("C0720:00SPOT")});
}

TEST(SelectorReader, HourWithoutVoiceTrackKeepsTheCode) {
    ReaderFixture f;
    f.setTraffic({"I", "C0815:00AB##", "L0815RTM"});
    f.state.Station.MacroConvert = true;
    // The first hour sets voice track code 42. The second has no voice track keyword, so voice
    // tracking ends but the code stays, and MacroConvert keeps expansion on.
    f.setLines({LineBuilder().at(1, "STARTHOUR").at(16, "07").at(20, "VOICE_TRACK42"),
                LineBuilder().at(1, "starthour").at(16, "08"),
                LineBuilder().at(1, "&&").at(3, "C##"),
                LineBuilder().at(1, "TRAFFIC MERGE").at(14, "15")});
    ASSERT_TRUE(ReadSelectorLog(f.state, f.display, ErrorReport(f.report)));
    ASSERT_EQ(f.state.Output.records().size(), 2u);
    // "C##" becomes "C42 ", the kept code followed by a blank to fill four columns.
    EXPECT_EQ(f.state.Output.records()[0].substr(8, 4), "C42 ");
    // The merged traffic cart is expanded with the same code, turning "AB##" into "AB42".
    EXPECT_EQ(f.state.Output.records()[1].substr(8, 4), "AB42");
}

}  // namespace
}  // namespace tx
