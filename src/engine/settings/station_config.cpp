#include "station_config.h"

#include <array>

namespace tx {

namespace {

constexpr int kStationCount = 16;
constexpr qsizetype kMaxDirectoryLength = 255;

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool EndsInSeparator(const QString& text) {
    return text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\'));
}

}  // namespace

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

QString ApplyDirectoryRule(const QString& stored) {
    QString dir = stored.left(kMaxDirectoryLength);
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
    const QString section = QStringLiteral("Station ") + TwoDigits(stationNumber);
    config.UseTRLog = ini.ReadBool(section, QStringLiteral("UseTRLog"), false);
    config.ChkInv = ini.ReadBool(section, QStringLiteral("ChkInv"), false);
    config.MacroConvert = ini.ReadBool(section, QStringLiteral("MacroConvert"), false);
    config.KeepLogNotes = ini.ReadBool(section, QStringLiteral("KeepLognotes"), false);
    config.SkipOpenAvails = ini.ReadBool(section, QStringLiteral("SkipOpenAvails"), true);
    config.KeepLogDesc = ini.ReadBool(section, QStringLiteral("KeepLogDesc"), false);
    config.SourceStn = ini.ReadStr(section, QStringLiteral("Source Stn"), QString()).left(1);
    config.TargetStn = ini.ReadStr(section, QStringLiteral("Target Stn"), QString()).left(1);
    config.MusicPath =
        ApplyDirectoryRule(ini.ReadStr(section, QStringLiteral("Music Path"), QString()));
    config.TrafficPath =
        ApplyDirectoryRule(ini.ReadStr(section, QStringLiteral("Traffic Path"), QString()));
    config.WorkDirectory =
        ApplyDirectoryRule(ini.ReadStr(section, QStringLiteral("Work Directory"), QString()));
    config.OutputDirectory =
        ApplyDirectoryRule(ini.ReadStr(section, QStringLiteral("Output Directory"), QString()));
    config.DCSInventoryFile = ini.ReadStr(section, QStringLiteral("DCS Inventory File"), QString());
    config.MusicSystem = ini.ReadInt(section, QStringLiteral("Music System"), -1);
}

QStringList BuildStationList(const TIniEditor& ini) {
    const TIniEditor::HeldReads reads(ini);
    QStringList list;
    for (int n = 1; n <= kStationCount; ++n) {
        const QString calls = ini.ReadStr(QStringLiteral("Stations"),
                                          QStringLiteral("Calls ") + TwoDigits(n), QString());
        if (!calls.isEmpty()) {
            list.append(calls + QLatin1Char('\t') + TwoDigits(n));
        }
    }
    return list;
}

int FindStation(const QStringList& stationList, const QString& name) {
    for (const QString& entry : stationList) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            continue;
        }
        if (entry.left(tab).compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        bool ok = false;
        const int number = entry.mid(tab + 1, 2).toInt(&ok);
        return ok ? number : -1;
    }
    return -1;
}

}  // namespace tx
