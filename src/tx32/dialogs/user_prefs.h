#pragma once
// The user preferences: which run options are stored in the settings file, and the dialog in
// which the user edits them. UserPrefsEditor holds the values and the changed flag and does the
// reading and writing; TfrmTXUserPrefs is a thin view over it.

#include <QDialog>

#include "merge/run_state.h"
#include "report/merge_display.h"

class QCheckBox;
class QPushButton;

namespace tx {

class UserPrefsEditor {
  public:
    enum Option { SaveSettings = 0, Debug, TLSpecial, MLSpecial, MoreInfo, OptionCount };

    // Reads "SaveSettings" in "UI" (default true) and the four options of "General" (default
    // false). Loading does not count as a change.
    void load(const TIniEditor& ini);

    bool value(Option option) const { return values_[option]; }
    // Any click counts as a change, even one that puts a box back as it was.
    void setValue(Option option, bool on);
    bool changed() const { return changed_; }

    // Writes all five options in one atomic save; false (the file unchanged) when the settings
    // file could not be changed, with the reason in error.
    bool save(TIniEditor& ini, QString* error) const;

    // What happens when the dialog closes: on "&Save" the options are written; otherwise, when
    // something changed, the user is asked whether to save. A failed write is told once.
    // Returns true when the options were written.
    bool finish(bool saveClicked, TIniEditor& ini, MergeDisplay& display) const;

  private:
    bool values_[OptionCount] = {true, false, false, false, false};
    bool changed_ = false;
};

class TfrmTXUserPrefs : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmTXUserPrefs(UserPrefsEditor& editor, QWidget* parent = nullptr);

  private:
    void refresh();

    UserPrefsEditor& editor_;
    QCheckBox* boxes_[UserPrefsEditor::OptionCount] = {};
    QPushButton* saveButton_ = nullptr;
};

// Shows the preferences dialog, writes what the user saved, then reads options afresh from the
// settings file: from here on the command-line switches no longer count.
void OpenPreferences(TIniEditor& ini, MergeDisplay& display, RunOptions& options, QWidget* parent);

// Options exactly as the settings file holds them (switches ignored).
RunOptions ReadStoredRunOptions(const TIniEditor& ini);

}  // namespace tx
