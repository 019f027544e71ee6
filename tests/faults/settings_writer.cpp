// Helper of the fault tests. With a settings file only: rewrites one settings value over and
// over, alternating between two long values, until it is killed (the killed-process tests).
// With --once first: writes the value once and exits, 1 with the error on stderr when the save
// failed (the tests of failing disks).
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>

#include "settings/ini_editor.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool once = argc == 3 && std::strcmp(argv[1], "--once") == 0;
    if (argc != 2 && !once) {
        std::fprintf(stderr, "usage: fault_settings_writer [--once] SETTINGS-FILE\n");
        return 2;
    }
    tx::TIniEditor ini(tx::TFileLocation::PathInFileName, QString::fromLocal8Bit(argv[argc - 1]));
    const QString values[2] = {QString(20000, QLatin1Char('A')), QString(20000, QLatin1Char('B'))};
    if (once) {
        if (!ini.WriteStr(QStringLiteral("General"), QStringLiteral("Filler"), values[0])) {
            std::fprintf(stderr, "%s\n", qPrintable(ini.lastWriteError()));
            return 1;
        }
        return 0;
    }
    for (unsigned long i = 0;; ++i) {
        if (!ini.WriteStr(QStringLiteral("General"), QStringLiteral("Filler"), values[i % 2])) {
            std::fprintf(stderr, "%s\n", qPrintable(ini.lastWriteError()));
            return 1;
        }
        if (i == 0) {
            std::puts("writing");
            std::fflush(stdout);
        }
    }
}
