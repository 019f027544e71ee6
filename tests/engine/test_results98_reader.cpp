// The Results 98 log: DCS records in, carts passed through, "@" commands turned into records,
// hour marks and merge points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music_reader_fixture.h"
#include "readers/music_log.h"

namespace tx {
namespace {

using test::ReaderFixture;
using test::Record;
using Lines = std::vector<std::string>;

// Even with MacroConvert on, a cart element is copied as read: "%^" is not expanded and its
// columns stay where they were.
TEST(Results98Reader, CartsPassThroughWithTheirOwnColumnsAndLineEnd) {
    ReaderFixture f;
    f.state.Station.MacroConvert = true;
    f.setElements({"C1234:56AB%^A SONG" + std::string(20, ' ') + "0325   12  4567"});
    ASSERT_TRUE(ReadResults98Log(f.state, f.display, ErrorReport(f.report)));
    ASSERT_EQ(f.state.Output.records().size(), 1u);
    // Type, time and body, column 67 a blank, then the element's own two trailing bytes.
    EXPECT_EQ(f.state.Output.records()[0],
              Record("C1234:56AB%^A SONG" + std::string(20, ' ') + "0325   12  4567") + "\r\n");
}

TEST(Results98Reader, CommandsBecomeRecords) {
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    f.setElements({
        "L0700@HM05",
        "L0715@DDLR150500DESCRIPTION.MORE",
        "L0730@df0730FUNCTION DESC16!XX",
        "L0745@DW0345WINDOW",
        "L0750@VXab##0130VOICE LINER.",
    });
    ASSERT_TRUE(ReadResults98Log(f.state, f.display, ErrorReport(f.report)));
    // @HM05 writes nothing but sets code 05. @DD takes the type, minute, parameter and the text up
    // to its first ".". @df reads code 07 then minute 30 and keeps 16 text characters. @DW keeps
    // two parameter characters. @VX fills "##" in "ab##" with 05 and upper-cases the cart.
    EXPECT_EQ(f.written(), (Lines{
                               Record("D0715LR0500" + std::string(20, ' ') + "DESCRIPTION."),
                               Record("D0730CR07" + std::string(22, ' ') + "FUNCTION DESC16!"),
                               Record("D0745LW03" + std::string(22, ' ') + "WINDOW"),
                               Record("C0000:00AB05VOICE LINER." + std::string(14, ' ') + "0130"),
                           }));
}

TEST(Results98Reader, HourMarksSwitchVoiceTracking) {
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    f.setElements({
        "L0600BEFORE ANY MARK",  // voice-tracked from the start: dropped
        "L0700@HM01",
        "L0700NOTE A",  // dropped
        "L0800@hm00",
        "L0800NOTE B",  // kept
        "L0800@HX01",   // not an hour mark
        "L0800NOTE C",  // kept
        "L0900@HM",     // no code: voice tracking on
        "L0900NOTE D",  // dropped
        "I0900HEADER",
        "D0900LR",
        "P0900TITLE",
    });
    // Notes in voice-tracked hours are dropped, and the time before the first mark counts as
    // voice-tracked. @hm00 ends voice tracking and a bare @HM starts it. @HX is not a mark, and
    // the I, D and P elements write nothing.
    ASSERT_TRUE(ReadResults98Log(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(), (Lines{Record("L0800NOTE B"), Record("L0800NOTE C")}));

    f.state.Output.records().clear();
    f.state.Station.KeepLogNotes = true;
    // With KeepLogNotes on, every note is kept whatever the hour's voice tracking.
    ASSERT_TRUE(ReadResults98Log(f.state, f.display, ErrorReport(f.report)));
    EXPECT_EQ(f.written(),
              (Lines{Record("L0600BEFORE ANY MARK"), Record("L0700NOTE A"), Record("L0800NOTE B"),
                     Record("L0800NOTE C"), Record("L0900NOTE D")}));
}

TEST(Results98Reader, EveryLogNoteSetsHourAndMeter) {
    ReaderFixture f;
    f.display.recordMeterHistory = true;
    f.state.Station.UseTRLog = false;
    f.setElements({"L0000FIRST", "L1830ANY TEXT", "L1800@XX"});
    ASSERT_TRUE(ReadResults98Log(f.state, f.display, ErrorReport(f.report)));
    // Each note's hour moves the meter: 00 gives 0 and 18 gives 75 (18*100/24).
    EXPECT_EQ(f.display.meterHistory[0], (std::vector<int>{0, 75, 100}));
}

TEST(Results98Reader, MergePointUsesTheElementsHour) {
    ReaderFixture f;
    f.setTraffic({"I", "C0715:00SPOT", "L0715RTM"});
    f.setElements({"L0700@HM00", "L0712@TM15", "L0720@tm15"});
    // @TM takes its minute from the command and its hour from the element, so both merge points
    // ask for 07:15.
    ASSERT_TRUE(ReadResults98Log(f.state, f.display, ErrorReport(f.report)));
    // The same break twice: each merge point finds the first record of its time.
    EXPECT_EQ(f.written(), (Lines{Record("C0715:00SPOT"), Record("C0715:00SPOT")}));
}

TEST(Results98Reader, ElementsLoadedWithNulsReadAsBlanks) {
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    std::string record = Record("C0100:00CART");
    // A NUL inside the record and two NUL trailing bytes must still come out as a 67-column record
    // with no NULs.
    record[20] = '\0';
    f.state.MusicLogArray.appendRecord(record, std::string_view("\0\0", 2));
    ASSERT_TRUE(ReadResults98Log(f.state, f.display, ErrorReport(f.report)));
    ASSERT_EQ(f.state.Output.records().size(), 1u);
    EXPECT_EQ(f.state.Output.records()[0].size(), 67u);
    EXPECT_EQ(f.state.Output.records()[0].find('\0'), std::string::npos);
}

}  // namespace
}  // namespace tx
