#pragma once
// What the station configuration dialog does, without widgets: the sixteen station choices,
// the shown station's values, the changed flag, the checks before saving, the questions about
// unsaved changes, the pickers, the version-4 conversion and the status line. The dialog
// forwards every user action here and shows the state back; tests drive this class directly.

#include <QString>
#include <array>
#include <functional>

#include "file_chooser.h"
#include "report/merge_display.h"
#include "settings/ini_editor.h"
#include "station_entries.h"

namespace tx {

class TTXConfigurationLogic {
  public:
    // ini is the program's settings file (its location already follows "/LAN").
    TTXConfigurationLogic(TIniEditor& ini, MergeDisplay& display, FileChooser& chooser,
                          HelpHandler help = {});

    // The view repaints from the state after every call; focus moves a control into focus.
    std::function<void()> onStateChanged;
    std::function<void(ConfigControl)> onFocus;

    // Showing the dialog: the station choices, the first station loaded.
    void Show();

    // --- state shown by the view
    int currentIndex() const { return currentIndex_; }
    int currentStation() const { return currentIndex_ + 1; }
    bool changed() const { return changed_; }
    bool saveEnabled() const { return changed_; }
    bool convertVisible() const { return convertVisible_; }
    const StationEntries& entries() const { return entries_; }
    const std::array<QString, keys::kStationCount>& stationChoices() const { return choices_; }
    QString statusText() const { return status_; }

    // --- user actions
    // An edit's text or a check box as the user changed it; both count as a change.
    void SetText(ConfigControl edit, const QString& text);
    void SetChecked(ConfigControl checkBox, bool checked);
    void SetMusicSystem(int item);
    // Clicking a station. False when the dialog stays on the shown station (its changes could
    // not be saved).
    bool SelectStation(int index);
    // The Save button. True when the station was saved.
    bool Save();
    // Close button or close box. True when the dialog may close.
    bool RequestClose();
    // Picker buttons 1-4 (music, traffic, work, output) and 5 (inventory file).
    void Pick(ConfigControl pickerButton);
    // The Convert button.
    void Convert();
    void FocusEntered(ConfigControl control);
    // F1 on a control, or the Help button.
    void Help(ConfigControl control);

    // The checks in order: false after showing the first failure's warning and moving the
    // focus to its control.
    bool ValidateStation();

  private:
    void FillStationChoices();
    void LoadShownStation();
    bool SaveStation(int number);
    void UpdateStationChoice();
    void MarkChanged();
    bool AskToSaveChanges();
    void Refresh();
    void Focus(ConfigControl control);

    TIniEditor& ini_;
    MergeDisplay& display_;
    FileChooser& chooser_;
    HelpHandler help_;

    int currentIndex_ = 0;
    bool changed_ = false;
    bool convertVisible_ = false;
    StationEntries entries_;
    std::array<QString, keys::kStationCount> choices_;
    QString status_;
};

}  // namespace tx
