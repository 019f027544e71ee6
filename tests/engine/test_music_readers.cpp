// What every music reader promises, checked for each music system through the dispatcher:
// the voice-tracked hour rules, merge points, stopping at once when the traffic merge says
// no, the meter, and surviving input in the wrong layout. Each system's own line kinds are in
// its own test file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music_reader_fixture.h"
#include "readers/music_log.h"

namespace tx {
namespace {

using test::LineBuilder;
using test::ReaderFixture;

// Two-digit hour text, for example 7 gives "07". It is only correct for hours 0 to 99.
std::string Hh(int hour) {
    return {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10)};
}

// How one music system writes the few line kinds the contract needs. Hours are given for
// the systems that write them; Music Pro counts its hour lines instead, so the contract only
// uses the first hour of the day (00).
struct Dialect {
    const char* name;
    int system;
    bool dcsInput;  // Results 98: the lines are DCS records
    std::string (*hour)(int hour, const std::string& voiceTrackCode);  // code "" = not tracked
    std::string (*badHour)();  // an hour line whose hour is "x7", voice-tracked; "" if none
    // Builds a traffic merge point at the given minute text.
    std::string (*merge)(int hour, const std::string& minute);
    // Builds a cart line whose cart field is the given four characters.
    std::string (*cart)(int hour, const std::string& cart);
    // Builds a log note line holding the given text.
    std::string (*note)(int hour, const std::string& text);
};

// Selector puts STARTHOUR in column 1 and the hour in column 16, with any voice track words from
// column 20. The hour and badHour lines spell the words differently, with a space in one and an
// underscore in the other, so both spellings are read.
const Dialect kSelector{
    "Selector",
    Selector,
    false,
    [](int h, const std::string& code) {
        LineBuilder b;
        b.at(1, "STARTHOUR").at(16, Hh(h));
        if (!code.empty()) {
            b.at(20, "VOICE TRACK" + code);
        }
        return b.str();
    },
    [] { return LineBuilder().at(1, "STARTHOUR").at(16, "x7").at(20, "VOICE_TRACK01").str(); },
    [](int, const std::string& m) { return LineBuilder().at(1, "TRAFFIC MERGE").at(14, m).str(); },
    [](int, const std::string& c) {
        return LineBuilder()
            .at(1, "&&")
            .at(3, c)
            .at(10, "ARTIST")
            .at(22, "TITLE")
            .at(40, "03:25")
            .str();
    },
    [](int, const std::string& t) { return LineBuilder().at(1, t).str(); }};

// Takes a copy of an existing layout under another name and system number. Music1 and
// MusicMasterType2 are tested with the Selector and type 1 lines.
Dialect WithSystem(Dialect d, const char* name, int system) {
    d.name = name;
    d.system = system;
    return d;
}

const Dialect kMusicMaster{
    "MusicMasterType1",
    MusicMasterType1,
    false,
    [](int h, const std::string& code) {
        LineBuilder b;
        b.at(1, "H").at(28, Hh(h));
        if (!code.empty()) {
            b.at(35, "VOICE_TRACK" + code);
        }
        return b.str();
    },
    [] { return LineBuilder().at(1, "H").at(28, "x7").at(35, "VOICE TRACK01").str(); },
    [](int, const std::string& m) { return LineBuilder().at(1, "T").at(13, m).str(); },
    [](int, const std::string& c) {
        return LineBuilder()
            .at(1, "M")
            .at(7, "03:25")
            .at(21, c)
            .at(25, "ARTIST")
            .at(60, "TITLE")
            .str();
    },
    [](int, const std::string& t) { return LineBuilder().at(1, "L").at(2, "00").at(12, t).str(); }};

// PowerGold marks an hour with DCS_HR at column 53 and the hour at column 129. The bad hour line
// uses lowercase dcs_hr and has nothing in column 1.
const Dialect kPowerGold{
    "PowerGold",
    PowerGold,
    false,
    [](int h, const std::string& code) {
        LineBuilder b;
        b.at(1, "HOUR").at(53, "DCS_HR").at(129, Hh(h));
        if (!code.empty()) {
            b.at(60, "VOICE TRACK" + code);
        }
        return b.str();
    },
    [] { return LineBuilder().at(53, "dcs_hr").at(60, "VOICE TRACK01").at(129, "x7").str(); },
    [](int, const std::string& m) { return LineBuilder().at(2, "TRAFFIC_MERGE").at(70, m).str(); },
    [](int, const std::string& c) {
        return LineBuilder().at(1, "TITLE").at(27, "ARTIST").at(60, c).at(102, "03:25").str();
    },
    [](int, const std::string& t) { return LineBuilder().at(2, t).str(); }};

// The hour argument is ignored because Music Pro counts its hour lines. badHour returns an empty
// string, so the not-a-number test is skipped for it.
const Dialect kMusicPro{
    "MusicPro",
    MusicPro,
    false,
    [](int, const std::string& code) {
        LineBuilder b;
        b.at(1, "D").at(5, "HOUR");
        if (!code.empty()) {
            b.at(8, "Voice Track" + code);
        }
        return b.str();
    },
    [] { return std::string(); },
    [](int, const std::string& m) {
        return LineBuilder().at(1, "D").at(5, "TRAFFIC").at(18, m).str();
    },
    [](int, const std::string& c) {
        return LineBuilder().at(1, "C0000:00").at(9, c).at(13, "TITLE").at(39, "0325").str();
    },
    [](int, const std::string& t) { return LineBuilder().at(1, "D").at(5, "LOG").at(8, t).str(); }};

// Results 98 lines are built as whole records, for example hour(0, "07") gives "L0000@HM07" and an
// untracked hour gives "@HM00". load puts them into MusicLogArray, not MusicLogLines.
const Dialect kResults98{
    "Results98",
    Results98,
    true,
    [](int h, const std::string& code) {
        return "L" + Hh(h) + "00@HM" + (code.empty() ? "00" : code);
    },
    [] { return std::string("Lx700@HM01"); },
    [](int h, const std::string& m) { return "L" + Hh(h) + m + "@TM" + m; },
    [](int h, const std::string& c) { return "L" + Hh(h) + "00@V " + c + "0325TITLE"; },
    [](int h, const std::string& t) { return "L" + Hh(h) + "00" + t; }};

void PrintTo(const Dialect& d, std::ostream* os) {
    *os << d.name;
}

class ReaderContract : public ::testing::TestWithParam<Dialect> {
  protected:
    // GetParam can be called here, so the music system is chosen before any test body runs.
    ReaderContract() { f.state.Station.MusicSystem = GetParam().system; }

    // DCS dialects load each line as a padded record into a cleared MusicLogArray. Every other
    // dialect replaces MusicLogLines.
    void load(const std::vector<std::string>& lines) {
        if (GetParam().dcsInput) {
            f.state.MusicLogArray.clear();
            for (const std::string& line : lines) {
                f.state.MusicLogArray.appendRecord(test::Record(line));
            }
        } else {
            f.state.MusicLogLines = lines;
        }
    }
    // Runs the reader through the dispatcher, which chooses it from Station.MusicSystem.
    bool read() { return RunMusicReader(f.state, f.display, ErrorReport(f.report)); }

    // Cart numbers (columns 9-12) of the C records, in order.
    std::vector<std::string> carts() const {
        std::vector<std::string> out;
        for (const std::string_view line : f.state.Output.records()) {
            if (!line.empty() && line[0] == 'C') {
                out.emplace_back(line.substr(8, 4));
            }
        }
        return out;
    }
    // True if any L record contains the text anywhere.
    bool hasNote(const std::string& text) const {
        for (const std::string_view line : f.state.Output.records()) {
            if (!line.empty() && line[0] == 'L' && line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    ReaderFixture f;
    const Dialect& d = GetParam();
};

// Nothing is loaded. The reader must still succeed, fill the meter to 100 and show no message.
TEST_P(ReaderContract, EmptyLogGivesNoRecordsAndAFullMeter) {
    EXPECT_TRUE(read());
    EXPECT_TRUE(f.state.Output.records().empty());
    EXPECT_EQ(f.meter(), 100);
    EXPECT_TRUE(f.display.messages.empty());
}

// Lines before the first hour line are read as voice-tracked. A4##B becomes A00B with MacroConvert
// clear, and the note is dropped. The second read reuses the loaded lines after output is cleared,
// and with KeepLogNotes set the early note is kept.
TEST_P(ReaderContract, LinesBeforeTheFirstHourAreVoiceTracked) {
    load({d.cart(0, "A##B"), d.note(0, "EARLY NOTE")});
    EXPECT_TRUE(read());
    EXPECT_EQ(carts(), std::vector<std::string>{"A00B"});  // expanded, MacroConvert clear
    EXPECT_FALSE(hasNote("EARLY NOTE"));

    f.state.Output.records().clear();
    f.state.Station.KeepLogNotes = true;
    EXPECT_TRUE(read());
    EXPECT_TRUE(hasNote("EARLY NOTE"));
}

// In an untracked hour the cart stays A##B. Only MacroConvert turns the ## into 00.
TEST_P(ReaderContract, PlainHourReadsCartsAsTheyAreAndKeepsNotes) {
    load({d.hour(0, ""), d.cart(0, "A##B"), d.note(0, "PLAIN NOTE")});
    EXPECT_TRUE(read());
    EXPECT_EQ(carts(), std::vector<std::string>{"A##B"});
    EXPECT_TRUE(hasNote("PLAIN NOTE"));

    f.state.Output.records().clear();
    f.state.Station.MacroConvert = true;
    EXPECT_TRUE(read());
    EXPECT_EQ(carts(), std::vector<std::string>{"A00B"});
}

// Code 07 fills the ##, the cart is upper-cased, and notes in a tracked hour are dropped.
TEST_P(ReaderContract, VoiceTrackedHourExpandsCodeAndDropsNotes) {
    load({d.hour(0, "07"), d.cart(0, "##ab"), d.note(0, "TRACKED NOTE")});
    EXPECT_TRUE(read());
    EXPECT_EQ(carts(), std::vector<std::string>{"07AB"});  // upper-cased in the record
    EXPECT_FALSE(hasNote("TRACKED NOTE"));
}

// The traffic has breaks at minutes 10 and 15. Only the 15 break is placed, between AAAA and BBBB.
// Its ZZ## cart takes the hour's code 07, and LastMergeTime records 0015.
TEST_P(ReaderContract, MergePointPutsTheBreakBetweenItsNeighbours) {
    f.setTraffic({"I", "C0010:00OTHR", "L0010RTM", "C0015:00ZZ##SPOT", "L0015RTM"});
    load({d.hour(0, "07"), d.cart(0, "AAAA"), d.merge(0, "15"), d.cart(0, "BBBB")});
    EXPECT_TRUE(read());
    // The traffic cart is converted with the hour's voice track code.
    EXPECT_EQ(carts(), (std::vector<std::string>{"AAAA", "ZZ07", "BBBB"}));
    EXPECT_EQ(f.state.LastMergeTime, "0015");
    EXPECT_EQ(f.meter(), 100);
}

// The traffic has no break at 15, so the reader asks, and the scripted answer is No. The read
// fails before BBBB. The meter, preset to -1, never reaches 100, and the report records the
// cancel.
TEST_P(ReaderContract, RefusedMergePointStopsAtOnce) {
    f.setTraffic({"I", "C0010:00OTHR", "L0010RTM"});
    f.display.answers = {MessageAnswer::No};
    f.display.meters[0] = -1;
    load({d.hour(0, ""), d.cart(0, "AAAA"), d.merge(0, "15"), d.cart(0, "BBBB")});
    EXPECT_FALSE(read());
    EXPECT_EQ(carts(), std::vector<std::string>{"AAAA"});
    EXPECT_NE(f.meter(), 100);
    EXPECT_NE(f.reportText().find("Merge canceled by user."), std::string::npos);
}

// With no traffic log, the merge line gives no record and asks nothing. Only the two carts are
// written.
TEST_P(ReaderContract, WithoutTrafficLogMergePointsVanish) {
    f.state.Station.UseTRLog = false;
    load({d.hour(0, ""), d.cart(0, "AAAA"), d.merge(0, "15"), d.cart(0, "BBBB")});
    EXPECT_TRUE(read());
    EXPECT_EQ(carts(), (std::vector<std::string>{"AAAA", "BBBB"}));
    EXPECT_EQ(f.state.Output.records().size(), 2u);
    EXPECT_TRUE(f.display.messages.empty());
}

TEST_P(ReaderContract, EveryRecordIsPaddedTo67) {
    f.state.Station.KeepLogNotes = true;
    load({d.hour(0, ""), d.cart(0, "AAAA"), d.note(0, "N")});
    EXPECT_TRUE(read());
    ASSERT_FALSE(f.state.Output.records().empty());
    // Every record, whatever its kind, is at least 67 characters long.
    for (const std::string_view line : f.state.Output.records()) {
        EXPECT_GE(line.size(), 67u) << line;
    }
}

// After the x7 hour the reader stops at once, so neither later cart is written. It returns false,
// sets CriticalError and names x7 in the report.
TEST_P(ReaderContract, HourThatIsNotANumberStopsCleanly) {
    const std::string bad = d.badHour();
    if (bad.empty()) {
        GTEST_SKIP() << "this system counts its hours";
    }
    load({d.hour(0, ""), d.cart(0, "AAAA"), bad, d.cart(0, "BB##"), d.cart(0, "CCCC")});
    EXPECT_FALSE(read());
    EXPECT_EQ(carts(), std::vector<std::string>{"AAAA"});
    EXPECT_TRUE(f.state.CriticalError);
    EXPECT_NE(f.reportText().find("x7"), std::string::npos);
}

TEST_P(ReaderContract, GarbageInputNeverCrashes) {
    std::string binary;
    for (int i = 0; i < 4000; ++i) {
        // The odd multiplier spreads the 4000 bytes over every byte value.
        binary.push_back(static_cast<char>((i * 131 + 7) % 256));
    }
    const std::vector<std::vector<std::string>> inputs = {
        {binary},
        {std::string(300, '\0'), std::string(300, '\x1A'), std::string(3, '\0')},
        {std::string(1 << 20, 'C')},
        {"&&", "^^", "M", "W", "H", "T", "B", "C", "D", "D   ", "D   C", "D   H", "@", "L", "x"},
        // A POWERGOLD day read by every other reader.
        {kPowerGold.hour(6, "07"), kPowerGold.cart(6, "AB%^"), kPowerGold.merge(6, "15"),
         kPowerGold.note(6, "NOTE")},
    };
    f.state.Station.KeepLogNotes = true;
    f.state.Station.MacroConvert = true;
    // The result of read is ignored. Each input only has to finish without crashing, and anything
    // it writes must be padded to 67. KeepLogNotes and MacroConvert are set so those paths run on
    // the garbage too.
    for (const auto& lines : inputs) {
        f.state.Output.records().clear();
        load(lines);
        read();
        for (const std::string_view line : f.state.Output.records()) {
            EXPECT_GE(line.size(), 67u);
        }
    }
}

// Seven dialects are used, so every contract test runs once per music system, named after the
// dialect.
INSTANTIATE_TEST_SUITE_P(
    EverySystem, ReaderContract,
    ::testing::Values(kSelector, WithSystem(kSelector, "Music1", Music1), kMusicMaster,
                      WithSystem(kMusicMaster, "MusicMasterType2", MusicMasterType2), kPowerGold,
                      kMusicPro, kResults98),
    [](const auto& row) { return std::string(row.param.name); });

// System -1 matches no reader. The call still returns true, writes nothing and leaves the preset
// meter at -1.
TEST(RunMusicReader, UnknownSystemRunsNoReader) {
    ReaderFixture f;
    f.state.Station.MusicSystem = -1;
    f.state.MusicLogLines = {"&&1234"};
    f.display.meters[0] = -1;
    EXPECT_TRUE(RunMusicReader(f.state, f.display, ErrorReport(f.report)));
    EXPECT_TRUE(f.state.Output.records().empty());
    EXPECT_EQ(f.meter(), -1);
}

}  // namespace
}  // namespace tx
