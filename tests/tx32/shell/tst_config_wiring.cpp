// "Configure Stations" and "Manual Merge" from the main window: the station menu rebuilt from
// what the configuration dialog saved, and a manual merge confirmed in its dialog with
// scripted file choices, the utilities menu left as a manual merge leaves it.

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "configuration_dialog.h"
#include "manual_merge_form.h"
#include "sample_station.h"
#include "scripted_file_chooser.h"
#include "shell_fixture.h"

using namespace tx;
using tx::test::SampleStation;
using tx::test::ShellFixture;

namespace {

// Looks the action up by object name among all the window's descendants, so menu items are reached
// without opening any menu; findChild gives nullptr when no object has that name.
QAction* Action(QWidget& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

}  // namespace

// Drives the main window's Configure Stations and Manual Merge commands through their modal
// dialogs, with scripted file choices and the messages the fixture records.
class TestConfigWiring : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before any test, so every window reads and writes its user-level configuration
    // under a temporary home rather than the real one.
    void initTestCase() { tx::test::IsolateUserFolders(); }

    // The settings hold only station 05, WFIV, so the first menu item shows it and the second is
    // hidden; once WTHR is saved as station 03, the menu follows station numbers and WTHR moves to
    // the first item.
    void configureStationsRebuildsTheStationMenu() {
        ShellFixture shell;
        // Written before open(), which builds the window from this file; the station menu is
        // checked right after.
        tx::test::WriteBytes(shell.iniPath(), "[Stations]\r\nCalls 05=WFIV\r\n");
        TMainForm& form = shell.open();
        ScriptedFileChooser chooser;
        form.setFileChooser(&chooser);
        QCOMPARE(Action(form, "Station01")->text(), QStringLiteral("WFIV"));
        QVERIFY(!Action(form, "Station02")->isVisible());

        const QString dir = shell.root();
        // A single answer, taken by the music-folder picker clicked inside the dialog.
        chooser.answers = {dir};
        // Starts true so that the check after trigger() also fails when the timer callback never
        // ran.
        bool busyWhileShown = true;
        // Queued before trigger(), which blocks while the dialog is modal; the zero-delay timer
        // then fires inside the dialog's own event loop. A QVERIFY failing here returns only from
        // this lambda, but the failure is still recorded.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TTXConfiguration*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            busyWhileShown = QApplication::overrideCursor() != nullptr;
            // Picks the radio item whose slot is saved as station 03, as the station list compared
            // below shows.
            dialog->findChild<QRadioButton*>(QStringLiteral("StnRadioGroupItem2"))->click();
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Calls")),
                             QStringLiteral("WTHR"));
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("SStnNo")),
                             QStringLiteral("1"));
            // The music folder through its picker, the others typed.
            dialog->findChild<QToolButton*>(QStringLiteral("RepSpeedBtn1"))->click();
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("WPathEdit")), dir);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("OPathEdit")), dir);
            // Save writes the configuration, and Close ends the dialog so that trigger() returns.
            dialog->findChild<QPushButton*>(QStringLiteral("SaveBtn"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
        });
        Action(form, "ConfigureStations1")->trigger();
        // The busy cursor must be absent both while the dialog is shown and after it has closed.
        QVERIFY(!busyWhileShown);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Any message box raised along the way would have been recorded by the fixture's
        // presenter.
        QVERIFY(shell.messages.empty());
        // Each entry is the call letters, a tab and the two-digit station number, ordered by
        // number, so 03 comes before 05.
        QCOMPARE(form.stationList(),
                 (QStringList{QStringLiteral("WTHR\t03"), QStringLiteral("WFIV\t05")}));
        QCOMPARE(Action(form, "Station01")->text(), QStringLiteral("WTHR"));
        QCOMPARE(Action(form, "Station02")->text(), QStringLiteral("WFIV"));
        QVERIFY(Action(form, "Station02")->isVisible());

        // The toolbar button opens the same dialog.
        bool opened = false;
        // Only checks that the toolbar button opens the configuration dialog; reject() closes it
        // without saving.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TTXConfiguration*>(QApplication::activeModalWidget());
            opened = dialog != nullptr;
            if (dialog != nullptr) {
                dialog->reject();
            }
        });
        form.findChild<QToolButton*>(QStringLiteral("abcConfigSpdBtn"))->click();
        QVERIFY(opened);
        shell.close();
    }

    // The chooser's three answers are taken in order (inventory, traffic log, music log), and the
    // request count below shows each was asked for once.
    void manualMergeRunsFromTheMenu() {
        ShellFixture shell;
        SampleStation sample;
        TMainForm& form = shell.open();
        ScriptedFileChooser chooser;
        form.setFileChooser(&chooser);
        // The dialog's output folder is set to this, so the merged log 030711S1.LOG lands here;
        // the date picked below, 2011-03-07, matches the 030711 of the sample file names.
        const QString output = sample.outputDir(QStringLiteral("WSEL"));
        chooser.answers = {sample.sampleDir() + QStringLiteral("CMINV01.DAT"),
                           sample.sampleDir() + QStringLiteral("traffic/030711S1.LOG"),
                           sample.sampleDir() + QStringLiteral("selector/music/030711.ASC")};
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TManualMergeForm*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("OPathEdit"))->setText(output);
            dialog->findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"))
                ->setSelectedDate(QDate(2011, 3, 7));
            dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        });
        Action(form, "ManualMerge1")->trigger();
        QCOMPARE(chooser.requests.size(), std::size_t{3});
        QVERIFY(QFile::exists(output + QStringLiteral("030711S1.LOG")));
        // A manual merge leaves station number 0, where the window starts at -1 before any merge.
        QCOMPARE(form.state().Station.StationNumber, 0);
        QVERIFY(QFile::exists(form.state().day().path(DayFile::Report)));
        // Afterwards only View Merged Log, of the three merge utilities, is enabled.
        QVERIFY(Action(form, "ViewMergedLog1")->isEnabled());
        QVERIFY(!Action(form, "ViewSourceLogs1")->isEnabled());
        QVERIFY(!Action(form, "CurrentMergeInfo1")->isEnabled());
        QVERIFY(!form.mergeRunning());
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("abcTriSplit"))->isHidden());

        // Cancelled in its dialog: no file is asked for.
        ScriptedFileChooser unused;
        form.setFileChooser(&unused);
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TManualMergeForm*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
        });
        Action(form, "ManualMerge1")->trigger();
        QVERIFY(unused.requests.empty());
        // Detached before the local choosers leave scope.
        form.setFileChooser(nullptr);
        shell.close();
    }

    // The dialog starts from the last manual merge of the run: its folder, target and date,
    // also when the merge stopped at a file choice. A cancelled dialog changes nothing.
    void manualMergeDialogKeepsFolderTargetAndDateForTheRun() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        ScriptedFileChooser chooser;  // no answers: the first file choice is cancelled
        form.setFileChooser(&chooser);
        // Created first so the folder typed into the dialog names an existing directory.
        const QString folder = shell.root() + QStringLiteral("merged/");
        QVERIFY(QDir().mkpath(folder));
        // What the dialog showed on opening, read before any change is applied.
        struct Seen {
            QString folder;
            QString target;
            QDate date;
        };
        // Opens the dialog, reads what it shows, and closes it with the button named.
        auto openDialog = [&](const char* button, const std::function<void(QWidget&)>& change) {
            // Filled by the timer callback through the reference capture; trigger() blocks until
            // the dialog closes, so it is complete when returned.
            Seen seen;
            QTimer::singleShot(0, this, [&] {
                auto* dialog = qobject_cast<TManualMergeForm*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("OPathEdit"));
                auto* target = dialog->findChild<QLineEdit*>(QStringLiteral("TStnNo"));
                auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"));
                seen = {path->text(), target->text(), calendar->selectedDate()};
                if (change) {
                    change(*dialog);
                }
                dialog->findChild<QPushButton*>(QLatin1String(button))->click();
            });
            Action(form, "ManualMerge1")->trigger();
            return seen;
        };
        // The first opening shows target 1; OK with target 3 starts a merge that stops at the
        // first file choice, because the chooser has no answers.
        const Seen first = openDialog("OKBtn", [&](QWidget& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("OPathEdit"))->setText(folder);
            dialog.findChild<QLineEdit*>(QStringLiteral("TStnNo"))->setText(QStringLiteral("3"));
            dialog.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"))
                ->setSelectedDate(QDate(2011, 3, 7));
        });
        QCOMPARE(first.target, QStringLiteral("1"));
        QCOMPARE(chooser.requests.size(), std::size_t{1});  // stopped at the first file

        // Cancel, OK, Cancel: each opening must show the folder, target 3 and 2011-03-07. The
        // cancelled openings type target 5, which must not survive; the OK opening changes nothing
        // and again stops at the first file choice.
        for (const char* button : {"CancelBtn", "OKBtn", "CancelBtn"}) {
            const Seen again = openDialog(button, [&](QWidget& dialog) {
                if (QLatin1String(button) == QLatin1String("CancelBtn")) {
                    // Changes in a cancelled dialog are not kept.
                    dialog.findChild<QLineEdit*>(QStringLiteral("TStnNo"))
                        ->setText(QStringLiteral("5"));
                }
            });
            QCOMPARE(again.folder, folder);
            QCOMPARE(again.target, QStringLiteral("3"));
            QCOMPARE(again.date, QDate(2011, 3, 7));
        }
        form.setFileChooser(nullptr);
        shell.close();
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(TestConfigWiring)
#include "tst_config_wiring.moc"
