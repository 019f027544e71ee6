// The week-ahead board in the main window: opened from the Utilities menu and the toolbar, its
// merges go through the station merge of the File menu (questions, check list, meters, the
// station lock) with the board's day and no date dialog, and the board follows them.
#include <QAction>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <deque>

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

    // While one day merges, the station's other days keep their own states, even when a
    // refresh sees the station's lock; the summary counts the one day being merged. What the
    // board's merge says comes up over the board, even with the main window active.
    void oneDayMergesTheRowKeepsItsStates() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        form.show();
        form.menus().weekAheadBoard->trigger();
        BoardWindow* board = form.boardWindow();
        // The day was merged before: the merge asks whether to overwrite its output log.
        test::WriteBytes(station.outputDir("WSEL") + "030711S2.LOG", "earlier\r\n");
        board->setToday(QDate(2011, 3, 6));
        QTRY_COMPARE(board->model().pendingStations(), 0);
        const int days = board->model().dayCount();
        QList<BoardState> before;
        for (int column = 0; column < days; ++column) {
            before << board->model().stateAt(0, column);
        }
        QCOMPARE(before.at(2), BoardState::Missing);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QList<BoardState> during;
        bool lockSeen = false;
        QString summary;
        QList<QWidget*> parents;
        form.display().setMessagePresenter([&](MessageKind kind, const QString& text,
                                               MessageButtons buttons) {
            shell.messages.push_back({kind, text, buttons});
            parents << form.display().messageParent();
            if (during.isEmpty()) {
                board->model().refresh();
                lockSeen = QTest::qWaitFor([&] { return board->model().pendingStations() == 0; }) &&
                           board->model().statusAt(0, 2) != nullptr &&
                           board->model().statusAt(0, 2)->mergedNow();
                for (int column = 0; column < days; ++column) {
                    during << board->model().stateAt(0, column);
                }
                summary = board->findChild<QLabel*>(QStringLiteral("BoardSummary"))->text();
            }
            return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
        });
        board->mergeCells({{0, 1}});
        QVERIFY(lockSeen);
        QList<BoardState> expected = before;
        expected[1] = BoardState::MergingNow;
        QCOMPARE(during, expected);
        QVERIFY2(summary.contains(QRegularExpression(QStringLiteral("(: |, )1 being merged"))),
                 qPrintable(summary));
        // The question answered No, then the merge's word that nothing was written: both over
        // the board.
        QVERIFY(shell.messages.size() >= 2);
        QVERIFY(shell.messages.back().text.contains(QStringLiteral("not written to file")));
        for (QWidget* parent : std::as_const(parents)) {
            QCOMPARE(parent, static_cast<QWidget*>(board));
        }
        QCOMPARE(form.display().actingWindow(), static_cast<QWidget*>(nullptr));
        shell.close();
    }

    // Merges waiting on the board can be cancelled while one runs: it finishes, the rest do not
    // start. Closing the board mid-run asks; No keeps it open with its queue, Yes closes it and
    // cancels the merges waiting.
    void waitingMergesCanBeCancelled() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        form.show();
        form.menus().weekAheadBoard->trigger();
        BoardWindow* board = form.boardWindow();
        board->setToday(QDate(2011, 3, 6));
        QTRY_COMPARE(board->model().pendingStations(), 0);
        QSignalSpy started(&form.mergeRunner(), &StationMergeRunner::mergeStarted);
        QPushButton* cancel = board->cancelWaitingButton();
        QVERIFY(!cancel->isEnabled());

        // The button.
        int waitingAtQuestion = -1;
        bool cancelEnabledAtQuestion = false;
        bool first = true;
        form.display().setMessagePresenter(
            [&](MessageKind kind, const QString& text, MessageButtons buttons) {
                shell.messages.push_back({kind, text, buttons});
                if (first) {
                    first = false;
                    waitingAtQuestion = board->waitingCount();
                    cancelEnabledAtQuestion = cancel->isEnabled();
                    cancel->click();
                }
                return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
            });
        test::WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        board->mergeCells({{0, 1}, {0, 3}, {1, 1}});
        QCOMPARE(waitingAtQuestion, 2);
        QVERIFY(cancelEnabledAtQuestion);
        QCOMPARE(started.size(), 1);
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QCOMPARE(board->waitingCount(), 0);
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!board->merging());

        // Closing the board mid-run.
        started.clear();
        first = true;
        QStringList closeQuestions;
        std::deque<MessageAnswer> closeAnswers{MessageAnswer::No, MessageAnswer::Yes};
        bool visibleAfterNo = false;
        int waitingAfterNo = -1;
        bool visibleAfterYes = true;
        form.display().setMessagePresenter(
            [&](MessageKind kind, const QString& text, MessageButtons buttons) {
                shell.messages.push_back({kind, text, buttons});
                if (text.endsWith(QStringLiteral("Close the board?"))) {
                    closeQuestions << text;
                    const MessageAnswer answer = closeAnswers.front();
                    closeAnswers.pop_front();
                    return answer;
                }
                if (first) {
                    first = false;
                    board->close();
                    visibleAfterNo = board->isVisible();
                    waitingAfterNo = board->waitingCount();
                    board->close();
                    visibleAfterYes = board->isVisible();
                }
                return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
            });
        test::WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        board->mergeCells({{0, 1}, {0, 3}, {1, 1}});
        QCOMPARE(closeQuestions.size(), 2);
        QCOMPARE(closeQuestions.at(0),
                 QStringLiteral("A merge runs now and 2 more wait their turn.\n\nClosing the "
                                "board cancels the merges waiting; the merge running now "
                                "finishes.\n\nClose the board?"));
        QVERIFY(visibleAfterNo);
        QCOMPARE(waitingAfterNo, 2);
        QVERIFY(!visibleAfterYes);
        QCOMPARE(started.size(), 1);
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);
        QCOMPARE(board->waitingCount(), 0);
        // Closed when idle, the board asks nothing.
        board->show();
        closeQuestions.clear();
        QVERIFY(board->close());
        QVERIFY(closeQuestions.isEmpty());
        shell.close();
    }

    // Closing the main window during a merge says what will happen: No keeps the window open;
    // Yes closes it when the merge has ended, and the merges waiting on the board do not start.
    void closingTheMainWindowDuringAMerge() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        form.show();
        form.menus().weekAheadBoard->trigger();
        BoardWindow* board = form.boardWindow();
        board->setToday(QDate(2011, 3, 6));
        QTRY_COMPARE(board->model().pendingStations(), 0);
        QSignalSpy started(&form.mergeRunner(), &StationMergeRunner::mergeStarted);

        QStringList closeQuestions;
        MessageAnswer closeAnswer = MessageAnswer::No;
        bool first = true;
        bool visibleAfterAnswer = false;
        QWidget* closeParent = nullptr;
        form.display().setMessagePresenter(
            [&](MessageKind kind, const QString& text, MessageButtons buttons) {
                shell.messages.push_back({kind, text, buttons});
                if (text.endsWith(QStringLiteral("Close Tandemix when the merge has finished?"))) {
                    closeQuestions << text;
                    closeParent = form.display().messageParent();
                    return closeAnswer;
                }
                if (first) {
                    first = false;
                    form.close();
                    visibleAfterAnswer = form.isVisible();
                }
                return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
            });
        test::WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        board->mergeCells({{0, 1}});
        QCOMPARE(closeQuestions.size(), 1);
        QCOMPARE(closeQuestions.at(0),
                 QStringLiteral("A merge runs now.\n\nTandemix closes when the merge running "
                                "now has finished.\n\nClose Tandemix when the merge has "
                                "finished?"));
        QVERIFY(visibleAfterAnswer);
        QCOMPARE(closeParent, static_cast<QWidget*>(&form));  // not the board, whose merge runs
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());

        started.clear();
        first = true;
        closeAnswer = MessageAnswer::Yes;
        closeQuestions.clear();
        test::WriteBytes(station.outputDir("WSEL") + "030711S2.MOD", "mod");
        board->mergeCells({{0, 1}, {0, 3}});
        QCOMPARE(closeQuestions.size(), 1);
        QVERIFY(closeQuestions.at(0).contains(
            QStringLiteral("1 more waits its turn on the Week-Ahead Board.")));
        QVERIFY(closeQuestions.at(0).contains(QStringLiteral("the merges waiting do not start.")));
        QVERIFY(visibleAfterAnswer);
        QCOMPARE(started.size(), 1);
        QTRY_VERIFY(!form.isVisible());
        shell.close();
    }
};

QTEST_MAIN(TestBoardMerges)
#include "tst_board_merges.moc"
