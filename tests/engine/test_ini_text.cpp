/*
 * Tests the INI text routines on bytes in memory. SetValue, DeleteKey and DeleteSection edit a
 * string in place and return whether anything changed. ParseLines, ReadValue and ParseReal read
 * values back.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/ini_text.h"

namespace tx::ini {
namespace {

// The text rules on bytes in memory: each edit changes only its own line and keeps the others,
// their line breaks and the key's spelling byte for byte.
TEST(IniText, EditsChangeOnlyTheirOwnLines) {
    // The value and key fields pick the routine: a null value means DeleteKey, an empty key with a
    // non-null value means DeleteSection, and anything else means SetValue.
    const struct {
        const char* name;
        std::string before;
        std::string section;
        std::string key;
        const char* value;  // nullptr: delete the key; "" with an empty key: delete the section
        std::string after;
        bool changed;
    } cases[] = {
        {"replace keeps spelling and LF", "[S]\nKey=old\n[T]\r\nK=1\r\n", "s", "KEY", "new",
         "[S]\nKey=new\n[T]\r\nK=1\r\n", true},
        {"same value is no change", "[S]\r\nK=v\r\n", "S", "K", "v", "[S]\r\nK=v\r\n", false},
        {"new key before blank separator", "[S]\r\nA=1\r\n\r\n[T]\r\n", "S", "B", "2",
         "[S]\r\nA=1\r\nB=2\r\n\r\n[T]\r\n", true},
        {"new section after unterminated last line", "[S]\r\nA=1", "T", "B", "2",
         "[S]\r\nA=1\r\n[T]\r\nB=2\r\n", true},
        {"delete every copy of a key", "[S]\r\nK=1\r\nK=2\r\nL=3\r\n", "S", "k", nullptr,
         "[S]\r\nL=3\r\n", true},
        {"delete every section of a name", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nC=3\r\n", "S", "",
         "", "[T]\r\nB=2\r\n", true},
        {"delete a missing key", "[S]\r\nA=1\r\n", "S", "B", nullptr, "[S]\r\nA=1\r\n", false},
    };
    for (const auto& c : cases) {
        std::string data = c.before;
        bool changed = false;
        // The null check comes first, so a case with a null value is a key deletion even if its
        // key is empty.
        if (c.value == nullptr) {
            changed = DeleteKey(data, c.section, c.key);
        } else if (c.key.empty()) {
            changed = DeleteSection(data, c.section);
        } else {
            changed = SetValue(data, c.section, c.key, c.value);
        }
        EXPECT_EQ(data, c.after) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

TEST(IniText, ReadsTheFirstOfDuplicatesWithoutQuotesOrNul) {
    // The data opens with a UTF-8 byte order mark, pads the key and value with spaces, quotes the
    // value and repeats the section in lower case.
    const std::string data = "\xEF\xBB\xBF[S]\r\n K = \"quoted\" \r\n[s]\r\nK=second\r\nN=a\0b\r\n";
    const std::vector<Line> lines = ParseLines(std::string_view(data.data(), data.size()));
    // Section and key match without regard to case, and the first matching section wins. The read
    // gives "quoted" from [S], with spaces and quotes stripped, and not "second" from [s].
    EXPECT_EQ(ReadValue(lines, "s", "k"), "quoted");
    EXPECT_EQ(ReadValue(lines, "S", "missing"), std::nullopt);
    EXPECT_EQ(ReadValue(lines, "T", "K"), std::nullopt);
    // ParseReal accepts surrounding spaces and exponent form, but rejects a comma decimal
    // separator and "inf".
    EXPECT_EQ(ParseReal(" -1.5e2 "), -150.0);
    EXPECT_EQ(ParseReal("1,5"), std::nullopt);
    EXPECT_EQ(ParseReal("inf"), std::nullopt);
}

}  // namespace
}  // namespace tx::ini
