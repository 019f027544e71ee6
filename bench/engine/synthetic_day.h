#pragma once
// Writes synthetic station days for benchmarks: a Selector music log, the matching traffic log,
// an inventory holding every cart, and a settings file for station "BENCH".

#include <QDate>
#include <QString>
#include <cstddef>

namespace tx::bench {

struct SyntheticDayShape {
    std::size_t songsPerBreak = 3;  // music lines between two merge points
    int breaksPerHour = 2;          // merge points per hour (at most 60)
    int spotsPerBreak = 4;          // traffic carts per break
    // false: the inventory holds other carts than the log's, so every cart of the day is
    // reported missing (a damaged day).
    bool inventoryHoldsLogCarts = true;
};

struct SyntheticStation {
    QString root;  // ends in '/'
    QString iniPath;
    std::size_t musicLines = 0;
    std::size_t trafficRecords = 0;
};

// Creates the station's directories and settings under root and writes one day of logs for
// each date in [first, first + days).
SyntheticStation WriteSyntheticStation(const QString& root, QDate first, int days,
                                       const SyntheticDayShape& shape);

}  // namespace tx::bench
