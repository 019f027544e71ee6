#pragma once
// One merge in memory for the music reader targets: the input is a music log for the reader of
// one music system, merged with the demo day's traffic log and checked against its inventory,
// as a station's merge does it, up to the output records (no output file is written).
//
// Input: byte 0 chooses the loader and the station's options, the rest is the music log.
//   bit 0  line-by-line loader (ParseLogLines for Results 98) instead of the whole-file one
//   bit 1  UseTRLog            bit 2  MacroConvert       bit 3  KeepLogNotes
//   bit 4  SkipOpenAvails      bit 5  KeepLogDesc        bit 6  MoreInfo
//   bit 7  the operator's first answer is No (answers then alternate)

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "merge/run_state.h"
#include "merge/validation.h"
#include "readers/music_log.h"
#include "records/dcs_log.h"
#include "records/inventory.h"
#include "report/error_report.h"
#include "scripted_display.h"
#include "settings/station_config.h"

namespace tx::fuzz {

// The demo day's traffic log and inventory, read once per process.
struct MergeSources {
    DcsLogArray traffic;
    InventoryArray inventory;

    static const MergeSources& Get() {
        static const MergeSources sources = [] {
            MergeSources s;
            const QString sample = QStringLiteral(TX_SOURCE_DIR "/data/sample/");
            const bool traffic = LoadLogRecords(sample + QStringLiteral("traffic/030711S1.LOG"),
                                                s.traffic) == LoadResult::Loaded;
            const bool inventory = LoadInventory(sample + QStringLiteral("CMINV01.DAT"),
                                                 s.inventory) == LoadResult::Loaded;
            TX_FUZZ_CHECK(traffic && inventory);
            SortInventory(s.inventory);
            return s;
        }();
        return sources;
    }
};

// One merge: the music log of a music system (loaded as the options say), the traffic log
// given (used when the options set UseTRLog), the demo inventory.
inline int RunFuzzMerge(int musicSystem, std::uint8_t options, std::string_view musicLog,
                        const DcsLogArray& traffic) {
    static const ScratchFile report("report");
    const MergeSources& sources = MergeSources::Get();
    const auto bit = [options](int n) { return (options >> n & 1) != 0; };

    ScriptedDisplay display;
    MessageAnswer answer = bit(7) ? MessageAnswer::No : MessageAnswer::Yes;
    for (int i = 0; i < 64; ++i) {
        display.answers.push_back(answer);
        answer = answer == MessageAnswer::Yes ? MessageAnswer::No : MessageAnswer::Yes;
    }

    RunState state;
    state.Display = &display;
    state.MergeDate = QDate(2011, 3, 7);
    StationConfig& station = state.Station;
    station.StationNumber = 1;
    station.StationName = QStringLiteral("WFUZ");
    station.SourceStn = QStringLiteral("1");
    station.TargetStn = QStringLiteral("2");
    station.MusicSystem = musicSystem;
    station.ChkInv = true;
    station.UseTRLog = bit(1);
    station.MacroConvert = bit(2);
    station.KeepLogNotes = bit(3);
    station.SkipOpenAvails = bit(4);
    station.KeepLogDesc = bit(5);
    state.Options.MoreInfo = bit(6);

    if (station.UseTRLog) {
        state.TrafficLog = traffic;  // the merge rewrites carts in it: a fresh copy
        state.TrafficBreaks.build(state.TrafficLog);
        state.TrafficLogLoaded = true;
    }
    state.Inventory = sources.inventory;

    if (musicSystem == Results98) {
        state.MusicLogArrayLoaded = bit(0) ? ParseLogLines(musicLog, state.MusicLogArray)
                                           : ParseLogRecords(musicLog, state.MusicLogArray);
        if (!state.MusicLogArrayLoaded) {
            return 0;  // the merge stops at a log that does not load
        }
    } else {
        state.MusicLogLines = bit(0) ? SplitMusicLogLines(musicLog) : SplitMusicLog(musicLog);
        state.MusicLogLoaded = true;
    }

    TX_FUZZ_CHECK(CreateErrorReport(display, report.path()));
    // One handle for the run, as a merge holds its report open.
    const ErrorReport runReport(report.path());
    state.Output.appendHeader(station.UseTRLog ? &state.TrafficLog : nullptr);
    if (!RunMusicReader(state, display, runReport)) {
        return 0;
    }
    if (station.UseTRLog) {
        VerifyTraffic(state, display, runReport);
    }
    ValidateInventory(state, display, runReport);
    FixUpTimes(state, display, runReport);

    std::string output;
    for (const std::string_view line : state.Output.records()) {
        AppendOutputRecord(output, line);
    }
    // Every output record is 67 characters and CR LF, whatever the music log held.
    TX_FUZZ_CHECK(output.size() == state.Output.records().size() * kRecordBytes);
    return 0;
}

// The music reader targets: option byte, then the music log.
inline int FuzzMusicMerge(int musicSystem, const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return RunFuzzMerge(musicSystem, 0, {}, MergeSources::Get().traffic);
    }
    return RunFuzzMerge(musicSystem, data[0], AsText(data + 1, size - 1),
                        MergeSources::Get().traffic);
}

}  // namespace tx::fuzz
