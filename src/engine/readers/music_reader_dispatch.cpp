/*
 * Picks the music log reader from the station's music system and returns that reader's result.
 * Selector and Music1 share one reader, as do both Music Master types; any other value skips
 * reading and lets the run continue.
 */
#include "readers/music_log.h"

namespace tx {

bool RunMusicReader(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    switch (state.Station.MusicSystem) {
        case Selector:
        case Music1:
            return ReadSelectorLog(state, display, report);
        case MusicMasterType1:
        case MusicMasterType2:
            return ReadMusicMasterLog(state, display, report);
        case PowerGold:
            return ReadPowerGoldLog(state, display, report);
        case MusicPro:
            return ReadMusicProLog(state, display, report);
        case Results98:
            return ReadResults98Log(state, display, report);
        default:
            return true;  // an unknown music system runs no reader
    }
}

}  // namespace tx
