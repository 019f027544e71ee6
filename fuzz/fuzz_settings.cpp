// The settings file: the input is the whole file; reads, the station settings, the station
// list, then writes, deletions and the reads again.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "fuzz_support.h"
#include "records/ansi_text.h"
#include "settings/ini_editor.h"
#include "settings/station_config.h"

namespace {

// The first section name and the first key name of the input, so that reads and writes also
// meet the names the file itself uses.
struct InputNames {
    QString section;
    QString key;
};

InputNames NamesOf(std::string_view text) {
    InputNames names;
    const std::size_t open = text.find('[');
    if (open != std::string_view::npos) {
        const std::size_t close = text.find_first_of("]\r\n", open + 1);
        if (close != std::string_view::npos) {
            names.section = tx::fromAnsi(text.substr(open + 1, close - open - 1));
        }
        const std::size_t lineStart = text.find('\n', open);
        if (lineStart != std::string_view::npos) {
            const std::size_t eq = text.find('=', lineStart + 1);
            const std::size_t stop = text.find('\n', lineStart + 1);
            if (eq != std::string_view::npos && eq < stop) {
                names.key = tx::fromAnsi(text.substr(lineStart + 1, eq - lineStart - 1));
            }
        }
    }
    return names;
}

// Every read goes to the file, so the station settings are read for a few stations only.
void ReadEverything(const tx::TIniEditor& ini, const InputNames& names,
                    std::initializer_list<int> stationNumbers) {
    using tx::StationConfig;
    const QString general = QStringLiteral("General");
    ini.ReadStr(general, QStringLiteral("Ver"), QString());
    ini.ReadBool(general, QStringLiteral("Debug"), false);
    ini.ReadInt(general, QStringLiteral("Left"), -1);
    ini.ReadReal(general, QStringLiteral("Ratio"), 0.5);
    ini.ReadChar(general, QStringLiteral("Mark"), QLatin1Char('x'));
    if (!names.section.isEmpty()) {
        QStringList keys;
        ini.ReadSection(names.section, keys);
        ini.SectionExists(names.section);
        for (const QString& key : keys) {
            ini.ReadStr(names.section, key, QString());
        }
        if (!names.key.isEmpty()) {
            ini.ReadInt(names.section, names.key, 0);
            ini.ReadReal(names.section, names.key, 0.0);
            ini.ReadBool(names.section, names.key, true);
            ini.ReadChar(names.section, names.key, QLatin1Char('-'));
        }
    }
    for (int station : stationNumbers) {
        StationConfig config;
        tx::ReadStationConfig(ini, station, config);
    }
    const QStringList stations = tx::BuildStationList(ini);
    for (const QString& entry : stations) {
        // Every listed station is found by its calls (a tab inside the calls cuts the name).
        if (entry.count(QLatin1Char('\t')) == 1) {
            TX_FUZZ_CHECK(tx::FindStation(stations, entry.section(QLatin1Char('\t'), 0, 0)) >= 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tx;
    static const fuzz::ScratchFile file("settings");
    const std::string_view text = fuzz::AsText(data, size);
    file.write(text);

    TIniEditor ini(TFileLocation::PathInFileName, file.path());
    const InputNames names = NamesOf(text);
    ReadEverything(ini, names, {0, 1, 16, 17});

    // A value written reads back as written; an empty value deletes the key; erasing a section
    // leaves none of its keys.
    const QString station = QStringLiteral("Station 01");
    const QString musicPath = QStringLiteral("/srv/fuzz/music/");
    ini.WriteStr(station, QStringLiteral("Music Path"), musicPath);
    TX_FUZZ_CHECK(ini.ReadStr(station, QStringLiteral("Music Path"), QString()) == musicPath);
    ini.WriteStr(station, QStringLiteral("Source Stn"), QString());
    TX_FUZZ_CHECK(ini.ReadStr(station, QStringLiteral("Source Stn"), QStringLiteral("none")) ==
                  QStringLiteral("none"));
    ini.WriteInt(QStringLiteral("General"), QStringLiteral("Left"), 120);
    TX_FUZZ_CHECK(ini.ReadInt(QStringLiteral("General"), QStringLiteral("Left"), -1) == 120);
    ini.EraseSection(QStringLiteral("Stations"));
    TX_FUZZ_CHECK(!ini.SectionExists(QStringLiteral("Stations")));
    TX_FUZZ_CHECK(BuildStationList(ini).isEmpty());
    if (!names.section.isEmpty()) {
        ini.WriteStr(names.section, QStringLiteral("FuzzKey"), QString(300, QLatin1Char('v')));
        if (!names.key.isEmpty()) {
            ini.WriteStr(names.section, names.key, QString());
        }
        ini.EraseSection(names.section);
    }
    ReadEverything(ini, names, {1});
    return 0;
}
