#pragma once
// What the Log Edit window and `tx32merge --hour-totals` show of a finished log: the nine
// cells of each record, the carts total of each load directive ("LR", "LS", "LP") and the 24
// hour totals. Plain functions over a log and an optional inventory; no widgets.
//
// A log is held as a DcsLogArray; record char p (1-based) is element byte p - 1. Texts are
// the record's Windows-1252 bytes; the front ends decode them for display.
//
// A cart's length comes from the inventory when one is given (the "use inventory times"
// option) and the cart is found there with a length of at least one second; otherwise from the
// record's own length field (chars 39-43: minutes, then two digits of seconds).

#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/dcs_log.h"
#include "records/inventory.h"

namespace tx {

inline constexpr int kHoursPerDay = 24;
inline constexpr int kLogColumns = 9;

enum LogColumn : int {
    ColTime = 0,
    ColLineType = 1,
    ColDirType = 2,
    ColCartNumber = 3,
    ColDescription = 4,
    ColLength = 5,
    ColTypeCode = 6,
    ColRelayCust = 7,
    ColProdCode = 8,
};

// Design width in pixels and heading of each column.
struct LogColumnSpec {
    int width;
    const char* heading;
};
extern const std::array<LogColumnSpec, kLogColumns> kLogColumnSpecs;

// ---- cart lengths -------------------------------------------------------------------------

struct CartLength {
    enum class Kind {
        None,     // the length field is not a number (blank included): adds nothing, silently
        Counted,  // seconds holds the length
        Invalid,  // a number without a minutes part: adds nothing and is reported
    };
    Kind kind = Kind::None;
    long long seconds = 0;
    std::string field;  // the trimmed length field, for the report of an invalid one
};

// The play length of the cart record at index. inventory: null unless inventory times are
// used; it must be sorted (SortInventory).
CartLength CartLengthOf(const DcsLogArray& log, std::size_t index, const InventoryArray* inventory);

// An inventory length (hundredths of a second) in whole seconds, halves to even.
long long RoundedInventorySeconds(long long hundredths);

// Seconds as "hh:mm:ss", two digits per part (more digits of hours beyond 99 hours).
std::string FormatHms(long long seconds);

// Cart records are "C" or "c" for the totals; the table colours and cells take "C" only.
inline bool IsCartForTotals(char type) {
    return type == 'C' || type == 'c';
}

// ---- hour totals --------------------------------------------------------------------------

struct RecordProblem {
    std::size_t index;  // element index, 0-based
    std::string field;  // the offending field as found in the record
};

struct HourTotals {
    std::array<long long, kHoursPerDay> seconds{};
    // Cart records whose length has no minutes part, in log order.
    std::vector<RecordProblem> invalidDurations;
    // Cart records whose hour (chars 2-3) is not a number from 0 to 23: skipped, in log order.
    std::vector<RecordProblem> skippedRecords;

    // "05 - 00:58:30": what the hour list shows for the hour.
    std::string line(int hour) const;
    // An hour is overfull when its carts play for more than an hour.
    bool overfull(int hour) const { return seconds[static_cast<std::size_t>(hour)] > 3600; }
};

// Sums the cart lengths hour by hour in log order. A run of carts whose hour differs from the
// previous cart's starts a new sum that replaces whatever the hour had: when the hours go back
// to an hour already summed, the later run's sum is the hour's total.
HourTotals ComputeHourTotals(const DcsLogArray& log, const InventoryArray* inventory);

// "Log Record: 12 has invalid duration 30"
std::string InvalidDurationText(const RecordProblem& problem);
// "Log Record: 12 has invalid hour 2x and was left out of the hour totals"
std::string SkippedRecordText(const RecordProblem& problem);

// One message listing the first maxLines problems, then how many more there are; empty when
// there are none. Lines are separated by CR LF, as the merge's messages are.
std::string ProblemListMessage(const std::vector<RecordProblem>& problems,
                               std::string (*text)(const RecordProblem&),
                               std::size_t maxLines = 20);

// ---- directive totals ---------------------------------------------------------------------

class LogScanner;

// Whether the directive type (chars 6-7, any case) is a load directive with a carts total.
bool IsLoadDirective(std::string_view dirType);

// The carts total of every load directive: the summed lengths of the run of cart records that
// directly follows it. Computed once per load (ScanLog), so a long run of carts is summed once,
// not once per repaint. Invalid lengths add nothing here (the hour totals report them).
class DirectiveTotals {
  public:
    DirectiveTotals() = default;
    DirectiveTotals(const DcsLogArray& log, const InventoryArray* inventory);

    // The total of the load directive at index; nothing for any other record.
    std::optional<long long> totalAt(std::size_t index) const;
    std::size_t size() const { return totals_.size(); }

  private:
    friend class LogScanner;
    std::vector<std::pair<std::size_t, long long>> totals_;  // by element index
};

// The same total found by walking the carts after the directive (for checks).
long long DirectiveTotalByScan(const DcsLogArray& log, std::size_t index,
                               const InventoryArray* inventory);

// A directive's Length cell ("mm:ss") in seconds; nothing when it cannot be read (blank
// digits, or minutes or seconds above 59).
std::optional<long long> ReadMinutesSeconds(std::string_view cell);

// ---- rows ---------------------------------------------------------------------------------

enum class RowStyle { Plain, Cart, Directive, Header, LogNote, ProgramTitle };

struct LogRow {
    RowStyle style = RowStyle::Plain;
    std::array<std::string, kLogColumns> cells;
    // A load directive whose Length is less than its carts total: its total shows in red.
    bool cartsOverrun = false;
};

// The cells of the element at index, by record type (exact upper-case letter).
LogRow ExtractLogRow(const DcsLogArray& log, std::size_t index, const DirectiveTotals& totals);

// Element index of the first record whose hour (chars 2-3) is each hour; -1 when none.
std::array<long, kHoursPerDay> FirstRecordOfEachHour(const DcsLogArray& log);

// Everything the table needs from a log, found in one pass over it: each cart's length is
// worked out once and serves both the hour totals and its directive's total.
struct LogScan {
    DirectiveTotals directiveTotals;
    std::array<long, kHoursPerDay> firstOfHour{};
    HourTotals hourTotals;
};
LogScan ScanLog(const DcsLogArray& log, const InventoryArray* inventory);

// ScanLog in steps: the loader hands over each stretch of records as soon as it is read, while
// it is still in the cache.
class LogScanner {
  public:
    explicit LogScanner(const InventoryArray* inventory);
    // Room for the directive totals of a log of about this many records, asked for at once.
    void reserve(std::size_t records);
    // Scans records [begin, end); stretches must follow each other from record 0.
    void scan(const DcsLogArray& log, std::size_t begin, std::size_t end);
    LogScan finish();

  private:
    const InventoryArray* inventory_;
    LogScan scan_;
    int current_ = 0;       // the hour being summed
    long long sum_ = 0;     // its carts so far
    bool inRun_ = false;    // a load directive is collecting the carts after it
    long long runSum_ = 0;  // those carts so far
};

// ---- loading ------------------------------------------------------------------------------

// Loads a finished log for viewing: as LoadLogRecords (or LoadLogLines when lineByLine), with
// the same result, but read straight into the array so that no second copy of the file is
// held while loading.
// onRecords, when given, is called with each stretch [begin, end) of records once loaded.
LoadResult LoadLogForViewing(
    const QString& path, bool lineByLine, DcsLogArray& log,
    const std::function<void(std::size_t begin, std::size_t end)>& onRecords = {});

// A finished log with everything the table needs, computed once per load.
struct LogTableData {
    DcsLogArray log;
    DirectiveTotals directiveTotals;
    std::array<long, kHoursPerDay> firstOfHour{};
    // The hour totals with the lengths the load used (see usedInventory).
    HourTotals hourTotals;
    bool usedInventory = false;

    // Loads path and precomputes. On failure the data is empty and error says why.
    bool load(const QString& path, bool lineByLine, const InventoryArray* inventory,
              QString& error);
    void clear();
};

}  // namespace tx
