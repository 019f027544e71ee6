/*
 * Chooses where the programs write their own files and points a TIniEditor at the settings file.
 * The writable directory is the running program's own when it sits in a CMake build tree or runs
 * with lan, and otherwise the user's local data directory.
 */
#include "program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/ini_editor.h"
#include "settings/station_config.h"

namespace tx {

QString ProgramDir() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

bool IsBuildTreeDir(const QString& programDir) {
    const QDir dir(programDir);
    // The cache file counts whether it is in the program directory itself or in its parent.
    return QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))) ||
           QFileInfo::exists(dir.filePath(QStringLiteral("../CMakeCache.txt")));
}

QString WritableProgramDir(const QString& programDir, bool lan) {
    if (lan || IsBuildTreeDir(programDir)) {
        return programDir;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The data directory is made here so that later writes into it find it.
    QDir().mkpath(data);
    return data + QLatin1Char('/');
}

void LocateSettingsFile(TIniEditor& ini, bool lan, const QString& overrideFile) {
    if (!overrideFile.isEmpty()) {
        ini.setFileLocation(TFileLocation::PathInFileName);
        // QFileInfo resolves a relative override against the current directory at this call, not
        // the program or configuration folder.
        ini.setFileName(QFileInfo(overrideFile).absoluteFilePath());
        return;
    }
    ini.setFileLocation(lan ? TFileLocation::ApplicationPath : TFileLocation::UserConfigDirectory);
    ini.setFileName(kIniFileName);
}

}  // namespace tx
