/*
 * Checks the operator's manual-merge choices in a fixed order and returns the first failure, with
 * the field to focus and its message, or nothing when every check passes.
 */
#include "manual_merge_choices.h"

#include "records/ansi_text.h"
#include "settings/display_path.h"
#include "settings/path_rules.h"

namespace tx {

std::optional<ManualMergeProblem> CheckManualMergeChoices(const ManualMergeChoices& choices) {
    if (!ConfiguredDirectoryExists(AsConfiguredDirectory(choices.outputDirectory))) {
        return ManualMergeProblem{ManualMergeField::OutputPath,
                                  "The merged log output path " +
                                      toAnsi(DisplayPath(choices.outputDirectory)) +
                                      " does not exist!\n\rCorrect the path before continuing."};
    }
    if (choices.targetStation.isEmpty()) {
        return ManualMergeProblem{ManualMergeField::TargetStn, "You must enter a target station."};
    }
    // Passes only values from Selector to Results98, inclusive.
    if (choices.musicSystem < Selector || choices.musicSystem > Results98) {
        return ManualMergeProblem{ManualMergeField::MusicSystem,
                                  "The music scheduling system must be a number from 0 to 6."};
    }
    return std::nullopt;
}

}  // namespace tx
