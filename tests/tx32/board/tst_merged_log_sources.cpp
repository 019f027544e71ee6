// Log Edit on a log merged in this session tells where each row came from (tooltip and the
// Source column); on a log opened from disk, or changed since its merge, the status line says
// that no source information is available.
#include <QAction>
#include <QFile>
#include <QTest>

#include "file_helpers.h"
#include "le_main_form.h"
#include "log_table_model.h"
#include "main_menus.h"
#include "sample_station.h"
#include "shell_fixture.h"

using namespace tx;
using tx::test::SampleStation;
using tx::test::ShellFixture;

class TestMergedLogSources : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { test::IsolateUserFolders(); }

    void rowsTellWhereTheyCameFrom() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        shell.mergeDate = QDate(2011, 3, 7);
        form.menus().stations[0]->trigger();
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);

        form.OpenMergedLog();
        TLEMainForm* edit = form.logEditWindow();
        QVERIFY(edit != nullptr);
        LogTableModel& model = edit->model();
        QVERIFY(model.hasSources());
        QVERIFY2(edit->status().contains("Point at a row to see where it came from."),
                 qPrintable(edit->status()));
        bool music = false;
        bool traffic = false;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString tip = model.data(model.index(row, 0), Qt::ToolTipRole).toString();
            QVERIFY2(tip.startsWith("Source: ") && tip.contains("\nChanges: "), qPrintable(tip));
            music = music || tip.contains("Source: music log 030711.ASC, line ");
            traffic = traffic || tip.contains("Source: traffic log 030711S1.LOG, record ");
        }
        QVERIFY(music);
        QVERIFY(traffic);
        // The texts are made from the facts kept per record when a row asks for them.
        const struct {
            int row;
            const char* tip;
        } rows[] = {
            {0, "Source: music log 030711.ASC, line 2\nChanges: -"},
            {1,
             "Source: music log 030711.ASC, line 3\nChanges: time 0000:00 -> 0000:01; "
             "description from the inventory; length from the inventory"},
            {9,
             "Source: traffic log 030711S1.LOG, record 2, cart macro P%^1 expanded\nChanges: "
             "time 0015:00 -> 0000:09; description from the inventory; length from the "
             "inventory"},
            {10,
             "Source: traffic log 030711S1.LOG, record 3\nChanges: time 0015:30 -> 0000:10; "
             "description from the inventory; length from the inventory"},
        };
        for (const auto& r : rows) {
            QCOMPARE(model.data(model.index(r.row, 0), Qt::ToolTipRole).toString(),
                     QString::fromLatin1(r.tip));
        }

        QAction* column = edit->sourceColumnAction();
        QVERIFY(column->isEnabled());
        QCOMPARE(model.columnCount(), kLogColumns);
        column->setChecked(true);
        QCOMPARE(model.columnCount(), kLogColumns + 1);
        QCOMPARE(model.headerData(kLogColumns, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Source"));
        QVERIFY(!model.data(model.index(1, kLogColumns), Qt::DisplayRole).toString().isEmpty());

        // The same log copied elsewhere and opened from disk: no sources.
        const QString written = station.outputDir("WSEL") + "030711S2.LOG";
        const QString copy = station.root() + "copy.LOG";
        QVERIFY(QFile::copy(written, copy));
        QVERIFY(edit->openLogFile(copy));
        QVERIFY(!model.hasSources());
        QCOMPARE(model.columnCount(), kLogColumns);
        QVERIFY(!column->isEnabled());
        QVERIFY(model.data(model.index(0, 0), Qt::ToolTipRole).isNull());
        QVERIFY2(edit->status().contains("No source information is available for this log."),
                 qPrintable(edit->status()));

        // The merged log again: its sources come back, until it is changed on disk.
        QVERIFY(edit->openLogFile(written));
        QVERIFY(model.hasSources());
        QCOMPARE(model.columnCount(), kLogColumns + 1);
        test::WriteBytes(written, test::ReadBytes(written) + "C0600:00 9999\r\n");
        QVERIFY(edit->openLogFile(written));
        QVERIFY(!model.hasSources());
        shell.close();
    }
};

QTEST_MAIN(TestMergedLogSources)
#include "tst_merged_log_sources.moc"
