#include <QDir>
#include <QFileInfo>

#include "error_handler.h"
#include "main_form.h"

int main(int argc, char** argv) {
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

    tx::TMainForm window(context);
    window.show();
    return tx::TxApplication::exec();
}
