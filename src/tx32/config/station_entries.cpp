/*
 * Keeps the table of every dialog control's name, caption, hint, length limit and help topic, maps
 * controls onto the fields of StationEntries, and moves one station's values between the settings
 * file and that struct. LoadStation reads the call letters from the shared stations section and
 * every other value from the station's own section, clipping text to each control's maxLength.
 * StageStation writes the same keys into a SettingsTransaction. ValidateStationEntries runs its
 * checks in a fixed order and returns only the first failure, together with the control that
 * should take focus.
 */
#include "station_entries.h"

#include <QFileInfo>
#include <array>

#include "settings/path_rules.h"

namespace tx {

namespace {

// The settings file returns no more than this of a value.
constexpr int kMaxSettingsText = 2047;

// Pads to two digits with zeros: 3 gives "03" and 12 gives "12". A number of three or more digits
// keeps all of its digits, because the field width only pads and never cuts.
QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The table is indexed by the enum's underlying value, so its rows must stay in exactly the order
// of the ConfigControl declaration. A new control needs a row at the same position. The static
// table is built once, on the first call.
const ConfigControlInfo& Info(ConfigControl control) {
    // maxLength is 15 for the call letters, 1 for each station number, kMaxDirectoryText for the
    // four directories and kMaxSettingsText for the inventory file; every other control has 0. A
    // helpContext of 0 means the control has no F1 topic.
    static const std::array<ConfigControlInfo, kConfigControlCount> table = {{
        {"StnRadioGroup", QStringLiteral("Station to Configure"),
         QStringLiteral("Select station to configure"), 0, 8},
        {"Calls", QStringLiteral("Station Calls:"),
         QStringLiteral("Call Letters for this configuration"), 15, 15},
        {"TRChk", QStringLiteral("Use Traffic Log Files"),
         QStringLiteral("Will the merge process include a traffic log?"), 0, 16},
        {"InvChk", QStringLiteral("Check DCS/Maestro Inventory"),
         QStringLiteral("Check all carts to see if they are in the DCS inventory"), 0, 20},
        {"MacroChk", QStringLiteral("Convert DCS macro characters in ALL hours"),
         QStringLiteral("Select to convert all DCS macro characters in live and automated hours"),
         0, 21},
        {"LNoteChk", QStringLiteral("Retain ALL Log Notes in Output Log"),
         QStringLiteral("Select to pass all log notes to finished log"), 0, 22},
        {"SkipOpenAvailChk", QStringLiteral("Skip Open Traffic Avails"),
         QStringLiteral("Open traffic log avails not exported if checked"), 0, 23},
        {"KeepLogDescChk", QStringLiteral("Keep log descriptions from source logs"),
         QStringLiteral("If checked, inventory validation does not insert inventory description"),
         0, 0},
        {"SStnNo", QStringLiteral("Source DCS Station Number"),
         QStringLiteral("Station number of SOURCE log"), 1, 24},
        {"TStnNo", QStringLiteral("Target DCS Station Number"),
         QStringLiteral("Station number of MERGED log"), 1, 25},
        {"MPathEdit", QStringLiteral("Music Path:"), QStringLiteral("Path of source music log"),
         kMaxDirectoryText, 4},
        {"TPathEdit", QStringLiteral("Traffic Path:"), QStringLiteral("Path of source traffic log"),
         kMaxDirectoryText, 26},
        {"WPathEdit", QStringLiteral("Work Directory:"),
         QStringLiteral("Working directory used by Tandemix"), kMaxDirectoryText, 27},
        {"OPathEdit", QStringLiteral("Output Directory"),
         QStringLiteral("Directory location to save MERGED log"), kMaxDirectoryText, 28},
        {"DCSInvFile", QStringLiteral("DCS Inventory:"),
         QStringLiteral("DCS inventory file to be used for validation"), kMaxSettingsText, 29},
        {"MusicSystem", QStringLiteral("Music Scheduling System for this Station"),
         QStringLiteral("Select Music Scheduling System for this station"), 0, 30},
        {"SaveBtn", QStringLiteral("&Save"),
         QStringLiteral("Save the current station's configuration"), 0, 0},
        {"HelpBtn", QStringLiteral("&Help"), QStringLiteral("Configuration help"), 0, 0},
        {"CloseBtn", QStringLiteral("&Close"), QStringLiteral("Close the configuration dialog"), 0,
         0},
        {"CvrtPicBtn", QStringLiteral("Conver&t"),
         QStringLiteral("Convert old Tandemix v4 station settings"), 0, 0},
        {"RepSpeedBtn1", QString(), QStringLiteral("Select Directory for Music Log"), 0, 0},
        {"RepSpeedBtn2", QString(), QStringLiteral("Select Directory for Traffic Log"), 0, 0},
        {"RepSpeedBtn3", QString(), QStringLiteral("Select Work Directory"), 0, 0},
        {"RepSpeedBtn4", QString(), QStringLiteral("Select Directory for Merged Log"), 0, 0},
        {"RepSpeedBtn5", QString(), QStringLiteral("Select DCS Inventory File"), 0, 0},
    }};
    // The control must be one of the declared enumerators; the cast value is used directly as the
    // array index.
    return table[static_cast<std::size_t>(control)];
}

// Only the eight text edits map to a field. The radio groups, the check boxes and the buttons
// return null, so callers must test the pointer. MusicSystem is an int and is not reachable
// through this method.
QString* StationEntries::text(ConfigControl control) {
    switch (control) {
        case ConfigControl::Calls:
            return &Calls;
        case ConfigControl::SStnNo:
            return &SourceStn;
        case ConfigControl::TStnNo:
            return &TargetStn;
        case ConfigControl::MPathEdit:
            return &MusicPath;
        case ConfigControl::TPathEdit:
            return &TrafficPath;
        case ConfigControl::WPathEdit:
            return &WorkDirectory;
        case ConfigControl::OPathEdit:
            return &OutputDirectory;
        case ConfigControl::DCSInvFile:
            return &DCSInventoryFile;
        default:
            return nullptr;
    }
}

// Covers the six check boxes, KeepLogDescChk included; every other control returns null.
bool* StationEntries::check(ConfigControl control) {
    switch (control) {
        case ConfigControl::TRChk:
            return &UseTRLog;
        case ConfigControl::InvChk:
            return &ChkInv;
        case ConfigControl::MacroChk:
            return &MacroConvert;
        case ConfigControl::LNoteChk:
            return &KeepLogNotes;
        case ConfigControl::SkipOpenAvailChk:
            return &SkipOpenAvails;
        case ConfigControl::KeepLogDescChk:
            return &KeepLogDesc;
        default:
            return nullptr;
    }
}

// An empty calls string with number 3 gives "Station 03"; calls "ABCD" gives "ABCD" whatever the
// number is.
QString StationChoiceCaption(const QString& calls, int number) {
    return calls.isEmpty() ? QStringLiteral("Station ") + TwoDigits(number) : calls;
}

StationEntries LoadStation(const TIniEditor& ini, int number) {
    const QString section = keys::StationSection(number);
    // A missing key takes the schema's dialogDefault, so the struct's own member defaults, such as
    // SkipOpenAvails = true, never survive a load.
    const auto flag = [&](const keys::FlagKey& key) {
        return ini.ReadBool(section, key.name, key.dialogDefault);
    };
    // An edit shows no more than it can hold.
    const auto text = [&](const keys::TextKey& key, ConfigControl control) {
        // A missing key reads as an empty string, which validation later reports as a required
        // entry.
        const QString value = ini.ReadStr(section, key.name, QString());
        const int limit = Info(control).maxLength;
        // With the source station's limit of 1, a stored "12" loads as "1". A limit of 0 would
        // keep the whole value.
        return limit > 0 ? value.left(limit) : value;
    };
    StationEntries e;
    // The call letters live in the shared stations section under a per-number key, not in the
    // station's own section, and are clipped to 15 characters.
    e.Calls = ini.ReadStr(keys::kStations, keys::CallsKey(number), QString())
                  .left(Info(ConfigControl::Calls).maxLength);
    e.UseTRLog = flag(keys::UseTRLog);
    e.ChkInv = flag(keys::ChkInv);
    e.MacroConvert = flag(keys::MacroConvert);
    e.KeepLogNotes = flag(keys::KeepLogNotes);
    e.SkipOpenAvails = flag(keys::SkipOpenAvails);
    e.KeepLogDesc = flag(keys::KeepLogDesc);
    e.SourceStn = text(keys::SourceStn, ConfigControl::SStnNo);
    e.TargetStn = text(keys::TargetStn, ConfigControl::TStnNo);
    e.MusicPath = text(keys::MusicPath, ConfigControl::MPathEdit);
    e.TrafficPath = text(keys::TrafficPath, ConfigControl::TPathEdit);
    e.WorkDirectory = text(keys::WorkDirectory, ConfigControl::WPathEdit);
    e.OutputDirectory = text(keys::OutputDirectory, ConfigControl::OPathEdit);
    e.DCSInventoryFile = text(keys::DCSInventoryFile, ConfigControl::DCSInvFile);
    const int system =
        ini.ReadInt(section, keys::MusicSystem.name, keys::MusicSystem.dialogDefault);
    // Only 0 to 6 are kept; a stored 9 becomes -1. ValidateStationEntries then refuses to pass the
    // entries until an item is picked.
    e.MusicSystem = (system >= 0 && system <= 6) ? system : -1;
    return e;
}

// This mirrors LoadStation key for key: the call letters go to the shared stations section and
// everything else to the station's section. Values are written as given, with no clipping and no
// range check on MusicSystem.
void StageStation(SettingsTransaction& t, int number, const StationEntries& e) {
    const QString section = keys::StationSection(number);
    t.WriteStr(keys::kStations, keys::CallsKey(number), e.Calls);
    t.WriteBool(section, keys::UseTRLog.name, e.UseTRLog);
    t.WriteBool(section, keys::ChkInv.name, e.ChkInv);
    t.WriteBool(section, keys::MacroConvert.name, e.MacroConvert);
    t.WriteBool(section, keys::KeepLogNotes.name, e.KeepLogNotes);
    t.WriteBool(section, keys::SkipOpenAvails.name, e.SkipOpenAvails);
    t.WriteBool(section, keys::KeepLogDesc.name, e.KeepLogDesc);
    t.WriteStr(section, keys::SourceStn.name, e.SourceStn);
    t.WriteStr(section, keys::TargetStn.name, e.TargetStn);
    t.WriteStr(section, keys::MusicPath.name, e.MusicPath);
    t.WriteStr(section, keys::TrafficPath.name, e.TrafficPath);
    t.WriteStr(section, keys::WorkDirectory.name, e.WorkDirectory);
    t.WriteStr(section, keys::OutputDirectory.name, e.OutputDirectory);
    t.WriteStr(section, keys::DCSInventoryFile.name, e.DCSInventoryFile);
    t.WriteInt(section, keys::MusicSystem.name, e.MusicSystem);
}

// The order matters because the first failure wins. Each path is tested for emptiness before its
// existence check, so an empty field gets the "must enter" message rather than "invalid".
// TargetStn and the flags other than UseTRLog and ChkInv are never checked.
std::optional<ValidationFailure> ValidateStationEntries(const StationEntries& e) {
    using C = ConfigControl;
    if (e.Calls.isEmpty()) {
        return ValidationFailure{C::Calls, "You must enter Station Calls."};
    }
    if (e.SourceStn.isEmpty()) {
        return ValidationFailure{C::SStnNo, "You must enter a source station."};
    }
    if (e.MusicPath.isEmpty()) {
        return ValidationFailure{C::MPathEdit, "You must enter a music log path."};
    }
    if (!DirectoryPartExists(e.MusicPath)) {
        return ValidationFailure{C::MPathEdit, "Music log path is invalid."};
    }
    // The traffic path is required only when the traffic log is used; otherwise its contents, even
    // stale ones, are ignored.
    if (e.UseTRLog && e.TrafficPath.isEmpty()) {
        return ValidationFailure{C::TPathEdit, "You must enter a traffic log path."};
    }
    if (e.UseTRLog && !DirectoryPartExists(e.TrafficPath)) {
        return ValidationFailure{C::TPathEdit, "Traffic log path is invalid."};
    }
    if (e.WorkDirectory.isEmpty()) {
        return ValidationFailure{
            C::WPathEdit,
            "You must enter a work path.\r\nThis is where error files, etc., are stored"};
    }
    if (!DirectoryPartExists(e.WorkDirectory)) {
        return ValidationFailure{C::WPathEdit, "Work path is invalid."};
    }
    if (e.OutputDirectory.isEmpty()) {
        return ValidationFailure{
            C::OPathEdit,
            "You must enter a output log path.\r\nThis is where the finished (merged) log is "
            "stored."};
    }
    if (!DirectoryPartExists(e.OutputDirectory)) {
        return ValidationFailure{C::OPathEdit, "Output log path invalid."};
    }
    // The inventory file is required only when the inventory check is on.
    if (e.ChkInv && e.DCSInventoryFile.isEmpty()) {
        return ValidationFailure{C::DCSInvFile, "You must enter an inventory file name."};
    }
    // isFile is false both for a missing path and for a directory, so either case fails here.
    if (e.ChkInv && !QFileInfo(e.DCSInventoryFile).isFile()) {
        return ValidationFailure{C::DCSInvFile, "The inventory file does not exist."};
    }
    // A merge cannot run without a music system, so a station is never saved without one.
    if (e.MusicSystem < 0 || e.MusicSystem > 6) {
        return ValidationFailure{C::MusicSystem, "You must select a music scheduling system."};
    }
    return std::nullopt;
}

}  // namespace tx
