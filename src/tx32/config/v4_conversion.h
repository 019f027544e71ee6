#pragma once
// Station settings left by version 4 of the program: up to four stations in sections
// "Station1" to "Station4", converted once into the current layout. The old sections stay.

#include <QString>

#include "settings/ini_editor.h"

namespace tx {

// True when version-4 settings are there ("MusicType" of "Station1" not empty) and have not
// been converted yet ("TX4xCvt" of "General" false).
bool V4SettingsWaiting(const TIniEditor& ini);

enum class V4Conversion { Converted, NothingToConvert, WriteFailed };

// Converts every version-4 station with a "MusicType", all or nothing; error says why a write
// failed.
V4Conversion ConvertV4Settings(TIniEditor& ini, QString& error);

}  // namespace tx
