#pragma once
// The automation system's "DCS Generic Log": one 67-character record per line plus CR LF.
// In memory a log is an array of fixed 69-byte elements:
//   byte 0       record type          bytes 1-4   time "hhmm"
//   bytes 5-65   61-character body    byte 66     NUL (record char 67 is not kept)
//   bytes 67-68  CR LF (line loader) or the record's bytes 68-69 (record loader)

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace tx {

inline constexpr std::size_t kRecordWidth = 67;   // characters of a record, without CR LF
inline constexpr std::size_t kRecordBytes = 69;   // a record with its CR LF
inline constexpr std::size_t kElementBytes = 69;  // one DcsLogArray element
inline constexpr std::size_t kBodyOffset = 5;
inline constexpr std::size_t kBodyWidth = 61;
inline constexpr std::size_t kTerminatorOffset = 66;
inline constexpr std::size_t kTrailerOffset = 67;

class DcsLogArray {
  public:
    std::size_t size() const { return bytes_.size() / kElementBytes; }
    bool empty() const { return bytes_.empty(); }
    void clear() { bytes_.clear(); }

    std::span<const char, kElementBytes> element(std::size_t i) const {
        return std::span<const char, kElementBytes>(bytes_.data() + i * kElementBytes,
                                                    kElementBytes);
    }
    std::span<char, kElementBytes> element(std::size_t i) {
        return std::span<char, kElementBytes>(bytes_.data() + i * kElementBytes, kElementBytes);
    }

    char recordType(std::size_t i) const { return element(i)[0]; }
    // Record chars 2-5.
    std::string_view timeField(std::size_t i) const { return {element(i).data() + 1, 4}; }
    // Record chars 6-66, up to the NUL that ends the body.
    std::string_view body(std::size_t i) const;
    // Bytes 67-68 up to their first NUL.
    std::string_view trailer(std::size_t i) const;
    // The record re-emitted: type + time + body, every NUL turned into a blank (at most 66
    // characters).
    std::string recordText(std::size_t i) const;

    // Appends an element built from a record's text: type, time and body from its first 66
    // characters (blank-padded), NUL in byte 66, then the two trailing bytes given.
    void appendRecord(std::string_view record, std::string_view trailer = "\r\n");
    // Replaces the body of element i (cut to 61 characters, blank-padded) keeping type, time
    // and trailer.
    void setBody(std::size_t i, std::string_view body);

    // Raw access for the loaders.
    std::vector<char>& bytes() { return bytes_; }
    const std::vector<char>& bytes() const { return bytes_; }

  private:
    std::vector<char> bytes_;
};

// How a load ended. CannotOpen covers a file that exists but cannot be opened or read
// (locked, no permission): the caller words the message.
enum class LoadResult { Loaded, Failed, CannotOpen };

// Every loader empties the array first; on any result other than Loaded it holds no log.
// CannotOpen also covers a missing file (callers test existence first and word the message).

// Loads a log as fixed 69-byte records. Fails (and holds no log) when the file is shorter than
// one record; bytes after the last whole record are ignored.
LoadResult LoadLogRecords(const QString& path, DcsLogArray& log);

// Loads a log as text lines (LF or CR LF; a lone CR is dropped; Ctrl-Z ends the text), each
// line cut to 68 characters and blank-padded. Every line of the file is read. Fails when the
// file yields no line, or more than kMaxLogLines lines (a day's log holds a few thousand; the
// limit keeps a file of empty lines from asking for 69 bytes of memory per byte read).
inline constexpr std::size_t kMaxLogLines = 4u * 1024u * 1024u;
LoadResult LoadLogLines(const QString& path, DcsLogArray& log);

// The same two loaders, reading a file already opened.
LoadResult LoadLogRecords(InputFile& file, DcsLogArray& log);
LoadResult LoadLogLines(InputFile& file, DcsLogArray& log);

// Reads a whole file for the loaders: Loaded, or CannotOpen (missing, not a regular file, no
// permission, read error). data is empty unless Loaded.
LoadResult ReadWholeFile(const QString& path, QByteArray& data);

// Byte-level forms of the loaders, for fuzzing and tests.
bool ParseLogRecords(std::string_view data, DcsLogArray& log);
bool ParseLogLines(std::string_view data, DcsLogArray& log);

// The header record that opens a finished log. With a traffic log whose first element has
// type "I" (upper case only) it copies that element's chars 2-40; otherwise the default form.
std::string HeaderRecord(const DcsLogArray* trafficLog);
// True when HeaderRecord takes the traffic log's first record as the header's start.
bool HasHeaderRecord(const DcsLogArray* trafficLog);

// True when the line's first three characters are "BAD" in any case: a rejected record.
bool IsMarkedBad(std::string_view line);

// One output record: the line's first 67 characters, blank-padded to 67, then CR LF.
void AppendOutputRecord(std::string& out, std::string_view line);

}  // namespace tx
