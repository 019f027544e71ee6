// The week-ahead board shows a day whose unattended merges failed: its cell says so, its tooltip
// says when and why, the legend explains the mark only while there is such a day, and a log
// written since (a merge by hand) makes the day merged again. Offscreen, on the demo station's
// real folders and failure record.
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "board_model.h"
#include "board_window.h"
#include "file_helpers.h"
#include "merge/station_day.h"
#include "run/failure_notice.h"
#include "sample_station.h"
#include "settings/ini_editor.h"

using namespace tx;

class TestBoardFailures : public QObject {
    Q_OBJECT
  private slots:
    void failedDayIsMarkedWithItsReason() {
        test::SampleStation sample;
        const TIniEditor ini(TFileLocation::PathInFileName, sample.iniPath());
        const QList<BoardStation> stations = ReadBoardStations(ini);
        const StationDay day(stations.front().config, QDate(2011, 3, 7));
        const QDateTime failed = QDateTime::currentDateTimeUtc().addSecs(-60);
        for (int i = 0; i < 3; ++i) {
            NoteUnattendedFailure(day,
                                  {QStringLiteral("The log already exists. Overwrite it?"), {}, {}},
                                  {}, failed.addSecs(i - 2));
        }

        BoardWindow window;
        window.setToday(QDate(2011, 3, 6));
        window.setStations(stations);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.model().pendingStations(), 0);
        QApplication::processEvents();
        auto* legend = window.findChild<QLabel*>(QStringLiteral("FailedLegend"));
        QVERIFY(legend != nullptr);

        // The 7th has every source: ready, were it not for the failure.
        QCOMPARE(window.model().stateAt(0, 1), BoardState::Failed);
        QCOMPARE(window.model().stateAt(1, 1), BoardState::Ready);
        const QModelIndex cell = window.model().index(0, 1);
        QCOMPARE(window.model().data(cell, Qt::DisplayRole).toString(),
                 QStringLiteral("\u26A0 failed"));
        const QString tip = window.model().data(cell, Qt::ToolTipRole).toString();
        QVERIFY2(
            tip.contains(QStringLiteral("Unattended merge failed ") +
                         QLocale::system().toString(failed.toLocalTime(), QLocale::ShortFormat) +
                         QStringLiteral(" (3 times in a row since")),
            qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("; no notice sent.\nReason: The log already "
                                             "exists. Overwrite it?")),
                 qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Music log: ")), qPrintable(tip));
        QVERIFY(legend->isVisible());
        auto* summary = window.findChild<QLabel*>(QStringLiteral("BoardSummary"));
        QVERIFY(summary->text().contains(QStringLiteral(", 1 failed")));

        // A log written after the failure (merged by hand) answers it.
        QVERIFY(test::WriteBytes(day.path(DayFile::OutputLog), "merged\r\n"));
        window.refresh();
        QTRY_COMPARE(window.model().stateAt(0, 1), BoardState::Merged);
        QTRY_VERIFY(!legend->isVisible());
        QVERIFY(!summary->text().contains(QStringLiteral("failed")));
    }
};

QTEST_MAIN(TestBoardFailures)
#include "tst_board_failures.moc"
