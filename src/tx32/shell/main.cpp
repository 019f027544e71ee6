#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "error_handler.h"
#include "main_form.h"
#include "report/report_crash_flush.h"
#include "startup.h"

int main(int argc, char** argv) {
    // --help and --version answer before any window or settings file exists, so they work
    // without a display too.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    if (const QString info = tx::CommandLineInfo(arguments); !info.isEmpty()) {
        std::fputs(info.toLocal8Bit().constData(), stdout);
        return 0;
    }

    tx::TxApplication app(argc, argv);
    tx::TxApplication::setApplicationName(QStringLiteral("Tandemix"));
    // Ties the window to its desktop entry (icon and name in the task bar).
    tx::TxApplication::setDesktopFileName(QStringLiteral("org.tandemix.Tandemix"));

    tx::ShellContext context;
    context.arguments = tx::TxApplication::arguments().mid(1);
    context.settingsFile = qEnvironmentVariable(tx::kSettingsFileVariable);
    context.programDir = tx::ProgramDir();
    context.writableDir =
        tx::WritableProgramDir(context.programDir, tx::ScanCommandLine(context.arguments).Lan);
    app.setErrorLogPath(context.writableDir + tx::kErrorLogName);
    tx::InstallTerminateHandler(app.errorLogPath());
    tx::InstallReportCrashFlush();

    tx::TMainForm window(context);
    window.show();
    return tx::TxApplication::exec();
}
