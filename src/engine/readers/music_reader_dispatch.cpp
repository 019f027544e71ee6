#include "music_log.h"

namespace tx {

bool RunMusicReader(RunState& state, const QString& reportPath) {
    switch (state.Station.MusicSystem) {
        case Selector:
        case Music1:
            return ReadSelectorLog(state, reportPath);
        case MusicMasterType1:
        case MusicMasterType2:
            return ReadMusicMasterLog(state, reportPath);
        case PowerGold:
            return ReadPowerGoldLog(state, reportPath);
        case MusicPro:
            return ReadMusicProLog(state, reportPath);
        case Results98:
            return ReadResults98Log(state, reportPath);
        default:
            return true;  // an unknown music system runs no reader
    }
}

}  // namespace tx
