// A whole merge of a Results 98 (a DCS log: byte 0 bit 0 picks the line loader over the record
// loader) music log (see music_merge_fuzz.h for the input layout).

#include "music_merge_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tx::fuzz::FuzzMusicMerge(tx::Results98, data, size);
}
