/*
 * Connects the manual merge settings dialog to the engine. AskManualMergeSettings runs
 * TManualMergeForm and returns its settings. ValidateManualMergeSettings reuses the merge's own
 * checks on them. RunManualTandemix asks for the inventory, traffic and music files in that order,
 * then calls RunManualMerge. ChoicesOf maps the settings to ManualMergeChoices, and the file
 * fields are filled in later by the choosers.
 */
#include "manual_merge.h"

#include <QFileInfo>

#include "manual_merge_form.h"
#include "records/ansi_text.h"
#include "report/error_report.h"
#include "settings/path_rules.h"

namespace tx {

namespace {

ManualMergeChoices ChoicesOf(const ManualMergeSettings& settings) {
    ManualMergeChoices choices;
    choices.mergeDate = settings.MergeDate;
    choices.musicSystem = settings.MusicSystem;
    // The merge gets the folder with a trailing separator appended; an empty path stays empty.
    choices.outputDirectory = WithTrailingSeparator(settings.OutputPath);
    choices.targetStation = settings.TargetStn;
    choices.macroConvert = settings.MacroConvert;
    choices.keepLogNotes = settings.KeepLogNotes;
    choices.skipOpenAvails = settings.SkipOpenAvails;
    choices.keepLogDesc = settings.KeepLogDesc;
    return choices;
}

}  // namespace

std::optional<ManualMergeProblem> ValidateManualMergeSettings(const ManualMergeSettings& s) {
    ManualMergeChoices choices = ChoicesOf(s);
    // The checks see the path as typed, because an appended separator changes what is checked:
    // "/srv/music" checks "/srv", but "/srv/music/" checks the folder itself.
    choices.outputDirectory = s.OutputPath;  // named as typed
    return CheckManualMergeChoices(choices);
}

MergeOutcome RunManualTandemix(RunState& state, FileChooser& chooser,
                               const ManualMergeSettings& settings) {
    MergeDisplay& display = state.display();
    ManualMergeChoices choices = ChoicesOf(settings);

    // The window shows a fresh merge while the files are chosen.
    ResetMergeDisplay(state);

    // On a cancel, shows the message and returns false. The caller then returns an empty outcome,
    // so no later file is asked for and no merge runs.
    auto choose = [&](const QString& title, const QString& filter, QString& file) {
        const std::optional<QString> chosen = chooser.openFile(title, filter);
        if (!chosen) {
            ShowMessageBox(display, "Manual merge canceled.", MessageKind::Information);
            return false;
        }
        file = *chosen;
        return true;
    };
    // The inventory and traffic choices are skipped when their options are off; the music log is
    // always asked for.
    if (settings.ChkInv &&
        !choose(kInventoryChoiceTitle, kInventoryChoiceFilter, choices.inventoryFile)) {
        return MergeOutcome{};
    }
    if (settings.UseTRLog &&
        !choose(kTrafficChoiceTitle, kTrafficChoiceFilter, choices.trafficFile)) {
        return MergeOutcome{};
    }
    if (!choose(kMusicChoiceTitle, kMusicChoiceFilter, choices.musicFile)) {
        return MergeOutcome{};
    }
    // The report and the work files go to the program's directory.
    return RunManualMerge(state, choices);
}

std::optional<ManualMergeSettings> AskManualMergeSettings(
    MergeDisplay& display, FileChooser& chooser, QWidget* parent, HelpHandler help,
    const std::optional<ManualMergeSettings>& last, Qt::DayOfWeek firstDay) {
    TManualMergeForm form(display, chooser, parent, std::move(help));
    form.setFirstDayOfWeek(firstDay);
    // keepFrom carries over only the folder, target and date; the check boxes and music system
    // start from their defaults.
    if (last) {
        form.keepFrom(*last);
    }
    if (form.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return form.settings();
}

}  // namespace tx
