/*
 * Compares two logs record by record and describes the differences. Each log becomes a ComparedLog
 * of fixed-width records, either read from a file or built from the lines of a new merge. DiffLogs
 * keeps the equal head and tail of the two logs, numbers every other record by an identity that
 * leaves out its time, aligns the two sequences of numbers and turns the alignment into added,
 * removed, time-changed and otherwise changed records. DiffSummary and DiffListing put that result
 * into report text, and CompareWithExistingLog runs the whole path against the log already on
 * disk.
 */
#include "log_diff.h"

#include "platform/shared_read.h"
#include "records/dcs_log.h"
#include "records/record_list.h"
#include "report/error_report.h"
#include "report/report_text.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace tx {

// Every record takes exactly kWidth characters of text_: a longer one is cut, a shorter one padded
// with blanks.
void ComparedLog::append(std::string_view record) {
    const std::size_t kept = std::min(record.size(), kWidth);
    text_.append(record.substr(0, kept));
    text_.append(kWidth - kept, ' ');
}

ComparedLog SplitLogRecords(std::string_view data) {
    ComparedLog log;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        // next is taken while end can still be npos, before end is moved to the data's end.
        const std::size_t next = end == std::string_view::npos ? data.size() : end + 1;
        if (end == std::string_view::npos) {
            end = data.size();
        }
        std::string_view line = data.substr(start, end - start);
        // Only a CR followed by LF is dropped; a CR at the very end of the data stays in the last
        // record. "A\r\nB" gives the records "A" and "B", and a trailing LF adds no empty record.
        if (end < data.size() && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        log.append(line);
        start = next;
    }
    return log;
}

bool ReadComparedLog(const QString& path, ComparedLog& log, QString* reason) {
    const auto failed = [&](const QString& why) {
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    // The tests before opening give a separate reason for a missing path and for a path that is
    // not a plain file; log is assigned only when everything succeeds, so a failure leaves it as
    // it was.
    const QFileInfo info(path);
    if (!info.exists()) {
        return failed(QStringLiteral("it does not exist"));
    }
    if (!info.isFile()) {
        return failed(info.isDir() ? QStringLiteral("it is a folder")
                                   : QStringLiteral("it is not a file (a pipe or device)"));
    }
    QFile file(path);
    if (!platform::OpenForSharedReading(file)) {
        return failed(file.errorString());
    }
    const QByteArray data = file.readAll();
    // An error during the read counts as failure even when some bytes came back.
    if (file.error() != QFileDevice::NoError) {
        return failed(file.errorString());
    }
    log =
        SplitLogRecords(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    return true;
}

namespace {

bool IsCartRecord(std::string_view record) {
    return record[0] == 'C' || record[0] == 'c';
}

// What pairs a record with its counterpart in the other log.
std::string_view IdentityTail(std::string_view record) {
    // A cart record is paired by the four characters at offset 8, any other record by everything
    // from offset 5; both start after the time that TimeWidth measures, so a record whose time
    // alone changed keeps its identity.
    return IsCartRecord(record) ? record.substr(8, 4) : record.substr(5);
}

// Characters of the time: HHMM:SS in a cart record, HHMM in any other.
std::size_t TimeWidth(std::string_view record) {
    return IsCartRecord(record) ? 7 : 4;
}

using Ids = std::vector<std::uint32_t>;
using Match = std::pair<std::size_t, std::size_t>;

// Numbers the identities of records [from, oldEnd) and [from, newEnd) of the two logs, so that
// the alignment compares integers. Keys are views into the logs: nothing is copied.
void NumberIdentities(const ComparedLog& oldLog, const ComparedLog& newLog, std::size_t from,
                      std::size_t oldEnd, std::size_t newEnd, Ids& a, Ids& b) {
    // One map per first byte keeps equal tails of different record types apart, while both logs
    // share the maps and the counter, so the same type and tail get the same number in a and in b;
    // a and b are indexed from from, not from 0.
    std::vector<std::unordered_map<std::string_view, std::uint32_t>> byType(256);
    std::uint32_t next = 0;
    const auto number = [&](std::string_view record) {
        auto& numbers = byType[static_cast<unsigned char>(record[0])];
        // try_emplace inserts only an unseen key, so next advances once per distinct identity.
        const auto found = numbers.try_emplace(IdentityTail(record), next);
        next += found.second ? 1 : 0;
        return found.first->second;
    };
    a.resize(oldEnd - from);
    b.resize(newEnd - from);
    for (std::size_t i = from; i < oldEnd; ++i) {
        a[i - from] = number(oldLog[i]);
    }
    for (std::size_t i = from; i < newEnd; ++i) {
        b[i - from] = number(newLog[i]);
    }
}

struct Region {
    // Half-open ranges [a0, a1) of a and [b0, b1) of b.
    std::size_t a0, a1, b0, b1;
};

// Regions up to this many cells are aligned exactly.
constexpr std::size_t kExactCells = std::size_t{1} << 20;

// A longest common sequence of a region, exactly, by the table of suffix lengths.
void AlignExactly(const Ids& a, const Ids& b, const Region& r, std::vector<Match>& matches) {
    const std::size_t n = r.a1 - r.a0;
    const std::size_t m = r.b1 - r.b0;
    // at(i, j) holds the length of a longest common sequence of a from r.a0+i and b from r.b0+j;
    // the extra row and column stay 0. At kExactCells the table is about 4 MB of uint32_t.
    std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
        return length[i * (m + 1) + j];
    };
    // Rows and columns run downward because each cell reads the cells at i+1 and j+1.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = a[r.a0 + i] == b[r.b0 + j] ? at(i + 1, j + 1) + 1
                                                  : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    // The forward walk takes an equal pair at once and otherwise steps to whichever side keeps the
    // longer remainder, preferring to skip an old record on a tie.
    while (i < n && j < m) {
        if (a[r.a0 + i] == b[r.b0 + j]) {
            matches.emplace_back(r.a0 + i, r.b0 + j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

// Pairs of positions whose keys occur exactly once on each side of the region, reduced to the
// longest run that is in order on both sides (the anchors of a large region).
std::vector<Match> Anchors(const std::vector<std::uint64_t>& keyA,
                           const std::vector<std::uint64_t>& keyB, const Region& r) {
    struct Seen {
        std::uint32_t countA = 0;
        std::uint32_t countB = 0;
        std::size_t posA = 0;
        std::size_t posB = 0;
    };
    std::unordered_map<std::uint64_t, Seen> seen;
    seen.reserve((r.a1 - r.a0) + (r.b1 - r.b0));
    for (std::size_t i = r.a0; i < r.a1; ++i) {
        // Keys are indexed from the region's start while the stored positions are absolute; for a
        // key seen once on a side the stored position is its only one.
        Seen& s = seen[keyA[i - r.a0]];
        ++s.countA;
        s.posA = i;
    }
    for (std::size_t j = r.b0; j < r.b1; ++j) {
        Seen& s = seen[keyB[j - r.b0]];
        ++s.countB;
        s.posB = j;
    }
    std::vector<Match> unique;
    for (const auto& entry : seen) {
        if (entry.second.countA == 1 && entry.second.countB == 1) {
            unique.emplace_back(entry.second.posA, entry.second.posB);
        }
    }
    // Old positions in unique are distinct, so sorting orders the pairs by old position alone.
    std::sort(unique.begin(), unique.end());
    // Longest increasing run of new positions (patience sorting).
    std::vector<std::size_t> tails;  // index into unique of the smallest tail of each length
    std::vector<std::size_t> before(unique.size(), SIZE_MAX);
    // tails[L] is the pair with the smallest new position ending an increasing run of L+1 pairs,
    // and before links each pair to its predecessor. New positions 5, 2, 8, 3 end with tails
    // holding the pairs at 2 and 3, so the anchors are the pairs at new positions 2 and 3.
    for (std::size_t k = 0; k < unique.size(); ++k) {
        const auto place = std::lower_bound(
            tails.begin(), tails.end(), unique[k].second,
            [&](std::size_t t, std::size_t value) { return unique[t].second < value; });
        if (place != tails.begin()) {
            before[k] = *(place - 1);
        }
        if (place == tails.end()) {
            tails.push_back(k);
        } else {
            *place = k;
        }
    }
    std::vector<Match> anchors;
    // SIZE_MAX marks the start of the chain; the walk runs backward and is reversed after.
    for (std::size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = before[k]) {
        anchors.push_back(unique[k]);
    }
    std::reverse(anchors.begin(), anchors.end());
    return anchors;
}

std::vector<Match> Align(const Ids& a, const Ids& b) {
    std::vector<Match> matches;
    // Regions are taken from a stack; each loses its equal head and tail, a small one is aligned
    // exactly and a large one is cut at anchors into sub-regions.
    std::vector<Region> work{{0, a.size(), 0, b.size()}};
    std::vector<std::uint64_t> keyA;
    std::vector<std::uint64_t> keyB;
    while (!work.empty()) {
        Region r = work.back();
        work.pop_back();
        while (r.a0 < r.a1 && r.b0 < r.b1 && a[r.a0] == b[r.b0]) {
            matches.emplace_back(r.a0++, r.b0++);
        }
        while (r.a0 < r.a1 && r.b0 < r.b1 && a[r.a1 - 1] == b[r.b1 - 1]) {
            matches.emplace_back(--r.a1, --r.b1);
        }
        const std::size_t n = r.a1 - r.a0;
        const std::size_t m = r.b1 - r.b0;
        if (n == 0 || m == 0) {
            continue;
        }
        if (n * m <= kExactCells) {
            AlignExactly(a, b, r, matches);
            continue;
        }
        // Anchors among identities that occur once on each side; failing those, the k-th
        // occurrence of an identity on one side is paired with its k-th on the other.
        keyA.assign(a.begin() + static_cast<std::ptrdiff_t>(r.a0),
                    a.begin() + static_cast<std::ptrdiff_t>(r.a1));
        keyB.assign(b.begin() + static_cast<std::ptrdiff_t>(r.b0),
                    b.begin() + static_cast<std::ptrdiff_t>(r.b1));
        // The ids are widened to 64 bits so the fallback below can put an occurrence count in the
        // upper 32 bits.
        std::vector<Match> anchors = Anchors(keyA, keyB, r);
        if (anchors.empty()) {
            std::unordered_map<std::uint64_t, std::uint32_t> occurrence;
            for (std::uint64_t& key : keyA) {
                // Old keys 7, 7 and new key 7 become 7, 7+2^32 and 7, so the first 7 of each side
                // is unique on both and pairs up.
                key |= static_cast<std::uint64_t>(occurrence[key]++) << 32;
            }
            occurrence.clear();
            for (std::uint64_t& key : keyB) {
                key |= static_cast<std::uint64_t>(occurrence[key]++) << 32;
            }
            anchors = Anchors(keyA, keyB, r);
        }
        if (anchors.empty()) {
            continue;  // nothing in common
        }
        // Each sub-region lies strictly between two anchors, so the anchors are matched once and
        // no region overlaps another.
        std::size_t a0 = r.a0;
        std::size_t b0 = r.b0;
        for (const Match& anchor : anchors) {
            work.push_back({a0, anchor.first, b0, anchor.second});
            matches.push_back(anchor);
            a0 = anchor.first + 1;
            b0 = anchor.second + 1;
        }
        work.push_back({a0, r.a1, b0, r.b1});
    }
    // Regions are finished out of order; as they are disjoint and in order on both sides, sorting
    // by old position also puts the new positions in order.
    std::sort(matches.begin(), matches.end());
    return matches;
}

// A count grouped as the report groups its counts ("1,004,834").
std::string Counted(std::size_t count, std::string_view what) {
    return GroupedCount(static_cast<long long>(count), false) + std::string(what);
}

// Only blanks are taken off the end; an all-blank record gives an empty view.
std::string_view Trimmed(std::string_view record) {
    const std::size_t end = record.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : record.substr(0, end + 1);
}

}  // namespace

LogDiff DiffLogs(const ComparedLog& oldLog, const ComparedLog& newLog) {
    // Records equal at both ends are paired as they stand; only the part between is aligned.
    const std::size_t n = oldLog.size();
    const std::size_t m = newLog.size();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && oldLog[prefix] == newLog[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    // The suffix is bounded by what the prefix left, so the two never overlap: with 5 and 3
    // records and a prefix of 3 the suffix is 0.
    while (suffix < n - prefix && suffix < m - prefix &&
           oldLog[n - 1 - suffix] == newLog[m - 1 - suffix]) {
        ++suffix;
    }
    Ids a;
    Ids b;
    NumberIdentities(oldLog, newLog, prefix, n - suffix, m - suffix, a, b);
    std::vector<Match> matches = Align(a, b);
    // The identity numbers are no longer needed; their memory is released before the differences
    // are built.
    a = Ids();
    b = Ids();
    for (Match& match : matches) {
        match.first += prefix;
        match.second += prefix;
    }

    LogDiff diff;
    std::size_t i = prefix;
    std::size_t j = prefix;
    // Unmatched records up to the next match become Removed or Added, with 1-based record numbers
    // and 0 for the side that has none.
    const auto gap = [&](std::size_t toOld, std::size_t toNew) {
        for (; i < toOld; ++i) {
            diff.differences.push_back({LogDifference::Kind::Removed, i + 1, 0});
            ++diff.removed;
        }
        for (; j < toNew; ++j) {
            diff.differences.push_back({LogDifference::Kind::Added, 0, j + 1});
            ++diff.added;
        }
    };
    for (const Match& match : matches) {
        gap(match.first, match.second);
        const std::string_view before = oldLog[i];
        const std::string_view after = newLog[j];
        if (before != after) {
            const std::size_t width = TimeWidth(after);
            // The width comes from the new record; the pair counts as a time change only when the
            // first character and everything after the time agree, for a cart record everything
            // from offset 8.
            const bool onlyTime =
                before.substr(1 + width) == after.substr(1 + width) && before[0] == after[0];
            if (onlyTime) {
                diff.differences.push_back({LogDifference::Kind::TimeChanged, i + 1, j + 1});
                ++diff.timesChanged;
            } else {
                diff.differences.push_back({LogDifference::Kind::Changed, i + 1, j + 1});
                ++diff.changedOtherwise;
            }
        }
        ++i;
        ++j;
    }
    // Records left before the equal suffix are unmatched; the prefix and suffix records themselves
    // yield no difference.
    gap(n - suffix, m - suffix);
    return diff;
}

std::string DiffSummary(const LogDiff& diff) {
    if (diff.identical()) {
        return "The new log is identical to the existing one.";
    }
    // The first count names what is counted; the others share its noun.
    std::vector<std::string> parts;
    const auto add = [&](std::size_t count, std::string_view one, std::string_view many,
                         std::string_view bare) {
        if (count == 0) {
            return;
        }
        if (parts.empty()) {
            // Added 2 and removed 1 read "2 records added, 1 removed".
            parts.push_back(Counted(count, count == 1 ? one : many));
        } else {
            parts.push_back(Counted(count, bare));
        }
    };
    // Every kind of record counts (cart records, notes, directives, the header).
    add(diff.added, " record added", " records added", " added");
    add(diff.removed, " record removed", " records removed", " removed");
    // Times changed always brings its own noun, even when it comes first.
    if (diff.timesChanged > 0) {
        parts.push_back(Counted(diff.timesChanged,
                                diff.timesChanged == 1 ? " time changed" : " times changed"));
    }
    add(diff.changedOtherwise, " record changed otherwise", " records changed otherwise",
        " changed otherwise");
    std::string text = "The new log differs from the existing one: ";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        text += (k == 0 ? "" : ", ") + parts[k];
    }
    return text + ".";
}

std::vector<std::string> DiffListing(const LogDiff& diff, const ComparedLog& oldLog,
                                     const ComparedLog& newLog, std::size_t limit) {
    std::vector<std::string> lines;
    // Only the first limit differences are listed, but a Changed one takes two lines, so the list
    // can hold more than limit+1 lines.
    const std::size_t shown = std::min(limit, diff.differences.size());
    lines.reserve(shown + 1);
    for (std::size_t k = 0; k < shown; ++k) {
        const LogDifference& d = diff.differences[k];
        std::string line;
        switch (d.kind) {
            case LogDifference::Kind::Added:
                line = "Added   record " + std::to_string(d.newRecord) + ": " +
                       std::string(Trimmed(newLog[d.newRecord - 1]));
                break;
            case LogDifference::Kind::Removed:
                line = "Removed record " + std::to_string(d.oldRecord) + ": " +
                       std::string(Trimmed(oldLog[d.oldRecord - 1]));
                break;
            case LogDifference::Kind::TimeChanged: {
                const std::string_view after = newLog[d.newRecord - 1];
                const std::size_t width = TimeWidth(after);
                // The old time, the new time and the rest of the new record, as in "Time    record
                // 3 -> 4: 1000 -> 1015 ...".
                line = "Time    record " + std::to_string(d.oldRecord) + " -> " +
                       std::to_string(d.newRecord) + ": " +
                       std::string(oldLog[d.oldRecord - 1].substr(1, width)) + " -> " +
                       std::string(after.substr(1, width)) + " " +
                       std::string(Trimmed(after.substr(1 + width)));
                break;
            }
            case LogDifference::Kind::Changed: {
                const std::string head = "Changed record " + std::to_string(d.oldRecord) + " -> " +
                                         std::to_string(d.newRecord) + ": ";
                lines.push_back(head + "was " + std::string(Trimmed(oldLog[d.oldRecord - 1])));
                // The "now" line is indented by the head's width so it sits under "was".
                line = std::string(head.size(), ' ') + "now " +
                       std::string(Trimmed(newLog[d.newRecord - 1]));
                break;
            }
        }
        lines.push_back(std::move(line));
    }
    if (shown < diff.differences.size()) {
        lines.push_back("... and " + Counted(diff.differences.size() - shown, "") +
                        " more differences not listed.");
    }
    return lines;
}

bool CompareWithExistingLog(const QString& existingPath, const RecordList& newLines,
                            OverwriteComparison& comparison) {
    // comparison is emptied first, so a false return (no readable plain file) leaves nothing in
    // it.
    comparison = {};
    QFile file(existingPath);
    if (!QFileInfo(existingPath).isFile() || !platform::OpenForSharedReading(file)) {
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    // A re-merge of unchanged sources writes the same bytes again: told without building
    // either log's records.
    {
        std::string record;
        std::size_t at = 0;
        bool same = true;
        for (const std::string_view line : newLines) {
            if (IsMarkedBad(line)) {
                continue;
            }
            record.clear();
            AppendOutputRecord(record, line);
            // The size test comes first, so the comparison never reads past the data; the logs
            // count as the same only when every record matches in turn and no byte of the file is
            // left over.
            if (static_cast<std::size_t>(data.size()) - at < record.size() ||
                std::string_view(data.constData() + at, record.size()) != record) {
                same = false;
                break;
            }
            at += record.size();
        }
        if (same && at == static_cast<std::size_t>(data.size())) {
            comparison.summary = DiffSummary(LogDiff{});
            return true;
        }
    }
    ComparedLog existing =
        SplitLogRecords(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    // The file's bytes are released once the existing records are split out of them.
    data = QByteArray();
    ComparedLog written;
    written.reserve(newLines.size());
    // Lines marked bad are skipped here as in the byte check, and both logs go through the same
    // fixed-width records, so their records compare alike.
    for (const std::string_view line : newLines) {
        if (!IsMarkedBad(line)) {
            written.append(line);
        }
    }
    const LogDiff diff = DiffLogs(existing, written);
    comparison.summary = DiffSummary(diff);
    comparison.listing = DiffListing(diff, existing, written, kReportedDifferences);
    return true;
}

}  // namespace tx
