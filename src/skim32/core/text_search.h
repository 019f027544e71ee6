#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "byte_view.h"

namespace tx::skim {

// Case folding of Windows-1252 bytes: ASCII letters, the accented Latin-1 letters (except the
// multiplication and division signs) and the four letters at 0x8A/0x8C/0x8E/0x9F.
const std::array<unsigned char, 256>& Cp1252LowerTable();
const std::array<unsigned char, 256>& Cp1252UpperTable();

enum class SearchDirection { Forward, Backward };
enum class CaseMode { MatchCase, IgnoreCase };

struct SearchRequest {
    std::string needle;  // raw bytes (Windows-1252), never empty for a real search
    SearchDirection direction = SearchDirection::Forward;
    CaseMode caseMode = CaseMode::IgnoreCase;
};

// Finds the needle in the bytes.
// Forward: the first match starting at or after `from`.
// Backward: the last match that ends at or before `from` (so repeating a backward search from the
// start of the previous match finds the one before it).
// The scan tests 16 candidate positions per step against the needle's first and last byte (both
// cases of them when ignoring case) and compares the rest only where both fit; large ranges are
// split over worker threads. `threads` 0 means one per core. With the descriptor of a file
// (`fd` >= 0) the bytes are read with pread() in pieces and `bytes` only gives the size (its
// data may be null); what the file no longer holds is not searched.
std::optional<Offset> FindBytes(ByteView bytes, const SearchRequest& request, Offset from,
                                int threads = 0, int fd = -1);

// Single-threaded core over [begin, end): first (Forward) or last (Backward) match lying wholly
// inside the range. Exposed for tests and fuzzing.
std::optional<Offset> FindInRange(ByteView bytes, const SearchRequest& request, Offset begin,
                                  Offset end);

}  // namespace tx::skim
