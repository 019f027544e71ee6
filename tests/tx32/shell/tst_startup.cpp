// Start-up and shut-down of the main window: the switches, the settings file's place, the
// version stamp, the run options, the window geometry kept in "UI", "Reset Display to
// Defaults", and the run options after the preferences dialog.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "replacement_counter.h"
#include "settings/ini_editor.h"
#include "shell_fixture.h"
#include "splash.h"

using namespace tx;
using tx::test::ReadBytes;
using tx::test::ShellFixture;
using tx::test::WriteBytes;

namespace {

// Opens the settings file at exactly this path, so a case reads back what the program wrote there.
TIniEditor Ini(const QString& path) {
    return TIniEditor(TFileLocation::PathInFileName, path);
}

// Closes whatever modal dialog is open once the event loop runs.
void CloseNextDialog() {
    // A zero-time single shot runs once control reaches an event loop, such as the one a modal
    // dialog runs, so it must be set up before the action that opens the dialog.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { tx::test::IsolateUserFolders(); }

    // expected lists the switches found, always in the order D L T M O, whatever order the
    // arguments come in.
    void commandLineSwitches_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");  // D L T M O for the switches that are on
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("lower case") << QStringList{"/lan", "/debug"} << "DL";
        // Case does not matter, and a switch given twice counts once.
        QTest::newRow("all, repeated, any order")
            << QStringList{"/MORE", "/mls", "/Tls", "/DEBUG", "/LAN", "/DEBUG"} << "DLTMO";
        // Only the whole argument counts: a suffix, another prefix, no slash or a leading blank
        // each leaves the switch off.
        QTest::newRow("near misses")
            << QStringList{"/LAN:1", "-LAN", "LAN", "/DEBUGX", " /TLS"} << "";
    }

    void commandLineSwitches() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const CommandSwitches s = ScanCommandLine(arguments);
        QString on;
        on += s.Debug ? "D" : "";
        on += s.Lan ? "L" : "";
        on += s.TLSpecial ? "T" : "";
        on += s.MLSpecial ? "M" : "";
        on += s.MoreInfo ? "O" : "";
        QCOMPARE(on, expected);
    }

    // With the second argument false the file sits in the configuration directory, with it true
    // beside the program, and with a path given that path is used as it stands, blanks included.
    void settingsFileLocation() {
        TIniEditor ini;
        LocateSettingsFile(ini, false, QString());
        QCOMPARE(ini.fullPath(), TIniEditor::configurationDirectory() + "Tandemix.ini");
        LocateSettingsFile(ini, true, QString());
        QCOMPARE(ini.fullPath(), TIniEditor::applicationDirectory() + "Tandemix.ini");
        LocateSettingsFile(ini, true, "/tmp/demo settings/Demo.ini");
        QCOMPARE(ini.fullPath(), QStringLiteral("/tmp/demo settings/Demo.ini"));
    }

    // A start with no settings file stamps General with Ver and Update, but writes no UI keys and
    // lists no stations.
    void firstStartWritesOnlyTheVersionStamp() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        TIniEditor ini = Ini(shell.iniPath());
        QCOMPARE(ini.ReadStr("General", "Ver", ""), QStringLiteral("5.7.1"));
        // Update must be present, but its value is not checked.
        QVERIFY(!ini.ReadStr("General", "Update", "").isEmpty());
        QStringList sections;
        ini.ReadSection("UI", sections);
        QVERIFY(sections.isEmpty());
        QVERIFY(form.stationList().isEmpty());
        QVERIFY(form.state().Options.SaveSettings);

        // The exit then writes the geometry (SaveSettings is true by default).
        shell.close();
        // A window never resized closes in the normal state, 0, with the designed client size.
        QCOMPARE(ini.ReadInt("UI", "MainState", -1), 0);
        QCOMPARE(ini.ReadInt("UI", "MainWidth", 0), TMainForm::kDesignedClientWidth);
        QCOMPARE(ini.ReadInt("UI", "MainHeight", 0), TMainForm::kDesignedClientHeight);
    }

    void splashShowsTheVersionForItsTime() {
        ShellFixture shell;
        shell.showSplash = true;
        shell.open();
        auto splashes = [] {
            QList<TTXSplash*> found;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* splash = qobject_cast<TTXSplash*>(w)) {
                    found << splash;
                }
            }
            return found;
        };
        // splashes() searches the top-level widgets afresh on each call, so the last check sees
        // the splash go; QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running for up to 10 s
        // while it waits.
        QCOMPARE(splashes().size(), 1);
        QCOMPARE(splashes()[0]->versionText(), QStringLiteral("Tandemix Version 5.7.1"));
        QVERIFY(splashes()[0]->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(splashes().isEmpty(), 10000);
    }

    // A file already at 5.7.1 keeps its Update value; one from 5.6 gets the new Ver and a new
    // Update.
    void currentVersionKeepsItsUpdateStamp() {
        ShellFixture shell;
        WriteBytes(shell.iniPath(), "[General]\r\nVer=5.7.1\r\nUpdate=yesterday\r\n");
        shell.open();
        QCOMPARE(Ini(shell.iniPath()).ReadStr("General", "Update", ""),
                 QStringLiteral("yesterday"));

        ShellFixture older;
        WriteBytes(older.iniPath(), "[General]\r\nVer=5.6\r\nUpdate=yesterday\r\n");
        older.open();
        QCOMPARE(Ini(older.iniPath()).ReadStr("General", "Ver", ""), QStringLiteral("5.7.1"));
        QVERIFY(Ini(older.iniPath()).ReadStr("General", "Update", "") != "yesterday");
    }

    // Debug and MoreInfo come from the switches despite the file's False, TLSpecial from the file,
    // MLSpecial from neither, and SaveSettings from the UI section.
    void runOptionsFromSwitchesAndFile() {
        ShellFixture shell;
        WriteBytes(shell.iniPath(),
                   "[General]\r\nDebug=False\r\nTLSpecial=True\r\nMoreInfo=False\r\n"
                   "[UI]\r\nSaveSettings=False\r\n");
        TMainForm& form = shell.open({"/DEBUG", "/more"});
        const RunOptions& o = form.state().Options;
        QVERIFY(o.Debug);  // the switch wins over the file's False
        QVERIFY(o.TLSpecial);
        QVERIFY(!o.MLSpecial);
        QVERIFY(o.MoreInfo);
        QVERIFY(!o.SaveSettings);
        QCOMPARE(form.state().ProgramDir, shell.writableDir());

        // After the preferences dialog each option is what the file holds.
        CloseNextDialog();
        // CloseNextDialog has to come before this line because trigger returns only once the
        // dialog is gone.
        form.findChild<QAction*>("Preferences1")->trigger();
        QVERIFY(!form.state().Options.Debug);
        QVERIFY(!form.state().Options.MoreInfo);
        QVERIFY(form.state().Options.TLSpecial);
    }

    // Preferences saved in the dialog reach the file and the running options.
    void preferencesRoundTrip() {
        // From Debug off and SaveSettings on, the two clicks are expected to leave Debug on and
        // SaveSettings off, and SaveBtn to write both to the file.
        ShellFixture shell;
        TMainForm& form = shell.open({"/MORE"});
        QVERIFY(form.state().Options.MoreInfo);
        bool answered = false;
        // A failing QVERIFY or QCOMPARE here returns only from the lambda and leaves answered
        // false, so the check after trigger fails as well.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->objectName(), QStringLiteral("TfrmTXUserPrefs"));
            dialog->findChild<QAbstractButton*>("DebugChkBox")->click();
            dialog->findChild<QAbstractButton*>("DispChkBox")->click();
            dialog->findChild<QAbstractButton*>("SaveBtn")->click();
            answered = true;
        });
        form.findChild<QAction*>("Preferences1")->trigger();
        QVERIFY(answered);
        TIniEditor ini = Ini(shell.iniPath());
        QVERIFY(ini.ReadBool("General", "Debug", false));
        QVERIFY(!ini.ReadBool("UI", "SaveSettings", true));
        QVERIFY(form.state().Options.Debug);
        QVERIFY(!form.state().Options.SaveSettings);
        QVERIFY(!form.state().Options.MoreInfo);  // the switch no longer counts

        // With SaveSettings off the exit writes no geometry.
        shell.close();
        // The default -1 comes back only when MainHeight is absent from the file.
        QCOMPARE(ini.ReadInt("UI", "MainHeight", -1), -1);
    }

    // A resized window stores its client size and state 0, and reopening restores that size.
    void geometryRoundTrip() {
        ShellFixture shell;
        {
            TMainForm& form = shell.open();
            form.setClientSize(QSize(700, 520));
            shell.close();
        }
        TIniEditor ini = Ini(shell.iniPath());
        QCOMPARE(ini.ReadInt("UI", "MainWidth", 0), 700);
        QCOMPARE(ini.ReadInt("UI", "MainHeight", 0), 520);
        QCOMPARE(ini.ReadInt("UI", "MainState", -1), 0);

        {
            TMainForm& form = shell.open();
            QCOMPARE(form.clientSize(), QSize(700, 520));
            // Closing maximised stores the state and keeps the last normal size.
            form.showMaximized();
            QTRY_VERIFY(form.isMaximized());
            shell.close();
        }
        // State 2 stands for maximised here, and the next start reads it back as a maximised
        // window.
        QCOMPARE(ini.ReadInt("UI", "MainState", -1), 2);
        QCOMPARE(ini.ReadInt("UI", "MainWidth", 0), 700);
        QCOMPARE(ini.ReadInt("UI", "MainHeight", 0), 520);
        QVERIFY(shell.open().windowState() & Qt::WindowMaximized);
        shell.close();
    }

    // Each row holds UI keys, the client size expected and the window state expected after start.
    void storedGeometryRules_data() {
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("state");
        const QSize designed(TMainForm::kDesignedClientWidth, TMainForm::kDesignedClientHeight);
        // A stored 494 x 433 is not used and the designed size stays; 495 x 434 is used as given.
        QTest::newRow("at the thresholds: ignored") << "MainHeight=433\r\nMainWidth=494\r\n"
                                                    << designed << int(Qt::WindowNoState);
        QTest::newRow("just above") << "MainHeight=434\r\nMainWidth=495\r\n"
                                    << QSize(495, 434) << int(Qt::WindowNoState);
        // An unknown state such as 7 opens normal; 1 opens minimised, where the size is not
        // checked.
        QTest::newRow("state 7 is normal") << "MainState=7\r\n"
                                           << designed << int(Qt::WindowNoState);
        QTest::newRow("state 1 is minimised") << "MainState=1\r\n"
                                              << designed << int(Qt::WindowMinimized);
        // With SaveSettings False, the stored height and the maximised state are both passed over.
        QTest::newRow("not saved") << "SaveSettings=False\r\nMainHeight=600\r\nMainState=2\r\n"
                                   << designed << int(Qt::WindowNoState);
    }

    void storedGeometryRules() {
        QFETCH(QString, ui);
        QFETCH(QSize, client);
        QFETCH(int, state);
        ShellFixture shell;
        WriteBytes(shell.iniPath(), ("[UI]\r\n" + ui).toStdString());
        TMainForm& form = shell.open();
        QCOMPARE(int(form.windowState()), state);
        // Client size is compared only for rows that open in the normal state.
        if (state == Qt::WindowNoState) {
            QCOMPARE(form.clientSize(), client);
        }
    }

    // The window opens whole on screens of every size: the designed size on a first start, a
    // stored size where the screen has room for it, shrunk where it has not, always centred;
    // showing it keeps that size.
    void windowOpensWholeOnTheScreen_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QSize>("client");  // empty: as large as the screen allows
        const QSize designed(TMainForm::kDesignedClientWidth, TMainForm::kDesignedClientHeight);
        // The last screen starts at 1920,28, so the checks below hold only if placement uses the
        // screen's own origin.
        const QList<QRect> screens = {QRect(0, 0, 1024, 768), QRect(0, 0, 1280, 900),
                                      QRect(0, 0, 1920, 1080),
                                      // a panel on top, and a second screen to the right
                                      QRect(1920, 28, 1024, 740)};
        // Each screen gets three rows: a first start, a stored size small enough for every screen
        // listed, and a stored size larger than any of them.
        for (const QRect& screen : screens) {
            // Row names read like 1024x740+1920.
            const QByteArray name = QByteArray::number(screen.width()) + "x" +
                                    QByteArray::number(screen.height()) + "+" +
                                    QByteArray::number(screen.x());
            QTest::newRow(name + " first start") << screen << QString() << designed;
            QTest::newRow(name + " small stored") << screen << "MainWidth=620\r\nMainHeight=434\r\n"
                                                  << QSize(620, 434);
            // 2400 x 1600 exceeds every screen listed, so the frame is expected to match the
            // screen's size.
            QTest::newRow(name + " stored above the screen")
                << screen << "MainWidth=2400\r\nMainHeight=1600\r\n"
                << QSize();
        }
        // 1000 x 700 is expected to be kept only on the 1280x900 screen.
        QTest::newRow("1280x900 stored fits")
            << QRect(0, 0, 1280, 900) << "MainWidth=1000\r\nMainHeight=700\r\n"
            << QSize(1000, 700);
    }

    void windowOpensWholeOnTheScreen() {
        QFETCH(QRect, screen);
        QFETCH(QString, ui);
        QFETCH(QSize, client);
        ShellFixture shell;
        shell.screenArea = screen;
        if (!ui.isEmpty()) {
            WriteBytes(shell.iniPath(), ("[UI]\r\n" + ui).toStdString());
        }
        TMainForm& form = shell.open();
        form.show();
        // Waiting until the window is exposed, and then handling pending events, lets the window
        // settle into its shown geometry before it is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();

        // Placed before the window had a frame; the frame assumed then is what must fit.
        const QMargins assumed = TMainForm::kAssumedFrame;
        // chrome adds the assumed frame's left and right margins to the width, and its top and
        // bottom margins plus the menu bar's preferred height to the height.
        const QSize chrome(assumed.left() + assumed.right(),
                           assumed.top() + assumed.bottom() + form.menuBar()->sizeHint().height());
        const QRect frame(form.frameGeometry().topLeft(), form.clientSize() + chrome);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        if (client.isEmpty()) {
            QCOMPARE(frame.size(), screen.size());
        } else {
            QCOMPARE(form.clientSize(), client);
            // Centred within one pixel, which allows for integer rounding of QRect centres when
            // the spare space is odd.
            QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
            QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
        }
        // The size it shows with is the size it stores.
        const QSize shown = form.clientSize();
        shell.close();
        TIniEditor ini = Ini(shell.iniPath());
        QCOMPARE(QSize(ini.ReadInt("UI", "MainWidth", 0), ini.ReadInt("UI", "MainHeight", 0)),
                 shown);
    }

    // --help and --version print and end: no window (no display needed), no settings file
    // in the user's folders or beside the program, whatever switches come with them.
    void helpAndVersionTouchNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << QStringList{"--help"} << "Usage: tx32 [/DEBUG] [/LAN]";
        QTest::newRow("help with /LAN") << QStringList{"/LAN", "--help"} << "  /MORE ";
        QTest::newRow("version") << QStringList{"--version"} << "Tandemix Version 5.7.1\n";
    }

    // The child gets an empty temporary home and XDG folders, no display variables and no
    // settings-file variable, so anything it writes to the user's folders lands under home, and
    // any attempt to open a window finds no display.
    void helpAndVersionTouchNothing() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.remove(kSettingsFileVariable);
        // Whether a Tandemix.ini already sits beside the program is noted first, so only a change
        // in that counts as a failure.
        const QString besideProgram = QFileInfo(TX32_PATH).dir().filePath("Tandemix.ini");
        const bool wasBeside = QFile::exists(besideProgram);
        QProcess tx32;
        tx32.setProcessEnvironment(env);
        tx32.start(TX32_PATH, arguments);
        // Thirty seconds at most for the process to finish; a hang fails the case.
        QVERIFY(tx32.waitForFinished(30000));
        QCOMPARE(tx32.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tx32.exitCode(), 0);
        // Output is decoded with the local 8-bit codec and need only contain the expected text.
        QVERIFY(QString::fromLocal8Bit(tx32.readAllStandardOutput()).contains(expected));
        // The temporary home must still be empty: nothing was created in it or in the XDG folders
        // under it.
        QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(QFile::exists(besideProgram), wasBeside);
    }

    // The version stamp, the size written at exit and Reset Display each replace the settings
    // file once with all their keys: the file never holds part of one of them.
    void settingsSavesReplaceTheFileOnce() {
        // replaced.count() is read after each step, and each step that saves must raise it by
        // exactly one.
        ShellFixture shell;
        WriteBytes(shell.iniPath(),
                   "[General]\r\nVer=5.6\r\n[UI]\r\nMainHeight=600\r\n"
                   "MainWidth=800\r\nMainState=0\r\n");
        tx::test::ReplacementCounter replaced(shell.iniPath());
        // The counter reports whether it can count on this platform; elsewhere the case is
        // skipped.
        if (!replaced.supported()) {
            QSKIP("replacements are counted on Linux only");
        }
        {
            TMainForm& form = shell.open();
            QCOMPARE(replaced.count(), 1);  // "Ver" and "Update"
            form.setClientSize(QSize(700, 520));
            shell.close();
            QCOMPARE(replaced.count(), 2);  // "MainHeight" and "MainWidth"
        }
        TIniEditor ini = Ini(shell.iniPath());
        QCOMPARE(ini.ReadStr("General", "Ver", ""), QStringLiteral("5.7.1"));
        QCOMPARE(ini.ReadInt("UI", "MainWidth", 0), 700);
        QCOMPARE(ini.ReadInt("UI", "MainHeight", 0), 520);

        // The count expected after this, 3, means that this start, whose file already holds 5.7.1,
        // replaces nothing.
        shell.open().findChild<QAction*>("ResetDisplaytoDefaults1")->trigger();
        QCOMPARE(replaced.count(), 3);  // the "UI" section out, "SaveSettings" in
        QVERIFY(!ini.ReadBool("UI", "SaveSettings", true));
        QCOMPARE(ini.ReadInt("UI", "MainHeight", -1), -1);
        shell.close();
        // With SaveSettings now False, the exit replaces nothing.
        QCOMPARE(replaced.count(), 3);
    }

    // Reset Display shows one Information message, and at once removes the stored size and writes
    // SaveSettings False.
    void resetDisplayToDefaults() {
        ShellFixture shell;
        WriteBytes(shell.iniPath(), "[UI]\r\nMainHeight=600\r\nMainWidth=800\r\nMainState=0\r\n");
        {
            TMainForm& form = shell.open();
            QCOMPARE(form.clientSize(), QSize(800, 600));
            form.findChild<QAction*>("ResetDisplaytoDefaults1")->trigger();
            QCOMPARE(shell.messages.size(), std::size_t(1));
            QCOMPARE(shell.messages[0].kind, MessageKind::Information);
            QCOMPARE(shell.messages[0].text,
                     QStringLiteral("Your display settings have been reset.\nThey will take "
                                    "effect next time you start."));
            TIniEditor ini = Ini(shell.iniPath());
            QVERIFY(!ini.ReadBool("UI", "SaveSettings", true));
            QCOMPARE(ini.ReadInt("UI", "MainHeight", -1), -1);
            // Nor does this run's exit write its size back.
            shell.close();
            QCOMPARE(ini.ReadInt("UI", "MainHeight", -1), -1);
            QCOMPARE(ini.ReadInt("UI", "MainWidth", -1), -1);
        }
        // The next start keeps the designed size and saves nothing.
        TMainForm& form = shell.open();
        QCOMPARE(form.clientSize(),
                 QSize(TMainForm::kDesignedClientWidth, TMainForm::kDesignedClientHeight));
        // SaveSettings stays False in the file, which is why even a resize to 900 x 700 is not
        // stored.
        form.setClientSize(QSize(900, 700));
        shell.close();
        QCOMPARE(Ini(shell.iniPath()).ReadInt("UI", "MainHeight", -1), -1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
