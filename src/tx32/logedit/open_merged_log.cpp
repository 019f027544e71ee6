/*
 * Opens the single Log Edit window on a merge's output log, or brings back the one already open. A
 * new window is set up in the order it needs before loading: options, inventory, sources, folders
 * and history first, then LoadLog, the info label, the hour totals, the status and the caption.
 */
#include "open_merged_log.h"

#include <QFileInfo>

namespace tx {

TLEMainForm* OpenMergedLog(QPointer<TLEMainForm>& window, const MergedLogRequest& request,
                           MergeDisplay& display, QWidget* parent) {
    // An open window is restored and raised as it is, without reloading it or applying the request
    // again.
    if (window) {
        window->showNormal();
        window->raise();
        window->activateWindow();
        return window;
    }
    auto* form = new TLEMainForm(display, parent);
    // The QPointer clears itself when the window frees itself on close, so the next call builds a
    // new window.
    window = form;
    form->setUseInventoryTimes(request.useInventoryTimes);
    if (request.inventory != nullptr) {
        form->setInventory(*request.inventory);
    }
    form->setLineByLine(request.lineByLine);
    form->setSourceLookup(request.sources);
    // The output log's folder becomes the place where "&Open Log File" starts.
    form->setOutputFolder(QFileInfo(request.outputLogPath).absolutePath());
    if (request.historyDay) {
        form->setHistoryDay(*request.historyDay, request.historyLimits);
    }
    const bool loaded = form->LoadLog(request.outputLogPath);
    form->setLogInfo(QStringLiteral("Current Log: ") + request.stationName + QLatin1Char(' ') +
                     request.mergeDate.toString(QStringLiteral("MM/dd/yyyy")));
    // Runs even after a failed load, which gives 24 zero totals.
    form->ComputeHourTotals();
    // A failed load keeps its reason in the status line.
    if (loaded) {
        form->setStatus(request.useInventoryTimes
                            ? QStringLiteral("Time totals based on inventory.")
                            : QStringLiteral("Time totals estimated from the log times."));
    }
    form->setWindowTitle(QStringLiteral("Tandemix Log Viewer"));
    form->show();
    return form;
}

}  // namespace tx
