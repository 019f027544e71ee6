/*
 * Builds a benchmark station on disk. For each date it assembles the music and traffic logs as
 * CRLF text in memory, one break at a time, and writes them to the music and traffic folders.
 * Every cart number it emits is gathered in a sorted set. Once all days are written, the inventory
 * file gets one fixed 55-byte record per cart from that set. A one-station settings file pointing
 * at these folders comes last, and the counts of music lines and traffic records are returned.
 */
#include "synthetic_day.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "merge/run_state.h"

namespace tx::bench {
namespace {

// Writes text cut or space-padded to exactly width characters: U2 at width 11 becomes U2 and nine
// spaces.
void Pad(std::string& out, const std::string& text, std::size_t width) {
    out += text.substr(0, width);
    if (text.size() < width) {
        out.append(width - text.size(), ' ');
    }
}

void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
}

std::string TwoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Keeps the last four digits with leading zeros: 12345 gives 2345, and 7 gives 0007.
std::string CartNumber(std::size_t n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04zu", n % 10000);
    return buffer;
}

const char* const kArtists[] = {"THE BEATLES", "ADELE", "U2", "QUEEN", "MADONNA", "PRINCE"};
const char* const kTitles[] = {"YESTERDAY", "HELLO", "ONE", "UNDER PRESSURE", "VOGUE", "RAIN"};

}  // namespace

SyntheticStation WriteSyntheticStation(const QString& root, QDate first, int days,
                                       const SyntheticDayShape& shape) {
    SyntheticStation station;
    station.root = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    for (const char* sub : {"music", "traffic", "work", "output"}) {
        QDir().mkpath(station.root + QLatin1String(sub));
    }
    std::set<std::string> carts;
    // Minutes between breaks, 15 for four breaks per hour. The max keeps a zero or negative count
    // from dividing by zero.
    const int step = 60 / std::max(1, shape.breaksPerHour);

    for (int d = 0; d < days; ++d) {
        const QDate date = first.addDays(d);
        std::string music;
        std::string traffic;
        std::string header = "I0000SYNTHETIC TRAFFIC";
        header.resize(67, ' ');
        traffic += header + "\r\n";
        std::size_t song = 0;
        std::size_t spot = 0;
        for (int hour = 0; hour < 24; ++hour) {
            std::string line = "STARTHOUR      " + TwoDigits(hour);
            music += line + "\r\n";
            music += "FUNCTION_01 00 TOP OF HOUR ID                 \r\n";
            for (int b = 0; b < shape.breaksPerHour; ++b) {
                // The middle of each break's slot: with a step of 15, minutes 7, 22, 37 and 52.
                const int minute = std::min(59, b * step + step / 2);
                for (std::size_t s = 0; s < shape.songsPerBreak; ++s, ++song) {
                    // Songs cycle over carts 1000 to 4999 and spots over 5000 to 8999, so music
                    // and traffic carts never share a number.
                    const std::string cart = CartNumber(1000 + song % 4000);
                    carts.insert(cart);
                    line = "&&";
                    Pad(line, cart, 7);
                    Pad(line, kArtists[song % 6], 11);
                    line += ' ';
                    Pad(line, kTitles[song % 6], 15);
                    line += " 0103:2" + std::to_string(song % 10) + "  ";
                    music += line + "\r\n";
                    ++station.musicLines;
                }
                music += "TRAFFIC MERGE" + TwoDigits(minute) + "\r\n";
                station.musicLines += 1;
                const std::string hhmm = TwoDigits(hour) + TwoDigits(minute);
                for (int k = 0; k < shape.spotsPerBreak; ++k, ++spot) {
                    const std::string cart = CartNumber(5000 + spot % 4000);
                    carts.insert(cart);
                    // C, the break's hhmm, a colon, seconds 00 or 30, the cart, then the title
                    // padded to 26. The resize below pads the record to 67.
                    std::string record = "C" + hhmm + ":" + TwoDigits(k * 30 % 60) + cart;
                    Pad(record, "SPONSOR SPOT", 26);
                    record += "0030    1   100  PC01";
                    record.resize(67, ' ');
                    traffic += record + "\r\n";
                    ++station.trafficRecords;
                }
                // Each break's spots end with an RTM line, so a break adds spotsPerBreak + 1
                // traffic records.
                std::string rtm = "L" + hhmm + "RTM";
                rtm.resize(67, ' ');
                traffic += rtm + "\r\n";
                ++station.trafficRecords;
            }
            // Each break adds its songs plus the merge line, and each hour adds two more for the
            // STARTHOUR and FUNCTION lines. With 694 songs and 60 breaks an hour, that is 24 x (2
            // + 60 x 695) = 1,000,848 lines.
            station.musicLines += 2;
        }
        WriteFile(
            station.root + QStringLiteral("music/") + ShortDateStamp(date) + QStringLiteral(".ASC"),
            music);
        WriteFile(station.root + QStringLiteral("traffic/") + ShortDateStamp(date) +
                      QStringLiteral("S1.LOG"),
                  traffic);
    }

    // Every cart valid from 2000 to 2030.
    std::string inventory;
    const std::int32_t start = (36526 - 25569) * 86400 + 28800;
    const std::int32_t end = (47848 - 25569) * 86400 + 28800;
    for (const std::string& cart : carts) {
        // Zero-filled 55-byte record: the cart from offset 0, the title at 9, and three 32-bit
        // fields at 43, 47 and 51. Each field is stored least significant byte first, so 20000
        // becomes 20 4E 00 00 in hex.
        char record[55] = {};
        std::memcpy(record, cart.data(), cart.size());
        if (!shape.inventoryHoldsLogCarts) {
            record[0] = 'X';  // log carts are all digits: none of them is found
        }
        std::memcpy(record + 9, "INVENTORY TITLE", 15);
        const std::int32_t fields[3] = {20000, start, end};
        for (int f = 0; f < 3; ++f) {
            for (int byte = 0; byte < 4; ++byte) {
                record[43 + f * 4 + byte] =
                    static_cast<char>((static_cast<std::uint32_t>(fields[f]) >> (8 * byte)) & 0xFF);
            }
        }
        inventory.append(record, sizeof record);
    }
    WriteFile(station.root + QStringLiteral("CMINV01.DAT"), inventory);

    const std::string r = station.root.toStdString();
    const std::string ini =
        "[Stations]\r\nCalls 01=BENCH\r\n[Station 01]\r\nUseTRLog=True\r\nChkInv=True\r\n"
        "MacroConvert=True\r\nSource Stn=1\r\nTarget Stn=2\r\nMusic Path=" +
        r + "music\r\nTraffic Path=" + r + "traffic\r\nWork Directory=" + r +
        "work\r\nOutput Directory=" + r + "output\r\nDCS Inventory File=" + r +
        "CMINV01.DAT\r\nMusic System=0\r\n";
    station.iniPath = station.root + QStringLiteral("Tandemix.ini");
    WriteFile(station.iniPath, ini);
    // A station's settings are written long before its merges, not a moment before.
    QFile settings(station.iniPath);
    // setFileTime needs an open file, hence the ReadWrite open. If the open fails, the file keeps
    // its current time.
    if (settings.open(QIODevice::ReadWrite)) {
        settings.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime);
    }
    return station;
}

}  // namespace tx::bench
