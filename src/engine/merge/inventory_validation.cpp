#include <algorithm>

#include "merge/provenance.h"
#include "merge/validation.h"
#include "records/text_rules.h"
#include "report/error_report.h"

namespace tx {
namespace {

// Output line columns (1-based) that the validation reads and rewrites.
constexpr std::size_t kCartCol = 9, kCartWidth = 4;
constexpr std::size_t kDescCol = 13, kDescWidth = 26;
constexpr std::size_t kLengthCol = 39, kLengthWidth = 5;
constexpr std::size_t kReportTextWidth = 54;  // columns 13-66 in report lines

// Appends text cut or blank-padded to exactly width characters.
void AppendFitted(std::string& out, std::string_view text, std::size_t width) {
    text = text.substr(0, width);
    out.append(text);
    out.append(width - text.size(), ' ');
}

// Puts columns (the new description and length) at 0-based position from of line i, keeping the
// columns before and after them; a line shorter than a record is blank-padded to one.
void ReplaceColumns(RecordList& lines, std::size_t i, std::size_t from, std::string_view columns,
                    std::string& scratch) {
    const std::string_view line = lines[i];
    if (line.size() >= kRecordWidth) {
        lines.overwrite(i, from, columns);  // in place: nothing moves
        return;
    }
    scratch.clear();
    AppendFitted(scratch, Field(line, 1, from), from);
    scratch.append(columns);
    scratch.append(FieldFrom(line, from + columns.size() + 1));
    if (scratch.size() < kRecordWidth) {
        scratch.append(kRecordWidth - scratch.size(), ' ');
    }
    lines.set(i, scratch);
}

long MergeDayNumber(QDate date) {
    // No date chosen counts as day 0 of the day count.
    return date.isValid() ? static_cast<long>(QDate(1899, 12, 30).daysTo(date)) : 0;
}

bool CartDateValidOn(std::int32_t startDate, std::int32_t endDate, long day) {
    return InventoryDayNumber(startDate, true) <= day && day <= InventoryDayNumber(endDate, false);
}

}  // namespace

bool CartDateValid(std::int32_t startDate, std::int32_t endDate, QDate mergeDate) {
    return CartDateValidOn(startDate, endDate, MergeDayNumber(mergeDate));
}

std::string FormatCartLength(std::int32_t hundredths) {
    // Whole seconds first (halves to even, the platform's rounding), then minutes and seconds,
    // so 59.6 seconds is one minute, never "0060". A negative length (a damaged inventory
    // record) counts as 0.
    const long long h = std::max<long long>(hundredths, 0);
    long long seconds = h / 100;
    const long long rest = h % 100;
    if (rest > 50 || (rest == 50 && seconds % 2 == 1)) {
        ++seconds;
    }
    std::string text = std::to_string(seconds / 60);
    if (text.size() < 2) {
        text.insert(0, 1, '0');
    }
    const long long s = seconds % 60;
    text += static_cast<char>('0' + s / 10);
    text += static_cast<char>('0' + s % 10);
    return text;
}

void ValidateInventory(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    display.setBusy(true);
    display.setThirdMeterCaption("Inventory");

    InventoryArray& inventory = state.Inventory;
    SortInventory(inventory);
    // An inventory that failed to load (or was never loaded) finds no cart.
    const bool canFind = inventory.loaded && !inventory.records.empty();
    const CartFinder finder(inventory);
    const long mergeDay = MergeDayNumber(state.MergeDate);

    bool problem = false;
    RecordList& lines = state.Output.records();
    const std::size_t count = lines.size();
    int shown = -1;
    std::string updated;  // the new columns of a line, reused for every line
    std::string scratch;  // a whole rewritten line, when it is shorter than a record
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = lines[i];
        const std::string_view cart = Field(line, kCartCol, kCartWidth);
        if (!line.empty() && UpperChar(line[0]) == 'C' && cart != "****") {
            const long found = canFind ? finder.find(cart) : -1;
            if (found >= 0) {
                const InventoryRecord& record = inventory.records[static_cast<std::size_t>(found)];
                if (!CartDateValidOn(record.startDate(), record.endDate(), mergeDay)) {
                    AppendReportLine(report,
                                     "Invalid Date: " + Upper(cart) + " " +
                                         std::string(Field(line, kDescCol, kReportTextWidth)));
                    problem = true;
                }
                // Every field keeps its columns: a length text longer than five characters
                // (1000 minutes or more) is cut to five.
                updated.clear();
                if (!state.Station.KeepLogDesc) {
                    AppendFitted(updated, record.title(), kDescWidth);
                }
                AppendFitted(updated, FormatCartLength(record.length()), kLengthWidth);
                const std::size_t from = (state.Station.KeepLogDesc ? kLengthCol : kDescCol) - 1;
                ReplaceColumns(lines, i, from, updated, scratch);
                const bool dated = CartDateValidOn(record.startDate(), record.endDate(), mergeDay);
                state.Output.inventoryChecked(
                    i, MergeProvenance::LengthFromInventory |
                           (state.Station.KeepLogDesc ? 0
                                                      : MergeProvenance::DescriptionFromInventory) |
                           (dated ? 0 : MergeProvenance::OutOfDate));
            } else {
                AppendReportLine(report, PadRight("MISSING:", 14) + Upper(cart) + " " +
                                             std::string(Field(line, kDescCol, kReportTextWidth)));
                problem = true;
                state.Output.inventoryChecked(i, MergeProvenance::NotInInventory);
            }
        }
        const int percent = static_cast<int>((i + 1) * 100 / count);
        if (percent != shown) {
            display.setMeter(Meter::Inventory, percent);
            shown = percent;
        }
    }
    if (shown != 100) {
        display.setMeter(Meter::Inventory, 100);
    }

    if (problem) {
        display.addMemoLine(
            "Inventory validation has found carts missing or out-of-date. Check the error "
            "report.\r\n");
    }
    display.setBusy(false);
}

}  // namespace tx
