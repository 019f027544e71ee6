#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

#include "command_line.h"
#include "error_report.h"

namespace {

// Debug copies and the manual merge report go beside the program when that directory is
// writable, else to the user's data directory.
QString WritableProgramDir() {
    const QString appDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(appDir).isWritable()) {
        return appDir + QLatin1Char('/');
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return data + QLatin1Char('/');
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tx::InstallReportCrashFlush();
    QCoreApplication::setApplicationName(QStringLiteral("Tandemix"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return tx::RunCommandLine(arguments, WritableProgramDir(), stdout, stderr, stdin,
                              isatty(fileno(stdin)) != 0);
}
