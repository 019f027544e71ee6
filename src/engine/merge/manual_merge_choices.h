#pragma once
// What the operator chooses for a merge without a configured station, and the one list of
// checks those choices must pass: the window's dialog, the command line and the merge itself
// all judge them here.

#include <QDate>
#include <QString>
#include <optional>
#include <string>

#include "settings/station_config.h"

namespace tx {

// The operator's choices for a merge without a configured station. Empty file names mean "not
// used": no traffic log turns traffic handling off, no inventory turns inventory checking off.
struct ManualMergeChoices {
    QDate mergeDate;
    int musicSystem = Selector;
    QString musicFile;
    QString trafficFile;
    QString inventoryFile;
    QString outputDirectory;
    QString targetStation;
    QString workDirectory;  // empty: the program directory
    bool macroConvert = false;
    bool keepLogNotes = false;
    bool skipOpenAvails = true;
    bool keepLogDesc = false;
};

// The choice a failed check is about (a dialog puts the focus there).
enum class ManualMergeField { OutputPath, TargetStn, MusicSystem };

struct ManualMergeProblem {
    ManualMergeField field;
    std::string message;  // shown as an error
};

// The checks, in order: the output directory exists (as a configured directory, so a final
// separator is optional), a target station is given, the music system is one the merge knows.
// The first that fails, or nothing.
std::optional<ManualMergeProblem> CheckManualMergeChoices(const ManualMergeChoices& choices);

}  // namespace tx
