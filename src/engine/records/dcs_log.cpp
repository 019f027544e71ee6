#include "dcs_log.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/whole_file.h"
#include "records/text_rules.h"
#include "records/version.h"

namespace tx {

namespace {

constexpr char kNul = '\0';
constexpr char kCtrlZ = '\x1a';
constexpr std::string_view kVersionText = kVersionNumber;

// Bytes 0-65 of an element: what a record keeps of its first 66 characters.
constexpr std::size_t kKeptChars = kTerminatorOffset;

// Fills an element from up to 66 characters of record text (blank-padded, NULs as blanks),
// the body terminator and the two trailing bytes (missing ones stay NUL).
void FillElement(char* element, std::string_view text, std::string_view trailer) {
    const std::size_t n = std::min(text.size(), kKeptChars);
    std::memcpy(element, text.data(), n);
    std::memset(element + n, ' ', kKeptChars - n);
    NulsToBlanks(element, n);
    element[kTerminatorOffset] = kNul;
    element[kTrailerOffset] = trailer.size() > 0 ? trailer[0] : kNul;
    element[kTrailerOffset + 1] = trailer.size() > 1 ? trailer[1] : kNul;
}

}  // namespace

std::string_view DcsLogArray::body(std::size_t i) const {
    const char* p = element(i).data() + kBodyOffset;
    const void* nul = std::memchr(p, kNul, kBodyWidth);
    const std::size_t n =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : kBodyWidth;
    return {p, n};
}

std::string_view DcsLogArray::trailer(std::size_t i) const {
    const char* p = element(i).data() + kTrailerOffset;
    const std::size_t n = p[0] == kNul ? 0 : (p[1] == kNul ? 1 : 2);
    return {p, n};
}

std::string DcsLogArray::recordText(std::size_t i) const {
    std::string text(element(i).data(), kKeptChars);
    NulsToBlanks(text.data(), text.size());
    return text;
}

void DcsLogArray::appendRecord(std::string_view record, std::string_view trailerBytes) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + kElementBytes);
    FillElement(bytes_.data() + at, record, trailerBytes);
}

void DcsLogArray::setBody(std::size_t i, std::string_view newBody) {
    char* p = element(i).data() + kBodyOffset;
    const std::size_t n = std::min(newBody.size(), kBodyWidth);
    std::memcpy(p, newBody.data(), n);
    std::memset(p + n, ' ', kBodyWidth - n);
    NulsToBlanks(p, n);
}

LoadResult ReadWholeFile(const QString& path, QByteArray& data) {
    if (ReadRegularFile(path, data) == WholeFileRead::Read) {
        return LoadResult::Loaded;
    }
    data.clear();
    return LoadResult::CannotOpen;
}

bool ParseLogRecords(std::string_view data, DcsLogArray& log) {
    log.clear();
    const std::size_t n = data.size() / kRecordBytes;
    if (n < 1) {
        return false;
    }
    std::vector<char>& bytes = log.bytes();
    // Element and record have the same size: the element is the record with its NULs read as
    // blanks and byte 66 (record char 67) replaced by the body terminator.
    try {
        bytes.assign(data.data(), data.data() + n * kElementBytes);
    } catch (const std::bad_alloc&) {
        log.clear();
        return false;
    }
    NulsToBlanks(bytes.data(), bytes.size());
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i * kElementBytes + kTerminatorOffset] = kNul;
    }
    return true;
}

bool ParseLogLines(std::string_view data, DcsLogArray& log) {
    log.clear();
    // Ctrl-Z ends the text.
    if (const auto eof = data.find(kCtrlZ); eof != std::string_view::npos) {
        data = data.substr(0, eof);
    }
    if (data.empty()) {
        return false;
    }

    std::size_t lines = static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n'));
    if (data.back() != '\n') {
        ++lines;  // a last line without a line end
    }
    if (lines > kMaxLogLines) {
        return false;
    }
    std::vector<char>& bytes = log.bytes();
    try {
        bytes.resize(lines * kElementBytes);
    } catch (const std::bad_alloc&) {
        log.clear();
        return false;
    }

    const char* p = data.data();
    const char* const end = p + data.size();
    char* out = bytes.data();
    char line[kKeptChars];
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = lf ? lf : end;
        // Only the first 66 characters of a line survive into the element (char 67 gives way to
        // the body terminator, char 68 to the CR LF); the rest of the line is skipped.
        std::string_view text(p, static_cast<std::size_t>(lineEnd - p));
        if (text.find('\r') == std::string_view::npos) {
            FillElement(out, text.substr(0, kKeptChars), "\r\n");
        } else {
            // A CR is dropped from the line wherever it stands (before the LF it is part of the
            // line end).
            std::size_t n = 0;
            for (std::size_t k = 0; k < text.size() && n < kKeptChars; ++k) {
                if (text[k] != '\r') {
                    line[n++] = text[k];
                }
            }
            FillElement(out, std::string_view(line, n), "\r\n");
        }
        out += kElementBytes;
        p = lf ? lf + 1 : end;
    }
    return true;
}

namespace {

LoadResult LoadLog(InputFile& file, DcsLogArray& log,
                   bool (*parse)(std::string_view, DcsLogArray&)) {
    log.clear();
    QByteArray data;
    if (file.readAll(data) != WholeFileRead::Read) {
        return LoadResult::CannotOpen;
    }
    return parse(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), log)
               ? LoadResult::Loaded
               : LoadResult::Failed;
}

}  // namespace

LoadResult LoadLogRecords(InputFile& file, DcsLogArray& log) {
    return LoadLog(file, log, ParseLogRecords);
}

LoadResult LoadLogLines(InputFile& file, DcsLogArray& log) {
    return LoadLog(file, log, ParseLogLines);
}

LoadResult LoadLogRecords(const QString& path, DcsLogArray& log) {
    InputFile file(path);
    return LoadLogRecords(file, log);
}

LoadResult LoadLogLines(const QString& path, DcsLogArray& log) {
    InputFile file(path);
    return LoadLogLines(file, log);
}

bool HasHeaderRecord(const DcsLogArray* trafficLog) {
    return trafficLog != nullptr && !trafficLog->empty() && trafficLog->recordType(0) == 'I';
}

std::string HeaderRecord(const DcsLogArray* trafficLog) {
    std::string header;
    header.reserve(kRecordWidth);
    if (HasHeaderRecord(trafficLog)) {
        // "I", then the traffic header's chars 2-40 as they stand.
        header = trafficLog->recordText(0).substr(0, 40);
        header.append(PadRight(std::string("TX").append(kVersionText), kRecordWidth - 40));
    } else {
        header = PadRight("I", 40);
        header.append(PadRight(std::string("TX ").append(kVersionText), kRecordWidth - 40));
    }
    return header;
}

bool IsMarkedBad(std::string_view line) {
    return line.size() >= 3 && EqualsNoCase(line.substr(0, 3), "BAD");
}

void AppendOutputRecord(std::string& out, std::string_view line) {
    const std::size_t n = std::min(line.size(), kRecordWidth);
    const std::size_t start = out.size();
    out.append(line.data(), n);
    // A NUL taken over from a music log read line by line would reach the automation system;
    // it is written as a blank, as NULs read from a log are.
    NulsToBlanks(out.data() + start, n);
    out.append(kRecordWidth - n, ' ');
    out.append("\r\n", 2);
}

}  // namespace tx
