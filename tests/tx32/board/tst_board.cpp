// The week-ahead board's table and window: the model checked by QAbstractItemModelTester, rows
// filling in as their stations answer (a slow folder later, without holding the window), the
// merge queue of double-clicks and "Merge selected", and refreshing on file changes.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QAtomicInt>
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
