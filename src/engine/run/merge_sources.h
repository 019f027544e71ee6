#pragma once
// Loading a merge's sources: the inventory, the traffic log and the music log, in that order,
// each ticked on the check list once loaded. A configured station and the manual merge load
// through this one loader; they differ only in the files and in how a missing one is told.

#include <QString>
#include <string>

#include "merge/run_state.h"
#include "report/merge_display.h"

namespace tx {

struct MergeSources {
    // Loaded when the station checks its inventory (state.Station.ChkInv).
    QString inventoryFile;
    std::string inventoryMissing;  // the warning for an inventory file that is not there
    // A missing inventory stops the merge; otherwise the merge goes on without inventory
    // checking (ChkInv off, no inventory kept from an earlier run).
    bool missingInventoryStops = true;

    // Loaded when the station uses a traffic log (state.Station.UseTRLog).
    QString trafficFile;
    bool trafficUsable = true;  // false: treated as missing whatever is on disk
    std::string trafficMissing;
    std::string trafficUnloadable;  // the warning for a traffic log that cannot be loaded

    QString musicFile;
    std::string musicMissing;
    std::string musicFolder;  // the warning for a music log path that names a folder
};

// Loads the sources into state, showing the busy cursor while it works. False (after a
// warning) when the merge cannot go on.
bool LoadMergeSources(RunState& state, MergeDisplay& display, const MergeSources& sources);

// The warning for a file found by the merge that could not be opened; openError is the system's
// error number of the failed open, or 0 when it is not known.
std::string CannotOpenText(const QString& path, int openError = 0);

}  // namespace tx
