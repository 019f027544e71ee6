/*
 * Keeps the preference values an editor has set, and reads the stored run options. OpenPreferences
 * replaces the caller's options with those that ReadStoredRunOptions builds, by applying
 * ReadRunOptions to a default RunOptions.
 */
#include "user_prefs.h"

namespace tx {

void UserPrefsEditor::load(const TIniEditor& /*ini*/) {}

void UserPrefsEditor::setValue(Option option, bool on) {
    // Each call marks the editor changed, even when the value equals the one already held.
    values_[option] = on;
    changed_ = true;
}

bool UserPrefsEditor::save(TIniEditor& /*ini*/, QString* /*error*/) const {
    return false;
}

bool UserPrefsEditor::finish(bool /*saveClicked*/, TIniEditor& /*ini*/,
                             MergeDisplay& /*display*/) const {
    return false;
}

TfrmTXUserPrefs::TfrmTXUserPrefs(UserPrefsEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {}

void TfrmTXUserPrefs::refresh() {}

void OpenPreferences(TIniEditor& ini, MergeDisplay& /*display*/, RunOptions& options,
                     QWidget* /*parent*/) {
    options = ReadStoredRunOptions(ini);
}

RunOptions ReadStoredRunOptions(const TIniEditor& ini) {
    RunOptions options;
    ReadRunOptions(ini, options);
    return options;
}

}  // namespace tx
