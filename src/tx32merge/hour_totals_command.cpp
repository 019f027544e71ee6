/*
 * Implements --hour-totals. When --inventory is given, the inventory is loaded and sorted, then
 * passed to the log table load as the source of cart lengths; otherwise the load gets null. The 24
 * hour lines computed during the load go to out, then each invalid duration and skipped record
 * goes to err. The status stays ExitWritten even when problems were listed.
 */
#include "hour_totals_command.h"

#include <QDir>
#include <QFileInfo>

#include "command_line.h"
#include "records/inventory.h"
#include "records/log_table.h"

namespace tx {

int RunHourTotalsCommand(const HourTotalsRequest& request, std::FILE* out, std::FILE* err) {
    const QString& logPath = request.log;
    InventoryArray inventory;
    const bool useInventory = request.inventory.has_value();
    if (useInventory) {
        const QString& inventoryPath = *request.inventory;
        if (LoadInventory(inventoryPath, inventory) != LoadResult::Loaded) {
            std::fprintf(err, "Error: Unable to load the inventory %s\n",
                         qPrintable(QDir::toNativeSeparators(inventoryPath)));
            return ExitUsage;
        }
        // Sorted before the load looks cart lengths up in it.
        SortInventory(inventory);
    }

    LogTableData data;
    QString error;
    const InventoryArray* lengths = useInventory ? &inventory : nullptr;
    // A failed load prints the load's own error text and returns ExitUsage without printing any
    // totals.
    if (!data.load(logPath, request.lineByLine, lengths, error)) {
        std::fprintf(err, "Error: %s\n", qPrintable(error));
        return ExitUsage;
    }
    // The load sums the hours with the same lengths while it reads the log.
    const HourTotals& totals = data.hourTotals;
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        std::fprintf(out, "%s\n", totals.line(hour).c_str());
    }
    for (const RecordProblem& problem : totals.invalidDurations) {
        std::fprintf(err, "%s\n", InvalidDurationText(problem).c_str());
    }
    for (const RecordProblem& problem : totals.skippedRecords) {
        std::fprintf(err, "%s\n", SkippedRecordText(problem).c_str());
    }
    return ExitWritten;
}

}  // namespace tx
