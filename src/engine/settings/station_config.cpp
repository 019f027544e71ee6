/*
 * Reads one station's section of the settings file into a StationConfig using the merge defaults.
 * It also builds and searches the station list. ReadStationConfig and BuildStationList each hold a
 * TIniEditor::HeldReads over all their reads. The list entries take the form "calls<TAB>NN", which
 * FindStation parses back into a station number.
 */
#include "station_config.h"

#include <array>

#include "settings/settings_schema.h"

namespace tx {

namespace {

bool EndsInSeparator(const QString& text) {
    return text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\'));
}

}  // namespace

// The index is the stored Music System value, so 3 gives "POWERGOLD"; a value outside 0-6, such as
// the merge default -1, gives an empty name.
QString MusicSystemName(int system) {
    static const std::array<QString, 7> names = {
        QStringLiteral("Selector (tm)"),       QStringLiteral("Music Master Type 1"),
        QStringLiteral("Music Master Type 2"), QStringLiteral("POWERGOLD"),
        QStringLiteral("Music Pro"),           QStringLiteral("Music 1"),
        QStringLiteral("Results 98"),
    };
    if (system < 0 || system >= static_cast<int>(names.size())) {
        return QString();
    }
    return names[static_cast<std::size_t>(system)];
}

// Examples: "D:" becomes "D:/", "/m" becomes "/m/", "/srv/music" becomes "/srv/music/", and
// "C:\x\" is kept. An empty text, a single character, or a two-character text such as "ab" or "//"
// is returned unchanged.
QString ApplyDirectoryRule(const QString& stored) {
    QString dir = stored;
    const bool bareDrive = dir.size() == 2 && dir.at(1) == QLatin1Char(':');
    // On this platform "/m" is a complete absolute directory, just as "D:" is a complete drive.
    const bool shortAbsolute = dir.size() == 2 && dir.at(0) == QLatin1Char('/') &&
                               dir.at(1) != QLatin1Char('/') && dir.at(1) != QLatin1Char('\\');
    if (bareDrive || shortAbsolute || (dir.size() > 2 && !EndsInSeparator(dir))) {
        dir += QLatin1Char('/');
    }
    return dir;
}

void ReadStationConfig(const TIniEditor& ini, int stationNumber, StationConfig& config) {
    const TIniEditor::HeldReads reads(ini);
    const QString section = keys::StationSection(stationNumber);
    const auto flag = [&](const keys::FlagKey& key) {
        return ini.ReadBool(section, key.name, key.mergeDefault);
    };
    const auto text = [&](const keys::TextKey& key) {
        return ini.ReadStr(section, key.name, QString());
    };
    config.UseTRLog = flag(keys::UseTRLog);
    config.ChkInv = flag(keys::ChkInv);
    config.MacroConvert = flag(keys::MacroConvert);
    config.KeepLogNotes = flag(keys::KeepLogNotes);
    config.SkipOpenAvails = flag(keys::SkipOpenAvails);
    config.KeepLogDesc = flag(keys::KeepLogDesc);
    // Only the first character of each stored station letter is kept, so "AB" reads as "A".
    config.SourceStn = text(keys::SourceStn).left(1);
    config.TargetStn = text(keys::TargetStn).left(1);
    config.MusicPath = ApplyDirectoryRule(text(keys::MusicPath));
    config.TrafficPath = ApplyDirectoryRule(text(keys::TrafficPath));
    config.WorkDirectory = ApplyDirectoryRule(text(keys::WorkDirectory));
    config.OutputDirectory = ApplyDirectoryRule(text(keys::OutputDirectory));
    // The inventory names a file, so it does not get the directory rule's final separator.
    config.DCSInventoryFile = text(keys::DCSInventoryFile);
    // A missing value reads as the merge default -1, which the merge refuses.
    config.MusicSystem =
        ini.ReadInt(section, keys::MusicSystem.name, keys::MusicSystem.mergeDefault);
}

QStringList BuildStationList(const TIniEditor& ini) {
    const TIniEditor::HeldReads reads(ini);
    QStringList list;
    for (int n = 1; n <= keys::kStationCount; ++n) {
        // Stations with missing or empty call letters are left out, so a position in the list need
        // not match the station number.
        const QString calls = ini.ReadStr(keys::kStations, keys::CallsKey(n), QString());
        if (!calls.isEmpty()) {
            list.append(calls + QLatin1Char('\t') +
                        QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        }
    }
    return list;
}

int FindStation(const QStringList& stationList, const QString& name) {
    for (const QString& entry : stationList) {
        // An entry without a tab is skipped; call letters are compared ignoring case, and the
        // first match wins.
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            continue;
        }
        if (entry.left(tab).compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        bool ok = false;
        // The two characters after the tab are the padded number, so "KXYZ\t07" gives 7; text that
        // does not parse gives -1.
        const int number = entry.mid(tab + 1, 2).toInt(&ok);
        return ok ? number : -1;
    }
    return -1;
}

}  // namespace tx
