/*
 * Converts the station sections left by version 4 into the current per-station keys. All the
 * writes are staged in one SettingsTransaction and committed once. V4SettingsWaiting looks only at
 * the music type of Station1 and at the done-flag. ConvertV4Settings walks stations 1 to 4, stages
 * each one that has a music type, and adds the done-flag to the same commit only when at least one
 * station was staged.
 */
#include "v4_conversion.h"

#include "settings/settings_schema.h"
#include "settings/settings_transaction.h"
#include "station_entries.h"

namespace tx {

namespace {

constexpr int kV4StationCount = 4;

// The version-4 music type names, in the order of the music systems they stand for.
int V4MusicSystem(const QString& type) {
    // The array position is the music system number: "pgold" uppercases to "PGOLD" and gives 3.
    // Any other text gives -1.
    static const char* const names[] = {"SELECTOR", "TYPE1", "TYPE2", "PGOLD", "MUSICPRO"};
    const QString upper = type.toUpper();
    for (int i = 0; i < 5; ++i) {
        if (upper == QLatin1String(names[i])) {
            return i;
        }
    }
    return -1;
}

bool IsYes(const QString& value) {
    return value.toUpper() == QStringLiteral("YES");
}

void StageV4Station(SettingsTransaction& t, const TIniEditor& ini, int number) {
    // The old section is numbered without padding, "Station1" to "Station4"; the new section name
    // comes from the schema.
    const QString old = QStringLiteral("Station%1").arg(number);
    const QString section = keys::StationSection(number);
    auto read = [&](const char* key, const QString& def = QString()) {
        return ini.ReadStr(old, QLatin1String(key), def);
    };
    const QString s1 = QStringLiteral("S1");
    t.WriteStr(keys::kStations, keys::CallsKey(number), read("HEADING"));
    // A missing USETRAFFIC reads as "YES", so the traffic log is on unless it was explicitly set
    // otherwise.
    t.WriteBool(section, keys::UseTRLog.name, IsYes(read("USETRAFFIC", QStringLiteral("YES"))));
    t.WriteBool(section, keys::MacroConvert.name, IsYes(read("DCSMACROCNVFLAG")));
    // Only the second character is kept: the default "S1" gives "1", "S12" also gives "1", and a
    // one-character value gives an empty string.
    t.WriteStr(section, keys::SourceStn.name, read("STATION#", s1).mid(1, 1));
    t.WriteStr(section, keys::TargetStn.name, read("DCSSTATIONNUMBER", s1).mid(1, 1));
    t.WriteStr(section, keys::MusicPath.name, read("MUSICDIRECTORY"));
    t.WriteStr(section, keys::TrafficPath.name, read("TRAFFICDIRECTORY"));
    t.WriteStr(section, keys::WorkDirectory.name, read("WORKDIRECTORY"));
    t.WriteStr(section, keys::kOutputDirectoryAsConverted, read("OUTPUTDIRECTORY"));
    t.WriteStr(section, keys::DCSInventoryFile.name, read("DCSINVLOCALE"));
    const int system = V4MusicSystem(read("MUSICTYPE"));
    // An unrecognised music type writes no music system key, so a later load falls back to the
    // schema default.
    if (system >= 0) {
        t.WriteInt(section, keys::MusicSystem.name, system);
    }
}

}  // namespace

bool V4SettingsWaiting(const TIniEditor& ini) {
    return !ini.ReadStr(QStringLiteral("Station1"), QStringLiteral("MusicType"), QString())
                .isEmpty() &&
           !ini.ReadBool(keys::TX4xCvt.section, keys::TX4xCvt.name, keys::TX4xCvt.defaultValue);
}

V4Conversion ConvertV4Settings(TIniEditor& ini, QString& error) {
    error.clear();
    SettingsTransaction transaction(ini);
    int converted = 0;
    for (int n = 1; n <= kV4StationCount; ++n) {
        const QString old = QStringLiteral("Station%1").arg(n);
        if (ini.ReadStr(old, QStringLiteral("MusicType"), QString()).isEmpty()) {
            continue;
        }
        StageV4Station(transaction, ini, n);
        ++converted;
    }
    // With no station to convert, nothing is committed and the done-flag stays unset, so
    // V4SettingsWaiting keeps its previous answer.
    if (converted == 0) {
        return V4Conversion::NothingToConvert;
    }
    // The flag is staged in the same transaction as the stations, so it is committed together with
    // them.
    transaction.WriteBool(keys::TX4xCvt.section, keys::TX4xCvt.name, true);
    if (!transaction.Commit()) {
        error = transaction.error();
        return V4Conversion::WriteFailed;
    }
    return V4Conversion::Converted;
}

}  // namespace tx
