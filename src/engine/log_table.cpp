/*
 * Turns a file of fixed-width log records into table rows for viewing. Loading reads whole records
 * into the DcsLogArray byte buffer and then precomputes two things: the cart-run total of each
 * load directive and the first record of each hour. ExtractLogRow then fills one row at a time
 * from character ranges of its record, using those totals for a load directive's total and overrun
 * flag. ComputeHourTotals sums cart lengths per hour and collects records whose hour or duration
 * cannot be read, which ProblemListMessage turns into text. A cart's length comes from the
 * inventory when the cart is found with at least one whole second, else from the record's own
 * minutes-and-seconds field.
 */
#include "log_table.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <new>

#include "text_rules.h"

namespace tx {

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
    // The view points into the log's own buffer, so it is valid only until the log is cleared or
    // reloaded.
    return {log.element(index).data() + (p - 1), n};
}

std::optional<long long> IntegerValue(std::string_view text) {
    return ValidNumber(text);
}

// The hour of a record (chars 2-3) when it is a number from 0 to 23.
std::optional<int> RecordHour(const DcsLogArray& log, std::size_t index) {
    const std::optional<long long> hour = IntegerValue(Chars(log, index, 2, 2));
    // Two blank characters, or an hour such as "24", give no hour.
    if (!hour || *hour < 0 || *hour >= kHoursPerDay) {
        return std::nullopt;
    }
    return static_cast<int>(*hour);
}

long long LowByte(long long v) {
    // Going through unsigned keeps the two's-complement low byte, so 300 gives 44 and -1 gives
    // 255.
    return static_cast<long long>(static_cast<unsigned long long>(v) & 0xffu);
}

std::string HhMm(const DcsLogArray& log, std::size_t index) {
    // No check is made on the characters, so "0815" at chars 2-5 gives "08:15" and blanks give " :
    // ".
    std::string s(Chars(log, index, 2, 2));
    s += ':';
    s += Chars(log, index, 4, 2);
    return s;
}

// The trimmed field with a colon before its last two characters (a blank field gives ":").
std::string MinutesSecondsCell(std::string_view field) {
    const std::string_view t = Trim(field);
    // For example, "  530 " becomes "5:30". With fewer than two characters the whole text goes
    // after the colon, so "7" becomes ":7".
    const std::size_t at = t.size() >= 2 ? t.size() - 2 : 0;
    std::string s(t.substr(0, at));
    s += ':';
    s += t.substr(at);
    return s;
}

std::string Trimmed(std::string_view field) {
    return std::string(Trim(field));
}

std::string TwoDigits(long long v) {
    std::string s = std::to_string(v);
    // Only short values are padded, so 7 gives "07" and 125 keeps all three digits.
    if (s.size() < 2) {
        s.insert(0, 2 - s.size(), '0');
    }
    return s;
}

std::string IndexText(std::size_t index) {
    // The number shown is the record's 0-based index in the log, as pushed by ComputeHourTotals.
    return std::to_string(index);
}

}  // namespace

// ---- cart lengths -------------------------------------------------------------------------

long long RoundedInventorySeconds(long long hundredths) {
    // Floor division, so that negative lengths round the same way as positive ones.
    long long q = hundredths / 100;
    long long r = hundredths % 100;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..99 with q
    // lowered to match. For example, -150 gives q=-2 and r=50.
    if (r < 0) {
        r += 100;
        --q;
    }
    // Halves round to the even neighbour: 250 gives 2, 350 gives 4, -150 gives -2, and 251 gives
    // 3.
    if (r > 50 || (r == 50 && q % 2 != 0)) {
        ++q;
    }
    return q;
}

CartLength CartLengthOf(const DcsLogArray& log, std::size_t index,
                        const InventoryArray* inventory) {
    CartLength result;
    const std::string_view field = Trim(Chars(log, index, 39, 5));
    // A length field that is not a number stops here, before the inventory is consulted. Even a
    // cart the inventory knows then gets the default-constructed result.
    if (!IntegerValue(field)) {
        return result;
    }
    if (inventory != nullptr) {
        // The cart number is chars 9-12, lowercased for the lookup. A negative index means the
        // cart is not in the inventory.
        const long found = FindCart(*inventory, Lower(Chars(log, index, 9, 4)));
        if (found >= 0) {
            const long long seconds = RoundedInventorySeconds(
                inventory->records[static_cast<std::size_t>(found)].length());
            // An inventory length that rounds below one second, such as 49 hundredths, falls back
            // to the record's own field.
            if (seconds >= 1) {
                result.kind = CartLength::Kind::Counted;
                result.seconds = seconds;
                return result;
            }
        }
    }
    // The last two digits are seconds and anything before them is minutes, so "530" gives 330
    // seconds. A field of one or two characters has no minutes part and is reported as invalid.
    // Seconds are not capped at 59, so "199" gives 159.
    const std::optional<long long> minutes =
        field.size() >= 3 ? IntegerValue(field.substr(0, field.size() - 2)) : std::nullopt;
    const std::optional<long long> seconds =
        field.size() >= 2 ? IntegerValue(field.substr(field.size() - 2)) : std::nullopt;
    if (!minutes || !seconds) {
        result.kind = CartLength::Kind::Invalid;
        // The trimmed field text is kept so that InvalidDurationText can quote it.
        result.field = std::string(field);
        return result;
    }
    // Each part keeps its low byte only: a length field of 30000 reads as 44 minutes.
    result.kind = CartLength::Kind::Counted;
    result.seconds = LowByte(*minutes) * 60 + LowByte(*seconds);
    return result;
}

std::string FormatHms(long long seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    // Hours do not wrap at a day: 90061 seconds gives "25:01:01".
    return TwoDigits(seconds / 3600) + ':' + TwoDigits(seconds / 60 % 60) + ':' +
           TwoDigits(seconds % 60);
}

// ---- hour totals --------------------------------------------------------------------------

std::string HourTotals::line(int hour) const {
    // The hour is used as an index without checks, so it must be 0..23.
    return TwoDigits(hour) + " - " + FormatHms(seconds[static_cast<std::size_t>(hour)]);
}

HourTotals ComputeHourTotals(const DcsLogArray& log, const InventoryArray* inventory) {
    HourTotals totals;
    // The sum runs over consecutive cart records of one hour and is stored when the hour changes.
    // A slot therefore holds the sum of the last run of its hour, and hours with no carts keep
    // their initial value.
    int current = 0;
    long long sum = 0;
    const std::size_t n = log.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Records of other types are skipped without ending the current hour's run.
        if (!IsCartForTotals(log.recordType(i))) {
            continue;
        }
        const std::optional<int> hour = RecordHour(log, i);
        if (!hour) {
            // The raw two hour characters are kept for the message.
            totals.skippedRecords.push_back({i, std::string(Chars(log, i, 2, 2))});
            continue;
        }
        if (*hour != current) {
            totals.seconds[static_cast<std::size_t>(current)] = sum;
            current = *hour;
            sum = 0;
        }
        const CartLength length = CartLengthOf(log, i, inventory);
        if (length.kind == CartLength::Kind::Counted) {
            sum += length.seconds;
        } else if (length.kind == CartLength::Kind::Invalid) {
            totals.invalidDurations.push_back({i, length.field});
        }
    }
    // The last run has no following hour change, so it is stored here.
    totals.seconds[static_cast<std::size_t>(current)] = sum;
    return totals;
}

std::string InvalidDurationText(const RecordProblem& problem) {
    return "Log Record: " + IndexText(problem.index) + " has invalid duration " + problem.field;
}

std::string SkippedRecordText(const RecordProblem& problem) {
    return "Log Record: " + IndexText(problem.index) + " has invalid hour " + problem.field +
           " and was left out of the hour totals";
}

std::string ProblemListMessage(const std::vector<RecordProblem>& problems,
                               std::string (*text)(const RecordProblem&), std::size_t maxLines) {
    std::string message;
    // With 12 problems and maxLines 10, the message is 10 lines joined by CRLF, then "... and 2
    // more.". With maxLines 0 it begins with a CRLF.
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
    // Matching is case-insensitive because the directive type is uppercased first.
    const std::string type = Upper(dirType);
    return type == "LR" || type == "LS" || type == "LP";
}

DirectiveTotals::DirectiveTotals(const DcsLogArray& log, const InventoryArray* inventory) {
    // Walking backwards, runSum is the length of the run of carts that starts after i.
    long long runSum = 0;
    // The `i-- > 0` form visits indices from size-1 down to 0 and does nothing for an empty log.
    for (std::size_t i = log.size(); i-- > 0;) {
        const char type = log.recordType(i);
        if (IsCartForTotals(type)) {
            const CartLength length = CartLengthOf(log, i, inventory);
            // Lengths that are invalid or non-numeric add nothing, but they do not break the run.
            if (length.kind == CartLength::Kind::Counted) {
                runSum += length.seconds;
            }
            continue;
        }
        // A load directive takes the sum of the cart records directly after it. For D LR, C 60 s,
        // C 30 s, L, C 10 s, the total is 90.
        if (type == 'D' && IsLoadDirective(Chars(log, i, 6, 2))) {
            totals_.emplace_back(i, runSum);
        }
        // Any other record, directive or not, ends the run. A cart after it therefore belongs to
        // no earlier directive.
        runSum = 0;
    }
    // Entries were added in descending index order; reversing them gives the ascending order that
    // totalAt's binary search needs.
    std::reverse(totals_.begin(), totals_.end());
}

std::optional<long long> DirectiveTotals::totalAt(std::size_t index) const {
    // An index that is not a load directive with an entry gives no value.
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
    // Computes the same forward sum as the constructor for one index without building the table.
    // It stops at the first non-cart record or at the end of the log.
    for (std::size_t i = index + 1; i < log.size() && IsCartForTotals(log.recordType(i)); ++i) {
        const CartLength length = CartLengthOf(log, i, inventory);
        if (length.kind == CartLength::Kind::Counted) {
            sum += length.seconds;
        }
    }
    return sum;
}

std::optional<long long> ReadMinutesSeconds(std::string_view cell) {
    if (cell.empty()) {
        // An empty cell reads as zero seconds, not as unreadable.
        return 0;
    }
    // Everything after the first colon goes to the seconds part, so "1:2:3" fails on "2:3".
    const std::size_t colon = cell.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    auto part = [](std::string_view text) -> std::optional<long long> {
        text = Trim(text);
        // After trimming, each half must be digits only, so a blank half or a sign is rejected. A
        // load directive whose length characters are blank is therefore unreadable.
        if (text.empty() ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        const std::optional<long long> v = ValidNumber(text);
        // Each part is capped at 59, so "60:00" fails as well as "00:60". "05:30" gives 330.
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
    // The record type chooses which character ranges fill which columns. An unknown type gives a
    // row with only default cells and style.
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
            const std::string dirType = Upper(c[ColDirType]);
            // CR and LW differ only in description width, 30 against 29 characters. Both take the
            // relay column from chars 8-9.
            if (dirType == "CR") {
                c[ColDescription] = Trimmed(Chars(log, index, 32, 30));
                c[ColRelayCust] = Chars(log, index, 8, 2);
            } else if (dirType == "LW") {
                c[ColDescription] = Trimmed(Chars(log, index, 32, 29));
                c[ColRelayCust] = Chars(log, index, 8, 2);
            } else if (IsLoadDirective(dirType)) {
                // Unlike the other directives, this description is not trimmed.
                c[ColDescription] = Chars(log, index, 32, 29);
                c[ColLength] = std::string(Chars(log, index, 8, 2)) + ':' +
                               std::string(Chars(log, index, 10, 2));
                // A directive with no precomputed entry shows a total of 00:00:00.
                const long long total = totals.totalAt(index).value_or(0);
                c[ColTypeCode] = FormatHms(total);
                // A length that cannot be read counts as less than any total.
                const std::optional<long long> length = ReadMinutesSeconds(c[ColLength]);
                // The flag is set when the carts run past the stated length. A length of "02:00"
                // (120 s) with carts totalling 125 s sets it; a total of exactly 120 s does not.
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
            // The description is trimmed first and then cut to 24 characters.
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
            // Header records get only a style and no cells.
            row.style = RowStyle::Header;
            break;
        default:
            break;
    }
    return row;
}

std::array<long, kHoursPerDay> FirstRecordOfEachHour(const DcsLogArray& log) {
    // Hours that no record starts with stay -1.
    std::array<long, kHoursPerDay> first;
    first.fill(-1);
    int missing = kHoursPerDay;
    // Every record type counts here, unlike in the hour totals. The scan stops as soon as all 24
    // hours have a record.
    for (std::size_t i = 0; i < log.size() && missing > 0; ++i) {
        const std::optional<long long> hour = IntegerValue(Chars(log, i, 2, 2));
        if (hour && *hour >= 0 && *hour < kHoursPerDay) {
            long& slot = first[static_cast<std::size_t>(*hour)];
            if (slot < 0) {
                slot = static_cast<long>(i);
                --missing;
            }
        }
    }
    return first;
}

// ---- loading ------------------------------------------------------------------------------

LoadResult LoadLogForViewing(const QString& path, bool lineByLine, DcsLogArray& log) {
    if (lineByLine) {
        // Line-by-line loading is handed over whole, including clearing the log and reporting
        // results.
        return LoadLogLines(path, log);
    }
    log.clear();
    if (!QFileInfo(path).isFile()) {
        return LoadResult::CannotOpen;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return LoadResult::CannotOpen;
    }
    const qint64 size = file.size();
    // Only whole records are counted; bytes after the last whole record are never read.
    const std::size_t n = size > 0 ? static_cast<std::size_t>(size) / kRecordBytes : 0;
    // An empty file, or one shorter than a single record, fails as holding no complete record.
    if (n < 1) {
        return LoadResult::Failed;
    }
    std::vector<char>& bytes = log.bytes();
    try {
        // Allocation failure on a huge file is reported as a failed load, with the log left empty.
        bytes.resize(n * kElementBytes);
    } catch (const std::bad_alloc&) {
        log.clear();
        return LoadResult::Failed;
    }
    // Element and record have the same size: read in chunks straight into place, each chunk's
    // NULs turned into blanks while it is still in the cache; then byte 66 of every element
    // becomes the body terminator.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t want = std::min(kChunk, bytes.size() - done);
        const qint64 got = file.read(bytes.data() + done, static_cast<qint64>(want));
        // A read that ends early, because the file shrank or an error occurred, clears the log
        // rather than leaving part of a buffer.
        if (got <= 0) {
            log.clear();
            return LoadResult::CannotOpen;
        }
        // Only the bytes actually read in this chunk are converted.
        std::replace(bytes.data() + done, bytes.data() + done + got, '\0', ' ');
        done += static_cast<std::size_t>(got);
    }
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i * kElementBytes + kTerminatorOffset] = '\0';
    }
    return LoadResult::Loaded;
}

bool LogTableData::load(const QString& path, bool lineByLine, const InventoryArray* inventory,
                        QString& error) {
    // Clearing first means a failed load leaves no data from the previous log behind.
    clear();
    switch (LoadLogForViewing(path, lineByLine, log)) {
        case LoadResult::Loaded:
            break;
        case LoadResult::CannotOpen:
            // The message tells a missing file from one that exists but could not be read.
            error = QFileInfo::exists(path) ? QStringLiteral("Unable to read the log %1").arg(path)
                                            : QStringLiteral("The log %1 does not exist").arg(path);
            clear();
            return false;
        case LoadResult::Failed:
            error = QStringLiteral("The log %1 holds no complete record").arg(path);
            clear();
            return false;
    }
    // Both tables index into the newly loaded log, so they must be rebuilt after every successful
    // load.
    directiveTotals = DirectiveTotals(log, inventory);
    firstOfHour = FirstRecordOfEachHour(log);
    return true;
}

void LogTableData::clear() {
    log.clear();
    // Clearing a vector keeps its capacity, so the buffer's memory is released explicitly.
    log.bytes().shrink_to_fit();
    directiveTotals = DirectiveTotals();
    firstOfHour.fill(-1);
}

}  // namespace tx
