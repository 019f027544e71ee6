// Shows one of the merge program's small windows on its own, for looking at it on a display:
//   tx32_widgets_gallery date|date-panel|prefs|picker|splash|led|help MANUAL
// The date dialog gets a station in a temporary folder with some days' logs in place.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

#include "aled.h"
#include "date_pick.h"
#include "error_report_picker.h"
#include "help_window.h"
#include "merge/run_state.h"
#include "report/merge_display.h"
#include "splash.h"
#include "user_prefs.h"

namespace {

// Creates or overwrites the file with a single byte. If the file cannot be opened, nothing is
// written and nothing is reported.
void Touch(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("x");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument picks the window, and "date" is used when there is none. "date",
    // "date-panel" and "date-two" all take the branch below.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("date");
    QTemporaryDir dir;
    // The settings file sits in the temporary folder, so anything written to it is gone when the
    // program exits.
    tx::TIniEditor ini(tx::TFileLocation::PathInFileName, dir.filePath("Tandemix.ini"));
    tx::SilentDisplay display;

    if (what.startsWith(QLatin1String("date"))) {
        for (const char* sub : {"music", "traffic", "out"}) {
            QDir(dir.path()).mkpath(QLatin1String(sub));
        }
        tx::StationConfig station;
        station.StationName = QStringLiteral("WDMO");
        station.MusicPath = dir.filePath("music") + '/';
        station.TrafficPath = dir.filePath("traffic") + '/';
        station.OutputDirectory = dir.filePath("out") + '/';
        station.DCSInventoryFile = dir.filePath("CMINV01.DAT");
        station.SourceStn = QStringLiteral("1");
        station.TargetStn = QStringLiteral("1");
        station.UseTRLog = true;
        station.ChkInv = true;
        station.MusicSystem = tx::Selector;
        Touch(station.DCSInventoryFile);
        // The first ten days of the month ready, two of them merged, the 11th without traffic.
        const QDate today = QDate::currentDate();
        // Days 1 to 11 each get a music log. Days 1 to 10 also get a traffic log, and days 1 and 2
        // also get an output log. This gives the dialog a mix of days for the current month.
        for (int day = 1; day <= 11; ++day) {
            const QDate date(today.year(), today.month(), day);
            Touch(station.MusicPath + tx::ShortDateStamp(date) + ".ASC");
            if (day <= 10) {
                Touch(station.TrafficPath + tx::ShortDateStamp(date) + "S1.LOG");
            }
            if (day <= 2) {
                Touch(station.OutputDirectory + tx::ShortDateStamp(date) + "S1.LOG");
            }
        }
        if (what == QLatin1String("date-panel")) {
            // These variants only change settings in the temporary file before the dialog reads
            // them.
            ini.WriteBool("General", "CalPanel", true);
        }
        if (what == QLatin1String("date-two")) {
            ini.WriteInt("General", "DayNames", 1);
            ini.WriteInt("General", "SDoW", 1);
        }
        tx::TDatePick dialog(station, ini, display);
        dialog.setWindowTitle(QStringLiteral("Merge Date for WDMO"));
        // The exit code is 0 if the dialog is accepted and 1 otherwise.
        return dialog.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (what == QLatin1String("help")) {
        // The manual given as the second argument, at the preferences topic.
        QUrl page = QUrl::fromLocalFile(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
        page.setFragment(QStringLiteral("ctx-155"));
        tx::HelpWindow::Instance()->showPage(page);
        // Set so that closing the help window ends the event loop started below.
        tx::HelpWindow::Instance()->setAttribute(Qt::WA_QuitOnClose, true);
        return QApplication::exec();
    }
    if (what == QLatin1String("prefs")) {
        tx::RunOptions options;
        // The program returns 0 whatever happens in the preferences.
        tx::OpenPreferences(ini, display, options, nullptr);
        return 0;
    }
    if (what == QLatin1String("picker")) {
        // The entries use the same name, tab and number form as the list the main program offers.
        // The dialog's result is the exit code.
        tx::TErrorRptForm picker({"WAAA\t01", "WBBB-FM\t02", "KCCC\t05", "WDDD-AM\t16"});
        return picker.exec();
    }
    if (what == QLatin1String("splash")) {
        auto* splash = new tx::TTXSplash;
        splash->setVersionText(QStringLiteral("Tandemix Version 5.7.1"));
        splash->show();
        // The splash is created with new and has no parent. The program quits when the splash is
        // destroyed.
        QObject::connect(splash, &QObject::destroyed, &app, &QApplication::quit);
        return app.exec();
    }
    // The main window's lamp and the other styles, all blinking.
    QWidget window;
    window.setWindowTitle(QStringLiteral("LED"));
    auto* layout = new QHBoxLayout(&window);
    for (int style = 0; style <= 5; ++style) {
        auto* led = new tx::TALed(&window);
        led->setLedStyle(static_cast<tx::TLEDStyle>(style));
        if (style == 3) {
            led->setTrueColor(Qt::red);
            led->setFalseColor(Qt::gray);
        }
        led->setValue(true);
        layout->addWidget(led);
    }
    layout->addWidget(new QLabel(QStringLiteral("blinking, 1000 ms per phase"), &window));
    window.show();
    return app.exec();
}
