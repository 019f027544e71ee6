/*
 * Settles what the program needs before its window exists. It reads the command-line switches and
 * the --help and --version texts, stamps the version into the settings file, and reads, writes and
 * places the main window's geometry. Each call that changes settings uses one SettingsTransaction
 * and commits it at the end without reporting a failure. CentreOnScreen shrinks the client size to
 * the area and then passes the centred frame to KeepOnScreen.
 */
#include "startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "records/ansi_text.h"
#include "report/error_report.h"
#include "report/report_text.h"
#include "settings/settings_schema.h"
#include "settings/settings_transaction.h"
#include "settings/station_config.h"

namespace tx {

// A later argument never turns a switch off, repeats change nothing, and an argument such as
// /debugx matches none of the switches.
CommandSwitches ScanCommandLine(const QStringList& arguments) {
    CommandSwitches switches;
    for (const QString& argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == QLatin1String("/DEBUG")) {
            switches.Debug = true;
        } else if (upper == QLatin1String("/LAN")) {
            switches.Lan = true;
        } else if (upper == QLatin1String("/TLS")) {
            switches.TLSpecial = true;
        } else if (upper == QLatin1String("/MLS")) {
            switches.MLSpecial = true;
        } else if (upper == QLatin1String("/MORE")) {
            switches.MoreInfo = true;
        }
    }
    return switches;
}

QString CommandLineInfo(const QStringList& arguments) {
    // --help is checked first, so when both flags are given only the help text comes back. These
    // matches are exact and case-sensitive, unlike the switches.
    if (arguments.contains(QLatin1String("--help"))) {
        return QStringLiteral(
                   "Usage: tx32 [/DEBUG] [/LAN] [/TLS] [/MLS] [/MORE]\n"
                   "%1:\n"
                   "merges a station's music and traffic logs for its automation system.\n"
                   "\n"
                   "  /DEBUG    run in debug mode (more troubleshooting information)\n"
                   "  /LAN      keep the settings file beside the program instead of the "
                   "user's own\n"
                   "  /TLS      read source traffic logs line by line\n"
                   "  /MLS      read music logs line by line\n"
                   "  /MORE     put more information in the station merge error files\n"
                   "  --help    show this text and end\n"
                   "  --version show the version and end\n"
                   "\n"
                   "Switches are matched whole, in any letter case.\n"
                   "The environment variable %2 names a settings file to use instead.\n")
            .arg(kApplicationTitle, QLatin1String(kSettingsFileVariable));
    }
    if (arguments.contains(QLatin1String("--version"))) {
        return kVersionLine + QLatin1Char('\n');
    }
    return {};
}

void StampVersion(const TIniEditor& ini, const QDateTime& now) {
    // The empty default means a file without Ver is always stamped.
    if (ini.ReadStr(keys::Ver.section, keys::Ver.name, QString()) == kVersion) {
        return;
    }
    // Both keys go through this one transaction and its single Commit.
    SettingsTransaction save(ini, SettingsTransaction::MissingFolder::AsSingleWrite);
    save.WriteStr(keys::Ver.section, keys::Ver.name, kVersion);
    save.WriteStr(keys::Update.section, keys::Update.name, fromAnsi(ReportDateTime(now)));
    save.Commit();  // a settings file that cannot be written is told of when the operator saves
}

WindowGeometry ReadWindowGeometry(const TIniEditor& ini, QSize currentClientSize) {
    WindowGeometry geometry{currentClientSize, Qt::WindowNoState};
    using keys::MainHeight, keys::MainState, keys::MainWidth;
    // A missing key falls back to the current size, which then passes the check unchanged.
    const int height = ini.ReadInt(MainHeight.section, MainHeight.name, currentClientSize.height());
    if (height > kMinClientHeight - 1) {
        geometry.clientSize.setHeight(height);
    }
    const int width = ini.ReadInt(MainWidth.section, MainWidth.name, currentClientSize.width());
    if (width > kMinClientWidth - 1) {
        geometry.clientSize.setWidth(width);
    }
    // 1 means minimised and 2 maximised; any other number gives a normal window.
    // WriteWindowGeometry stores the same codes.
    switch (ini.ReadInt(MainState.section, MainState.name, MainState.defaultValue)) {
        case 1:
            geometry.state = Qt::WindowMinimized;
            break;
        case 2:
            geometry.state = Qt::WindowMaximized;
            break;
        default:
            geometry.state = Qt::WindowNoState;
            break;
    }
    return geometry;
}

void WriteWindowGeometry(const TIniEditor& ini, const WindowGeometry& geometry) {
    using keys::MainHeight, keys::MainState, keys::MainWidth;
    SettingsTransaction save(ini, SettingsTransaction::MissingFolder::AsSingleWrite);
    int state = 0;
    if (geometry.state == Qt::WindowMinimized) {
        state = 1;
    } else if (geometry.state == Qt::WindowMaximized) {
        state = 2;
    } else {
        save.WriteInt(MainHeight.section, MainHeight.name, geometry.clientSize.height());
        save.WriteInt(MainWidth.section, MainWidth.name, geometry.clientSize.width());
    }
    save.WriteInt(MainState.section, MainState.name, state);
    save.Commit();  // nobody to tell at exit
}

// For example, an area of 1024×768, a client of 1000×800 and chrome of 16×60 shrink the client to
// 1000×708. The 1016×768 frame is centred with its top left at (4, 0).
WindowPlacement CentreOnScreen(const QRect& area, QSize clientSize, QSize chrome) {
    WindowPlacement placement;
    placement.clientSize = clientSize.boundedTo(area.size() - chrome);
    QRect frame(QPoint(), placement.clientSize + chrome);
    frame.moveCenter(area.center());
    placement.frameTopLeft = KeepOnScreen(area, frame).topLeft();
    return placement;
}

// Bounding the size first keeps each clamp's upper limit from falling below its lower one. The +1
// is there because a QRect's right is its last pixel. For example, in an area 1024 wide, a
// 300-wide frame at left 900 moves to 724.
QRect KeepOnScreen(const QRect& area, QRect frame) {
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
    return frame;
}

}  // namespace tx
