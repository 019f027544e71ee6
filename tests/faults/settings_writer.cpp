// Helper of the killed-process tests: rewrites one settings value over and over, alternating
// between two long values, until it is killed.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "settings/ini_editor.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fault_settings_writer SETTINGS-FILE\n");
        return 2;
    }
    tx::TIniEditor ini(tx::TFileLocation::PathInFileName, QString::fromLocal8Bit(argv[1]));
    const QString values[2] = {QString(20000, QLatin1Char('A')), QString(20000, QLatin1Char('B'))};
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
