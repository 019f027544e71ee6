// The two loaders of text music logs. Both read the file whole in one pass and split it in
// memory; they differ only in the line-end, NUL and Ctrl-Z rules.

#include <QFile>
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "../ansi_text.h"
#include "../error_report.h"
#include "music_log.h"

namespace tx {

namespace {

constexpr char kCtrlZ = '\x1A';

// Reads the whole file into data. False when it cannot be opened or a read fails; data then
// holds what was read before the failure.
bool ReadWholeFile(const QString& path, std::string& data) {
    data.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Read straight into the buffer; one byte more than the size so that the read that finds
    // the end needs no growth. A file that grows meanwhile is read to its new end.
    constexpr std::size_t kChunk = 1 << 20;
    const qint64 size = file.size();
    data.resize(size > 0 ? static_cast<std::size_t>(size) + 1 : kChunk);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            data.resize(used + kChunk);
        }
        const qint64 n = file.read(data.data() + used, static_cast<qint64>(data.size() - used));
        if (n <= 0) {
            data.resize(used);
            return n == 0;
        }
        used += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::vector<std::string> SplitMusicLog(std::string_view data) {
    if (data.empty()) {
        return {};
    }
    // A NUL ends the text.
    if (const void* nul = std::memchr(data.data(), '\0', data.size())) {
        data = data.substr(0, static_cast<const char*>(nul) - data.data());
    }
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) + 1);
    // memchr for both line-end characters; the next LF is remembered so that a file of CR
    // line ends is not scanned again for each line.
    const char* p = data.data();
    const char* const end = p + data.size();
    const char* lf = nullptr;
    while (p < end) {
        if (lf == nullptr || lf < p) {
            const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            lf = found != nullptr ? static_cast<const char*>(found) : end;
        }
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lf - p));
        const char* stop = cr != nullptr ? static_cast<const char*>(cr) : lf;
        lines.emplace_back(p, static_cast<std::size_t>(stop - p));
        if (stop == end) {
            break;
        }
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n') {
            ++p;  // CR LF is one line end
        }
    }
    return lines;
}

std::vector<std::string> SplitMusicLogLines(std::string_view data) {
    if (data.empty()) {
        return {};
    }
    // A Ctrl-Z ends the text; NUL is an ordinary character.
    if (const void* eof = std::memchr(data.data(), kCtrlZ, data.size())) {
        data = data.substr(0, static_cast<const char*>(eof) - data.data());
    }
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) {
            end = data.size();
        }
        const std::string_view piece = data.substr(start, end - start);
        // Every CR is dropped: one before the LF belongs to the line end, any other one is
        // removed and the line goes on.
        std::string& line = lines.emplace_back();
        if (piece.find('\r') == std::string_view::npos) {
            line.assign(piece);
        } else {
            line.reserve(piece.size());
            std::copy_if(piece.begin(), piece.end(), std::back_inserter(line),
                         [](char c) { return c != '\r'; });
        }
        if (last) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

bool LoadMusicLog(RunState& state, const QString& path) {
    state.MusicLogLoaded = false;
    try {
        std::vector<std::string>().swap(state.MusicLogLines);
    } catch (const std::bad_alloc&) {
        ShowMessageBox(state.display(), "Unable to create the music log list.",
                       MessageKind::Warning);
        return false;
    }
    try {
        std::string data;
        if (!ReadWholeFile(path, data)) {
            ShowMessageBox(state.display(), "Unable to load the music log.", MessageKind::Warning);
            return false;
        }
        state.MusicLogLines = SplitMusicLog(data);
    } catch (const std::bad_alloc&) {
        state.MusicLogLines.clear();
        ShowMessageBox(state.display(), "Unable to load the music log.", MessageKind::Warning);
        return false;
    } catch (const std::length_error&) {
        state.MusicLogLines.clear();
        ShowMessageBox(state.display(), "Unable to load the music log.", MessageKind::Warning);
        return false;
    }
    state.MusicLogLoaded = true;
    return true;
}

bool LoadMusicLogLines(RunState& state, const QString& path) {
    state.MusicLogLoaded = false;
    try {
        std::vector<std::string>().swap(state.MusicLogLines);
    } catch (const std::bad_alloc&) {
        ShowMessageBox(state.display(), "Unable to create the music log string list.",
                       MessageKind::Warning);
        return false;
    }
    const auto fail = [&] {
        std::string text = "Unable to load the music log ";
        text.append(toAnsi(path));
        text.push_back('.');
        ShowMessageBox(state.display(), text, MessageKind::Warning);
        return false;
    };
    try {
        std::string data;
        const bool read = ReadWholeFile(path, data);
        // The lines read before a failure stay, as they would when reading line by line;
        // the last one is left out because the failure may have cut it short.
        state.MusicLogLines = SplitMusicLogLines(data);
        if (!read) {
            if (!data.empty() && data.back() != '\n' && !state.MusicLogLines.empty()) {
                state.MusicLogLines.pop_back();
            }
            return fail();
        }
    } catch (const std::bad_alloc&) {
        return fail();
    } catch (const std::length_error&) {
        return fail();
    }
    state.MusicLogLoaded = true;
    return true;
}

}  // namespace tx
