// The number rule shared by the readers, the traffic merge and the log table: what is a number
// and what is not.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "records/text_rules.h"

namespace tx {
namespace {

TEST(ValidNumber, AcceptsAndRefuses) {
    struct Case {
        std::string_view text;
        std::optional<long long> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"007", 7},
        {"   12", 12},
        {"+5", 5},
        {"-5", -5},
        {"  -05", -5},
        {"-0", 0},
        {"0000000000000000000000000042", 42},  // leading zeros do not count against the size
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775807", -9223372036854775807LL},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {" -", std::nullopt},
        {"12 ", std::nullopt},  // trailing blank
        {"1 2", std::nullopt},  // inner blank
        {"- 5", std::nullopt},  // blank after the sign
        {"+-5", std::nullopt},  // two signs
        {"\t5", std::nullopt},  // only ' ' is a blank here
        {"3:30", std::nullopt},
        {"1e3", std::nullopt},
        {"0x1F", std::nullopt},
        {"12\xb2", std::nullopt},                // a byte above 127
        {"9223372036854775808", std::nullopt},   // one above the largest long long
        {"-9223372036854775808", std::nullopt},  // read as a sign and a magnitude that does not fit
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tx
