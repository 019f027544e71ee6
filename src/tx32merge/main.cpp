#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif
#include <QCoreApplication>
#include <cstdio>

#include "command_line.h"
#include "report/error_report.h"
#include "settings/program_paths.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tx::InstallReportCrashFlush();
    QCoreApplication::setApplicationName(QStringLiteral("Tandemix"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // An installed tx32merge writes its debug copies and the manual merge's report to the user's
    // data directory, never beside itself (it has no /LAN).
    const QString writableDir = tx::WritableProgramDir(tx::ProgramDir(), false);
    return tx::RunCommandLine(arguments, writableDir, stdout, stderr, stdin,
                              isatty(fileno(stdin)) != 0);
}
