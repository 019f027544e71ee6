#pragma once
// Where a user's settings live by the system's rules.

#include <QString>

namespace tx::platform {

// The folder of the user's settings file, ending in a separator: $XDG_CONFIG_HOME (when
// absolute) or ~/.config on Unix; %APPDATA%\Tandemix on Windows, the roaming profile, which
// follows the user between the machines of a station.
QString UserConfigurationFolder();

}  // namespace tx::platform
