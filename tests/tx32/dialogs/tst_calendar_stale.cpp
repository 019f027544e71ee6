// The merge date calendar marks a merged day whose traffic log, music log or inventory changed
// after the merge as stale, by the rule of the week-ahead board; a day merged after its last
// source change keeps the plain merged marks.
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>

#include "calendar_marks.h"
#include "date_pick.h"
#include "file_helpers.h"
#include "scripted_display.h"

using namespace tx;

namespace {

void Write(const QString& path, const QDateTime& modified) {
    QVERIFY(test::WriteBytes(path, "x"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

}  // namespace

class TestCalendarStale : public QObject {
    Q_OBJECT
  private slots:
    void staleDaysAreMarked() {
        QTemporaryDir root;
        for (const char* dir : {"music", "traffic", "out"}) {
            QVERIFY(QDir(root.path()).mkpath(QLatin1String(dir)));
        }
        StationConfig station;
        station.StationName = QStringLiteral("WTST");
        station.MusicPath = root.filePath(QStringLiteral("music")) + '/';
        station.TrafficPath = root.filePath(QStringLiteral("traffic")) + '/';
        station.OutputDirectory = root.filePath(QStringLiteral("out")) + '/';
        station.SourceStn = QStringLiteral("1");
        station.TargetStn = QStringLiteral("2");
        station.UseTRLog = true;
        station.MusicSystem = Selector;
        TIniEditor ini(TFileLocation::PathInFileName,
                       root.filePath(QStringLiteral("Tandemix.ini")));
        ScriptedDisplay display;

        const QDateTime before = QDateTime::currentDateTime().addSecs(-7200);
        const QDateTime merge = before.addSecs(600);
        const QDateTime after = merge.addSecs(600);
        // 3 March: the traffic log changed after the merge. 4 March: merged after its sources.
        // 5 March: the music log changed after the merge, the traffic log is gone.
        Write(station.MusicPath + "030326.ASC", before);
        Write(station.TrafficPath + "030326S1.LOG", after);
        Write(station.OutputDirectory + "030326S2.LOG", merge);
        Write(station.MusicPath + "030426.ASC", before);
        Write(station.TrafficPath + "030426S1.LOG", before);
        Write(station.OutputDirectory + "030426S2.LOG", merge);
        Write(station.MusicPath + "030526.ASC", after);
        Write(station.OutputDirectory + "030526S2.LOG", merge);

        TDatePick dialog(station, ini, display);
        dialog.setSelectedDate(QDate(2026, 3, 15));
        auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"));
        const QTextCharFormat stale = calendar->dateTextFormat(QDate(2026, 3, 3));
        const QTextCharFormat merged = calendar->dateTextFormat(QDate(2026, 3, 4));
        const QTextCharFormat staleMissing = calendar->dateTextFormat(QDate(2026, 3, 5));
        QCOMPARE(stale.background().color(), kStaleBackground);
        QVERIFY(stale.fontUnderline());
        QCOMPARE(merged.background().color(), kReadyBackground);
        QVERIFY(merged.fontUnderline());
        QCOMPARE(staleMissing.background().color(), kStaleBackground);
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("StaleLegend")) != nullptr);
    }
};

QTEST_MAIN(TestCalendarStale)
#include "tst_calendar_stale.moc"
