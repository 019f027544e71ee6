// The week-ahead board's table and window: the model checked by QAbstractItemModelTester, rows
// filling in as their stations answer (a slow folder later, without holding the window), the
// merge queue of double-clicks and "Merge selected", and refreshing on file changes.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QMutex>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <functional>

#include "board_model.h"
#include "board_window.h"
#include "file_helpers.h"
#include "sample_station.h"
#include "settings/ini_editor.h"

using namespace tx;

namespace {

BoardStation Station(const QString& calls) {
    BoardStation station;
    station.callLetters = calls;
    station.config.StationName = calls;
    return station;
}

// Lets a slow read go before its model is destroyed (which waits for running reads).
struct LetGo {
    QSemaphore& go;
    ~LetGo() { go.release(100); }
};

// Every day of every station ready, at once; the station "SLOW" waits for the test's go.
struct FakeSource {
    QSemaphore slowGo;
    QAtomicInt slowReads;
    QAtomicInt reads;

    StationStatusSource source() {
        return [this](const StationConfig& station, QDate first, int count,
                      const std::shared_ptr<FolderListings>&) {
            reads.fetchAndAddOrdered(1);
            if (station.StationName == QStringLiteral("SLOW")) {
                slowReads.fetchAndAddOrdered(1);
                slowGo.acquire();
            }
            std::vector<DayStatus> days;
            for (int i = 0; i < count; ++i) {
                DayStatus day;
                day.date = first.addDays(i);
                day.music.used = day.music.exists = true;
                day.output.used = true;
                day.output.exists = i == 0;
                days.push_back(day);
            }
            return days;
        };
    }
};

// A double-click as the platform delivers it: a click, then the second press as a double-click.
void DoubleClick(QTableView* view, QPoint at) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class TestBoard : public QObject {
    Q_OBJECT
  private slots:
    void init() { source_ = std::make_unique<FakeSource>(); }
    void modelPassesTheTester() {
        BoardModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStatusSource(source_->source());
        QSignalSpy filled(&model, &BoardModel::filled);
        model.setDays(QDate(2026, 12, 14), 8);
        model.setStations({Station("WAAA"), Station("WBBB"), Station("WCCC")});
        QTRY_VERIFY(model.pendingStations() == 0 && !filled.isEmpty());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 8);
        QCOMPARE(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("WBBB"));
        QCOMPARE(model.stateAt(0, 0), BoardState::Merged);
        QCOMPARE(model.stateAt(2, 7), BoardState::Ready);
        QCOMPARE(model.data(model.index(2, 7), Qt::DisplayRole).toString(),
                 QStringLiteral("\u25CB ready"));
        model.setDays(QDate(2026, 12, 14), 32);
        model.setMergingHere(QStringLiteral("wbbb"), QDate(2026, 12, 20));
        QTRY_COMPARE(model.pendingStations(), 0);
        QCOMPARE(model.stateAt(1, 6), BoardState::MergingNow);
        model.setMergingHere(QString(), QDate());
        QCOMPARE(model.stateAt(1, 6), BoardState::Ready);
        model.setStations({});
        QCOMPARE(model.rowCount(), 0);
    }

    // The other stations fill at once while a slow folder keeps its row pending; the window's
    // thread stays free meanwhile (QTRY runs its event loop), and the row fills when the folder
    // answers.
    void slowFolderFillsItsRowLater() {
        BoardModel model;
        const LetGo letGo{source_->slowGo};
        model.setStatusSource(source_->source());
        model.setDays(QDate(2026, 12, 14), 31);
        QSignalSpy filled(&model, &BoardModel::filled);
        model.setStations({Station("WAAA"), Station("SLOW"), Station("WCCC")});
        QTRY_COMPARE(model.stateAt(0, 30), BoardState::Ready);
        QTRY_COMPARE(model.stateAt(2, 30), BoardState::Ready);
        QCOMPARE(model.stateAt(1, 0), BoardState::Pending);
        QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(),
                 QStringLiteral("\u2026"));
        QCOMPARE(model.pendingStations(), 1);
        QVERIFY(filled.isEmpty());

        // Refreshing while the slow station is read reads it once more afterwards, not twice at
        // the same time.
        model.refresh();
        model.refresh();
        QTRY_COMPARE(model.pendingStations(), 1);
        // The first read may start on its worker thread only now; a second read at the same
        // time would count itself before it waits as well.
        QTRY_COMPARE(source_->slowReads.loadAcquire(), 1);
        QTest::qWait(100);
        QCOMPARE(source_->slowReads.loadAcquire(), 1);
        source_->slowGo.release();
        QTRY_COMPARE(source_->slowReads.loadAcquire(), 2);
        QCOMPARE(model.pendingStations(), 1);
        source_->slowGo.release();
        QTRY_VERIFY(!filled.isEmpty());
        QCOMPARE(model.stateAt(1, 0), BoardState::Merged);
        QCOMPARE(model.pendingStations(), 0);
    }

    // Answers of a read started before the days changed are dropped.
    void answersForOldDaysAreDropped() {
        BoardModel model;
        const LetGo letGo{source_->slowGo};
        model.setStatusSource(source_->source());
        model.setDays(QDate(2026, 12, 14), 8);
        model.setStations({Station("SLOW")});
        QTRY_COMPARE(source_->slowReads.loadAcquire(), 1);
        model.setDays(QDate(2026, 12, 15), 8);
        source_->slowGo.release(2);
        QTRY_COMPARE(model.pendingStations(), 0);
        QCOMPARE(model.statusAt(0, 0)->date, QDate(2026, 12, 15));
    }

    // Double-click and "Merge selected" merge one day after another, station by station in date
    // order; a cell double-clicked during a merge waits its turn; each merge's cell shows
    // "merging" while it runs; a refused merge drops the days still waiting.
    // Every cell's text whole, the longest ("no music, traffic, inventory") too; the window
    // opens wide enough for the week where the screen has room (the offscreen screen is 800
    // pixels wide) and keeps a narrower size the operator gives it.
    void cellsAreWholeAndTheWindowShowsTheWeek() {
        BoardWindow window;
        window.model().setStatusSource([](const StationConfig&, QDate first, int count,
                                          const std::shared_ptr<FolderListings>&) {
            std::vector<DayStatus> days;
            for (int i = 0; i < count; ++i) {
                DayStatus day;
                day.date = first.addDays(i);
                day.music.used = day.traffic.used = day.inventory.used = day.output.used = true;
                days.push_back(day);
            }
            return days;
        });
        window.setToday(QDate(2026, 12, 14));
        window.setStations({Station("WAAA"), Station("WBBB")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.model().pendingStations(), 0);
        QApplication::processEvents();
        QTableView* view = window.view();
        const QString longest =
            window.model().data(window.model().index(0, 0), Qt::DisplayRole).toString();
        QVERIFY(longest.contains(QStringLiteral("inventory")));
        int columns = 0;
        for (int c = 0; c < window.model().columnCount(); ++c) {
            QVERIFY2(view->columnWidth(c) > view->fontMetrics().horizontalAdvance(longest),
                     qPrintable(QString::number(view->columnWidth(c))));
            columns += view->columnWidth(c);
        }
        const int room = window.screen()->availableGeometry().width();
        QVERIFY(window.frameGeometry().width() <= room);
        QVERIFY(window.width() >= std::min(columns, room - 16));
        window.resize(600, window.height());
        QApplication::processEvents();
        window.refresh();
        QTRY_COMPARE(window.model().pendingStations(), 0);
        QApplication::processEvents();
        QCOMPARE(window.width(), 600);
    }

    void mergesRunOneAfterAnother() {
        BoardWindow window;
        window.model().setStatusSource(source_->source());
        window.setToday(QDate(2026, 12, 14));
        window.setStations({Station("WAAA"), Station("WBBB")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.model().pendingStations(), 0);

        QStringList merged;
        bool refuse = false;
        window.setMerger([&](const QString& calls, QDate date) {
            const int row = calls == QStringLiteral("WAAA") ? 0 : 1;
            const int column = static_cast<int>(QDate(2026, 12, 14).daysTo(date));
            merged << calls + QLatin1Char(' ') + date.toString(Qt::ISODate) +
                          (window.model().stateAt(row, column) == BoardState::MergingNow
                               ? QString()
                               : QStringLiteral(" (not shown as merging)"));
            if (merged.size() == 1) {
                // A double-click while the first merge runs.
                const QRect cell = window.view()->visualRect(window.model().index(1, 3));
                DoubleClick(window.view(), cell.center());
            }
            return !refuse;
        });

        QItemSelectionModel* selection = window.view()->selectionModel();
        QVERIFY(!window.mergeSelectedButton()->isEnabled());
        for (const auto& [row, column] : {std::pair{1, 2}, {0, 5}, {0, 1}}) {
            selection->select(window.model().index(row, column), QItemSelectionModel::Select);
        }
        QVERIFY(window.mergeSelectedButton()->isEnabled());
        QTest::mouseClick(window.mergeSelectedButton(), Qt::LeftButton);
        QCOMPARE(merged, QStringList({"WAAA 2026-12-15", "WAAA 2026-12-19", "WBBB 2026-12-16",
                                      "WBBB 2026-12-17"}));
        QVERIFY(!window.merging());
        QCOMPARE(window.model().stateAt(1, 3), BoardState::Ready);

        merged.clear();
        refuse = true;
        window.mergeCells({{0, 1}, {0, 2}});
        // Refused: the second day and the one double-clicked meanwhile are dropped.
        QCOMPARE(merged, QStringList({"WAAA 2026-12-15"}));
        QVERIFY(!window.merging());

        // Every merge refreshes the board.
        const int reads = source_->reads.loadAcquire();
        refuse = false;
        merged.clear();
        window.mergeCells({{1, 1}});
        QTRY_VERIFY(source_->reads.loadAcquire() > reads);
    }

    // The window watches the stations' folders: a file appearing in one fills its cell anew,
    // and the days-ahead box sets the columns.
    void fileChangesRefreshTheBoard() {
        test::SampleStation sample;
        const TIniEditor ini(TFileLocation::PathInFileName, sample.iniPath());
        QList<BoardStation> stations = ReadBoardStations(ini);
        BoardWindow window;
        window.setToday(QDate(2011, 3, 6));
        window.setStations(stations);
        QVERIFY(window.watcher()->directories().contains(stations.front().config.OutputDirectory));
        window.show();
        QTRY_COMPARE(window.model().pendingStations(), 0);
        QCOMPARE(window.model().columnCount(), BoardWindow::kDefaultDaysAhead + 1);
        QCOMPARE(window.model().stateAt(0, 1), BoardState::Ready);
        QCOMPARE(window.model().stateAt(0, 0), BoardState::Missing);

        const DayStatus* day = window.model().statusAt(0, 1);
        QVERIFY(test::WriteBytes(day->output.path, "merged\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(window.model().stateAt(0, 1), BoardState::Merged, 10000);

        window.daysAhead()->setValue(BoardWindow::kMaxDaysAhead);
        QCOMPARE(window.model().columnCount(), BoardWindow::kMaxDaysAhead + 1);
        QTRY_COMPARE(window.model().pendingStations(), 0);
        QCOMPARE(window.model().stateAt(0, 1), BoardState::Merged);
    }

    // A source changed in place (a line appended, the file rewritten, or replaced by a new file
    // renamed over it and then appended to) shows within two seconds, and only the stations the
    // file belongs to are read again, from the folder listings the board already has.
    void changesInPlaceShowWithinTwoSeconds() {
        test::SampleStation sample;
        const TIniEditor ini(TFileLocation::PathInFileName, sample.iniPath());
        const QList<BoardStation> stations = ReadBoardStations(ini);
        QVERIFY(stations.size() >= 2);
        QMutex mutex;
        QHash<QString, int> reads;
        QHash<const FolderListings*, int> listed;
        const auto counts = [&] {
            const QMutexLocker lock(&mutex);
            int folders = 0;
            for (const int n : listed) {
                folders += n;
            }
            return std::make_pair(reads, folders);
        };
        BoardWindow window;
        window.model().setStatusSource([&](const StationConfig& station, QDate first, int count,
                                           const std::shared_ptr<FolderListings>& listings) {
            auto days = ReadStationDays(station, first, count, listings);
            const QMutexLocker lock(&mutex);
            ++reads[station.StationName];
            listed[listings.get()] = listings->foldersRead();
            return days;
        });
        window.setToday(QDate(2011, 3, 6));
        window.setStations(stations);
        window.show();
        QTRY_COMPARE(window.model().pendingStations(), 0);
        const BoardModel& model = window.model();
        const QString traffic = model.statusAt(0, 1)->traffic.path;
        const QString output = model.statusAt(0, 1)->output.path;
        QVERIFY(model.statusAt(0, 1)->traffic.exists);
        // The stations that read a file (the demo stations share one traffic log).
        const auto ownersOf = [&](const QString& path) {
            QSet<QString> owners;
            for (int row = 0; row < model.rowCount(); ++row) {
                for (int column = 0; column < model.dayCount(); ++column) {
                    const DayStatus* day = model.statusAt(row, column);
                    if (day->traffic.path == path || day->output.path == path) {
                        owners << stations.at(row).callLetters;
                    }
                }
            }
            return owners;
        };
        QVERIFY(test::WriteBytes(output, "merged\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(model.stateAt(0, 1), BoardState::Merged, 2000);
        QTRY_VERIFY(window.watcher()->files().contains(output));

        const auto append = [](const QString& path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("\r\n") == 2);
        };
        const auto rewrite = [](const QString& path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray bytes = file.readAll();
            QVERIFY(file.seek(0));
            QVERIFY(file.write(bytes) == bytes.size());
        };
        const auto replace = [](const QString& path) {
            const QString next = path + QStringLiteral(".new");
            QVERIFY(test::WriteBytes(next, test::ReadBytes(path)));
            QVERIFY(::rename(QFile::encodeName(next).constData(),
                             QFile::encodeName(path).constData()) == 0);
        };
        struct Step {
            const char* what;
            std::function<void()> change;
            QString path;
            BoardState shows;
            bool inPlace;
        };
        const Step steps[] = {
            {"traffic log appended to", [&] { append(traffic); }, traffic, BoardState::Stale, true},
            {"output log rewritten", [&] { rewrite(output); }, output, BoardState::Merged, true},
            {"traffic log rewritten", [&] { rewrite(traffic); }, traffic, BoardState::Stale, true},
            {"output log rewritten again", [&] { rewrite(output); }, output, BoardState::Merged,
             true},
            {"traffic log replaced", [&] { replace(traffic); }, traffic, BoardState::Stale, false},
            {"output log replaced", [&] { replace(output); }, output, BoardState::Merged, false},
            {"replaced traffic log appended to", [&] { append(traffic); }, traffic,
             BoardState::Stale, true},
            {"replaced output log rewritten", [&] { rewrite(output); }, output, BoardState::Merged,
             true},
        };
        QCOMPARE(ownersOf(output), QSet<QString>{stations.front().callLetters});
        for (const Step& step : steps) {
            // Let the last change settle and its reads end before counting.
            QTest::qWait(700);
            QTRY_COMPARE(model.pendingStations(), 0);
            const auto before = counts();
            QTest::qWait(20);  // a later time stamp than the file changed before
            step.change();
            QElapsedTimer shown;
            shown.start();
            QTRY_COMPARE_WITH_TIMEOUT(model.stateAt(0, 1), step.shows, 2000);
            QVERIFY2(shown.elapsed() < 2000, step.what);
            QTRY_COMPARE(model.pendingStations(), 0);
            if (!step.inPlace) {
                continue;
            }
            const auto after = counts();
            const QSet<QString> owners = ownersOf(step.path);
            for (const BoardStation& station : stations) {
                if (!owners.contains(station.callLetters)) {
                    QVERIFY2(after.first.value(station.callLetters) ==
                                 before.first.value(station.callLetters),
                             qPrintable(station.callLetters + " read for " + step.what));
                }
            }
            QVERIFY2(after.second == before.second, step.what);
        }
    }

    // The board from the keyboard: Enter on a cell merges its day, Ctrl+M the selected days,
    // F5 reads the folders again, Tab leaves the table, Escape closes; the table's context menu
    // names each key.
    void everyCommandHasAKey() {
        QWidget opener;
        opener.setGeometry(300, 250, 200, 100);
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        auto* window = new BoardWindow(&opener);
        window->model().setStatusSource(source_->source());
        window->setToday(QDate(2026, 12, 14));
        window->setStations({Station("WAAA"), Station("WBBB")});
        QStringList merged;
        window->setMerger([&](const QString& calls, QDate date) {
            merged << calls + QLatin1Char(' ') + date.toString(Qt::ISODate);
            return true;
        });
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(window->model().pendingStations(), 0);

        // It opens over the window that opened it, whole on the screen.
        const QRect area = window->screen()->availableGeometry();
        QVERIFY(area.contains(window->frameGeometry()));
        QVERIFY(
            (window->frameGeometry().center() - opener.frameGeometry().center()).manhattanLength() <
                4 ||
            window->frameGeometry().left() == area.left() ||
            window->frameGeometry().right() == area.right());

        QTableView* view = window->view();
        view->setFocus();
        view->setCurrentIndex(window->model().index(1, 2));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(merged, QStringList{"WBBB 2026-12-16"});
        QVERIFY(window->isVisible());

        view->selectionModel()->clearSelection();
        view->selectionModel()->select(window->model().index(0, 0), QItemSelectionModel::Select);
        view->selectionModel()->select(window->model().index(0, 1), QItemSelectionModel::Select);
        QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(merged, (QStringList{"WBBB 2026-12-16", "WAAA 2026-12-14", "WAAA 2026-12-15"}));

        const int reads = source_->reads.loadAcquire();
        QTest::keyClick(view, Qt::Key_F5);
        QTRY_VERIFY(source_->reads.loadAcquire() > reads);

        view->setFocus();
        QTest::keyClick(view, Qt::Key_Tab);
        QTRY_VERIFY(!view->hasFocus());
        QVERIFY(window->isAncestorOf(QApplication::focusWidget()));

        QStringList menu;
        for (const QAction* action : view->actions()) {
            menu << action->text() + QLatin1Char('\t') +
                        action->shortcut().toString(QKeySequence::NativeText);
        }
        const QString listed = menu.join(QLatin1Char('\n'));
        for (const char* key : {"Enter", "Ctrl+M", "F5", "F1", "Esc"}) {
            QVERIFY2(listed.contains(QLatin1String(key)), key);
        }

        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // The window opens wide enough for today and the default days ahead whole, and no wider
    // than its screen (the cells narrower on a narrow screen).
    void defaultWidthShowsEveryDefaultDay() {
        BoardWindow window;
        window.model().setStatusSource(source_->source());
        window.setToday(QDate(2026, 12, 14));
        window.setStations({Station("WAAA"), Station("KBBB-FM")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.model().pendingStations(), 0);
        QHeaderView* days = window.view()->horizontalHeader();
        const int last = BoardWindow::kDefaultDaysAhead;
        QCOMPARE(days->count(), last + 1);
        QVERIFY(days->sectionViewportPosition(0) >= 0);
        QVERIFY2(days->sectionViewportPosition(last) + days->sectionSize(last) <=
                     window.view()->viewport()->width(),
                 "the last day is cut off");
        QVERIFY(window.width() <= window.screen()->availableGeometry().width());
        QCOMPARE(window.size(), window.defaultSize());
        // The call letters are whole.
        QVERIFY(window.view()->verticalHeader()->width() >=
                window.view()->verticalHeader()->fontMetrics().horizontalAdvance("KBBB-FM"));
    }

    // The stations of one refresh share its folder listings: the demo stations' one traffic
    // folder is listed once for all of them, however many days lack their traffic log. The
    // next refresh lists anew and finds a traffic log copied in lower case meanwhile.
    void aRefreshListsASharedFolderOnce() {
        test::SampleStation sample;
        const TIniEditor ini(TFileLocation::PathInFileName, sample.iniPath());
        const QList<BoardStation> stations = ReadBoardStations(ini);
        QMutex mutex;
        QList<std::shared_ptr<FolderListings>> used;
        BoardModel model;
        model.setStatusSource([&](const StationConfig& station, QDate first, int count,
                                  const std::shared_ptr<FolderListings>& listings) {
            {
                const QMutexLocker lock(&mutex);
                if (!used.contains(listings)) {
                    used << listings;
                }
            }
            return ReadStationDays(station, first, count, listings);
        });
        model.setDays(QDate(2011, 3, 6), 8);
        model.setStations(stations);
        QTRY_COMPARE(model.pendingStations(), 0);
        QCOMPARE(used.size(), 1);
        // The traffic folder and each station's music folder (its music log of most days is
        // missing too); the output logs are looked for by their exact names only.
        QCOMPARE(used.front()->foldersRead(), 1 + stations.size());
        QCOMPARE(model.stateAt(0, 1), BoardState::Ready);
        QVERIFY(!model.statusAt(0, 2)->traffic.exists);

        const QString traffic = stations.front().config.TrafficPath;
        QVERIFY(QFile::copy(traffic + "030711S1.LOG", traffic + "030811s1.log"));
        model.refresh();
        QTRY_COMPARE(model.pendingStations(), 0);
        QCOMPARE(used.size(), 2);
        for (int row = 0; row < stations.size(); ++row) {
            QCOMPARE(model.statusAt(row, 2)->traffic.path, traffic + "030811s1.log");
        }
    }

  private:
    std::unique_ptr<FakeSource> source_;
};

QTEST_MAIN(TestBoard)
#include "tst_board.moc"
