#pragma once
// The manual merge from the window: the operator's settings from TManualMergeForm, then the
// inventory, traffic log and music log chosen in file dialogs, then the engine's manual merge
// (RunManualMerge), which loads them, ticks the check list and writes the log and Error00.txt.

#include <QDate>
#include <QString>
#include <optional>
#include <string>

#include "file_chooser.h"
#include "merge_driver.h"
#include "run_state.h"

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

// Which control a failed check puts the focus on.
enum class ManualMergeField { OutputPath, TargetStn };

struct ManualMergeFailure {
    ManualMergeField focus;
    std::string message;  // shown as an error
};

// The dialog's checks: the output directory must exist, a target station must be given.
std::optional<ManualMergeFailure> ValidateManualMergeSettings(const ManualMergeSettings& s);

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
MergeResult RunManualTandemix(RunState& state, FileChooser& chooser,
                              const ManualMergeSettings& settings);

// The settings dialog alone: the operator's settings, or nothing when cancelled. help as for
// TManualMergeForm. `last`, when given, is the run's last manual merge, whose folder, target
// and date the dialog starts from; the calendar's week starts on `firstDay`.
std::optional<ManualMergeSettings> AskManualMergeSettings(
    MergeDisplay& display, FileChooser& chooser, QWidget* parent, HelpHandler help = {},
    const std::optional<ManualMergeSettings>& last = std::nullopt,
    Qt::DayOfWeek firstDay = Qt::Sunday);

// The whole manual merge as the main window runs it: the settings dialog, then the above.
// False when the dialog was cancelled or the merge did not write its log. help as for
// TManualMergeForm.
bool ManualTandemix(RunState& state, MergeDisplay& display, FileChooser& chooser, QWidget* parent,
                    HelpHandler help = {});

}  // namespace tx
