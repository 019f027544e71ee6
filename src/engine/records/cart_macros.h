#pragma once
// Cart-number macros: "%" the weekday digit, "^" the hour code, "##" the voice track code.

#include <QDate>
#include <optional>
#include <string>
#include <string_view>

namespace tx {

// Monday "1" ... Sunday "7".
char WeekdayDigit(QDate date);

// Hour code of the first two characters of hour read as an integer: 0 and 12 "C", 1-9 and
// 13-21 "1"-"9", 10 and 22 "A", 11 and 23 "B", any other integer "" (no code). Nothing when
// those characters are not a number.
std::optional<std::string> HourCode(std::string_view hour);

// Expands the macros of cart. Nothing when hour is not a number: the caller reports the hour
// and stops the run.
std::optional<std::string> ExpandCartMacros(std::string_view cart, std::string_view hour,
                                            std::string_view replacement, QDate date);

}  // namespace tx
