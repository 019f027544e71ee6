/*
 * Turns a loaded DCS log into table rows, cart lengths, per-hour totals and load-directive totals.
 * LoadLogForViewing reads the file in chunks and reports each range of finished records, and
 * LogTableData::load hands those ranges to a LogScanner, so the scan runs while the file is read.
 * LogScanner::finish then closes the last hour and any directive run still open. ExtractLogRow
 * builds one row per record and reads each load directive's total from the scan. A cart's length
 * comes from the inventory when the cart is found there with at least one second, otherwise from
 * the log's length field.
 */
#include "log_table.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/huge_pages.h"
#include "platform/shared_read.h"
#include "records/text_rules.h"

namespace tx {

// Width and heading of each column of the log table.
const std::array<LogColumnSpec, kLogColumns> kLogColumnSpecs = {{
    {47, "Time"},
    {46, "Line Type"},
    {39, "Dir Type"},
    {61, "Cart Number"},
    {250, "Description"},
    {69, "Length"},
    {85, "Type Code"},
    {92, "Relay-Cust#"},
    {150, "Prod Code"},
}};

namespace {

// Record chars p .. p + n - 1 of element index (1-based record positions, p + n - 1 <= 66).
std::string_view Chars(const DcsLogArray& log, std::size_t index, std::size_t p, std::size_t n) {
    // Positions are 1-based, so record char p is element byte p - 1: Chars(log, i, 9, 4) is
    // element bytes 8-11, shown as the cart number.
    return {log.element(index).data() + (p - 1), n};
}

// The hour of a record (chars 2-3) when it is a number from 0 to 23, else -1.
int RecordHour(const char* rec) {
    // Subtracting '0' in unsigned arithmetic makes any byte below '0' wrap to a large value, so
    // one test per digit rejects bytes on both sides of the digit range.
    const unsigned tens = static_cast<unsigned char>(rec[1]) - '0';
    const unsigned units = static_cast<unsigned char>(rec[2]) - '0';
    if (tens <= 9 && units <= 9) {  // the usual two digits
        const int hour = static_cast<int>(tens * 10 + units);
        // Two digits can give 0-99, so 24-99 are still rejected here.
        return hour < kHoursPerDay ? hour : -1;
    }
    // Anything other than two plain digits is read by ValidNumber's general rules and kept only
    // when it lands in 0-23.
    const std::optional<long long> hour = ValidNumber(std::string_view(rec + 1, 2));
    if (!hour || *hour < 0 || *hour >= kHoursPerDay) {
        return -1;
    }
    return static_cast<int>(*hour);
}

// The usual length field, read without the general rules: digits only (at least three),
// blank-padded on the right. False for anything else, which CartLengthOf then reads.
bool PlainLengthSeconds(const char* rec, long long& seconds) {
    // Element byte 38 is record char 39, the first of the five length characters.
    const char* field = rec + 38;  // chars 39-43
    int n = 5;
    // Trailing bytes below 33 (blanks and control characters) are padding; n becomes the used
    // width.
    while (n > 0 && static_cast<unsigned char>(field[n - 1]) < 33) {
        --n;
    }
    if (n < 3) {
        return false;
    }
    long long minutes = 0;
    // All but the last two digits are minutes and the last two are seconds: "330  " gives n = 3,
    // minutes 3, seconds 30, so 210 seconds.
    for (int k = 0; k < n - 2; ++k) {
        const unsigned digit = static_cast<unsigned char>(field[k]) - '0';
        if (digit > 9) {
            return false;
        }
        minutes = minutes * 10 + digit;
    }
    const unsigned tens = static_cast<unsigned char>(field[n - 2]) - '0';
    const unsigned units = static_cast<unsigned char>(field[n - 1]) - '0';
    if (tens > 9 || units > 9) {
        return false;
    }
    // Minutes keep only their low byte, as in CartLengthOf, so both paths give the same number: a
    // field of 30000 reads 300 minutes, and 300 & 0xff is 44.
    seconds = (minutes & 0xff) * 60 + tens * 10 + units;
    return true;
}

// The low byte of the two's-complement value: -1 gives 255.
long long LowByte(long long v) {
    return static_cast<long long>(static_cast<unsigned long long>(v) & 0xffu);
}

// Record chars 2-3 and 4-5 as "hh:mm", not checked for digits.
std::string HhMm(const DcsLogArray& log, std::size_t index) {
    std::string s(Chars(log, index, 2, 2));
    s += ':';
    s += Chars(log, index, 4, 2);
    return s;
}

// The trimmed field with a colon before its last two characters (a blank field gives ":").
std::string MinutesSecondsCell(std::string_view field) {
    const std::string_view t = Trim(field);
    // A field "  330" gives "3:30"; a one-character field "5" gives ":5".
    const std::size_t at = t.size() >= 2 ? t.size() - 2 : 0;
    std::string s(t.substr(0, at));
    s += ':';
    s += t.substr(at);
    return s;
}

std::string Trimmed(std::string_view field) {
    return std::string(Trim(field));
}

// Pads to at least two characters; larger values stay whole, so 125 hours shows as "125".
std::string TwoDigits(long long v) {
    std::string s = std::to_string(v);
    if (s.size() < 2) {
        s.insert(0, 2 - s.size(), '0');
    }
    return s;
}

std::string IndexText(std::size_t index) {
    return std::to_string(index);
}

}  // namespace

// ---- cart lengths -------------------------------------------------------------------------

long long RoundedInventorySeconds(long long hundredths) {
    // Floor division, so that negative lengths round the same way as positive ones.
    long long q = hundredths / 100;
    // Floor division: -150 gives q = -2 and r = 50, where truncation would give q = -1 and r =
    // -50.
    long long r = hundredths % 100;
    if (r < 0) {
        r += 100;
        --q;
    }
    // Halves go to the even second: 250 gives 2, 350 gives 4, 251 gives 3, and -150 stays -2.
    if (r > 50 || (r == 50 && q % 2 != 0)) {
        ++q;
    }
    return q;
}

CartLength CartLengthOf(const DcsLogArray& log, std::size_t index,
                        const InventoryArray* inventory) {
    CartLength result;
    // The log's length field must pass ValidNumber even when the inventory would supply the
    // length; when it fails, the default CartLength is returned.
    const std::string_view field = Trim(Chars(log, index, 39, 5));
    if (!ValidNumber(field)) {
        return result;
    }
    if (inventory != nullptr) {
        // The cart number, record chars 9-12, lower-cased; FindCart needs an inventory already
        // sorted by SortInventory.
        const long found = FindCart(*inventory, Lower(Chars(log, index, 9, 4)));
        if (found >= 0) {
            const long long seconds = RoundedInventorySeconds(
                inventory->records[static_cast<std::size_t>(found)].length());
            // An inventory length that rounds below one second (49 hundredths, say) falls back to
            // the log's field.
            if (seconds >= 1) {
                result.kind = CartLength::Kind::Counted;
                result.seconds = seconds;
                return result;
            }
        }
    }
    // The field is a whole number, so its last two characters are digits whenever the part
    // before them is a number too; a field of fewer than three characters has no minutes.
    const std::optional<long long> minutes =
        field.size() < 3 ? std::nullopt : ValidNumber(field.substr(0, field.size() - 2));
    const std::optional<long long> seconds =
        field.size() < 3 ? std::nullopt : ValidNumber(field.substr(field.size() - 2));
    // A field such as "5" or "12" has fewer than three characters and is Invalid, with its text
    // kept for the message.
    if (!minutes || !seconds) {
        result.kind = CartLength::Kind::Invalid;
        result.field = std::string(field);
        return result;
    }
    // Each part keeps its low byte only: a length field of 30000 reads as 44 minutes.
    result.kind = CartLength::Kind::Counted;
    // The seconds part is two digits, 0-99, so its low byte is the value itself.
    result.seconds = LowByte(*minutes) * 60 + LowByte(*seconds);
    return result;
}

std::string FormatHms(long long seconds) {
    // Negative totals show as 00:00:00; hours are not wrapped at 24: 90061 gives "25:01:01".
    if (seconds < 0) {
        seconds = 0;
    }
    return TwoDigits(seconds / 3600) + ':' + TwoDigits(seconds / 60 % 60) + ':' +
           TwoDigits(seconds % 60);
}

// ---- hour totals --------------------------------------------------------------------------

std::string HourTotals::line(int hour) const {
    // Hour 7 with 3725 seconds gives "07 - 01:02:05".
    return TwoDigits(hour) + " - " + FormatHms(seconds[static_cast<std::size_t>(hour)]);
}

HourTotals ComputeHourTotals(const DcsLogArray& log, const InventoryArray* inventory) {
    // Runs the whole scan and keeps only the hour totals.
    return ScanLog(log, inventory).hourTotals;
}

LogScan ScanLog(const DcsLogArray& log, const InventoryArray* inventory) {
    LogScanner scanner(inventory);
    scanner.scan(log, 0, log.size());
    return scanner.finish();
}

LogScanner::LogScanner(const InventoryArray* inventory) : inventory_(inventory) {
    // -1 marks an hour with no record seen yet; scan records the first index for each hour.
    scan_.firstOfHour.fill(-1);
}

void LogScanner::reserve(std::size_t records) {
    // One directive in eight records is already a busy log; more just grows the array.
    auto& totals = scan_.directiveTotals.totals_;
    try {
        // A 6900-byte file is 100 records and reserves 100 / 8 + 16 = 28 entries.
        totals.reserve(records / 8 + 16);
        AdviseHugePages(totals.data(), totals.capacity() * sizeof(totals.front()));
    } catch (const std::bad_alloc&) {
        // Not needed: the array grows as directives are found.
    }
}

// May be called repeatedly over consecutive half-open ranges of the same log, in order: the open
// hour, the open directive run and their sums live in members between calls, so an hour or run
// split across two chunks is summed whole.
void LogScanner::scan(const DcsLogArray& log, std::size_t begin, std::size_t end) {
    HourTotals& totals = scan_.hourTotals;
    auto& directiveTotals = scan_.directiveTotals.totals_;
    for (std::size_t i = begin; i < end; ++i) {
        const char* rec = log.element(i).data();
        const char type = rec[0];
        const int hour = RecordHour(rec);
        // The first index of an hour is taken from every record with a usable hour, not only
        // carts.
        if (hour >= 0 && scan_.firstOfHour[static_cast<std::size_t>(hour)] < 0) {
            scan_.firstOfHour[static_cast<std::size_t>(hour)] = static_cast<long>(i);
        }
        // A record that does not count toward totals ends the current directive run and stores its
        // sum there, so a run covers the carts right after a load directive.
        if (!IsCartForTotals(type)) {
            if (inRun_) {
                directiveTotals.back().second = runSum_;
                inRun_ = false;
            }
            // A type D record whose dir type (chars 6-7) is LR, LS or LP in any case opens a run
            // at 0; entries are appended in index order, which totalAt's binary search relies on.
            if (type == 'D' && IsLoadDirective(std::string_view(rec + 5, 2))) {
                directiveTotals.emplace_back(i, 0);
                inRun_ = true;
                runSum_ = 0;
            }
            continue;
        }
        long long seconds = 0;
        // The plain fast path is taken only without an inventory, since with one the inventory
        // length comes first; a field it rejects goes to CartLengthOf.
        const bool plain = inventory_ == nullptr && PlainLengthSeconds(rec, seconds);
        CartLength length;
        if (!plain) {
            length = CartLengthOf(log, i, inventory_);
            seconds = length.kind == CartLength::Kind::Counted ? length.seconds : 0;
        }
        // The run sum counts the cart even when its hour is unusable; only the hour totals leave
        // it out.
        runSum_ += seconds;
        // Hour totals: a cart whose hour is unusable is left out (and listed); a change of hour
        // closes the hour summed so far.
        if (hour < 0) {
            totals.skippedRecords.push_back({i, std::string(rec + 1, 2)});
            continue;
        }
        if (hour != current_) {
            // The sum is written into the slot of the hour just left, then restarts from zero for
            // the new hour.
            totals.seconds[static_cast<std::size_t>(current_)] = sum_;
            current_ = hour;
            sum_ = 0;
        }
        sum_ += seconds;
        // A fast-path cart always has a readable length, so only CartLengthOf results can be
        // listed as invalid.
        if (!plain && length.kind == CartLength::Kind::Invalid) {
            totals.invalidDurations.push_back({i, length.field});
        }
    }
}

LogScan LogScanner::finish() {
    // Writes the sum of the last hour and closes a run still open at the log's end; scan_ is moved
    // out, so the scanner is spent afterwards.
    scan_.hourTotals.seconds[static_cast<std::size_t>(current_)] = sum_;
    if (inRun_) {
        scan_.directiveTotals.totals_.back().second = runSum_;
        inRun_ = false;
    }
    return std::move(scan_);
}

std::string InvalidDurationText(const RecordProblem& problem) {
    return "Log Record: " + IndexText(problem.index) + " has invalid duration " + problem.field;
}

std::string SkippedRecordText(const RecordProblem& problem) {
    return "Log Record: " + IndexText(problem.index) + " has invalid hour " + problem.field +
           " and was left out of the hour totals";
}

// Joins at most maxLines texts with CR LF, then a count of the rest: 12 problems with maxLines 10
// end with "... and 2 more.".
std::string ProblemListMessage(const std::vector<RecordProblem>& problems,
                               std::string (*text)(const RecordProblem&), std::size_t maxLines) {
    std::string message;
    const std::size_t shown = std::min(problems.size(), maxLines);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) {
            message += "\r\n";
        }
        message += text(problems[i]);
    }
    if (problems.size() > shown) {
        message += "\r\n... and " + std::to_string(problems.size() - shown) + " more.";
    }
    return message;
}

// ---- directive totals ---------------------------------------------------------------------

bool IsLoadDirective(std::string_view dirType) {
    // Exactly two characters, L then R, S or P, in any case.
    if (dirType.size() != 2 || UpperChar(dirType[0]) != 'L') {
        return false;
    }
    const char second = UpperChar(dirType[1]);
    return second == 'R' || second == 'S' || second == 'P';
}

DirectiveTotals::DirectiveTotals(const DcsLogArray& log, const InventoryArray* inventory)
    : DirectiveTotals(ScanLog(log, inventory).directiveTotals) {}

std::optional<long long> DirectiveTotals::totalAt(std::size_t index) const {
    // totals_ is in ascending index order, as scan appends it, so a binary search finds the entry;
    // an index with no entry gives nullopt.
    const auto it =
        std::lower_bound(totals_.begin(), totals_.end(), index,
                         [](const auto& entry, std::size_t i) { return entry.first < i; });
    if (it == totals_.end() || it->first != index) {
        return std::nullopt;
    }
    return it->second;
}

long long DirectiveTotalByScan(const DcsLogArray& log, std::size_t index,
                               const InventoryArray* inventory) {
    long long sum = 0;
    // Sums the carts right after the directive by walking the log again, stopping at the first
    // record that does not count toward totals; carts whose length is not Counted add nothing.
    for (std::size_t i = index + 1; i < log.size() && IsCartForTotals(log.recordType(i)); ++i) {
        const CartLength length = CartLengthOf(log, i, inventory);
        if (length.kind == CartLength::Kind::Counted) {
            sum += length.seconds;
        }
    }
    return sum;
}

std::optional<long long> ReadMinutesSeconds(std::string_view cell) {
    // An empty cell counts as 0 seconds; a non-empty cell without a colon does not read.
    if (cell.empty()) {
        return 0;
    }
    const std::size_t colon = cell.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    // Each side must be digits only after trimming and at most 59, minutes included: "05:30" gives
    // 330, "75:00" and "3a:00" do not read.
    auto part = [](std::string_view text) -> std::optional<long long> {
        text = Trim(text);
        if (text.empty() ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        const std::optional<long long> v = ValidNumber(text);
        if (!v || *v > 59) {
            return std::nullopt;
        }
        return v;
    };
    const std::optional<long long> minutes = part(cell.substr(0, colon));
    const std::optional<long long> seconds = part(cell.substr(colon + 1));
    if (!minutes || !seconds) {
        return std::nullopt;
    }
    return *minutes * 60 + *seconds;
}

// ---- rows ---------------------------------------------------------------------------------

LogRow ExtractLogRow(const DcsLogArray& log, std::size_t index, const DirectiveTotals& totals) {
    LogRow row;
    auto& c = row.cells;
    switch (log.recordType(index)) {
        case 'C':
            row.style = RowStyle::Cart;
            c[ColCartNumber] = Chars(log, index, 9, 4);
            c[ColDescription] = Trimmed(Chars(log, index, 13, 24));
            c[ColLength] = MinutesSecondsCell(Chars(log, index, 39, 5));
            c[ColTypeCode] = Chars(log, index, 44, 4);
            c[ColRelayCust] = Chars(log, index, 48, 6);
            c[ColProdCode] = Chars(log, index, 56, 4);
            break;
        case 'D': {
            row.style = RowStyle::Directive;
            c[ColTime] = HhMm(log, index);
            c[ColLineType] = "D";
            c[ColDirType] = Chars(log, index, 6, 2);
            // The dir type is compared upper-cased, so "lw" matches "LW".
            const std::string dirType = Upper(c[ColDirType]);
            if (dirType == "CR") {
                c[ColDescription] = Trimmed(Chars(log, index, 32, 30));
                c[ColRelayCust] = Chars(log, index, 8, 2);
            } else if (dirType == "LW") {
                c[ColDescription] = Trimmed(Chars(log, index, 32, 29));
                c[ColRelayCust] = Chars(log, index, 8, 2);
            } else if (IsLoadDirective(dirType)) {
                c[ColDescription] = Chars(log, index, 32, 29);
                // The planned length is chars 8-9 and 10-11 joined by a colon: "0330" there shows
                // as "03:30".
                c[ColLength] = std::string(Chars(log, index, 8, 2)) + ':' +
                               std::string(Chars(log, index, 10, 2));
                // A directive with no scanned total shows and compares as 0.
                const long long total = totals.totalAt(index).value_or(0);
                c[ColTypeCode] = FormatHms(total);
                // A length that cannot be read counts as less than any total.
                const std::optional<long long> length = ReadMinutesSeconds(c[ColLength]);
                // Planned "03:30" (210 seconds) against carts totalling 215 is an overrun; a
                // planned length that does not read is an overrun whatever the total.
                row.cartsOverrun = !length || *length < total;
            } else if (dirType == "PC") {
                c[ColDescription] = Trimmed(Chars(log, index, 33, 29));
                c[ColLength] = std::string(Chars(log, index, 8, 2)) + ':' +
                               std::string(Chars(log, index, 10, 2));
            }
            break;
        }
        case 'L':
            row.style = RowStyle::LogNote;
            c[ColTime] = HhMm(log, index);
            c[ColLineType] = "L";
            // The note's text is trimmed first, then cut to 24 characters.
            c[ColDescription] = Trimmed(Chars(log, index, 6, 31)).substr(0, 24);
            break;
        case 'P':
            row.style = RowStyle::ProgramTitle;
            c[ColTime] = HhMm(log, index);
            c[ColLineType] = "P";
            c[ColDescription] = Trimmed(Chars(log, index, 6, 31));
            c[ColLength] = MinutesSecondsCell(Chars(log, index, 37, 4));
            break;
        case 'I':
            row.style = RowStyle::Header;
            break;
        default:
            break;
    }
    return row;
}

// The same first-index rule as the scan, for a log that was not scanned; the walk stops once all
// 24 hours have been found.
std::array<long, kHoursPerDay> FirstRecordOfEachHour(const DcsLogArray& log) {
    std::array<long, kHoursPerDay> first;
    first.fill(-1);
    int missing = kHoursPerDay;
    for (std::size_t i = 0; i < log.size() && missing > 0; ++i) {
        const int hour = RecordHour(log.element(i).data());
        if (hour >= 0) {
            long& slot = first[static_cast<std::size_t>(hour)];
            if (slot < 0) {
                slot = static_cast<long>(i);
                --missing;
            }
        }
    }
    return first;
}

// ---- loading ------------------------------------------------------------------------------

LoadResult LoadLogForViewing(const QString& path, bool lineByLine, DcsLogArray& log,
                             const std::function<void(std::size_t, std::size_t)>& onRecords) {
    if (lineByLine) {
        // The line loader reads the whole file before returning, so onRecords gets one call
        // covering every record.
        const LoadResult result = LoadLogLines(path, log);
        if (result == LoadResult::Loaded && onRecords) {
            onRecords(0, log.size());
        }
        return result;
    }
    log.clear();
    // A missing path or a directory is CannotOpen; load words the message by whether the path
    // exists.
    if (!QFileInfo(path).isFile()) {
        return LoadResult::CannotOpen;
    }
    QFile file(path);
    if (!platform::OpenForSharedReading(file)) {
        return LoadResult::CannotOpen;
    }
    const qint64 size = file.size();
    // A 150-byte file holds two records (138 bytes); the last 12 bytes are never read.
    const std::size_t n = size > 0 ? static_cast<std::size_t>(size) / kRecordBytes : 0;
    if (n < 1) {
        return LoadResult::Failed;
    }
    std::vector<char>& bytes = log.bytes();
    try {
        bytes.reserve(n * kElementBytes);
        AdviseHugePages(bytes.data(), bytes.capacity());
        bytes.resize(n * kElementBytes);
    } catch (const std::bad_alloc&) {
        log.clear();
        return LoadResult::Failed;
    }
    // Element and record have the same size: read in chunks straight into place, each chunk's
    // NULs (rare) turned into blanks while it is still in the cache; then byte 66 of every
    // element becomes the body terminator.
    constexpr std::size_t kChunk = (std::size_t{1} << 20) / kRecordBytes * kRecordBytes;
    // kChunk is the most whole records within 1 MiB: 15196 records, 1048524 bytes, so every chunk
    // starts on a record boundary.
    std::size_t done = 0;
    std::size_t records = 0;  // whole records read and finished
    while (done < bytes.size()) {
        const std::size_t want = std::min(kChunk, bytes.size() - done);
        const qint64 got = file.read(bytes.data() + done, static_cast<qint64>(want));
        // A short read is continued where it stopped; a read of 0 bytes or an error before all n
        // records arrive clears the log and returns CannotOpen.
        if (got <= 0) {
            log.clear();
            return LoadResult::CannotOpen;
        }
        char* p = bytes.data() + done;
        char* const end = p + got;
        // Every NUL in the chunk becomes a blank, so byte 66 is left as the only NUL of an element
        // and body() stops there.
        while ((p = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)))) !=
               nullptr) {
            *p++ = ' ';
        }
        done += static_cast<std::size_t>(got);
        // Only records read whole get their terminator and are reported: if 100 bytes are in, only
        // record 0 is complete and record 1 is finished on a later pass.
        const std::size_t complete = done / kRecordBytes;
        for (std::size_t i = records; i < complete; ++i) {
            bytes[i * kElementBytes + kTerminatorOffset] = '\0';
        }
        // onRecords receives half-open ranges [records, complete) in ascending order, as
        // LogScanner::scan expects.
        if (onRecords && complete > records) {
            onRecords(records, complete);
        }
        records = complete;
    }
    return LoadResult::Loaded;
}

bool LogTableData::load(const QString& path, bool lineByLine, const InventoryArray* inventory,
                        QString& error) {
    clear();
    LogScanner scanner(inventory);
    // Directive space is reserved from the file size before reading, and each chunk is scanned as
    // soon as LoadLogForViewing reports it.
    scanner.reserve(static_cast<std::size_t>(std::max<qint64>(QFileInfo(path).size(), 0)) /
                    kRecordBytes);
    const auto scan = [&](std::size_t begin, std::size_t end) { scanner.scan(log, begin, end); };
    switch (LoadLogForViewing(path, lineByLine, log, scan)) {
        case LoadResult::Loaded:
            break;
        case LoadResult::CannotOpen:
            error = QFileInfo::exists(path) ? QStringLiteral("Unable to read the log %1").arg(path)
                                            : QStringLiteral("The log %1 does not exist").arg(path);
            clear();
            return false;
        case LoadResult::Failed:
            error = QStringLiteral("The log %1 holds no complete record").arg(path);
            clear();
            return false;
    }
    // Only a successful load reaches finish, so the totals cover every record loaded.
    LogScan found = scanner.finish();
    directiveTotals = std::move(found.directiveTotals);
    firstOfHour = found.firstOfHour;
    hourTotals = std::move(found.hourTotals);
    // Records whether the lengths came from an inventory, since the totals depend on it.
    usedInventory = inventory != nullptr;
    return true;
}

void LogTableData::clear() {
    log.clear();
    // clear alone keeps the buffer's capacity; shrink_to_fit is there to release that memory as
    // well.
    log.bytes().shrink_to_fit();
    directiveTotals = DirectiveTotals();
    firstOfHour.fill(-1);
    hourTotals = HourTotals();
    usedInventory = false;
}

}  // namespace tx
