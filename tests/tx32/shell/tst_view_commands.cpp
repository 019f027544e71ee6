// The view commands: the viewer's program and argument lists (captured, never started), the
// merge information text for each music system, the error report picker's answers, the
// application error log, and the help topics.

#include <QAction>
#include <QtTest>

#include "help_router.h"
#include "main_menus.h"
#include "sample_station.h"
#include "settings/display_path.h"
#include "shell_fixture.h"
#include "view_commands.h"
#include "window_text.h"

using namespace tx;
using tx::test::SampleStation;
using tx::test::ShellFixture;
using tx::test::WriteBytes;

namespace {

// One call made through the view commands' launcher, kept as a record of the program and its
// arguments instead of being started.
struct Launch {
    QString program;
    QStringList arguments;
};

// Builds the state for station 3, which merges from source station "1" to target station "2", with
// fixed folders. The music folder has a blank in its name, so every expected argument also shows
// how a path with a blank is passed.
RunState StationState(int musicSystem, bool useTraffic, bool checkInventory) {
    RunState state;
    state.Station.StationNumber = 3;
    state.Station.MusicSystem = musicSystem;
    state.Station.UseTRLog = useTraffic;
    state.Station.ChkInv = checkInventory;
    state.Station.SourceStn = "1";
    state.Station.TargetStn = "2";
    state.Station.MusicPath = "/srv/music logs/";
    state.Station.TrafficPath = "/srv/traffic/";
    state.Station.OutputDirectory = "/srv/out/";
    state.Station.WorkDirectory = "/srv/work/";
    state.Station.DCSInventoryFile = "/srv/CMINV01.DAT";
    // 7 March 2011 gives the stamps seen in the expected values: 030711 for most file names, and
    // 03072011 for the Music Master music logs.
    state.MergeDate = QDate(2011, 3, 7);
    return state;
}

}  // namespace

class TestViewCommands : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { tx::test::IsolateUserFolders(); }

    // The traffic flag adds the "/T" traffic log only in the Selector row that turns it on. Every
    // row starts with "/NTandemix" and has one "/M" music log. For Results 98 (system 6), the
    // music log is named after the source station, as 030711S1.LOG, rather than being an .ASC
    // file.
    void sourceLogArguments_data() {
        QTest::addColumn<int>("system");
        QTest::addColumn<bool>("traffic");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Selector with traffic")
            << 0 << true
            << QStringList{"/NTandemix", "/M/srv/music logs/030711.ASC",
                           "/T/srv/traffic/030711S1.LOG"};
        QTest::newRow("Selector without traffic")
            << 0 << false << QStringList{"/NTandemix", "/M/srv/music logs/030711.ASC"};
        QTest::newRow("Music Master")
            << 1 << false << QStringList{"/NTandemix", "/M/srv/music logs/03072011.ASC"};
        QTest::newRow("Music 1") << 5 << false
                                 << QStringList{"/NTandemix", "/M/srv/music logs/030711.ASC"};
        QTest::newRow("Results 98")
            << 6 << false << QStringList{"/NTandemix", "/M/srv/music logs/030711S1.LOG"};
    }

    void sourceLogArguments() {
        QFETCH(int, system);
        QFETCH(bool, traffic);
        QFETCH(QStringList, expected);
        // The inventory flag is off in every row, so these rows show only how the system number
        // and the traffic flag shape the list.
        QCOMPARE(SourceLogsArguments(StationState(system, traffic, false)), expected);
    }

    // The viewer's own parser gets every path back whole, blanks and all.
    void viewerReadsThePathsBack() {
        // The music folder holds an apostrophe, an ampersand and blanks. Each switch must still
        // come back from the viewer's parser as one value.
        RunState state = StationState(0, true, false);
        state.Station.MusicPath = "/srv/My Music 'A' & B/";
        const auto switches = skim::ParseViewerArguments(SourceLogsArguments(state));
        QCOMPARE(int(switches.size()), 3);
        QCOMPARE(switches[0].value, QStringLiteral("Tandemix"));
        QCOMPARE(switches[1].value, QStringLiteral("/srv/My Music 'A' & B/030711.ASC"));
        QCOMPARE(switches[2].value, QStringLiteral("/srv/traffic/030711S1.LOG"));
        // A report gets three switches. The first is the left-pane-only switch, the one that
        // appears as "/1" in the launches further down. The third is the report path, unchanged.
        const auto report = skim::ParseViewerArguments(ReportArguments("/a b/Error03.txt"));
        QCOMPARE(int(report.size()), 3);
        QCOMPARE(report[0].kind, skim::ViewerSwitch::Kind::LeftPaneOnly);
        QCOMPARE(report[2].value, QStringLiteral("/a b/Error03.txt"));

        // Double quotes in a path are part of the name, also at its start and end.
        state.Station.MusicPath = "/srv/it's \"q\"/";
        // This traffic folder starts and ends with a double quote. The parser must keep those
        // quotes and not strip them as if they surrounded the value.
        state.Station.TrafficPath = "\"/srv/t\"/";
        const auto quoted = skim::ParseViewerArguments(SourceLogsArguments(state));
        QCOMPARE(int(quoted.size()), 3);
        QCOMPARE(quoted[1].value, QStringLiteral("/srv/it's \"q\"/030711.ASC"));
        QCOMPARE(quoted[2].value, QStringLiteral("\"/srv/t\"/030711S1.LOG"));
        const QString report2 = "/tmp/it's \"q\".txt";
        QCOMPARE(skim::ParseViewerArguments(ReportArguments(report2))[2].value, report2);
    }

    void mergeInfoText_data() {
        QTest::addColumn<int>("system");
        QTest::addColumn<bool>("traffic");
        QTest::addColumn<bool>("inventory");
        QTest::addColumn<QString>("expected");
        // Lines are joined with CRLF. The traffic and inventory lines appear only when their flags
        // are set. The output log is always named after the target station (S2). The music system
        // line comes last and has no line break after it.
        QTest::newRow("Selector, everything")
            << 0 << true << true
            << "Music Log: /srv/music logs/030711.ASC\r\nTraffic Log: /srv/traffic/030711S1.LOG\r\n"
               "Inventory File: /srv/CMINV01.DAT\r\nOutput Log: /srv/out/030711S2.LOG\r\n"
               "Music System: Selector(tm)";
        QTest::newRow("Music Master 2, music only")
            << 2 << false << false
            << "Music Log: /srv/music logs/03072011.ASC\r\nOutput Log: /srv/out/030711S2.LOG\r\n"
               "Music System: Music Master Type 2";
        QTest::newRow("Music Pro") << 4 << false << false
                                   << "Music Log: /srv/music logs/030711.ASC\r\nOutput Log: "
                                      "/srv/out/030711S2.LOG\r\nMusic System: MusicPro";
        QTest::newRow("Results 98") << 6 << false << false
                                    << "Music Log: /srv/music logs/030711S1.LOG\r\nOutput Log: "
                                       "/srv/out/030711S2.LOG\r\nMusic System: Results 98";
        // A system number of -1 leaves out both the music log and the music system, so only the
        // output log line remains, with its CRLF.
        QTest::newRow("no music system")
            << -1 << false << false << "Output Log: /srv/out/030711S2.LOG\r\n";
    }

    void mergeInfoText() {
        QFETCH(int, system);
        QFETCH(bool, traffic);
        QFETCH(bool, inventory);
        QFETCH(QString, expected);
        // MergeInfoText returns a std::string, so it is converted before it is compared with the
        // QString rows.
        QCOMPARE(QString::fromStdString(MergeInfoText(StationState(system, traffic, inventory))),
                 expected);
    }

    // The menu commands after a merge of the demo station, with the viewer captured.
    void commandsAfterAMerge() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        std::vector<Launch> launches;
        // The launcher is replaced before any action is triggered, so each viewer start is
        // recorded in launches and no process runs.
        form.viewCommands().setLauncher([&](const QString& program, const QStringList& arguments) {
            launches.push_back({program, arguments});
        });
        QCOMPARE(form.viewCommands().viewerProgram(), shell.programDir() + "skim32");

        // Before any merge: the current station's report does not exist.
        form.findChild<QAction*>("ViewCurrentStationErrorReport1")->trigger();
        QVERIFY(launches.empty());
        QCOMPARE(shell.messages.back().text,
                 QStringLiteral("Error report Error-1.txt does not exist."));

        // Triggering the WMM1 station entry runs a real merge for that date. The checks below need
        // it to reach Written, because the error report they open is only there after a merge.
        shell.mergeDate = QDate(2011, 3, 7);
        form.menus().stations[1]->trigger();  // WMM1
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        // Cleared so that messages.back() below can only be a message from the view commands.
        shell.messages.clear();

        form.findChild<QAction*>("ViewSourceLogs1")->trigger();
        form.findChild<QAction*>("CurrentStation1")->trigger();
        form.findChild<QAction*>("RunFileViewer1")->trigger();
        form.findChild<QAction*>("RunFileViewer2")->trigger();
        // Each of the four actions starts the viewer exactly once. The file viewer entries pass
        // only the "/N" switch.
        QCOMPARE(int(launches.size()), 4);
        for (const Launch& l : launches) {
            QCOMPARE(l.program, shell.programDir() + "skim32");
        }
        QCOMPARE(launches[0].arguments,
                 QStringList({"/NTandemix",
                              "/M" + station.sampleDir() + "musicmaster1/music/03072011.ASC",
                              "/T" + station.sampleDir() + "traffic/030711S1.LOG"}));
        // The current station's report is WMM1's Error02.txt in its work folder, opened with "/1"
        // before the other switches.
        QCOMPARE(launches[1].arguments,
                 QStringList({"/1", "/NTandemix", "/M" + station.workDir("WMM1") + "Error02.txt"}));
        QCOMPARE(launches[2].arguments, QStringList({"/NTandemix"}));
        QCOMPARE(launches[3].arguments, QStringList({"/NTandemix"}));

        form.findChild<QAction*>("CurrentMergeInfo1")->trigger();
        QCOMPARE(shell.messages.back().kind, MessageKind::Information);
        QVERIFY(shell.messages.back().text.endsWith("\nMusic System: Music Master Type 1"));

        // The picker: a station chosen, none chosen, cancelled.
        launches.clear();
        // A pick holds whether the picker was accepted and the index chosen in the offered list.
        // Index 1 is WMM1 here.
        StationPick pick{true, 1};
        QStringList offered;
        // The picker records the list it was shown and answers with the current value of pick,
        // which the steps below change between triggers.
        form.viewCommands().setStationPicker([&](const QStringList& list) {
            offered = list;
            return pick;
        });
        form.findChild<QAction*>("N4")->trigger();
        // Seven stations are offered, each as its name, a tab, and its two-digit number.
        QCOMPARE(offered.size(), 7);
        QCOMPARE(offered[0], QStringLiteral("WSEL\t01"));
        QCOMPARE(int(launches.size()), 1);
        QCOMPARE(launches[0].arguments,
                 QStringList({"/1", "/NTandemix", "/M" + station.workDir("WMM1") + "Error02.txt"}));

        // WSEL has no report yet. Here the message shows the full path through DisplayPath, unlike
        // the bare name used before the merge.
        pick = {true, 0};  // WSEL has not been merged
        form.findChild<QAction*>("ErrorReportSelectaStation1")->trigger();
        QCOMPARE(shell.messages.back().text,
                 "Error report " + DisplayPath(station.workDir("WSEL") + "Error01.txt") +
                     " does not exist.");
        // An accepted pick with index -1 produces a message, not a launch.
        pick = {true, -1};
        form.findChild<QAction*>("N4")->trigger();
        QCOMPARE(shell.messages.back().text, QStringLiteral("No station was selected."));
        const std::size_t shown = shell.messages.size();
        // A cancelled picker must show nothing and launch nothing: the message count and the
        // launch count both stay as they were.
        pick = {false, 1};
        form.findChild<QAction*>("N4")->trigger();
        QCOMPARE(shell.messages.size(), shown);
        QCOMPARE(int(launches.size()), 1);
    }

    void applicationErrorLog() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        std::vector<Launch> launches;
        form.viewCommands().setLauncher([&](const QString& program, const QStringList& arguments) {
            launches.push_back({program, arguments});
        });
        // The log lives in the fixture's writable folder. It is only opened once the file exists,
        // and then with the same "/1" "/N" "/M" form as an error report.
        const QString log = shell.writableDir() + "tx32_err.log";
        QCOMPARE(form.errorLogPath(), log);
        form.findChild<QAction*>("Tandemixapplicationerrorlog1")->trigger();
        QVERIFY(launches.empty());
        QCOMPARE(shell.messages.back().text,
                 "Application error report " + DisplayPath(log) + " does not exist.");
        WriteBytes(log, "x\r\n");
        form.findChild<QAction*>("Tandemixapplicationerrorlog1")->trigger();
        QCOMPARE(int(launches.size()), 1);
        QCOMPARE(launches[0].arguments, QStringList({"/1", "/NTandemix", "/M" + log}));
    }

    void helpTopics() {
        ShellFixture shell;
        TMainForm& form = shell.open();
        std::vector<int> topics;
        // The handler is cleared again before the comparison, because the lambda holds a reference
        // to the local topics vector.
        SetHelpTopicHandler([&](int context) { topics.push_back(context); });
        form.findChild<QAction*>("Contents1")->trigger();
        form.findChild<QAction*>("WhatsNew1")->trigger();
        form.findChild<QAction*>("MainFormHelp")->trigger();
        SetHelpTopicHandler(nullptr);
        QCOMPARE(topics, std::vector<int>({0, 112, 159}));
    }

    // Every context number the program opens has its section in the manual.
    void manualHasEveryContext() {
        QFile manual(QStringLiteral(TX_SOURCE_DIR "/docs/help/tx32.html"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QByteArray html = manual.readAll();
        // The list also holds contexts 8 and 155, which the actions here do not trigger. 155 is
        // the topic the gallery opens for the preferences. A failure names the context number that
        // is missing.
        for (int context : {0, 8, 112, 155, 159}) {
            QVERIFY2(html.contains(QStringLiteral("id=\"ctx-%1\"").arg(context).toUtf8()),
                     qPrintable(QString::number(context)));
        }
    }
};

QTEST_MAIN(TestViewCommands)
#include "tst_view_commands.moc"
