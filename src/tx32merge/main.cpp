#include <QCoreApplication>
#include <cstdio>

#include "command_line.h"
#include "platform/terminal.h"
#include "report/report_crash_flush.h"
#include "settings/program_paths.h"
#ifdef TX_DESKTOP_NOTICES
#include "desktop_notice.h"
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tx::InstallReportCrashFlush();
    QCoreApplication::setApplicationName(QStringLiteral("Tandemix"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // An installed tx32merge writes its debug copies and the manual merge's report to the user's
    // data directory, never beside itself (it has no /LAN).
    const QString writableDir = tx::WritableProgramDir(tx::ProgramDir(), false);
#ifdef TX_DESKTOP_NOTICES
    tx::DesktopNoticeSender desktop;
    tx::NoticeSender* desktopNotices = &desktop;
#else
    tx::NoticeSender* desktopNotices = nullptr;  // Windows: the OnFailure hook only
#endif
    return tx::RunCommandLine(arguments, writableDir, stdout, stderr, stdin,
                              tx::platform::IsTerminal(stdin), desktopNotices);
}
