// The traffic log as the merge reads it: a whole merge of one of the demo day's music logs with
// the input as its traffic log.
//
// Input: byte 0 as for the reader targets (see music_merge_fuzz.h), except that bit 0 chooses
// the traffic log's loader (ParseLogLines instead of ParseLogRecords) and UseTRLog is always
// set; byte 1 picks the music system; the rest is the traffic log.

#include <array>
#include <string>

#include "music_merge_fuzz.h"

namespace {

struct MusicLog {
    int system;
    const char* file;
    std::string bytes;
};

std::array<MusicLog, 6>& MusicLogs() {
    static std::array<MusicLog, 6> logs = [] {
        std::array<MusicLog, 6> l = {{
            {tx::Selector, "selector/music/030711.ASC", {}},
            {tx::MusicMasterType1, "musicmaster1/music/03072011.ASC", {}},
            {tx::MusicMasterType2, "musicmaster2/music/03072011.ASC", {}},
            {tx::PowerGold, "powergold/music/030711.ASC", {}},
            {tx::MusicPro, "musicpro/music/030711.ASC", {}},
            {tx::Results98, "results98/music/030711S1.LOG", {}},
        }};
        for (MusicLog& log : l) {
            QByteArray data;
            const QString path =
                QStringLiteral(TX_SOURCE_DIR "/data/sample/") + QString::fromLatin1(log.file);
            TX_FUZZ_CHECK(tx::ReadWholeFile(path, data) == tx::LoadResult::Loaded);
            log.bytes = data.toStdString();
        }
        return l;
    }();
    return logs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tx;
    if (size < 2) {
        return 0;
    }
    const std::uint8_t options = data[0];
    const MusicLog& music = MusicLogs()[data[1] % MusicLogs().size()];
    const std::string_view text = fuzz::AsText(data + 2, size - 2);

    DcsLogArray traffic;
    const bool loaded =
        (options & 1) != 0 ? ParseLogLines(text, traffic) : ParseLogRecords(text, traffic);
    if (!loaded) {
        return 0;  // the merge stops at a traffic log that does not load
    }
    // The music log is always read with its whole-file loader here.
    const std::uint8_t mergeOptions = static_cast<std::uint8_t>((options & ~1u) | 2u);
    return fuzz::RunFuzzMerge(music.system, mergeOptions, music.bytes, traffic);
}
