#pragma once
// The traffic merge's index of TrafficLog: for every time field (lower case) the index of the
// first record that carries it, so that a merge point finds its break without scanning the log.
//
// The traffic merge rewrites cart bodies inside TrafficLog but never a type or a time field, so
// the index stays valid while the same log is loaded. It remembers which log it was built for
// (buffer, record count and a fingerprint of sampled types and times, plus the header record) and
// is rebuilt when that no longer matches; code that loads a new log into TrafficLog may also
// call clear() to drop it at once.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace tx {

struct TrafficBreakIndex {
    const void* data = nullptr;
    std::size_t size = 0;
    std::uint64_t fingerprint = 0;
    bool built = false;
    // Lower-cased time field packed into 32 bits -> first record index.
    std::unordered_map<std::uint32_t, std::size_t> firstByTime;

    void clear() {
        data = nullptr;
        size = 0;
        fingerprint = 0;
        built = false;
        firstByTime.clear();
    }
};

}  // namespace tx
