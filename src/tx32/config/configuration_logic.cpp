/*
 * Holds the station dialog's state: the shown station's index, its entries, every station's
 * caption, whether the entries have unsaved changes, and the status hint. Edits arrive through
 * SetText, SetChecked and SetMusicSystem, which mark the entries changed. Switching stations,
 * closing and refilling the choices ask first whether to save. Saving checks the entries, stages
 * all of the station's keys in one settings transaction and commits them. It never touches
 * widgets: a state change ends in Refresh, which calls onStateChanged, and Focus calls onFocus.
 */
#include "configuration_logic.h"

#include <QFileInfo>

#include "records/ansi_text.h"
#include "report/error_report.h"
#include "settings/path_rules.h"
#include "settings/settings_transaction.h"
#include "v4_conversion.h"

namespace tx {

namespace {

// The same question is asked when switching stations, refilling the choices and closing.
constexpr std::string_view kChangedQuestion = "Station configuration has changed.\r\nSave Changes?";
// The status text is this indent followed by the focused control's hint.
constexpr std::string_view kHintIndent = "     ";

const QString kInventoryTitle = QStringLiteral("Select DCS Inventory File");
// File names copied from Windows often differ in letter case, so both spellings are offered.
const QString kInventoryFilter =
    QStringLiteral("DCS Inventory (CMINV*.DAT cminv*.dat);;All Files (*)");

}  // namespace

TTXConfigurationLogic::TTXConfigurationLogic(TIniEditor& ini, MergeDisplay& display,
                                             FileChooser& chooser, HelpHandler help)
    : ini_(ini), display_(display), chooser_(chooser), help_(std::move(help)) {
    // The Convert button is offered only when V4SettingsWaiting finds older settings in the file.
    convertVisible_ = V4SettingsWaiting(ini_);
}

// Fills the choices first, which loads the shown station, then focuses the call letters and shows
// their hint.
void TTXConfigurationLogic::Show() {
    FillStationChoices();
    Focus(ConfigControl::Calls);
}

// Each caption is built from the call letters stored under its station number (index + 1).
void TTXConfigurationLogic::FillStationChoices() {
    for (int i = 0; i < keys::kStationCount; ++i) {
        const int number = i + 1;
        choices_[static_cast<std::size_t>(i)] = StationChoiceCaption(
            ini_.ReadStr(keys::kStations, keys::CallsKey(number), QString()), number);
    }
    // Filling the choices leaves none selected, so selecting the shown station again is a
    // station selection like a click, unsaved-changes question included.
    const int index = currentIndex_;
    // If the user chose to save and the save failed, the shown entries stay unchanged; only the
    // view is refreshed with the new captions.
    if (changed_ && !AskToSaveChanges()) {
        Refresh();
        return;
    }
    // Reloading from the file drops the changes if the user answered No.
    currentIndex_ = index;
    LoadShownStation();
}

// Returns true when the index is already shown (without asking), and false for an index out of
// range or a refused switch. After a refusal, Refresh puts the radio check back on the station
// still shown, since the click had moved it.
bool TTXConfigurationLogic::SelectStation(int index) {
    if (index < 0 || index >= keys::kStationCount || index == currentIndex_) {
        return index == currentIndex_;
    }
    if (changed_ && !AskToSaveChanges()) {
        Refresh();
        return false;
    }
    currentIndex_ = index;
    LoadShownStation();
    return true;
}

// Asks about the shown station's changes. Yes saves them, but only when they pass the checks
// and reach the file; false then keeps the dialog on the shown station. No drops them.
bool TTXConfigurationLogic::AskToSaveChanges() {
    const MessageAnswer answer = ShowMessageBox(display_, kChangedQuestion,
                                                MessageKind::Confirmation, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) {
        return true;
    }
    if (!ValidateStation()) {
        return false;
    }
    return SaveStation(currentStation());
}

void TTXConfigurationLogic::LoadShownStation() {
    entries_ = LoadStation(ini_, currentStation());
    // Loading is never a change, whatever the controls report while they are filled.
    changed_ = false;
    Refresh();
}

// Refreshes only when the flag turns on; later edits need no refresh, because the controls already
// show what was typed.
void TTXConfigurationLogic::MarkChanged() {
    if (!changed_) {
        changed_ = true;
        Refresh();
    }
}

void TTXConfigurationLogic::SetText(ConfigControl edit, const QString& text) {
    QString* field = entries_.text(edit);
    if (field == nullptr) {
        return;
    }
    // For example, with a limit of 4, pasting "ABCDE" stores "ABCD". Text equal to the stored
    // value leaves the changed flag as it is.
    const int limit = Info(edit).maxLength;
    const QString value = limit > 0 ? text.left(limit) : text;
    if (*field == value) {
        return;
    }
    *field = value;
    MarkChanged();
}

void TTXConfigurationLogic::SetChecked(ConfigControl checkBox, bool checked) {
    bool* field = entries_.check(checkBox);
    if (field == nullptr || *field == checked) {
        return;
    }
    *field = checked;
    MarkChanged();
}

void TTXConfigurationLogic::SetMusicSystem(int item) {
    // Only -1 (no system) to 6 are accepted; -1 leaves every music item unchecked in the view.
    if (item < -1 || item > 6 || entries_.MusicSystem == item) {
        return;
    }
    entries_.MusicSystem = item;
    MarkChanged();
}

bool TTXConfigurationLogic::ValidateStation() {
    const auto failure = ValidateStationEntries(entries_);
    if (!failure) {
        return true;
    }
    // On failure the warning is shown, then focus and the status hint move to the control named by
    // the failure.
    ShowMessageBox(display_, failure->message, MessageKind::Warning);
    Focus(failure->focus);
    return false;
}

// Writes the shown values as station number, all keys or none. A settings file that cannot be
// written is reported here, once.
bool TTXConfigurationLogic::SaveStation(int number) {
    SettingsTransaction transaction(ini_);
    // All of the station's keys are staged and committed together. On failure the transaction's
    // error is appended to the message, and the entries stay marked as changed.
    StageStation(transaction, number, entries_);
    if (!transaction.Commit()) {
        ShowMessageBox(
            display_,
            "The station configuration could not be saved.\r\n" + toAnsi(transaction.error()),
            MessageKind::Error);
        return false;
    }
    changed_ = false;
    // After a save, only the saved station's caption is rebuilt from the new call letters.
    UpdateStationChoice();
    return true;
}

void TTXConfigurationLogic::UpdateStationChoice() {
    choices_[static_cast<std::size_t>(currentIndex_)] =
        StationChoiceCaption(entries_.Calls, currentStation());
    Refresh();
}

bool TTXConfigurationLogic::Save() {
    if (!ValidateStation()) {
        return false;
    }
    return SaveStation(currentStation());
}

// No closes without saving. Yes closes only if the entries pass the checks and reach the file.
bool TTXConfigurationLogic::RequestClose() {
    if (!changed_) {
        return true;
    }
    const MessageAnswer answer = ShowMessageBox(display_, kChangedQuestion,
                                                MessageKind::Confirmation, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) {
        return true;
    }
    return Save();
}

// Each folder button fills its paired path field. The inventory button opens a file choice
// starting at the current value and returns early. A cancelled choice changes nothing.
void TTXConfigurationLogic::Pick(ConfigControl pickerButton) {
    ConfigControl edit;
    switch (pickerButton) {
        case ConfigControl::RepSpeedBtn1:
            edit = ConfigControl::MPathEdit;
            break;
        case ConfigControl::RepSpeedBtn2:
            edit = ConfigControl::TPathEdit;
            break;
        case ConfigControl::RepSpeedBtn3:
            edit = ConfigControl::WPathEdit;
            break;
        case ConfigControl::RepSpeedBtn4:
            edit = ConfigControl::OPathEdit;
            break;
        case ConfigControl::RepSpeedBtn5: {
            const auto file = chooser_.openFile(kInventoryTitle, kInventoryFilter,
                                                *entries_.text(ConfigControl::DCSInvFile));
            if (file) {
                SetText(ConfigControl::DCSInvFile, *file);
            }
            return;
        }
        default:
            return;
    }
    const QString current = *entries_.text(edit);
    // The folder choice starts at the current path if it is a folder, otherwise at the folder part
    // of that path.
    const QString start = QFileInfo(current).isDir() ? current : DirectoryPartOf(current);
    const auto dir = chooser_.chooseDirectory(Info(pickerButton).hint, start);
    if (dir) {
        // A chosen directory ends in the separator, so the checks look at it, not its parent.
        SetText(edit, WithTrailingSeparator(*dir));
    }
}

// After a conversion the choices are refilled, which may ask about unsaved changes and reloads the
// shown station; the Convert button is then hidden.
void TTXConfigurationLogic::Convert() {
    QString error;
    switch (ConvertV4Settings(ini_, error)) {
        case V4Conversion::Converted:
            ShowMessageBox(display_,
                           "Your version 4x Tandemix station settings have been converted.",
                           MessageKind::Information);
            FillStationChoices();
            convertVisible_ = false;
            Refresh();
            break;
        case V4Conversion::NothingToConvert:
            ShowMessageBox(display_, "Your version 4x Tandemix station could not be converted.",
                           MessageKind::Warning);
            break;
        case V4Conversion::WriteFailed:
            ShowMessageBox(
                display_,
                "Your version 4x Tandemix station could not be converted.\r\n" + toAnsi(error),
                MessageKind::Warning);
            break;
    }
}

void TTXConfigurationLogic::FocusEntered(ConfigControl control) {
    status_ = QString::fromLatin1(kHintIndent.data(), static_cast<qsizetype>(kHintIndent.size())) +
              Info(control).hint;
    Refresh();
}

void TTXConfigurationLogic::Help(ConfigControl control) {
    // The dialog's own Help button uses topic 8; other controls use their table entry. A context
    // of 0 or less opens no help.
    const int context = control == ConfigControl::HelpBtn ? 8 : Info(control).helpContext;
    if (context > 0 && help_) {
        help_(context);
    }
}

// Does nothing until the view sets onStateChanged, and again after the dialog's destructor clears
// it.
void TTXConfigurationLogic::Refresh() {
    if (onStateChanged) {
        onStateChanged();
    }
}

// Sets the status hint before asking the view to move focus, so the hint is right even when no
// view is attached.
void TTXConfigurationLogic::Focus(ConfigControl control) {
    FocusEntered(control);
    if (onFocus) {
        onFocus(control);
    }
}

}  // namespace tx
