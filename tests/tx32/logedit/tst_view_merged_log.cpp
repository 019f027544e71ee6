// "View Merged Log" of the main window opens the Log Edit window on the current merge's output
// log: one window at a time, brought forward without reloading while it is open.
#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include "le_main_form.h"
#include "log_records.h"
#include "log_table_model.h"
#include "main_menus.h"
#include "records/log_table.h"
#include "sample_station.h"
#include "shell_fixture.h"

using namespace tx;
using namespace tx::test;

namespace {

QAction* Action(QWidget& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

QString LabelText(QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

}  // namespace

class TestViewMergedLog : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { IsolateUserFolders(); }

    void opensOneWindowOnTheOutputLog() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        shell.mergeDate = QDate(2011, 3, 7);
        WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        shell.answers = {MessageAnswer::Yes};
        form.menus().stations[0]->trigger();
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        const QString outputLog = station.outputDir("WSEL") + "030711S2.LOG";

        // What the window must show: the output log's totals with the merge's inventory (the
        // station checks its inventory).
        InventoryArray inventory = form.state().Inventory;
        SortInventory(inventory);
        DcsLogArray log;
        QCOMPARE(LoadLogRecords(outputLog, log), LoadResult::Loaded);
        const HourTotals expected = ComputeHourTotals(log, &inventory);

        QAction* view = Action(form, "ViewMergedLog1");
        QVERIFY(view->isEnabled());
        view->trigger();
        TLEMainForm* window = form.logEditWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tandemix Log Viewer"));
        QCOMPARE(LabelText(window, "LogInfoLabel"), QStringLiteral("Current Log: WSEL 03/07/2011"));
        QCOMPARE(LabelText(window, "StatusLabel"),
                 QStringLiteral("Time totals based on inventory.  Point at a row to see where it "
                                "came from."));
        QVERIFY(window->useInventoryTimes());
        QCOMPARE(window->model().rowCount(), static_cast<int>(log.size()) - 1);
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            QCOMPARE(window->hourTotals()[hour], QString::fromStdString(expected.line(hour)));
        }

        // The window holds its own copies: the run's arrays may change under it.
        const QStringList shown = window->hourTotals();
        form.state().Inventory.records.clear();
        form.state().TrafficLog.clear();

        // While it is open, the command only brings it forward; a newer output log is not read.
        WriteBytes(outputLog, LogFileBytes(std::vector<std::string>{HeaderRecordText()}));
        window->showMinimized();
        view->trigger();
        QCOMPARE(form.logEditWindow(), window);
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QCOMPARE(window->model().rowCount(), static_cast<int>(log.size()) - 1);
        QCOMPARE(window->hourTotals(), shown);

        // Closed, it frees itself; the next command opens a new window on the log as it is now.
        window->close();
        QTRY_VERIFY(form.logEditWindow() == nullptr);
        view->trigger();
        QVERIFY(form.logEditWindow() != nullptr);
        QCOMPARE(form.logEditWindow()->model().rowCount(), 0);
        form.logEditWindow()->close();
    }
};

QTEST_MAIN(TestViewMergedLog)
#include "tst_view_merged_log.moc"
