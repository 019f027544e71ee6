// The main window driven by object name: its layout and initial states, the station menu from
// the settings file, a whole station merge with scripted answers compared with tx32merge, and
// the lock that keeps a second merge or a settings change out while a merge runs.

#include <QAction>
#include <QDeadlineTimer>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "aled.h"
#include "le_main_form.h"
#include "main_menus.h"
#include "merge_view.h"
#include "run/merge_driver.h"
#include "sample_station.h"
#include "scripted_display.h"
#include "shell_fixture.h"
#include "view_commands.h"

using namespace tx;
using tx::test::ReadBytes;
using tx::test::SampleStation;
using tx::test::ShellFixture;
using tx::test::WriteBytes;

namespace {

// Looks the action up by object name among the window's descendants; the result is nullptr when
// none has that name.
QAction* Action(QWidget& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

// Times of day and elapsed times differ between two runs of the same merge.
QString MaskTimes(QString text) {
    // Keeps "Merge process started" or "finished" (group 1) and replaces the rest of the line up
    // to CR or LF, so "Merge process finished 10:42:07" becomes "Merge process finished <time>".
    // Both patterns are static and compiled once.
    static const QRegularExpression finished(
        QStringLiteral("(Merge process (started|finished)) [^\r\n]*"));
    // Requires exactly two digits per field: "Elapsed time: 00:01:23" becomes "Elapsed time:
    // <elapsed>".
    static const QRegularExpression elapsed(QStringLiteral("Elapsed time: \\d\\d:\\d\\d:\\d\\d"));
    text.replace(finished, QStringLiteral("\\1 <time>"));
    text.replace(elapsed, QStringLiteral("Elapsed time: <elapsed>"));
    return text;
}

}  // namespace

// Each test builds its own fixture, so windows, settings and folders do not carry over from one
// test to the next.
class TestMainForm : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before any test, sending user-level configuration and data to a temporary home.
    void initTestCase() { tx::test::IsolateUserFolders(); }

    void layoutAndInitialStates() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        QCOMPARE(form.windowTitle(), QStringLiteral("Tandemix for DCS/Maestro"));

        // QVERIFY2 names the widget that is missing.
        for (const char* name :
             {"abcConfigSpdBtn", "abcPrefsSpdBtn", "ErrorPanel", "ALedMergeError", "MainPanel",
              "VersionLabel", "abcTriSplit", "abcStatusMemo", "abcChkListBox", "GaugePanel",
              "OvcLogMeter", "OvcValidateMeter", "OvcInvMeter", "StatusClock"}) {
            QVERIFY2(form.findChild<QWidget*>(QLatin1String(name)) != nullptr, name);
        }
        QCOMPARE(form.findChild<QWidget*>("abcConfigSpdBtn")->toolTip(),
                 QStringLiteral("Configure Stations"));
        QCOMPARE(form.findChild<QWidget*>("abcPrefsSpdBtn")->toolTip(),
                 QStringLiteral("Set User Preferences"));
        QCOMPARE(form.findChild<QWidget*>("ALedMergeError")->toolTip(),
                 QStringLiteral("If blinking, a critical merge error has occurred"));
        QCOMPARE(form.findChild<QLabel*>("VersionLabel")->text(),
                 QStringLiteral("Tandemix Version 5.7.1"));

        // Before the first merge: no error panel, no merge view, three utilities disabled.
        QVERIFY(form.findChild<QWidget*>("ErrorPanel")->isHidden());
        QVERIFY(form.findChild<QWidget*>("abcTriSplit")->isHidden());
        // -1 marks that no merge has run yet.
        QCOMPARE(form.state().Station.StationNumber, -1);

        struct Item {
            const char* name;
            const char* caption;
            QKeySequence shortcut;
            bool enabled;
        };
        // Each action with its caption (& marks the mnemonic), its shortcut (an empty sequence
        // means none) and its enabled state at start; only the three merge utilities start
        // disabled.
        const Item items[] = {
            {"ManualMerge1", "&Manual Merge", QKeySequence("Ctrl+M"), true},
            {"Exit1", "E&xit", QKeySequence("Ctrl+X"), true},
            {"ConfigureStations1", "&Configure Stations", QKeySequence("Ctrl+C"), true},
            {"Preferences1", "&Preferences", QKeySequence("Ctrl+P"), true},
            {"CurrentMergeInfo1", "Current Merge &Info", QKeySequence("Ctrl+I"), false},
            {"ViewSourceLogs1", "View &Source Logs", QKeySequence("Ctrl+S"), false},
            {"ViewMergedLog1", "View Merged &Log", QKeySequence("Ctrl+F"), false},
            {"CurrentStation1", "Current Station", QKeySequence(), true},
            {"N4", "Select a Station", QKeySequence(), true},
            {"Tandemixapplicationerrorlog1", "Tandemix application error log", QKeySequence(),
             true},
            {"RunFileViewer1", "Run File &Viewer", QKeySequence("Ctrl+V"), true},
            {"Contents1", "&Contents", QKeySequence(), true},
            {"WhatsNew1", "What's New", QKeySequence(), true},
            {"ResetDisplaytoDefaults1", "Reset Display to Defaults", QKeySequence(), true},
            {"About1", "&About", QKeySequence(), true},
            {"ViewCurrentStationErrorReport1", "View Current Station Error Report", QKeySequence(),
             true},
            {"ErrorReportSelectaStation1", "Error Report - Select a Station", QKeySequence(), true},
            {"RunFileViewer2", "Run File Viewer", QKeySequence(), true},
        };
        for (const Item& item : items) {
            QAction* action = Action(form, item.name);
            QVERIFY2(action != nullptr, item.name);
            QCOMPARE(action->text(), QLatin1String(item.caption));
            QCOMPARE(action->shortcut(), item.shortcut);
            QCOMPARE(action->isEnabled(), item.enabled);
        }
        QStringList menus;
        // The menu bar's top-level actions, in order, one per menu.
        for (QAction* menu : form.menuBar()->actions()) {
            menus << menu->text();
        }
        QCOMPARE(menus, QStringList({"&File", "&Edit", "&Utilities", "&Help"}));

        // "Current Station" follows the first merge; before it the submenu disables it.
        emit form.menus().viewErrorReport->aboutToShow();
        QVERIFY(!Action(form, "CurrentStation1")->isEnabled());

        // Nine steps; only the last, MERGE COMPLETE, is bold and italic, and the items are not
        // user-checkable, so only the program sets their checks.
        auto* list = form.findChild<QListWidget*>("abcChkListBox");
        QCOMPARE(list->count(), 9);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Get Inventory File"));
        QCOMPARE(list->item(8)->text(), QStringLiteral("MERGE COMPLETE"));
        QVERIFY(list->item(8)->font().bold() && list->item(8)->font().italic());
        QVERIFY(!list->item(7)->font().bold());
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsUserCheckable));

        QCOMPARE(form.findChild<QWidget*>("OvcLogMeter")->toolTip(),
                 QStringLiteral("Merge logs progress"));
        QCOMPARE(form.findChild<QWidget*>("OvcValidateMeter")->toolTip(),
                 QStringLiteral("Validate logs Progress"));
        QCOMPARE(form.findChild<QWidget*>("OvcInvMeter")->toolTip(),
                 QStringLiteral("Validate inventory progress"));
        QCOMPARE(form.findChild<QLabel*>("InvMeterCaption")->text(), QStringLiteral("Inventory"));
        // The clock shows text from the start, before any timer tick.
        QVERIFY(!form.findChild<QLabel*>("StatusClock")->text().isEmpty());
    }

    // No [Stations] section gives no items; stations 02 and 05 fill the first two items in number
    // order; 01 ABC-FM and 03 ABC keep number order rather than name order. firstStationNumber is
    // the station the first item must start, unused when there is none.
    void stationMenu_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("firstStationNumber");
        QTest::newRow("no stations")
            << QByteArray("[General]\r\nVer=5.7.1\r\n") << QStringList() << -1;
        QTest::newRow("stations 2 and 5")
            << QByteArray("[Stations]\r\nCalls 02=KTWO\r\nCalls 05=K&FIVE\r\n")
            << QStringList{"KTWO", "K&FIVE"} << 2;
        QTest::newRow("ABC before ABC-FM")
            << QByteArray("[Stations]\r\nCalls 01=ABC-FM\r\nCalls 03=ABC\r\n")
            << QStringList{"ABC-FM", "ABC"} << 1;
    }

    void stationMenu() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, captions);
        QFETCH(int, firstStationNumber);
        ShellFixture shell;
        // Every configured station's folders exist, so the path check lets the merge reach the
        // date dialog.
        QByteArray ini = settings;
        // Sections 01 to 16, each number padded to two digits (n = 5 gives "[Station 05]"), with
        // every path set to the fixture root through both %2 places.
        for (int n = 1; n <= 16; ++n) {
            ini += QStringLiteral(
                       "[Station %1]\r\nMusic Path=%2\r\nWork Directory=%2\r\n"
                       "Output Directory=%2\r\nMusic System=0\r\n")
                       .arg(n, 2, 10, QLatin1Char('0'))
                       .arg(shell.root())
                       .toUtf8();
        }
        WriteBytes(shell.iniPath(), ini.toStdString());
        TMainForm& form = shell.open();

        // Items are named Station01 upward; only as many as there are stations are visible, and
        // the rest stay hidden.
        for (int i = 0; i < MainMenus::kStationItems; ++i) {
            QAction* item = form.menus().stations[i];
            QCOMPARE(item->objectName(),
                     QStringLiteral("Station%1").arg(i + 1, 2, 10, QLatin1Char('0')));
            QCOMPARE(item->isVisible(), i < captions.size());
            if (i < captions.size()) {
                // callLetters gives the stored letters, while the caption doubles each ampersand
                // so it is shown instead of taken as a mnemonic: K&FIVE appears as K&&FIVE.
                QCOMPARE(MainMenus::callLetters(item), captions.at(i));
                QCOMPARE(item->text(), QString(captions.at(i)).replace("&", "&&"));
            }
        }
        // N1 is shown only when at least one station is listed.
        QCOMPARE(Action(form, "N1")->isVisible(), !captions.isEmpty());
        QVERIFY(Action(form, "ManualMerge1")->isVisible());
        QVERIFY(Action(form, "Exit1")->isVisible());

        if (!captions.isEmpty()) {
            // The fixture's date picker returns this invalid date, which the merge takes as a
            // cancel.
            shell.mergeDate = QDate();  // the date dialog is cancelled
            form.menus().stations[0]->trigger();
            // The picker records which station it was asked for: the first item starts station 2
            // in the second row and station 1 in the third.
            QCOMPARE(shell.pickedForStation, std::vector<int>{firstStationNumber});
            // No message, because every folder the path check looks at exists.
            QVERIFY(shell.messages.empty());
            // A cancelled date leaves the display as it was.
            QVERIFY(form.findChild<QWidget*>("abcTriSplit")->isHidden());
            QVERIFY(!form.mergeRunning());
        }
    }

    // Merges WSEL from the menu, then the same day through the command-line tool on a fresh copy,
    // and compares the log, the report and the memo.
    void wholeStationMerge() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        // Set after open(), which works because the picker reads the field only when it is called.
        shell.mergeDate = QDate(2011, 3, 7);
        // A Maestro file for the day: the question is answered Yes and the merge goes on.
        WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        shell.answers = {MessageAnswer::Yes};

        QAction* wsel = form.menus().stations[0];
        QCOMPARE(MainMenus::callLetters(wsel), QStringLiteral("WSEL"));
        wsel->trigger();
        // trigger() returns only after the merge has ended, so its result and the released lock
        // can be checked at once.
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QVERIFY(!form.mergeRunning());

        // The Maestro question is the only message of the run.
        QCOMPARE(shell.messages.size(), std::size_t(1));
        QCOMPARE(shell.messages[0].kind, MessageKind::Confirmation);
        QCOMPARE(shell.messages[0].buttons, MessageButtons::YesNo);
        QVERIFY(shell.messages[0].text.startsWith(
            "There is a Maestro voice track modification file for this log.\nIf you proceed"));

        auto* list = form.findChild<QListWidget*>("abcChkListBox");
        // QVERIFY2 names the step that was left unchecked.
        for (int i = 0; i < 9; ++i) {
            QVERIFY2(list->item(i)->checkState() == Qt::Checked, qPrintable(list->item(i)->text()));
        }
        for (const char* meter : {"OvcLogMeter", "OvcValidateMeter", "OvcInvMeter"}) {
            QCOMPARE(form.findChild<QProgressBar*>(meter)->value(), 100);
        }
        QVERIFY(!form.findChild<QWidget*>("ErrorPanel")->isHidden());
        QVERIFY(!form.findChild<QWidget*>("abcTriSplit")->isHidden());
        // After a merge the main panel drops its frame.
        QCOMPARE(form.findChild<QFrame*>("MainPanel")->frameShape(), QFrame::NoFrame);
        // The LED stays off because this run has no critical error.
        QVERIFY(!form.led().value());
        // The utilities enabled by the merge, together with the commands locked during it and
        // enabled again.
        for (const char* name : {"CurrentMergeInfo1", "ViewSourceLogs1", "ViewMergedLog1",
                                 "Preferences1", "ConfigureStations1", "Station01"}) {
            QVERIFY2(Action(form, name)->isEnabled(), name);
        }
        emit form.menus().viewErrorReport->aboutToShow();
        QVERIFY(Action(form, "CurrentStation1")->isEnabled());
        QCOMPARE(form.state().Station.StationNumber, 1);
        QCOMPARE(form.state().MergeDate, QDate(2011, 3, 7));

        // The same day through tx32merge, on a second copy of the demo, gives the same output
        // log, the same report and the same memo.
        SampleStation reference;
        WriteBytes(reference.outputDir("WSEL") + "030711S2.MOD", "mod");
        QProcess merge;
        // TX32MERGE_PATH comes from the build, and the process is allowed 60 seconds.
        merge.start(QStringLiteral(TX32MERGE_PATH),
                    {"--ini", reference.iniPath(), "--station", "WSEL", "--date", "2011-03-07",
                     "--answer", "yes"});
        QVERIFY(merge.waitForFinished(60000));
        QCOMPARE(merge.exitCode(), 0);
        const QString out = QString::fromUtf8(merge.readAllStandardOutput());

        const std::string ours = ReadBytes(station.outputDir("WSEL") + "030711S2.LOG");
        const std::string theirs = ReadBytes(reference.outputDir("WSEL") + "030711S2.LOG");
        QVERIFY(!ours.empty());
        // The output logs must match byte for byte.
        QVERIFY(ours == theirs);

        // Each copy lives under its own root, so the root, in its given and its upper-case
        // spelling, becomes <root>/ before the times are masked.
        auto report = [](const SampleStation& s) {
            QString text = QString::fromLatin1(ReadBytes(s.workDir("WSEL") + "Error01.txt"));
            text.replace(s.root(), QStringLiteral("<root>/"));
            return MaskTimes(text.replace(s.root().toUpper(), QStringLiteral("<root>/")));
        };
        const QStringList ourReport = report(station).split("\r\n");
        const QStringList theirReport = report(reference).split("\r\n");
        // Compared line by line first so a failure shows the first differing line; the line counts
        // are compared afterwards.
        for (int i = 0; i < std::min(ourReport.size(), theirReport.size()); ++i) {
            QCOMPARE(ourReport[i], theirReport[i]);
        }
        QCOMPARE(ourReport.size(), theirReport.size());

        // tx32merge prints the memo lines, then where the log and the report went.
        QStringList terminalLines = out.split('\n');
        QCOMPARE(terminalLines.takeLast(), QString());
        QVERIFY(terminalLines.takeLast().startsWith("Error report: "));
        QVERIFY(terminalLines.takeLast().startsWith("Output log: "));
        const QString memo = form.findChild<QPlainTextEdit*>("abcStatusMemo")->toPlainText();
        // Both sides are masked, since start, finish and elapsed times differ between the two
        // runs.
        QCOMPARE(MaskTimes(memo), MaskTimes(terminalLines.join('\n')));
        QVERIFY(memo.contains("Station: WSEL\nLog Date: "));
    }

    void criticalErrorLightsTheLed() {
        SampleStation station;
        // A merge point earlier than the break merged before it is a critical error.
        const QString music = station.sampleDir() + "selector/music/030711.ASC";
        std::string log = ReadBytes(music);
        // at is the first "TRAFFIC MERGE15\r\n", a line of 17 bytes (15 characters plus CR LF), so
        // at + 17 is where the next line begins and merge point 05 goes in right after break 15.
        const std::size_t at = log.find("TRAFFIC MERGE15\r\n");
        QVERIFY(at != std::string::npos);
        log.insert(at + 17, "TRAFFIC MERGE05\r\n");
        WriteBytes(music, log);

        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        shell.mergeDate = QDate(2011, 3, 7);
        form.menus().stations[0]->trigger();
        // The log is still written; the critical error is reported alongside it.
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QVERIFY(form.state().CriticalError);
        QVERIFY(form.led().value());
        // The last recorded message is the critical-error notice.
        QCOMPARE(shell.messages.back().kind, MessageKind::Error);
        QCOMPARE(shell.messages.back().text,
                 QStringLiteral(
                     "A critical merge error has occurred!\nCheck the error log for details."));

        // A click on the lit LED opens the station's report in the viewer.
        QStringList launched;
        // The launcher is replaced so the viewer's arguments are recorded instead of a program
        // being started.
        form.viewCommands().setLauncher(
            [&](const QString&, const QStringList& arguments) { launched = arguments; });
        emit form.led().clicked();
        // /M carries the report path, Error01.txt in the station's work folder.
        QCOMPARE(launched,
                 QStringList({"/1", "/NTandemix", "/M" + station.workDir("WSEL") + "Error01.txt"}));

        // The next merge starts with the LED off.
        log.erase(at + 17, 17);
        WriteBytes(music, log);
        form.menus().stations[0]->trigger();
        QVERIFY(!form.state().CriticalError);
        QVERIFY(!form.led().value());
        launched.clear();
        emit form.led().clicked();
        // An unlit LED launches nothing.
        QVERIFY(launched.isEmpty());
    }

    void noSecondMergeWhileOneRuns() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        bool checked = false;
        // The picker is called while the merge holds its lock, so the locked state is checked from
        // inside it.
        form.mergeRunner().setDatePicker([&](const RunState&) {
            // The merge is under way: every command is locked and refuses to start.
            checked = true;
            // On failure QVERIFY returns from the function it sits in; the picker must return a
            // QDate, so the checks sit in a void lambda called at once, a failure is still
            // recorded, and a date is still returned.
            [&] {
                QVERIFY(form.mergeRunning());
                for (const char* name :
                     {"Station01", "Station02", "ManualMerge1", "Exit1", "ConfigureStations1",
                      "Preferences1", "RunFileViewer1", "ResetDisplaytoDefaults1"}) {
                    QVERIFY2(!Action(form, name)->isEnabled(), name);
                }
                QVERIFY(!form.findChild<QWidget*>("abcConfigSpdBtn")->isEnabled());
                QVERIFY(!form.findChild<QWidget*>("abcPrefsSpdBtn")->isEnabled());
                // start() refuses another station while one merge runs.
                QVERIFY(!form.mergeRunner().start(QStringLiteral("WMM1")));
                form.menus().stations[1]->trigger();  // ignored: locked
                // close() returns false when the window refuses to close.
                QVERIFY(form.close() == false);       // a running merge keeps the window open
            }();
            return QDate(2011, 3, 7);
        });
        form.menus().stations[0]->trigger();
        // Shows that the checks inside the picker really ran.
        QVERIFY(checked);
        // Still WSEL: the second station's trigger did not replace the run.
        QCOMPARE(form.state().Station.StationName, QStringLiteral("WSEL"));
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QVERIFY(!form.mergeRunning());
        // The locks are released once trigger() has returned.
        QVERIFY(Action(form, "Station02")->isEnabled());
        QVERIFY(Action(form, "Preferences1")->isEnabled());
        QVERIFY(form.findChild<QWidget*>("abcConfigSpdBtn")->isEnabled());
    }

    // A message comes up over the window it is about: Log Edit's over Log Edit, the main
    // window's over the main window, never over a window that is not the program's; and the box
    // is wide enough for its whole title.
    void messagesComeUpOverTheirOwnWindow() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        // An empty presenter makes the display show real message boxes.
        form.display().setMessagePresenter({});  // the real boxes
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Log Edit gets the main window as its parent and is deleted at the end of the test.
        auto* logEdit = new TLEMainForm(form.display(), &form);
        logEdit->show();
        logEdit->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), logEdit);

        QWidget* boxParent = nullptr;
        int boxWidth = 0;
        // The box runs its own modal loop inside trigger(), so this timer polls every 10 ms,
        // records the box's parent and width, stops itself and accepts the box.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answer.stop();
                boxParent = box->parentWidget();
                boxWidth = box->width();
                box->accept();
            }
        });
        answer.start(10);
        logEdit->findChild<QAction*>(QStringLiteral("About1"))->trigger();
        QCOMPARE(boxParent, logEdit);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The box must be wider than the application title set in the bold application font.
        QVERIFY(boxWidth > QFontMetrics(bold).horizontalAdvance(kApplicationTitle));

        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        QCOMPARE(form.display().messageParent(), &form);
        // A plain widget the program does not know; even while active it never becomes the
        // messages' parent.
        QWidget stranger;
        stranger.show();
        stranger.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &stranger);
        QCOMPARE(form.display().messageParent(), &form);
        // When the operator's window loses the focus for a moment (a file dialog or a question
        // has just closed, another program's window came up), its messages still come up over it.
        logEdit->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), logEdit);
        stranger.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &stranger);
        // After Log Edit gave way to the stranger, messages still go over Log Edit, the last of
        // the program's windows to be active.
        QCOMPARE(form.display().messageParent(), logEdit);
        // The window an action started in keeps its messages while the action runs.
        form.display().setActingWindow(logEdit);
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        QCOMPARE(form.display().messageParent(), logEdit);
        form.display().setActingWindow(nullptr);
        QCOMPARE(form.display().messageParent(), &form);
        delete logEdit;
    }

    // A merge runs on a worker thread: the window's thread serves its events meanwhile (a timer
    // fires while the merge waits for it), what the merge shows comes up on the window's thread,
    // and what the merge throws reaches the caller with the merge's lock released.
    void mergeRunsOffTheWindowThread() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        QThread* windowThread = QThread::currentThread();
        QThread* mergeThread = nullptr;
        QThread* messageThread = nullptr;
        // Atomic because the window thread sets it and the merge thread polls it; tickSeenByMerge
        // is written on the merge thread and read only after runExclusive returns.
        std::atomic<bool> ticked{false};
        bool tickSeenByMerge = false;
        QTimer tick;
        tick.setSingleShot(true);
        connect(&tick, &QTimer::timeout, [&ticked] { ticked = true; });
        form.display().setMessagePresenter([&](MessageKind, const QString&, MessageButtons) {
            messageThread = QThread::currentThread();
            return MessageAnswer::Yes;
        });
        // Starts as Cancel, so a message whose answer never comes back fails the comparison.
        MessageAnswer answer = MessageAnswer::Cancel;
        // A zero-delay timer fires only if the window thread serves events while runExclusive
        // waits.
        tick.start(0);
        const bool ran = form.mergeRunner().runExclusive([&] {
            mergeThread = QThread::currentThread();
            // Bounds the spin so that a window thread that never serves events fails the test
            // within 5 seconds instead of hanging it.
            QDeadlineTimer deadline(5000);
            while (!ticked && !deadline.hasExpired()) {
                std::this_thread::yield();
            }
            tickSeenByMerge = ticked;
            // Called from the merge thread; the presenter records the window thread, and its Yes
            // comes back here.
            answer = form.state().display().showMessage(MessageKind::Confirmation, "Go on?",
                                                        MessageButtons::YesNo);
            return MergeOutcome{};
        });
        QVERIFY(ran);
        QVERIFY(mergeThread != nullptr && mergeThread != windowThread);
        QVERIFY(tickSeenByMerge);
        QCOMPARE(messageThread, windowThread);
        QCOMPARE(answer, MessageAnswer::Yes);
        // The run's display is the window's own display object.
        QCOMPARE(&form.state().display(), static_cast<MergeDisplay*>(&form.display()));

        // The exception reaches the caller out of runExclusive; afterwards the merge is not
        // running and the menus are unlocked.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 form.mergeRunner().runExclusive([]() -> MergeOutcome {
                                     throw std::runtime_error("disk gone");
                                 }));
        QVERIFY(!form.mergeRunning());
        QVERIFY(!form.menus().locked());
    }

    // A merge cancelled in the date dialog leaves the last merge described, and a new run
    // gives the third meter back its inventory caption.
    void cancelledMergeKeepsTheLastOne() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        shell.mergeDate = QDate(2011, 3, 7);
        // The second item is WMM1; this merge writes its log and sets the state that the cancel
        // below must leave alone.
        form.menus().stations[1]->trigger();  // WMM1
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        const std::string info = MergeInfoText(form.state());
        const QString calls = form.state().Station.StationName;

        // A caption a run may put on the third meter, which the next run must reset.
        form.display().setThirdMeterCaption("Time FixUp 2");
        shell.mergeDate = QDate();  // Cancel in the date dialog
        form.menus().stations[0]->trigger();
        // A cancel in the date dialog gives Stopped, with station, date and merge info unchanged.
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Stopped);
        QCOMPARE(form.state().Station.StationName, calls);
        QCOMPARE(form.state().MergeDate, QDate(2011, 3, 7));
        QCOMPARE(MergeInfoText(form.state()), info);
        // View Merged Log still opens the log that merge wrote.
        QCOMPARE(form.mergeRunner().lastOutputLogPath(),
                 station.outputDir(calls) + QStringLiteral("030711S2.LOG"));

        // clearChecks puts back the Inventory caption; every label's text is collected to look for
        // it.
        form.display().clearChecks();  // as the start of every run does
        QStringList captions;
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            captions << label->text();
        }
        QVERIFY(captions.contains(QStringLiteral("Inventory")));
        QVERIFY(!captions.contains(QStringLiteral("Time FixUp 2")));
    }

    void resizingRules() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Shows the merge view so that its dividers and panes take part in the sizing.
        form.mainPanel().showMergeView();
        MergeView* view = form.mainPanel().mergeView();
        // Moves the vertical divider to 200 and gives the rest, less the handle, to the second
        // pane, so the reset at the minimum size can be seen.
        view->setSizes({200, view->width() - 200 - view->handleWidth()});
        // 300 by 200 is below the minimum, so the window snaps to minimumClientSize; QTRY waits
        // because the resize is handled through events.
        form.setClientSize(QSize(300, 200));
        const QSize minimum = form.minimumClientSize();
        QVERIFY(minimum.width() >= kMinClientWidth && minimum.height() >= kMinClientHeight);
        QTRY_COMPARE(form.clientSize(), minimum);
        // At the smallest size both dividers return to their fixed positions.
        QTRY_COMPARE(view->verticalDivider(), MergeView::kVerticalDivider);
        QTRY_COMPARE(view->horizontalDivider(), MergeView::kHorizontalDivider);
        // Nothing is cut off at the smallest size: the gauge panel and the check list lie
        // inside their panes.
        GaugePanel* meters = view->gauges();
        // The gauge panel's rectangle in the view's coordinates: its origin mapped into the view,
        // with its own size.
        const QRect gaugeRect(meters->mapTo(view, QPoint(0, 0)), meters->size());
        QVERIFY2(view->rect().contains(gaugeRect),
                 qPrintable(QStringLiteral("gauges %1,%2 %3x%4 in view %5x%6")
                                .arg(gaugeRect.x())
                                .arg(gaugeRect.y())
                                .arg(gaugeRect.width())
                                .arg(gaugeRect.height())
                                .arg(view->width())
                                .arg(view->height())));
        QVERIFY(meters->parentWidget()->rect().contains(meters->geometry()));
        MergeCheckList* list = view->checkList();
        // The check list gets at least its size hint in both directions.
        QVERIFY(list->height() >= list->sizeHint().height());
        QVERIFY(list->width() >= list->sizeHint().width());
        // One pixel less in either direction snaps back again.
        form.setClientSize(minimum - QSize(1, 0));
        QTRY_COMPARE(form.clientSize(), minimum);
        form.setClientSize(minimum - QSize(0, 1));
        QTRY_COMPARE(form.clientSize(), minimum);

        // The version label keeps 10 pixels to the panel's right edge and sits 48 above its
        // bottom.
        form.setClientSize(QSize(800, 600));
        QTRY_COMPARE(form.clientSize(), QSize(800, 600));
        auto* panel = form.findChild<QWidget*>("MainPanel");
        auto* label = form.findChild<QWidget*>("VersionLabel");
        // right() is left + width - 1, hence the +1: in a panel 800 wide, a label with right() 789
        // ends 10 pixels from the edge.
        QTRY_COMPARE(label->geometry().right() + 1, panel->width() - 10);
        QCOMPARE(label->y(), panel->height() - 48);

        // The gauge panel stays vertically centred in its pane.
        auto* gauges = form.findChild<QWidget*>("GaugePanel");
        const QWidget* pane = gauges->parentWidget();
        // Integer division: in a pane 300 high, a panel 151 high sits at y 74.
        QTRY_COMPARE(gauges->y(), (pane->height() - gauges->height()) / 2);
        form.close();
    }
};

// QTEST_MAIN supplies main() with a QApplication.
QTEST_MAIN(TestMainForm)
#include "tst_main_form.moc"
