// The two loaders of text music logs. Both read the file whole in one pass and split it in
// memory; they differ only in the line-end, NUL and Ctrl-Z rules.

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/huge_pages.h"
#include "platform/whole_file.h"
#include "readers/music_log.h"
#include "records/ansi_text.h"
#include "report/error_report.h"

namespace tx {

namespace {

constexpr char kCtrlZ = '\x1A';

// Lines in size bytes: the LFs, and one more for a last line without one (a loose upper
// bound for the whole-file rules, whose lone CRs also end lines: those are rare).
std::size_t CountLines(const char* p, std::size_t size) {
    std::size_t lines = 1;
    const char* const end = p + size;
    while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines;
        p = static_cast<const char*>(lf) + 1;
    }
    return lines;
}

// Room for the end offsets of the given number of lines.
void ReserveEnds(std::vector<std::size_t>& ends, std::size_t lines) {
    ends.reserve(lines);
    AdviseHugePages(ends.data(), ends.capacity() * sizeof(std::size_t));
}

}  // namespace

namespace {

// The splitters work in place: each moves the text of every line to the front of the buffer,
// back to back, records where each line ends and returns the bytes used.

// Whole-file rules: CR LF, CR or LF end a line; a NUL ends the text.
std::size_t SplitWholeInPlace(char* const base, std::size_t size, std::vector<std::size_t>& ends) {
    if (const void* nul = std::memchr(base, '\0', size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(nul) - base);
    }
    if (size == 0) {
        return 0;
    }
    ReserveEnds(ends, CountLines(base, size));
    // memchr for both line-end characters; the next LF is remembered so that a file of CR
    // line ends is not scanned again for each line.
    const char* p = base;
    const char* const end = base + size;
    const char* lf = nullptr;
    char* out = base;
    while (p < end) {
        if (lf == nullptr || lf < p) {
            const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            lf = found != nullptr ? static_cast<const char*>(found) : end;
        }
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lf - p));
        const char* stop = cr != nullptr ? static_cast<const char*>(cr) : lf;
        const std::size_t length = static_cast<std::size_t>(stop - p);
        if (out != p) {
            std::memmove(out, p, length);
        }
        out += length;
        ends.push_back(static_cast<std::size_t>(out - base));
        if (stop == end) {
            break;
        }
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n') {
            ++p;  // CR LF is one line end
        }
    }
    return static_cast<std::size_t>(out - base);
}

// Line-by-line rules: LF ends a line, every CR is dropped, a Ctrl-Z ends the text.
std::size_t SplitLinesInPlace(char* const base, std::size_t size, std::vector<std::size_t>& ends) {
    if (const void* eof = std::memchr(base, kCtrlZ, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(eof) - base);
    }
    if (size == 0) {
        return 0;
    }
    ReserveEnds(ends, CountLines(base, size));
    const char* p = base;
    const char* const end = base + size;
    char* out = base;
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
        const std::size_t length = static_cast<std::size_t>(stop - p);
        // Every CR is dropped: one before the LF belongs to the line end, any other one is
        // removed and the line goes on.
        if (std::memchr(p, '\r', length) == nullptr) {
            if (out != p) {
                std::memmove(out, p, length);
            }
            out += length;
        } else {
            out = std::remove_copy(p, stop, out, '\r');
        }
        ends.push_back(static_cast<std::size_t>(out - base));
        if (found == nullptr) {
            break;
        }
        p = stop + 1;
    }
    return static_cast<std::size_t>(out - base);
}

// The warning for a music log that was opened but could not be read whole: its path and the
// system's reason, as for the other sources. False, for the caller to return.
bool MusicLogUnloadable(RunState& state, const QString& path, const InputFile& file,
                        bool outOfMemory = false) {
    std::string text = "Unable to load the music log " + toAnsi(path) + ".";
    const QString reason =
        outOfMemory ? QStringLiteral("Not enough memory to hold it.") : file.errorText();
    if (!reason.isEmpty()) {
        text += "\r\nReason: " + toAnsi(reason);
    }
    ShowMessageBox(state.display(), text, MessageKind::Warning);
    return false;
}

}  // namespace

LineList SplitMusicLog(std::string_view data) {
    return LineList::adopt(QByteArray(data.data(), static_cast<qsizetype>(data.size())),
                           SplitWholeInPlace);
}

LineList SplitMusicLogLines(std::string_view data) {
    return LineList::adopt(QByteArray(data.data(), static_cast<qsizetype>(data.size())),
                           SplitLinesInPlace);
}

bool LoadMusicLog(RunState& state, const QString& path, InputFile& file) {
    state.MusicLogLoaded = false;
    try {
        LineList().swap(state.MusicLogLines);
    } catch (const std::bad_alloc&) {
        ShowMessageBox(state.display(), "Unable to create the music log list.",
                       MessageKind::Warning);
        return false;
    }
    try {
        QByteArray data;
        if (file.readAll(data, BufferUse::DaySized) != WholeFileRead::Read) {
            return MusicLogUnloadable(state, path, file);
        }
        state.MusicLogLines = LineList::adopt(std::move(data), SplitWholeInPlace);
    } catch (const std::bad_alloc&) {
        state.MusicLogLines.clear();
        return MusicLogUnloadable(state, path, file, true);
    } catch (const std::length_error&) {
        state.MusicLogLines.clear();
        return MusicLogUnloadable(state, path, file, true);
    }
    state.MusicLogLoaded = true;
    return true;
}

bool LoadMusicLogLines(RunState& state, const QString& path, InputFile& file) {
    state.MusicLogLoaded = false;
    try {
        LineList().swap(state.MusicLogLines);
    } catch (const std::bad_alloc&) {
        ShowMessageBox(state.display(), "Unable to create the music log string list.",
                       MessageKind::Warning);
        return false;
    }
    try {
        QByteArray data;
        const bool read = file.readAll(data, BufferUse::DaySized) == WholeFileRead::Read;
        const bool cutShort = !data.isEmpty() && data.back() != '\n';
        // The lines read before a failure stay, as they would when reading line by line;
        // the last one is left out because the failure may have cut it short.
        state.MusicLogLines = LineList::adopt(std::move(data), SplitLinesInPlace);
        if (!read) {
            if (cutShort && !state.MusicLogLines.empty()) {
                state.MusicLogLines.pop_back();
            }
            return MusicLogUnloadable(state, path, file);
        }
    } catch (const std::bad_alloc&) {
        return MusicLogUnloadable(state, path, file, true);
    } catch (const std::length_error&) {
        return MusicLogUnloadable(state, path, file, true);
    }
    state.MusicLogLoaded = true;
    return true;
}

}  // namespace tx
