/*
 * Resolves the path of a file shipped with the program: the copy beside the program first, then
 * the copy under the installed data directory, else the path beside the program.
 */
#include "files/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef TX_DATA_FROM_BIN
// The installed data directory as seen from the installed program directory.
#define TX_DATA_FROM_BIN "../share/tandemix"
#endif

namespace tx {

QString ProgramFile(const QString& programDir, const QString& relativePath) {
    const QDir dir(programDir);
    const QString beside = dir.filePath(relativePath);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    const QString installed = QDir::cleanPath(
        dir.filePath(QStringLiteral(TX_DATA_FROM_BIN) + QLatin1Char('/') + relativePath));
    return QFileInfo::exists(installed) ? installed : beside;
}

QString ProgramFile(const QString& relativePath) {
    return ProgramFile(QCoreApplication::applicationDirPath(), relativePath);
}

}  // namespace tx
