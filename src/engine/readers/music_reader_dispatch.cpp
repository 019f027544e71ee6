#include "music_log.h"

namespace tx {

bool RunMusicReader(RunState& state, const ErrorReport& report) {
    switch (state.Station.MusicSystem) {
        case Selector:
        case Music1:
            return ReadSelectorLog(state, report);
        case MusicMasterType1:
        case MusicMasterType2:
            return ReadMusicMasterLog(state, report);
        case PowerGold:
            return ReadPowerGoldLog(state, report);
        case MusicPro:
            return ReadMusicProLog(state, report);
        case Results98:
            return ReadResults98Log(state, report);
        default:
            return true;  // an unknown music system runs no reader
    }
}

}  // namespace tx
