// A whole merge of a Music Pro music log (see music_merge_fuzz.h for the input layout).

#include "music_merge_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tx::fuzz::FuzzMusicMerge(tx::MusicPro, data, size);
}
