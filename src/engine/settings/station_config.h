#pragma once
// One station's merge settings, the list of configured stations, and reading both from the
// settings file.

#include <QString>
#include <QStringList>

#include "records/version.h"
#include "settings/ini_editor.h"

namespace tx {

enum MusicSystem : int {
    Selector = 0,
    MusicMasterType1 = 1,
    MusicMasterType2 = 2,
    PowerGold = 3,
    MusicPro = 4,
    Music1 = 5,
    Results98 = 6,
};

// The item text of each music system (radio groups, manual merge).
QString MusicSystemName(int system);

inline const QString kIniFileName = QStringLiteral("Tandemix.ini");
inline const QString kVersion = QString::fromLatin1(kVersionNumber);

struct StationConfig {
    int StationNumber = -1;  // 1-16; 0 for a manual merge; -1 before the first merge
    QString StationName;
    bool UseTRLog = false;
    bool ChkInv = false;
    bool MacroConvert = false;
    bool KeepLogNotes = false;
    bool SkipOpenAvails = true;
    bool KeepLogDesc = false;
    QString SourceStn;  // at most one character
    QString TargetStn;  // at most one character
    QString MusicPath;  // directories end in the platform separator (or are empty)
    QString TrafficPath;
    QString WorkDirectory;
    QString OutputDirectory;
    QString DCSInventoryFile;
    int MusicSystem = -1;  // 0-6, or -1 when not set
};

// Fills config from section "Station %2.2d" with the merge-run defaults. Does not set
// StationNumber or StationName.
void ReadStationConfig(const TIniEditor& ini, int stationNumber, StationConfig& config);

// The separator rule for configured directories: a separator is appended to a bare drive
// ("D:") or to a text longer than two characters that does not end in one. The text is not
// cut: a directory is as long as the settings file stores it. Both '/' and '\\' count as an ending
// separator; '/' is appended.
QString ApplyDirectoryRule(const QString& stored);

// Entries "CALLS\tNN" for every configured station, in station-number order.
QStringList BuildStationList(const TIniEditor& ini);

// Looks name up in the list, ignoring case. Returns the station number, or -1.
int FindStation(const QStringList& stationList, const QString& name);

}  // namespace tx
