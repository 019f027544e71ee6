// Which days a watch merges and when, stepped through time by hand: a source is read only once
// it has stopped changing, a merged day is left alone until a source changes (also after a
// restart), a failed day waits for a change, and a log changed by hand is never overwritten.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "file_helpers.h"
#include "run/arrival_watch.h"

namespace tx {
namespace {

class ArrivalPlannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* dir : {"music", "traffic", "out", "work"}) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(dir)));
        }
        station.StationName = QStringLiteral("KTST");
        station.StationNumber = 1;
        station.MusicPath = root.filePath("music") + '/';
        station.TrafficPath = root.filePath("traffic") + '/';
        station.OutputDirectory = root.filePath("out") + '/';
        station.WorkDirectory = root.filePath("work") + '/';
        station.SourceStn = "1";
        station.TargetStn = "2";
        station.UseTRLog = true;
        station.MusicSystem = Selector;
        settings.days = 2;
        settings.settleMs = 1000;
    }

    ArrivalPlanner planner() {
        return ArrivalPlanner({station}, settings,
                              [this](const StationDay&) { return editedByHand; });
    }
    QString path(DayFile file, QDate date) const { return StationDay(station, date).path(file); }
    void write(DayFile file, const std::string& bytes, QDate date) {
        ASSERT_TRUE(test::WriteBytes(path(file, date), bytes));
    }
    // Written with a time in the year given, long before the sources written after it.
    void writeOld(DayFile file, const std::string& bytes, int year) {
        write(file, bytes, today);
        QFile written(path(file, today));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(QDateTime(QDate(year, 1, 1), QTime(0, 0)),
                                        QFileDevice::FileModificationTime));
    }
    static std::vector<QDate> Dates(const std::vector<WatchedDay>& days) {
        std::vector<QDate> dates;
        for (const WatchedDay& day : days) {
            dates.push_back(day.day.date());
        }
        return dates;
    }
    // The merge of a due day as the front end would do it: writes the output log.
    static void Merge(ArrivalPlanner& planner, const WatchedDay& day, bool written = true) {
        if (written) {
            ASSERT_TRUE(test::WriteBytes(day.day.path(DayFile::OutputLog), "merged"));
        }
        planner.merged(day, written);
    }

    QTemporaryDir root;
    StationConfig station;
    WatchSettings settings;
    bool editedByHand = false;
    const QDate today{2026, 12, 14};
    const QDate tomorrow = today.addDays(1);
};

TEST_F(ArrivalPlannerTest, ASourceStillBeingWrittenIsNotReadUntilItSettles) {
    ArrivalPlanner watch = planner();
    write(DayFile::MusicLog, "music", tomorrow);
    write(DayFile::TrafficLog, "part one", tomorrow);
    ArrivalPlanner::Look look = watch.look(0, today);
    EXPECT_TRUE(look.due.empty());
    ASSERT_TRUE(look.nextSettleMs.has_value());
    EXPECT_EQ(*look.nextSettleMs, 1000);
    EXPECT_EQ(look.settling.size(), 2);

    // The traffic log grows before it settles: its settle period starts again.
    write(DayFile::TrafficLog, "part one, part two", tomorrow);
    look = watch.look(800, today);
    EXPECT_TRUE(look.due.empty());
    EXPECT_EQ(look.nextSettleMs.value_or(-1), 1000);  // the music log's
    look = watch.look(1000, today);
    EXPECT_TRUE(look.due.empty());
    EXPECT_EQ(look.nextSettleMs.value_or(-1), 1800);
    EXPECT_EQ(look.settling, QStringList{path(DayFile::TrafficLog, tomorrow)});

    look = watch.look(1800, today);
    ASSERT_EQ(Dates(look.due), std::vector<QDate>{tomorrow});
    EXPECT_EQ(look.due[0].why, QLatin1String("output log missing"));
    EXPECT_FALSE(look.nextSettleMs.has_value());
}

TEST_F(ArrivalPlannerTest, AMergedDayWaitsForAChangeEvenAfterARestart) {
    write(DayFile::MusicLog, "music", today);
    write(DayFile::TrafficLog, "traffic", today);
    {
        ArrivalPlanner watch = planner();
        watch.look(0, today);
        const ArrivalPlanner::Look look = watch.look(1000, today);
        ASSERT_EQ(Dates(look.due), std::vector<QDate>{today});
        Merge(watch, look.due[0]);
        EXPECT_TRUE(watch.look(2000, today).due.empty());
    }
    // A new watch reads what the last one merged from.
    ArrivalPlanner restarted = planner();
    EXPECT_TRUE(restarted.look(0, today).due.empty());
    EXPECT_TRUE(restarted.look(5000, today).due.empty());

    // A new traffic log of the same size and an older time (copied with its time kept) is a
    // change all the same.
    writeOld(DayFile::TrafficLog, "TRAFFIC", 2020);
    EXPECT_TRUE(restarted.look(6000, today).due.empty());  // settling
    const ArrivalPlanner::Look look = restarted.look(7000, today);
    ASSERT_EQ(Dates(look.due), std::vector<QDate>{today});
    EXPECT_EQ(look.due[0].why, QLatin1String("traffic log changed"));
}

TEST_F(ArrivalPlannerTest, AFailedDayIsTriedAgainWhenASourceChangesOrAfterAWhile) {
    write(DayFile::MusicLog, "music", today);
    write(DayFile::TrafficLog, "traffic", today);
    ArrivalPlanner watch = planner();
    watch.look(0, today);
    ArrivalPlanner::Look look = watch.look(1000, today);
    ASSERT_EQ(look.due.size(), 1u);
    Merge(watch, look.due[0], false);
    EXPECT_TRUE(watch.look(2000, today).due.empty());
    EXPECT_TRUE(planner().look(9000, today).due.empty());
    // A failure that passes by itself (a held lock, a folder away) is not left for good.
    ArrivalPlanner restarted = planner();
    restarted.look(1000 + settings.retryMs - 1000, today);
    look = restarted.look(1000 + settings.retryMs, today);
    ASSERT_EQ(look.due.size(), 1u);
    EXPECT_EQ(look.due[0].why, QLatin1String("tried again after a failure"));

    write(DayFile::MusicLog, "music, fixed", today);
    watch.look(3000, today);
    look = watch.look(4000, today);
    ASSERT_EQ(look.due.size(), 1u);
    EXPECT_EQ(look.due[0].why, QLatin1String("music log changed"));
}

TEST_F(ArrivalPlannerTest, ALogChangedByHandIsLeftAloneAndToldOncePerChange) {
    write(DayFile::MusicLog, "music", today);
    write(DayFile::TrafficLog, "traffic", today);
    ArrivalPlanner watch = planner();
    watch.look(0, today);
    Merge(watch, watch.look(1000, today).due.at(0));

    editedByHand = true;
    writeOld(DayFile::OutputLog, "merged, then edited", 2020);
    write(DayFile::TrafficLog, "traffic with a late order", today);
    watch.look(2000, today);
    ArrivalPlanner::Look look = watch.look(3000, today);
    EXPECT_TRUE(look.due.empty());
    ASSERT_EQ(Dates(look.leftAlone), std::vector<QDate>{today});
    EXPECT_TRUE(watch.look(4000, today).leftAlone.empty());  // told once

    writeOld(DayFile::OutputLog, "edited again", 2021);
    EXPECT_EQ(watch.look(5000, today).leftAlone.size(), 1u);
    EXPECT_EQ(test::ReadBytes(path(DayFile::OutputLog, today)), "edited again");
}

TEST_F(ArrivalPlannerTest, OnlyCompleteDaysInTheWindowAreMerged) {
    // Tomorrow's music log alone (the traffic log not yet exported), and a complete day past the
    // window.
    write(DayFile::MusicLog, "music", tomorrow);
    write(DayFile::MusicLog, "music", today.addDays(2));
    write(DayFile::TrafficLog, "traffic", today.addDays(2));
    ArrivalPlanner watch = planner();
    watch.look(0, today);
    EXPECT_TRUE(watch.look(1000, today).due.empty());
    // The window moves with the day.
    watch.look(2000, tomorrow);
    EXPECT_EQ(Dates(watch.look(3000, tomorrow).due), std::vector<QDate>{today.addDays(2)});
}

TEST(WatchRecord, AnUnreadableRecordIsNoRecord) {
    QTemporaryDir root;
    StationConfig station;
    station.StationName = QStringLiteral("KTST");
    station.WorkDirectory = root.path() + '/';
    const StationDay day(station, QDate(2026, 12, 14));
    WatchRecord record;
    record.stamps.sources[0] = {12, 34};
    record.stamps.output = {56, 78};
    record.written = true;
    ASSERT_TRUE(record.write(day));
    const std::optional<WatchRecord> read = WatchRecord::Read(day);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->stamps, record.stamps);
    EXPECT_TRUE(read->written);

    for (const char* damaged : {"", "Tandemix watch record 1\nmusic x 1\n",
                                "something else\nmusic 1 1\ntraffic 1 1\ninventory 1 1\noutput 1 "
                                "1\nresult written\n"}) {
        ASSERT_TRUE(test::WriteBytes(day.historyFolder() + "watch.txt", damaged));
        EXPECT_FALSE(WatchRecord::Read(day).has_value()) << damaged;
    }
}

}  // namespace
}  // namespace tx
