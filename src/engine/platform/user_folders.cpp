/*
 * Finds the settings folder from an environment variable, falls back when it is unset or unusable,
 * and returns it ending in a slash.
 */
#include "user_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace tx::platform {

namespace {

QString WithSeparator(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

}  // namespace

#ifdef _WIN32

QString UserConfigurationFolder() {
    // Backslashes become slashes so WithSeparator's check sees a final one; C:\X\Roaming becomes
    // C:/X/Roaming/Tandemix/.
    QString roaming = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    if (roaming.isEmpty()) {
        roaming = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    return WithSeparator(roaming) + QStringLiteral("Tandemix/");
}

#else

QString UserConfigurationFolder() {
    QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Only an absolute directory counts; otherwise the default applies.
    if (dir.isEmpty() || !dir.startsWith(QLatin1Char('/'))) {
        dir = QDir::homePath() + QStringLiteral("/.config");
    }
    // No program subfolder is added on this side, unlike on Windows.
    return WithSeparator(dir);
}

#endif

}  // namespace tx::platform
