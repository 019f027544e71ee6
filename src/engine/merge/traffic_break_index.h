#pragma once
// The traffic merge's index of a traffic log: for every time field (ASCII letters lower-cased)
// the index of the first record that carries it, so that a merge point finds its break without
// scanning the log.
//
// The run builds it once, right after it loads the traffic log, and owns it with the log. The
// traffic merge rewrites cart bodies inside the log but never a record type or time field, so
// the index stays exact while that log is loaded; whoever puts another log in its place builds
// the index again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tx {

class DcsLogArray;

class TrafficBreakIndex {
  public:
    // Indexes every record of log, replacing what the index held.
    void build(const DcsLogArray& log);
    void clear() { entries_.clear(); }

    // The first record whose time field equals time ignoring case; nothing for a time that no
    // record carries (or that is not four characters long).
    std::optional<std::size_t> find(std::string_view time) const;

  private:
    struct Entry {
        std::uint32_t time;  // the lower-cased time field packed into 32 bits
        std::size_t first;
    };
    std::vector<Entry> entries_;  // ordered by time, one per distinct time
};

}  // namespace tx
