#include "cart_macros.h"

#include "records/text_rules.h"

namespace tx {

char WeekdayDigit(QDate date) {
    // A run without a date works on day 0 of the day count, 1899-12-30, which was a Saturday.
    const int day = date.isValid() ? date.dayOfWeek() : 6;  // Qt: Monday 1 ... Sunday 7
    return static_cast<char>('0' + day);
}

std::optional<std::string> HourCode(std::string_view hour) {
    const std::optional<long long> h = ValidNumber(hour.substr(0, 2));
    if (!h) {
        return std::nullopt;
    }
    switch (*h) {
        case 0:
        case 12:
            return std::string("C");
        case 10:
        case 22:
            return std::string("A");
        case 11:
        case 23:
            return std::string("B");
        default:
            break;
    }
    if (*h >= 1 && *h <= 9) {
        return std::string(1, static_cast<char>('0' + *h));
    }
    if (*h >= 13 && *h <= 21) {
        return std::string(1, static_cast<char>('0' + (*h - 12)));
    }
    return std::string();  // an integer outside the day: no code, the macros stay
}

std::optional<std::string> ExpandCartMacros(std::string_view cart, std::string_view hour,
                                            std::string_view replacement, QDate date) {
    const std::optional<std::string> code = HourCode(hour);
    if (!code) {
        return std::nullopt;
    }
    std::string out(cart);
    if (!code->empty()) {
        const char weekday = WeekdayDigit(date);
        for (char& c : out) {
            if (c == '%') {
                c = weekday;
            } else if (c == '^') {
                c = (*code)[0];
            }
        }
    }
    // Only the first "##" takes the voice track code, whatever its length.
    const std::size_t at = out.find("##");
    if (at != std::string::npos) {
        out.replace(at, 2, replacement);
    }
    return out;
}

}  // namespace tx
