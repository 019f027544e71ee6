#include "manual_merge.h"

#include <QFileInfo>

#include "ansi_text.h"
#include "display_path.h"
#include "error_report.h"
#include "manual_merge_form.h"
#include "path_rules.h"

namespace tx {

std::optional<ManualMergeFailure> ValidateManualMergeSettings(const ManualMergeSettings& s) {
    // The directory the log goes to must exist as typed (a final separator is added), as the
    // merge itself requires; so a typo is caught here, before any file is chosen.
    const QString directory = WithTrailingSeparator(s.OutputPath);
    if (directory.isEmpty() || !QFileInfo(directory).isDir()) {
        return ManualMergeFailure{ManualMergeField::OutputPath,
                                  "The merged log output path " +
                                      toAnsi(DisplayPath(s.OutputPath)) +
                                      " does not exist!\n\rCorrect the path before continuing."};
    }
    if (s.TargetStn.isEmpty()) {
        return ManualMergeFailure{ManualMergeField::TargetStn, "You must enter a target station."};
    }
    return std::nullopt;
}

MergeResult RunManualTandemix(RunState& state, FileChooser& chooser,
                              const ManualMergeSettings& settings) {
    MergeDisplay& display = state.display();
    ManualMergeChoices choices;
    choices.mergeDate = settings.MergeDate;
    choices.musicSystem = settings.MusicSystem;
    choices.outputDirectory = WithTrailingSeparator(settings.OutputPath);
    choices.targetStation = settings.TargetStn;
    choices.macroConvert = settings.MacroConvert;
    choices.keepLogNotes = settings.KeepLogNotes;
    choices.skipOpenAvails = settings.SkipOpenAvails;
    choices.keepLogDesc = settings.KeepLogDesc;

    // The window shows a fresh merge while the files are chosen.
    ResetMergeDisplay(state);

    auto choose = [&](const QString& title, const QString& filter, QString& file) {
        const std::optional<QString> chosen = chooser.openFile(title, filter);
        if (!chosen) {
            ShowMessageBox(display, "Manual merge canceled.", MessageKind::Information);
            return false;
        }
        file = *chosen;
        return true;
    };
    if (settings.ChkInv &&
        !choose(kInventoryChoiceTitle, kInventoryChoiceFilter, choices.inventoryFile)) {
        return MergeResult::Stopped;
    }
    if (settings.UseTRLog &&
        !choose(kTrafficChoiceTitle, kTrafficChoiceFilter, choices.trafficFile)) {
        return MergeResult::Stopped;
    }
    if (!choose(kMusicChoiceTitle, kMusicChoiceFilter, choices.musicFile)) {
        return MergeResult::Stopped;
    }
    // The report and the work files go to the program's directory.
    return RunManualMerge(state, choices);
}

std::optional<ManualMergeSettings> AskManualMergeSettings(
    MergeDisplay& display, FileChooser& chooser, QWidget* parent, HelpHandler help,
    const std::optional<ManualMergeSettings>& last, Qt::DayOfWeek firstDay) {
    TManualMergeForm form(display, chooser, parent, std::move(help));
    form.setFirstDayOfWeek(firstDay);
    if (last) {
        form.keepFrom(*last);
    }
    if (form.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return form.settings();
}

bool ManualTandemix(RunState& state, MergeDisplay& display, FileChooser& chooser, QWidget* parent,
                    HelpHandler help) {
    state.Display = &display;
    const auto settings = AskManualMergeSettings(display, chooser, parent, std::move(help));
    if (!settings) {
        return false;
    }
    return RunManualTandemix(state, chooser, *settings) == MergeResult::Written;
}

}  // namespace tx
