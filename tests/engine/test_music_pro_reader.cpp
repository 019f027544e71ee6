// The Music Pro export: its own hour count, and each line kind with the exact record it gives.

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

// A Music Pro hour line carries no hour number. Each such line raises the reader's own hour count
// by one.
const std::string kHourLine = LineBuilder().at(1, "D").at(5, "HOUR");

struct Case {
    const char* name;
    Lines lines;
    Lines expected;  // records, before padding to 67
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MusicProLines : public ::testing::TestWithParam<Case> {};

// UseTRLog is cleared so that merge lines add nothing. Every record is compared after
// test::Records pads it.
TEST_P(MusicProLines, GiveTheirRecords) {
    const Case& c = GetParam();
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    f.setLines(c.lines);
    ASSERT_TRUE(ReadMusicProLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), test::Records(c.expected));
}

// In the lowercase row, the c and the time columns are kept as read, but the cart is upper-cased,
// so ab12 becomes AB12. In the log note row, the minute is always 00, and the 55 at column 18
// stays part of the text, giving "NOTE TEXT 55". The function code is read from columns 14-15 even
// with an x before it.
INSTANTIATE_TEST_SUITE_P(
    Table, MusicProLines,
    ::testing::Values(
        Case{"CartLine",
             {kHourLine, LineBuilder()
                             .at(1, "C0000:00")
                             .at(9, "1234")
                             .at(13, "SONG TITLE - ARTIST")
                             .at(39, "0325")
                             .at(43, "12")
                             .at(45, "4567")},
             {"C0000:001234SONG TITLE - ARTIST" + std::string(7, ' ') + "0325   12  4567"}},
        Case{"LowerCaseCartLineKeepsItsColumns",
             {kHourLine, LineBuilder().at(1, "c1234:56").at(9, "ab12")},
             {"c1234:56AB12"}},
        Case{"ShortCartLineKeepsColumns", {kHourLine, "C0"}, {"C0"}},
        Case{
            "DirectiveTypeAlwaysFromColumn15",
            {kHourLine, LineBuilder()
                            .at(1, "D")
                            .at(5, "DIRECTIVE")
                            .at(14, "_LW")
                            .at(18, "10")
                            .at(21, "0399")
                            .at(26, "LOAD WINDOW")},
            {"D0010LW03" + std::string(22, ' ') + "LOAD WINDOW"},
        },
        Case{"DirectiveTypeFromColumn15WhateverColumn14Holds",
             {kHourLine,
              LineBuilder().at(1, "D").at(5, "DIRX").at(14, "xLR").at(18, "10").at(21, "0500")},
             {"D0010LR0500"}},
        Case{"FunctionCodeAlwaysFromColumn14",
             {kHourLine, LineBuilder().at(1, "D").at(5, "FUNCTIONx12").at(17, "20").at(20, "DESC")},
             {"D0020CR12" + std::string(22, ' ') + "DESC"}},
        Case{"LogNoteMinute00",
             {kHourLine, LineBuilder().at(1, "D").at(5, "LOG").at(8, "NOTE TEXT").at(18, "55")},
             {"L0000NOTE TEXT 55"}},
        Case{"OtherLinesSkipped", {kHourLine, "", "D", "D  ", "D   X", "X   C", "   D   L"}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// The first note comes before any hour line and takes hour 00, as does the note after the first
// hour line. Only the second hour line moves on to hour 01. KeepLogNotes keeps the note that comes
// before the first hour.
TEST(MusicProReader, CountsHoursAndMovesTheMeterFromTheSecond) {
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    f.state.Station.KeepLogNotes = true;
    f.display.recordMeterHistory = true;
    const std::string note = LineBuilder().at(1, "D").at(5, "L").at(8, "N");
    f.setLines({note, kHourLine, note, kHourLine, note});
    ASSERT_TRUE(ReadMusicProLog(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), (Lines{Record("L0000N"), Record("L0000N"), Record("L0100N")}));
    // The first meter value recorded comes at the second hour line, and the run ends at 100.
    EXPECT_EQ(f.display.meterHistory[0], (std::vector<int>{4, 100}));
}

TEST(MusicProReader, HoursBeyondTheDayKeepTheirMacros) {
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    f.state.Station.MacroConvert = true;
    // Hour lines are counted from 00, so the 26th one is hour 25, past the last hour of a day.
    Lines lines(26, kHourLine);  // the 26th hour line is hour 25
    lines.push_back(LineBuilder().at(1, "C0000:00").at(9, "%^##"));
    f.setLines(lines);
    ASSERT_TRUE(ReadMusicProLog(f.state, f.display, ErrorReport(f.report)));
    ASSERT_EQ(f.state.Output.records().size(), 1u);
    // Columns 9-12 of the cart must read %^00 even at hour 25.
    EXPECT_EQ(f.state.Output.records()[0].substr(8, 4), "%^00");
}

// The first hour line holds Voice_Track in columns 8-18 with code 42 at column 19, so hour 00 is
// voice-tracked. In the second hour line the words start at column 21, so hour 01 is not. Each T
// line with minute 15 at column 18 merges that hour's traffic break.
TEST(MusicProReader, VoiceTrackWordsCountOnlyInColumns8To18) {
    ReaderFixture f;
    f.setTraffic({"I", "C0015:00A###", "L0015RTM", "C0115:00B###", "L0115RTM"});
    f.setLines({
        LineBuilder().at(1, "D").at(5, "H").at(8, "Voice_Track").at(19, "42"),
        LineBuilder().at(1, "D").at(5, "T").at(18, "15"),
        LineBuilder().at(1, "D").at(5, "H").at(21, "VOICE TRACK77"),
        LineBuilder().at(1, "D").at(5, "T").at(18, "15"),
    });
    ASSERT_TRUE(ReadMusicProLog(f.state, f.display, ErrorReport(f.report)));
    // Hour 00 is voice-tracked with code 42; hour 01 is not, so its cart stays as read.
    EXPECT_EQ(f.written(), (Lines{Record("C0015:00A42#"), Record("C0115:00B###")}));
}

}  // namespace
}  // namespace tx
