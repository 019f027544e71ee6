/*
 * Builds the numbered station names, padding the number to at least two digits, so 7 gives
 * "Station 07" and "Calls 07".
 */
#include "settings_schema.h"

namespace tx::keys {

namespace {

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString StationSection(int number) {
    return QStringLiteral("Station ") + TwoDigits(number);
}

QString CallsKey(int number) {
    return QStringLiteral("Calls ") + TwoDigits(number);
}

}  // namespace tx::keys
