#pragma once
// One station's values as the configuration dialog shows and edits them, how they are read
// from and written to the settings file, and the checks they must pass before they are saved.

#include <QString>
#include <optional>
#include <string>

#include "settings/ini_editor.h"
#include "settings/settings_schema.h"
#include "settings/settings_transaction.h"

namespace tx {

// The dialog's controls, by name. The view maps each to its widget (objectName = the name).
enum class ConfigControl {
    StnRadioGroup,
    Calls,
    TRChk,
    InvChk,
    MacroChk,
    LNoteChk,
    SkipOpenAvailChk,
    KeepLogDescChk,
    SStnNo,
    TStnNo,
    MPathEdit,
    TPathEdit,
    WPathEdit,
    OPathEdit,
    DCSInvFile,
    MusicSystem,
    SaveBtn,
    HelpBtn,
    CloseBtn,
    CvrtPicBtn,
    RepSpeedBtn1,
    RepSpeedBtn2,
    RepSpeedBtn3,
    RepSpeedBtn4,
    RepSpeedBtn5,
};
inline constexpr int kConfigControlCount = static_cast<int>(ConfigControl::RepSpeedBtn5) + 1;

struct ConfigControlInfo {
    const char* name;  // objectName of the widget
    QString caption;   // caption, or the label beside an edit
    QString hint;      // status line and tooltip text
    int maxLength;     // edits only; 0 for no limit of its own
    int helpContext;   // F1 topic; 0 for none
};
const ConfigControlInfo& Info(ConfigControl control);

// Directory edits take at most this many characters: the settings file holds no longer value.
inline constexpr int kMaxDirectoryText = 2047;

struct StationEntries {
    QString Calls;
    bool UseTRLog = false;
    bool ChkInv = false;
    bool MacroConvert = false;
    bool KeepLogNotes = false;
    bool SkipOpenAvails = true;
    bool KeepLogDesc = false;
    QString SourceStn;
    QString TargetStn;
    QString MusicPath;
    QString TrafficPath;
    QString WorkDirectory;
    QString OutputDirectory;
    QString DCSInventoryFile;
    int MusicSystem = 0;  // item of the radio group, -1 when none is selected

    bool operator==(const StationEntries&) const = default;

    // The field an edit or a check box shows; null for other controls.
    QString* text(ConfigControl control);
    bool* check(ConfigControl control);
    const QString* text(ConfigControl control) const {
        return const_cast<StationEntries*>(this)->text(control);
    }
    const bool* check(ConfigControl control) const {
        return const_cast<StationEntries*>(this)->check(control);
    }
};

// The radio item of a station: its call letters, or "Station " and the two-digit number.
QString StationChoiceCaption(const QString& calls, int number);

// Station number's stored values. A stored music system outside 0-6 selects no item.
StationEntries LoadStation(const TIniEditor& ini, int number);

// Stages station number's values, every key in the dialog's order.
void StageStation(SettingsTransaction& transaction, int number, const StationEntries& entries);

struct ValidationFailure {
    ConfigControl focus;
    std::string message;
};

// The checks in order; the first that fails, or nothing when the entries can be saved.
std::optional<ValidationFailure> ValidateStationEntries(const StationEntries& entries);

}  // namespace tx
