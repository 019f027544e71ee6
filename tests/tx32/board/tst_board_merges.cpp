// The week-ahead board in the main window: opened from the Utilities menu and the toolbar, its
// merges go through the station merge of the File menu (questions, check list, meters, the
// station lock) with the board's day and no date dialog, and the board follows them.
#include <QAction>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "board_model.h"
#include "board_window.h"
#include "file_helpers.h"
#include "main_menus.h"
#include "merge/station_lock.h"
#include "sample_station.h"
#include "shell_fixture.h"

using namespace tx;
using tx::test::SampleStation;
using tx::test::ShellFixture;

class TestBoardMerges : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { test::IsolateUserFolders(); }

    void boardMergesLikeTheFileMenu() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        form.show();

        QVERIFY(form.boardWindow() == nullptr);
        form.menus().weekAheadBoard->trigger();
        BoardWindow* board = form.boardWindow();
        QVERIFY(board != nullptr && board->isVisible());
        QCOMPARE(board->model().rowCount(), 7);
        QCOMPARE(board->model().headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("WSEL"));
        board->setToday(QDate(2011, 3, 6));
        QTRY_COMPARE(board->model().pendingStations(), 0);
        QCOMPARE(board->model().stateAt(0, 1), BoardState::Ready);
        // The toolbar button shows the same window.
        board->hide();
        form.findChild<QToolButton*>(QStringLiteral("abcBoardSpdBtn"))->click();
        QCOMPARE(form.boardWindow(), board);
        QVERIFY(board->isVisible());

        // While the board's merge runs the station is locked and the menus too.
        bool lockedDuringMerge = false;
        bool menusLockedDuringMerge = false;
        const QString report = station.workDir(QStringLiteral("WSEL")) + "Error01.txt";
        form.display().setMessagePresenter(
            [&](MessageKind kind, const QString& text, MessageButtons buttons) {
                shell.messages.push_back({kind, text, buttons});
                lockedDuringMerge = !StationLock::LiveHolder(report).isEmpty();
                menusLockedDuringMerge = form.menus().locked();
                return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
            });
        test::WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        board->mergeCells({{0, 1}});
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QVERIFY(shell.pickedForStation.empty());  // no date dialog
        QCOMPARE(shell.messages.size(), std::size_t(1));
        QVERIFY(shell.messages[0].text.startsWith("There is a Maestro voice track"));
        QVERIFY(lockedDuringMerge);
        QVERIFY(menusLockedDuringMerge);
        QVERIFY(!form.menus().locked());
        auto* list = form.findChild<QListWidget*>("abcChkListBox");
        QCOMPARE(list->item(8)->checkState(), Qt::Checked);
        QCOMPARE(form.findChild<QProgressBar*>("OvcLogMeter")->value(), 100);
        QVERIFY(QFile::exists(station.outputDir("WSEL") + "030711S2.LOG"));
        QTRY_COMPARE(board->model().stateAt(0, 1), BoardState::Merged);

        // A day without sources: the merge's own warning, nothing written, the board unchanged.
        shell.messages.clear();
        board->mergeCells({{0, 2}});
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Stopped);
        QVERIFY(!shell.messages.empty());
        QTRY_COMPARE(board->model().pendingStations(), 0);
        QCOMPARE(board->model().stateAt(0, 2), BoardState::Missing);

        // A merge from the File menu shows on the board as the board's own do: its cell is
        // "being merged" from the moment the day is chosen (seen here at the merge's question,
        // before any refresh), and refreshed when it ends.
        board->watcher()->blockSignals(true);  // no refresh for the files written here
        QVERIFY(QFile::remove(station.outputDir("WSEL") + "030711S2.LOG"));
        board->model().refresh();
        QTRY_COMPARE(board->model().stateAt(0, 1), BoardState::Ready);
        QTRY_COMPARE(board->model().pendingStations(), 0);
        test::WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        QList<BoardState> statesAtQuestion;
        int readsAtQuestion = -1;
        QSignalSpy filled(&board->model(), &BoardModel::filled);
        form.display().setMessagePresenter(
            [&](MessageKind kind, const QString& text, MessageButtons buttons) {
                shell.messages.push_back({kind, text, buttons});
                statesAtQuestion << board->model().stateAt(0, 1) << board->model().stateAt(1, 1);
                readsAtQuestion = static_cast<int>(filled.size());
                return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
            });
        shell.mergeDate = QDate(2011, 3, 7);
        form.menus().stations[0]->trigger();
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QCOMPARE(statesAtQuestion, QList<BoardState>({BoardState::MergingNow, BoardState::Ready}));
        QCOMPARE(readsAtQuestion, 0);
        QTRY_COMPARE(board->model().stateAt(0, 1), BoardState::Merged);

        // A merge cancelled in the date dialog marks no cell.
        shell.mergeDate = QDate();
        form.menus().stations[1]->trigger();
        QCOMPARE(board->model().stateAt(1, 1), BoardState::Ready);
        shell.close();
    }
};

QTEST_MAIN(TestBoardMerges)
#include "tst_board_merges.moc"
