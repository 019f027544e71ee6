#pragma once
// The manual merge from the window: the operator's settings from TManualMergeForm, then the
// inventory, traffic log and music log chosen in file dialogs, then the engine's manual merge
// (RunManualMerge), which loads them, ticks the check list and writes the log and Error00.txt.

#include <QDate>
#include <QString>
#include <optional>
#include <string>

#include "file_chooser.h"
#include "merge/run_state.h"
#include "run/merge_driver.h"

class QWidget;

namespace tx {

struct ManualMergeSettings {
    bool UseTRLog = true;
    bool ChkInv = true;
    bool MacroConvert = false;
    bool KeepLogNotes = false;
    bool SkipOpenAvails = true;
    bool KeepLogDesc = false;
    QString TargetStn = QStringLiteral("1");
    int MusicSystem = Selector;
    QString OutputPath;  // as typed
    QDate MergeDate;
};

// The merge's checks (CheckManualMergeChoices) on the dialog's settings, so a typo is caught
// before any file is chosen. The problem's field is the control that gets the focus.
std::optional<ManualMergeProblem> ValidateManualMergeSettings(const ManualMergeSettings& s);

// The file choices, as the file dialogs show them.
inline const QString kInventoryChoiceTitle = QStringLiteral("Select DCS Inventory File");
inline const QString kInventoryChoiceFilter =
    QStringLiteral("DCS Inventory Files (CMINV??.DAT cminv??.dat);;All Files (*)");
inline const QString kTrafficChoiceTitle = QStringLiteral("Select Source Traffic Log");
inline const QString kTrafficChoiceFilter =
    QStringLiteral("DCS Generic Log Files (*.LOG *.log);;All Files (*)");
inline const QString kMusicChoiceTitle = QStringLiteral("Select Source Music Log");
inline const QString kMusicChoiceFilter =
    QStringLiteral("Music Log Files (*.ASC *.LOG *.asc *.log);;All Files (*)");

// Everything after the dialog: the file choices (any cancelled: "Manual merge canceled." and
// stop) and the merge. The display must be the state's.
MergeOutcome RunManualTandemix(RunState& state, FileChooser& chooser,
                               const ManualMergeSettings& settings);

// The settings dialog alone: the operator's settings, or nothing when cancelled. help as for
// TManualMergeForm. `last`, when given, is the run's last manual merge, whose folder, target
// and date the dialog starts from; the calendar's week starts on `firstDay`.
std::optional<ManualMergeSettings> AskManualMergeSettings(
    MergeDisplay& display, FileChooser& chooser, QWidget* parent, HelpHandler help = {},
    const std::optional<ManualMergeSettings>& last = std::nullopt,
    Qt::DayOfWeek firstDay = Qt::Sunday);

}  // namespace tx
