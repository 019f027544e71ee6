#pragma once
// Opening the Log Edit window on a merge's output log, as "View Merged &Log" does. One window
// at a time: while it is open, asking again restores and raises it without reloading.

#include <QDate>
#include <QPointer>
#include <QString>
#include <optional>

#include "le_main_form.h"
#include "records/inventory.h"
#include "report/merge_display.h"

namespace tx {

struct MergedLogRequest {
    QString outputLogPath;  // the output directory followed by the output log's name
    QString stationName;
    QDate mergeDate;
    bool useInventoryTimes = false;             // the station's inventory check option
    const InventoryArray* inventory = nullptr;  // the merge's inventory; copied
    bool lineByLine = false;                    // the run option for line-by-line logs
    LogSourceLookup sources;                    // where the records of merged logs came from
    // The station's day of the log, for "Earlier Versions..."; none for a manual merge.
    std::optional<StationDay> historyDay;
    HistoryLimits historyLimits;
};

// window is the opener's reference to the open window; it becomes null when the window
// closes. The new window is a top-level window of parent (which may be null).
TLEMainForm* OpenMergedLog(QPointer<TLEMainForm>& window, const MergedLogRequest& request,
                           MergeDisplay& display, QWidget* parent);

}  // namespace tx
