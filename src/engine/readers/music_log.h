#pragma once
// Music log loading, the rules every music reader shares, and the readers themselves.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "../run_state.h"

namespace tx {

// Whole-file loader: CR LF, CR or LF end a line; a NUL ends the text. Shows its own warning on
// failure.
bool LoadMusicLog(RunState& state, const QString& path);
// Line-by-line loader: LF or CR LF end a line, a lone CR is dropped, Ctrl-Z ends the text, NUL
// is an ordinary character. Shows its own warning on failure.
bool LoadMusicLogLines(RunState& state, const QString& path);

// Byte-level forms, for fuzzing and tests.
std::vector<std::string> SplitMusicLog(std::string_view data);
std::vector<std::string> SplitMusicLogLines(std::string_view data);

// Each reader appends its records (and, through the traffic merge, the traffic breaks) to
// OutputLog. False ends the run.
bool ReadSelectorLog(RunState& state, const QString& reportPath);
bool ReadMusicMasterLog(RunState& state, const QString& reportPath);
bool ReadPowerGoldLog(RunState& state, const QString& reportPath);
bool ReadMusicProLog(RunState& state, const QString& reportPath);
bool ReadResults98Log(RunState& state, const QString& reportPath);

// Runs the reader of the station's music system; true when no reader exists for it.
bool RunMusicReader(RunState& state, const QString& reportPath);

}  // namespace tx
