#pragma once
// Every section and key of the settings file, declared once. The merge, the configuration and
// preferences dialogs, the version-4 conversion and the window's start-up read and write the
// file through these names, so a key is renamed or its default changed here and nowhere else.
//
// Names are compared ignoring letter case (see ini_text.h), so a spelling that differs from the
// declared one only in case ("KeepLognotes") is the same key.
//
// A station key has two defaults for a missing value: the one a merge assumes and the one the
// configuration dialog shows. They differ on purpose where noted: a merge must not guess a music
// system, while the dialog preselects the first one for a new station.

#include <QLatin1String>
#include <QString>

namespace tx::keys {

// Stations are numbered 1 to kStationCount; their call letters are "Calls NN" of "Stations",
// their settings the section "Station NN".
inline constexpr int kStationCount = 16;
inline constexpr QLatin1String kStations("Stations");
QString StationSection(int number);  // "Station 07"
QString CallsKey(int number);        // "Calls 07"

struct FlagKey {
    QLatin1String name;
    bool mergeDefault;
    bool dialogDefault;
};

struct NumberKey {
    QLatin1String name;
    int mergeDefault;
    int dialogDefault;
};

// A text key: missing is empty for the merge and the dialog alike.
struct TextKey {
    QLatin1String name;
};

// The keys of a "Station NN" section, in the order the dialog writes them.
inline constexpr FlagKey UseTRLog{QLatin1String("UseTRLog"), false, false};
inline constexpr FlagKey ChkInv{QLatin1String("ChkInv"), false, false};
inline constexpr FlagKey MacroConvert{QLatin1String("MacroConvert"), false, false};
// Older settings files spell it "KeepLognotes": the same key, as names ignore case.
inline constexpr FlagKey KeepLogNotes{QLatin1String("KeepLogNotes"), false, false};
inline constexpr FlagKey SkipOpenAvails{QLatin1String("SkipOpenAvails"), true, true};
inline constexpr FlagKey KeepLogDesc{QLatin1String("KeepLogDesc"), false, false};
inline constexpr TextKey SourceStn{QLatin1String("Source Stn")};
inline constexpr TextKey TargetStn{QLatin1String("Target Stn")};
inline constexpr TextKey MusicPath{QLatin1String("Music Path")};
inline constexpr TextKey TrafficPath{QLatin1String("Traffic Path")};
inline constexpr TextKey WorkDirectory{QLatin1String("Work Directory")};
inline constexpr TextKey OutputDirectory{QLatin1String("Output Directory")};
// The spelling the version-4 conversion has always written; the same key as OutputDirectory.
inline constexpr QLatin1String kOutputDirectoryAsConverted("OutPut Directory");
inline constexpr TextKey DCSInventoryFile{QLatin1String("DCS Inventory File")};
// 0-6 (see MusicSystem in station_config.h). The merge refuses a station without one (-1); the
// dialog shows the first system for a new station.
inline constexpr NumberKey MusicSystem{QLatin1String("Music System"), -1, 0};

// Program options, in "General" unless said otherwise. One default serves every reader.
inline constexpr QLatin1String kGeneral("General");
inline constexpr QLatin1String kUi("UI");

struct OptionFlag {
    QLatin1String section;
    QLatin1String name;
    bool defaultValue;
};

struct OptionNumber {
    QLatin1String section;
    QLatin1String name;
    int defaultValue;
};

// An option whose default depends on the caller (a size defaults to the designed size).
struct OptionKey {
    QLatin1String section;
    QLatin1String name;
};

// The merge's options; the command line can switch each on for one run.
inline constexpr OptionFlag TLSpecial{kGeneral, QLatin1String("TLSpecial"), false};
inline constexpr OptionFlag MLSpecial{kGeneral, QLatin1String("MLSpecial"), false};
inline constexpr OptionFlag Debug{kGeneral, QLatin1String("Debug"), false};
inline constexpr OptionFlag MoreInfo{kGeneral, QLatin1String("MoreInfo"), false};

// The version that last started and when ("Ver", "Update"), and whether the version-4 station
// settings have been converted.
inline constexpr OptionKey Ver{kGeneral, QLatin1String("Ver")};
inline constexpr OptionKey Update{kGeneral, QLatin1String("Update")};
inline constexpr OptionFlag TX4xCvt{kGeneral, QLatin1String("TX4xCvt"), false};

// What a batch or a watcher runs when a day's unattended merge fails (the first failure since
// the day's last success): a program and its arguments, split as QProcess::splitCommand does
// (double quotes group words), started without a shell. Empty or missing: no program is run.
inline constexpr OptionKey OnFailure{kGeneral, QLatin1String("OnFailure")};

// The merge date calendar: week start (0 Sunday, 1 Monday), day-name style (0-2), side panel.
inline constexpr OptionNumber SDoW{kGeneral, QLatin1String("SDoW"), 0};
inline constexpr OptionNumber DayNames{kGeneral, QLatin1String("DayNames"), 2};
inline constexpr OptionFlag CalPanel{kGeneral, QLatin1String("CalPanel"), false};

// The history of replaced output logs: how many days a kept version stays, and how large one
// station's history may grow in megabytes (the oldest versions go first).
inline constexpr OptionNumber HistoryDays{kGeneral, QLatin1String("HistoryDays"), 30};
inline constexpr OptionNumber HistoryMaxMB{kGeneral, QLatin1String("HistoryMaxMB"), 500};

// The main window's display settings, all in "UI"; "Reset Display to Defaults" erases the
// section and writes SaveSettings false. The client size is in pixels.
inline constexpr OptionFlag SaveSettings{kUi, QLatin1String("SaveSettings"), true};
inline constexpr OptionKey MainWidth{kUi, QLatin1String("MainWidth")};
inline constexpr OptionKey MainHeight{kUi, QLatin1String("MainHeight")};
inline constexpr OptionNumber MainState{kUi, QLatin1String("MainState"), 0};

}  // namespace tx::keys
