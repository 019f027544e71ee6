#pragma once
// What a re-merge changes: the records of two DCS logs lined up by cart and position, so that
// an operator sees which spots were added or removed, which only moved in time and which
// changed otherwise, instead of a count of differing lines.
//
// A record's identity is its type and, for a cart record, its cart number (chars 9-12); any
// other record is identified by its type and everything after its time (chars 6-67). Records
// of the two logs are paired as a longest common sequence of identities, found exactly for
// small regions and through anchors (identities that occur once in both logs) for large ones,
// so two logs of a million records each compare in about the time they take to read. A pair
// whose records differ only in the time (chars 2-8 of a cart record, chars 2-5 of any other)
// moved in time; a pair that differs anywhere else changed otherwise.

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tx {

// One log's records as compared: each the line's first 67 characters, blank-padded to 67.
class ComparedLog {
  public:
    std::size_t size() const { return text_.size() / kWidth; }
    std::string_view operator[](std::size_t i) const { return {text_.data() + i * kWidth, kWidth}; }
    // Appends a record (cut or blank-padded to 67 characters).
    void append(std::string_view record);
    void reserve(std::size_t records) { text_.reserve(records * kWidth); }

    static constexpr std::size_t kWidth = 67;

  private:
    std::string text_;  // the records one after another, kWidth characters each
};

// The records of a log file's bytes: one per line (LF or CR LF; a lone CR is kept as text),
// each cut to 67 characters and blank-padded. A last line without a line end counts; an empty
// text has no records.
ComparedLog SplitLogRecords(std::string_view data);

// Reads a log file for comparison. False when it cannot be read (missing, not a file, no
// permission); reason, when given, then says why.
bool ReadComparedLog(const QString& path, ComparedLog& log, QString* reason = nullptr);

struct LogDifference {
    enum class Kind { Added, Removed, TimeChanged, Changed };
    Kind kind = Kind::Added;
    // Record numbers counted from 1; 0 for the side that has no record.
    std::size_t oldRecord = 0;
    std::size_t newRecord = 0;
};

struct LogDiff {
    std::vector<LogDifference> differences;  // in the order of the new log
    std::size_t added = 0;
    std::size_t removed = 0;
    std::size_t timesChanged = 0;
    std::size_t changedOtherwise = 0;  // with or without a time change
    bool identical() const { return differences.empty(); }
};

LogDiff DiffLogs(const ComparedLog& oldLog, const ComparedLog& newLog);

// The one-line summary: "The new log is identical to the existing one." or "The new log
// differs from the existing one: 3 records added, 1 removed, 12 times changed."
std::string DiffSummary(const LogDiff& diff);

// The differences listed (at most limit of them, then a line saying how many more), for the
// error report and tx32merge --diff: a line per difference naming its kind, the record numbers
// and the record without its trailing blanks (a changed record takes two lines, was and now).
std::vector<std::string> DiffListing(const LogDiff& diff, const ComparedLog& oldLog,
                                     const ComparedLog& newLog, std::size_t limit);

class RecordList;

// How many differences the report before an overwrite lists.
inline constexpr std::size_t kReportedDifferences = 1000;

// The comparison made before an output log is replaced: the log on disk against the records
// about to be written (those not marked "BAD"). Returns false, and leaves both empty, when the
// log on disk cannot be read.
struct OverwriteComparison {
    std::string summary;
    std::vector<std::string> listing;
};
bool CompareWithExistingLog(const QString& existingPath, const RecordList& newLines,
                            OverwriteComparison& comparison);

}  // namespace tx
