// "Earlier Versions..." of the Log Edit window opened by View Merged Log: the day's kept
// versions with their differences against the log now, and a restore that asks first, keeps the
// current log and shows the restored one.
#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "earlier_versions.h"
#include "le_main_form.h"
#include "log_records.h"
#include "log_table_model.h"
#include "main_menus.h"
#include "report/report_text.h"
#include "sample_station.h"
#include "shell_fixture.h"

using namespace tx;
using namespace tx::test;

class TestEarlierVersions : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { IsolateUserFolders(); }

    void listsTheKeptVersionsAndRestoresOne() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        shell.mergeDate = QDate(2011, 3, 7);
        const QString outputLog = station.outputDir("WSEL") + "030711S2.LOG";
        form.menus().stations[0]->trigger();
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        const std::string merged = ReadBytes(outputLog);

        // A log edited by hand to a single header line, then merged over (Yes).
        const std::string edited = LogFileBytes(std::vector<std::string>{HeaderRecordText()});
        WriteBytes(outputLog, edited);
        shell.answers = {MessageAnswer::Yes};
        form.menus().stations[0]->trigger();
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QCOMPARE(ReadBytes(outputLog), merged);

        form.findChild<QAction*>(QStringLiteral("ViewMergedLog1"))->trigger();
        TLEMainForm* window = form.logEditWindow();
        QVERIFY(window != nullptr);
        const int mergedRows = window->model().rowCount();
        QVERIFY(mergedRows > 0);
        QAction* earlier = window->earlierVersionsAction();
        QVERIFY(earlier->isEnabled());
        earlier->trigger();
        auto* dialog = window->findChild<EarlierVersionsDialog*>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->versions().size(), std::size_t{1});
        QVERIFY(dialog->list().item(0)->text().contains(
            QStringLiteral("The new log differs from the existing one: ")));
        // The differences are those the overwrite question listed, the other way round.
        QVERIFY(dialog->differences().toPlainText().contains(QStringLiteral("Removed")));

        // No: nothing changes.
        shell.messages.clear();
        shell.answers = {MessageAnswer::No};
        dialog->restoreButton().click();
        QCOMPARE(shell.messages.size(), std::size_t{1});
        QCOMPARE(
            shell.messages[0].text,
            QStringLiteral("Restore the log of %1? The current log is kept and can be "
                           "restored later.")
                .arg(QString::fromStdString(ReportDateTime(dialog->versions()[0].replacedAt))));
        QCOMPARE(ReadBytes(outputLog), merged);

        // Yes: the kept log is back, shown in the window, and the one it replaced is kept.
        shell.answers = {MessageAnswer::Yes};
        dialog->restoreButton().click();
        QCOMPARE(ReadBytes(outputLog), edited);
        QCOMPARE(window->model().rowCount(), 0);  // the header alone has no row
        QCOMPARE(dialog->versions().size(), std::size_t{2});
        QVERIFY(shell.messages.back().text.startsWith(QStringLiteral("Restored the log ")));

        // Restoring the version the restore kept undoes it.
        dialog->list().setCurrentRow(0);
        shell.answers = {MessageAnswer::Yes};
        dialog->restoreButton().click();
        QCOMPARE(ReadBytes(outputLog), merged);
        QCOMPARE(window->model().rowCount(), mergedRows);
        window->close();
    }
};

QTEST_MAIN(TestEarlierVersions)
#include "tst_earlier_versions.moc"
