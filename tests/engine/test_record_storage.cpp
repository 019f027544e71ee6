// The contiguous stores of a run: the music log's lines and the output log's fixed-width
// record slots, with texts of every length read back exactly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/music_log.h"
#include "records/line_list.h"
#include "records/record_list.h"

namespace tx {
namespace {

using namespace std::string_literals;

TEST(RecordList, TextsOfEveryLengthReadBackExactly) {
    const std::vector<std::string> texts = {
        "",
        "C1000:00AB12",
        std::string(67, 'x'),
        "BAD" + std::string(67, 'y'),  // the longest a slot holds
        std::string(71, 'z'),          // kept beside the slots
        std::string(500, 'w') + "\0tail"s,
    };
    RecordList list;
    for (const std::string& text : texts) {
        list.push_back(text);
    }
    EXPECT_EQ(list, texts);
    EXPECT_EQ(list.back(), texts.back());
    std::vector<std::string> seen;
    for (const std::string_view record : list) {
        seen.emplace_back(record);
    }
    EXPECT_EQ(seen, texts);
}

TEST(RecordList, SetReplacesARecordAcrossTheSlotLimitAndFromItsOwnText) {
    RecordList list = {"L1000NOTE", "C1000:00AB12"};
    const std::string longText(90, 'L');

    list.set(0, longText);  // short to long
    EXPECT_EQ(list[0], longText);
    list.set(0, list[0].substr(0, 80));  // long to long, from its own text
    EXPECT_EQ(list[0], longText.substr(0, 80));
    list.set(0, list[0].substr(0, 5));  // long to short, from its own text
    EXPECT_EQ(list[0], "LLLLL");
    list.set(1, list[1].substr(1));  // short, from its own text
    EXPECT_EQ(list[1], "1000:00AB12");
    list.push_back(list[1]);  // appended from a record of the same list
    EXPECT_EQ(list, (std::vector<std::string>{"LLLLL", "1000:00AB12", "1000:00AB12"}));

    list.push_back(std::string(100, 'q'));
    list.push_back(list[3]);  // a long record copied while the list grows
    EXPECT_EQ(list[4], std::string(100, 'q'));
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(RecordList, PaddedAppendsAndOverwritesKeepEveryColumn) {
    RecordList list;
    list.reserve(4);  // the appends below fill the room, then grow the list
    list.push_back_padded("C1000", 8);
    list.push_back_padded("L12", 70);                 // up to the slot limit
    list.push_back_padded("D1200", 71);               // past it
    list.push_back_padded(std::string(80, 'x'), 67);  // longer than the width: whole
    list.push_back_padded(list[0], 10);               // from its own text, while growing
    list.push_back_padded(list[4], 10);               // from its own text, with room
    EXPECT_EQ(list, (std::vector<std::string>{"C1000   ", "L12" + std::string(67, ' '),
                                              "D1200" + std::string(66, ' '), std::string(80, 'x'),
                                              "C1000     ", "C1000     "}));

    struct Case {
        const char* name;
        std::string before;
        std::size_t pos;
        std::string text;
        std::string after;
    };
    const Case cases[] = {
        {"inside", "C0000:00AB12", 1, "1234:56", "C1234:56AB12"},
        {"padded first", "L", 1, "0700", "L0700"},
        {"empty record", "", 1, "0700", " 0700"},
        {"up to the slot limit", std::string(60, 'a'), 66, "bcde",
         std::string(60, 'a') + "      bcde"},
        {"past the slot limit", std::string(60, 'a'), 68, "bcde",
         std::string(60, 'a') + "        bcde"},
        {"long record", std::string(90, 'a'), 1, "1234", "a1234" + std::string(85, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordList records = {"first", c.before, "last"};
        records.overwrite(1, c.pos, c.text);
        EXPECT_EQ(records, (std::vector<std::string>{"first", c.after, "last"}));
    }
}

TEST(LineList, BuildsLikeAListOfStrings) {
    LineList lines = {"one", "", "three"};
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three"}));
    lines.pop_back();
    lines.push_back("3");
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "3"}));
    EXPECT_EQ(lines.front(), "one");
    lines.pop_back();
    lines.pop_back();
    lines.pop_back();
    EXPECT_TRUE(lines.empty());
    lines.push_back("again");
    EXPECT_EQ(lines, std::vector<std::string>{"again"});
}

TEST(LineList, InPlaceSplitKeepsEveryLineOfALongLog) {
    // Lines of growing length with mixed line ends: each line moves left by the line ends
    // before it, so an off-by-one in the in-place split would show in some line.
    std::string data;
    std::vector<std::string> expected;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 300; ++i) {
        expected.push_back(
            std::string(static_cast<std::size_t>(i % 70), static_cast<char>('a' + i % 26)));
        data += expected.back() + ends[i % 3];
    }
    EXPECT_EQ(SplitMusicLog(data), expected);
}

}  // namespace
}  // namespace tx
