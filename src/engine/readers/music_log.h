#pragma once
// Music log loading, the rules every music reader shares, and the readers themselves.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "merge/run_state.h"
#include "platform/whole_file.h"
#include "report/error_report.h"

namespace tx {

// The loaders read the opened music log into MusicLogLines, releasing the last log first.
// Whole-file loader: CR LF, CR or LF end a line; a NUL ends the text. Shows its own warning on
// failure.
bool LoadMusicLog(RunState& state, const QString& path, InputFile& file);
// Line-by-line loader: LF or CR LF end a line, a lone CR is dropped, Ctrl-Z ends the text, NUL
// is an ordinary character. Shows its own warning (naming path) on failure.
bool LoadMusicLogLines(RunState& state, const QString& path, InputFile& file);

// Byte-level forms, for fuzzing and tests.
LineList SplitMusicLog(std::string_view data);
LineList SplitMusicLogLines(std::string_view data);

// Each reader appends its records (and, through the traffic merge, the traffic breaks) to
// the output log. False ends the run.
bool ReadSelectorLog(RunState& state, MergeDisplay& display, const ErrorReport& report);
bool ReadMusicMasterLog(RunState& state, MergeDisplay& display, const ErrorReport& report);
bool ReadPowerGoldLog(RunState& state, MergeDisplay& display, const ErrorReport& report);
bool ReadMusicProLog(RunState& state, MergeDisplay& display, const ErrorReport& report);
bool ReadResults98Log(RunState& state, MergeDisplay& display, const ErrorReport& report);

// Runs the reader of the station's music system; true when no reader exists for it.
bool RunMusicReader(RunState& state, MergeDisplay& display, const ErrorReport& report);

}  // namespace tx
