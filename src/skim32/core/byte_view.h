#pragma once

#include <cstdint>

namespace tx::skim {

// Byte offsets into a file, line numbers and counts are all 64-bit: a viewer is expected to show
// files far larger than 4 GiB. The distinct names document which quantity a value holds.
using Offset = std::int64_t;
using LineNo = std::int64_t;

// A read-only window onto bytes in memory. It never owns the bytes.
struct ByteView {
    const unsigned char* data = nullptr;
    Offset size = 0;

    unsigned char operator[](Offset i) const { return data[i]; }
};

}  // namespace tx::skim
