#include "merge_sources.h"

#include <QFileInfo>
#include <cerrno>
#include <string_view>

#include "platform/whole_file.h"
#include "readers/music_log.h"
#include "records/ansi_text.h"
#include "records/dcs_log.h"
#include "records/inventory.h"
#include "report/error_report.h"
#include "report/report_text.h"

namespace tx {
namespace {

bool FileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

// The warning for a source that could not be opened or read whole. A file gone since it was
// found, or one that may not be read, is told as before; any other failure (a disk or network
// error, a lack of memory) names the system's reason.
std::string UnreadableText(std::string_view what, const QString& path, const InputFile& file) {
    const int error = file.error();
    if (error == 0 || error == ENOENT || error == EACCES || error == EPERM) {
        return CannotOpenText(path, error);
    }
    return "Unable to load the " + std::string(what) + " " + toAnsi(path) +
           ".\r\nReason: " + toAnsi(file.errorText());
}

// True when the loaded text music log has not one character in it: the file is empty, holds
// only line ends, or its text ends before its first character. Every reader skips an empty
// line, so such a log would be merged into a log holding its header alone.
bool HoldsNoText(const LineList& lines) {
    for (const std::string_view line : lines) {
        if (!line.empty()) {
            return false;
        }
    }
    return true;
}

// Keeps the busy cursor on while the sources load; it is off whenever a warning is shown.
class BusyCursor {
  public:
    explicit BusyCursor(MergeDisplay& display) : display_(display) { hold(); }
    ~BusyCursor() { release(); }
    void hold() {
        if (!active_) {
            display_.setBusy(true);
            active_ = true;
        }
    }
    void release() {
        if (active_) {
            display_.setBusy(false);
            active_ = false;
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    MergeDisplay& display_;
    bool active_ = false;
};

void TickAndRepaint(MergeDisplay& display, CheckItem item) {
    display.tickCheck(item);
    display.processEvents();
}

// Loads the music log of the station's system from path. Loader messages of the text loaders
// are shown by them; the DCS loaders show none, except for a file that cannot be opened.
bool LoadMusicSource(RunState& state, MergeDisplay& display, const QString& path) {
    // Said the same way as for the other sources, naming the file.
    InputFile file(path);
    if (!file.isOpen()) {
        ShowMessageBox(display, UnreadableText("music log", path, file), MessageKind::Warning);
        return false;
    }
    if (state.Station.MusicSystem == Results98) {
        state.MusicLogArrayLoaded = false;
        const LoadResult result = state.Options.MLSpecial
                                      ? LoadLogLines(file, state.MusicLogArray)
                                      : LoadLogRecords(file, state.MusicLogArray);
        if (result == LoadResult::CannotOpen) {
            ShowMessageBox(display, UnreadableText("music log", path, file), MessageKind::Warning);
        } else if (result != LoadResult::Loaded) {
            // The DCS loaders show nothing themselves; a stop always says why.
            ShowMessageBox(
                display,
                "Unable to load the music log " + toAnsi(path) + "." +
                    (state.Options.MLSpecial
                         ? "\r\nThe file holds no line, more than " +
                               GroupedCount(static_cast<long long>(kMaxLogLines), false) +
                               " lines, or could not be read to its end."
                         : "\r\nThe file holds no whole record, or could not be "
                           "read to its end.") +
                    (file.error() != 0 ? "\r\nReason: " + toAnsi(file.errorText()) : std::string()),
                MessageKind::Warning);
        }
        state.MusicLogArrayLoaded = result == LoadResult::Loaded;
        return state.MusicLogArrayLoaded;
    }
    state.MusicLogLoaded = state.Options.MLSpecial ? LoadMusicLogLines(state, path, file)
                                                   : LoadMusicLog(state, path, file);
    if (state.MusicLogLoaded && HoldsNoText(state.MusicLogLines)) {
        // Stopped like a Results 98 log that holds no record: a finished log of the header alone
        // would replace a good one.
        state.MusicLogLoaded = false;
        ShowMessageBox(display,
                       "Unable to load the music log " + toAnsi(path) +
                           ".\r\nThe file holds no text (it is empty or holds only line ends): "
                           "there is no music to merge.",
                       MessageKind::Warning);
    }
    return state.MusicLogLoaded;
}

}  // namespace

std::string CannotOpenText(const QString& path, int openError) {
    // A file found a moment ago may have been removed or renamed since: say so rather than
    // blame a lock or access rights.
    if (openError == ENOENT || (openError == 0 && !QFileInfo::exists(path))) {
        return "Unable to open " + toAnsi(path) +
               ".\r\nThe file no longer exists (it was removed or renamed after it was found).";
    }
    return "Unable to open " + toAnsi(path) +
           ".\r\nThe file exists but could not be read (it may be locked or access is denied).";
}

bool LoadMergeSources(RunState& state, MergeDisplay& display, const MergeSources& sources) {
    StationConfig& s = state.Station;
    BusyCursor busy(display);
    auto warn = [&](const std::string& text) {
        busy.release();
        ShowMessageBox(display, text, MessageKind::Warning);
    };

    if (s.ChkInv) {
        if (FileExists(sources.inventoryFile)) {
            // A short read keeps the records read so far; only an unreadable file stops the run.
            InputFile file(sources.inventoryFile);
            if (LoadInventory(file, sources.inventoryFile, state.Inventory) ==
                LoadResult::CannotOpen) {
                warn(UnreadableText("inventory", sources.inventoryFile, file));
                return false;
            }
            TickAndRepaint(display, GetInventoryFile);
        } else {
            warn(sources.inventoryMissing);
            if (sources.missingInventoryStops) {
                return false;
            }
            // Validation never runs on an inventory that was not loaded for this run.
            s.ChkInv = false;
            state.Inventory = InventoryArray{};
            busy.hold();
        }
    }

    if (s.UseTRLog) {
        const QString& path = sources.trafficFile;
        if (!sources.trafficUsable || !FileExists(path)) {
            warn(sources.trafficMissing);
            return false;
        }
        state.TrafficLogLoaded = false;
        InputFile file(path);
        const LoadResult result = state.Options.TLSpecial ? LoadLogLines(file, state.TrafficLog)
                                                          : LoadLogRecords(file, state.TrafficLog);
        state.TrafficBreaks.build(state.TrafficLog);  // the run's index of this log
        if (result != LoadResult::Loaded) {
            warn(result == LoadResult::CannotOpen ? UnreadableText("traffic log", path, file)
                                                  : sources.trafficUnloadable);
            return false;
        }
        state.TrafficLogLoaded = true;
        TickAndRepaint(display, GetTrafficLog);
    }

    // A music log that is not there is refused: the run must not use an earlier run's log.
    if (!FileExists(sources.musicFile)) {
        warn(QFileInfo(sources.musicFile).isDir() ? sources.musicFolder : sources.musicMissing);
        return false;
    }
    if (!LoadMusicSource(state, display, sources.musicFile)) {
        return false;
    }
    TickAndRepaint(display, GetMusicLog);
    return true;
}

}  // namespace tx
