#include "station_entries.h"

#include <QFileInfo>
#include <array>

#include "settings/path_rules.h"

namespace tx {

namespace {

// The settings file returns no more than this of a value.
constexpr int kMaxSettingsText = 2047;

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

const QString kStations = QStringLiteral("Stations");

}  // namespace

const ConfigControlInfo& Info(ConfigControl control) {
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
    return table[static_cast<std::size_t>(control)];
}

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

QString StationSection(int number) {
    return QStringLiteral("Station ") + TwoDigits(number);
}

QString CallsKey(int number) {
    return QStringLiteral("Calls ") + TwoDigits(number);
}

QString StationChoiceCaption(const QString& calls, int number) {
    return calls.isEmpty() ? QStringLiteral("Station ") + TwoDigits(number) : calls;
}

StationEntries LoadStation(const TIniEditor& ini, int number) {
    const QString section = StationSection(number);
    // An edit shows no more than it can hold.
    auto text = [&](const QString& key, ConfigControl control) {
        const QString value = ini.ReadStr(section, key, QString());
        const int limit = Info(control).maxLength;
        return limit > 0 ? value.left(limit) : value;
    };
    StationEntries e;
    e.Calls = ini.ReadStr(kStations, CallsKey(number), QString())
                  .left(Info(ConfigControl::Calls).maxLength);
    e.UseTRLog = ini.ReadBool(section, QStringLiteral("UseTRLog"), false);
    e.ChkInv = ini.ReadBool(section, QStringLiteral("ChkInv"), false);
    e.MacroConvert = ini.ReadBool(section, QStringLiteral("MacroConvert"), false);
    e.KeepLogNotes = ini.ReadBool(section, QStringLiteral("KeepLogNotes"), false);
    e.SkipOpenAvails = ini.ReadBool(section, QStringLiteral("SkipOpenAvails"), true);
    e.KeepLogDesc = ini.ReadBool(section, QStringLiteral("KeepLogDesc"), false);
    e.SourceStn = text(QStringLiteral("Source Stn"), ConfigControl::SStnNo);
    e.TargetStn = text(QStringLiteral("Target Stn"), ConfigControl::TStnNo);
    e.MusicPath = text(QStringLiteral("Music Path"), ConfigControl::MPathEdit);
    e.TrafficPath = text(QStringLiteral("Traffic Path"), ConfigControl::TPathEdit);
    e.WorkDirectory = text(QStringLiteral("Work Directory"), ConfigControl::WPathEdit);
    e.OutputDirectory = text(QStringLiteral("Output Directory"), ConfigControl::OPathEdit);
    e.DCSInventoryFile = text(QStringLiteral("DCS Inventory File"), ConfigControl::DCSInvFile);
    const int system = ini.ReadInt(section, QStringLiteral("Music System"), 0);
    e.MusicSystem = (system >= 0 && system <= 6) ? system : -1;
    return e;
}

void StageStation(SettingsTransaction& t, int number, const StationEntries& e) {
    const QString section = StationSection(number);
    t.WriteStr(kStations, CallsKey(number), e.Calls);
    t.WriteBool(section, QStringLiteral("UseTRLog"), e.UseTRLog);
    t.WriteBool(section, QStringLiteral("ChkInv"), e.ChkInv);
    t.WriteBool(section, QStringLiteral("MacroConvert"), e.MacroConvert);
    t.WriteBool(section, QStringLiteral("KeepLogNotes"), e.KeepLogNotes);
    t.WriteBool(section, QStringLiteral("SkipOpenAvails"), e.SkipOpenAvails);
    t.WriteBool(section, QStringLiteral("KeepLogDesc"), e.KeepLogDesc);
    t.WriteStr(section, QStringLiteral("Source Stn"), e.SourceStn);
    t.WriteStr(section, QStringLiteral("Target Stn"), e.TargetStn);
    t.WriteStr(section, QStringLiteral("Music Path"), e.MusicPath);
    t.WriteStr(section, QStringLiteral("Traffic Path"), e.TrafficPath);
    t.WriteStr(section, QStringLiteral("Work Directory"), e.WorkDirectory);
    t.WriteStr(section, QStringLiteral("Output Directory"), e.OutputDirectory);
    t.WriteStr(section, QStringLiteral("DCS Inventory File"), e.DCSInventoryFile);
    t.WriteInt(section, QStringLiteral("Music System"), e.MusicSystem);
}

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
    if (e.ChkInv && e.DCSInventoryFile.isEmpty()) {
        return ValidationFailure{C::DCSInvFile, "You must enter an inventory file name."};
    }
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
