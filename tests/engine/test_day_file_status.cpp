// A day's files and the month marks: the names each music system's logs go by, letter case
// of copied exports, and one directory listing per directory however many days are marked.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "file_helpers.h"
#include "merge/day_file_status.h"
#include "merge/station_day.h"
#include "merge/station_lock.h"

namespace tx {
namespace {

class DayFilesTest : public ::testing::Test {
  protected:
    // Each test gets its own temporary root with music, traffic and out folders. The paths end in
    // a slash because the tests append file names straight onto them. With source station 1 and
    // target 2, a day's traffic log ends in S1 and the merged output in S2, as the names below
    // show.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* dir : {"music", "traffic", "out"}) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(dir)));
        }
        station.MusicPath = root.filePath("music") + '/';
        station.TrafficPath = root.filePath("traffic") + '/';
        station.OutputDirectory = root.filePath("out") + '/';
        station.DCSInventoryFile = root.filePath("CMINV01.DAT");
        station.SourceStn = "1";
        station.TargetStn = "2";
        station.UseTRLog = true;
        station.ChkInv = true;
        station.MusicSystem = Selector;
    }
    // Writes a one-byte file; the content does not matter to these tests, only the name and,
    // through WriteAt, the time.
    void touch(const QString& path) { ASSERT_TRUE(test::WriteBytes(path, "x")); }

    QTemporaryDir root;
    StationConfig station;
    const QDate day{2026, 3, 7};
};

TEST_F(DayFilesTest, MusicLogNameOfEachMusicSystem) {
    struct Case {
        int system;
        const char* name;
    };
    // For 7 March 2026 most systems name the music log MMDDYY.ASC, here 030726.ASC. The two
    // MusicMaster types use a four-digit year, 03072026.ASC, and Results98 uses the traffic log
    // name with the source station, 030726S1.LOG.
    const Case cases[] = {
        {Selector, "030726.ASC"},           {MusicMasterType1, "03072026.ASC"},
        {MusicMasterType2, "03072026.ASC"}, {PowerGold, "030726.ASC"},
        {MusicPro, "030726.ASC"},           {Music1, "030726.ASC"},
        {Results98, "030726S1.LOG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        station.MusicSystem = c.system;
        EXPECT_FALSE(FindDayFiles(station, day).musicExists);
        touch(station.MusicPath + c.name);
        const DayFiles files = FindDayFiles(station, day);
        EXPECT_TRUE(files.musicExists);
        EXPECT_EQ(files.musicPath, station.MusicPath + c.name);
        // Several systems share a name, so the file is removed before the next case; otherwise
        // that case's first EXPECT_FALSE would find this one.
        QFile::remove(station.MusicPath + c.name);
    }
    // A music system matching none of the cases gives no music path.
    station.MusicSystem = -1;
    EXPECT_TRUE(FindDayFiles(station, day).musicPath.isEmpty());
}

TEST_F(DayFilesTest, CopiedExportsAreFoundIgnoringCaseButOutputNamesAreExact) {
    touch(station.MusicPath + "030726.asc");
    touch(station.TrafficPath + "030726s1.log");
    touch(station.OutputDirectory + "030726s2.log");
    touch(station.OutputDirectory + "030726s2.mod");
    DayFiles files = FindDayFiles(station, day);
    EXPECT_TRUE(files.musicExists);
    EXPECT_EQ(files.musicPath, station.MusicPath + "030726.asc");
    EXPECT_TRUE(files.trafficExists);
    // The merge writes and tests these under their exact names.
    EXPECT_FALSE(files.outputExists);
    EXPECT_FALSE(files.modExists);
    // The MOD path is still built under its upper-case name when only a lower-case file exists.
    EXPECT_EQ(files.modPath, station.OutputDirectory + "030726S2.MOD");

    touch(station.OutputDirectory + "030726S2.LOG");
    touch(station.OutputDirectory + "030726S2.MOD");
    files = FindDayFiles(station, day);
    EXPECT_TRUE(files.outputExists);
    EXPECT_TRUE(files.modExists);
}

// With the traffic log and inventory switched off, they are reported neither used nor present even
// though both files exist; switching the inventory check back on finds the same file.
TEST_F(DayFilesTest, UnusedTrafficLogAndInventoryAreNotLookedFor) {
    station.UseTRLog = false;
    station.ChkInv = false;
    touch(station.TrafficPath + "030726S1.LOG");
    touch(station.DCSInventoryFile);
    const DayFiles files = FindDayFiles(station, day);
    EXPECT_FALSE(files.trafficUsed);
    EXPECT_FALSE(files.trafficExists);
    EXPECT_FALSE(files.inventoryUsed);
    EXPECT_FALSE(files.inventoryExists);

    station.ChkInv = true;
    EXPECT_TRUE(FindDayFiles(station, day).inventoryExists);
}

TEST_F(DayFilesTest, MonthIndexMarksEachDayFromOneListingPerDirectory) {
    station.MusicSystem = MusicMasterType1;
    touch(station.MusicPath + "03012026.ASC");
    touch(station.TrafficPath + "030126S1.LOG");
    touch(station.MusicPath + "03022026.asc");    // traffic log missing
    touch(station.TrafficPath + "030326S1.LOG");  // music log missing
    touch(station.OutputDirectory + "030126S2.LOG");
    touch(station.MusicPath + "03012025.ASC");  // a year earlier: not this day

    // The index covers 22 February to 14 April and reads each of the three folders once, not once
    // per day. The music log dated a year earlier does not mark 1 March 2026.
    MonthFileIndex index(station);
    index.load(QDate(2026, 2, 22), QDate(2026, 4, 14));
    EXPECT_EQ(index.directoriesListed(), 3);

    const DayLogs first = index.day(QDate(2026, 3, 1));
    EXPECT_TRUE(first.music);
    EXPECT_TRUE(first.traffic);
    EXPECT_TRUE(first.output);
    // ready(true) needs both logs, while ready(false) is met by the music log without the traffic
    // log, as the second day shows.
    EXPECT_TRUE(first.ready(true));

    const DayLogs second = index.day(QDate(2026, 3, 2));
    EXPECT_TRUE(second.music);
    EXPECT_FALSE(second.traffic);
    EXPECT_FALSE(second.ready(true));
    EXPECT_TRUE(second.ready(false));

    const DayLogs third = index.day(QDate(2026, 3, 3));
    EXPECT_FALSE(third.music);
    EXPECT_TRUE(third.traffic);
    EXPECT_FALSE(third.output);

    EXPECT_FALSE(index.day(QDate(2025, 3, 1)).music);  // outside the loaded days
    // This day lies inside the loaded range but has no files written for it.
    EXPECT_FALSE(index.day(QDate(2026, 3, 20)).music);
}

TEST_F(DayFilesTest, MonthIndexListsASharedDirectoryOnce) {
    // All three paths point at one folder, so the index lists it once. Under Results98 one S1.LOG
    // file marks both the music and the traffic log, and with the traffic log switched off only
    // the music mark remains.
    station.TrafficPath = station.MusicPath;
    station.OutputDirectory = station.MusicPath;
    station.MusicSystem = Results98;
    touch(station.MusicPath + "030726S1.LOG");
    MonthFileIndex index(station);
    index.load(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(index.directoriesListed(), 1);
    // For Results 98 the music log is a DCS log under the traffic log's name.
    EXPECT_TRUE(index.day(day).music);
    EXPECT_TRUE(index.day(day).traffic);

    station.UseTRLog = false;
    MonthFileIndex withoutTraffic(station);
    withoutTraffic.load(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_TRUE(withoutTraffic.day(day).music);
    EXPECT_FALSE(withoutTraffic.day(day).traffic);
}

TEST_F(DayFilesTest, MonthIndexSeesFilesAddedBeforeTheNextLoad) {
    MonthFileIndex index(station);
    index.load(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_FALSE(index.day(day).music);
    touch(station.MusicPath + "030726.ASC");
    // The second load lists the folders again rather than reusing the first listing.
    index.load(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_TRUE(index.day(day).music);
}

// A file written at a given minute of a fixed morning.
void WriteAt(const QString& path, int minute) {
    ASSERT_TRUE(test::WriteBytes(path, "x"));
    QFile file(path);
    // setFileTime works on an open file, so the file is opened after it is written. Every file
    // gets the same date and differs only in minutes after six.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 1), QTime(6, minute)),
                                 QFileDevice::FileModificationTime));
}

TEST_F(DayFilesTest, StatusOfHandMadeDays) {
    station.StationNumber = 1;
    station.WorkDirectory = root.path() + '/';
    // Station files named for day d of March 2026; times in minutes after 06:00 (-1: none).
    struct Case {
        const char* name;
        int day;
        int music, traffic, output;
        bool ready, merged;
        QStringList changed;
    };
    // A source newer than the output is listed as changed, but one written in the same minute is
    // not (day 4). The inventory is written at minute 0, before every output, so it shows in no
    // list until it is rewritten at minute 50 below.
    const Case cases[] = {
        {"merged after its sources", 1, 10, 11, 20, true, true, {}},
        {"traffic log changed after the merge", 2, 10, 30, 20, true, true, {"traffic log"}},
        {"both logs changed after the merge",
         3,
         40,
         30,
         20,
         true,
         true,
         {"music log", "traffic log"}},
        {"a source as old as the output is no change", 4, 20, 20, 20, true, true, {}},
        {"not merged yet", 5, 10, 11, -1, true, false, {}},
        {"traffic log missing", 6, 10, -1, -1, false, false, {}},
        {"output left without its sources", 7, -1, -1, 20, false, true, {}},
    };
    WriteAt(station.DCSInventoryFile, 0);
    for (const Case& c : cases) {
        // The files are written under the names StationDay gives, so the test shares its naming
        // with the code under test.
        const StationDay names(station, QDate(2026, 3, c.day));
        if (c.music >= 0) {
            WriteAt(names.path(DayFile::MusicLog), c.music);
        }
        if (c.traffic >= 0) {
            WriteAt(names.path(DayFile::TrafficLog), c.traffic);
        }
        if (c.output >= 0) {
            WriteAt(names.path(DayFile::OutputLog), c.output);
        }
    }
    // Each case runs once with the folders listed first and once without, and must give the same
    // status both ways.
    for (const bool listedFirst : {false, true}) {
        DayStatusFinder finder(station);
        if (listedFirst) {
            finder.listFolders();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const DayStatus status =
                finder.day(QDate(2026, 3, c.day), DayStatusFinder::Detail::Full);
            EXPECT_EQ(status.ready(), c.ready);
            EXPECT_EQ(status.merged(), c.merged);
            EXPECT_EQ(status.changedSources, c.changed);
            EXPECT_EQ(status.upToDate(), c.merged && c.changed.isEmpty());
            EXPECT_TRUE(status.inventory.used && status.inventory.exists);
            EXPECT_FALSE(status.mergedNow());
        }
        const DayStatus missing = finder.day(QDate(2026, 3, 6), DayStatusFinder::Detail::Full);
        EXPECT_EQ(missing.traffic.name(), "030626S1.LOG");  // the name looked for
    }

    // An inventory changed after the merge makes every merged day stale.
    WriteAt(station.DCSInventoryFile, 50);
    DayStatusFinder finder(station);
    // Day 1 now lists only the inventory. Day 5 has no output, so nothing counts as changed for
    // it.
    EXPECT_EQ(finder.day(QDate(2026, 3, 1), DayStatusFinder::Detail::Full).changedSources,
              QStringList{"inventory"});
    EXPECT_TRUE(
        finder.day(QDate(2026, 3, 5), DayStatusFinder::Detail::Full).changedSources.isEmpty());
}

// The music log is found under its exact name, and the traffic log under its lower-case name with
// that name's path and time. The output is looked for by exact name only.
TEST_F(DayFilesTest, StatusFindsExportsInOtherCaseWithoutListingForExactNames) {
    touch(station.MusicPath + "030726.ASC");
    touch(station.TrafficPath + "030726s1.log");
    DayStatusFinder finder(station);
    DayStatus status = finder.day(day, DayStatusFinder::Detail::Full);
    EXPECT_TRUE(status.music.exists);
    EXPECT_TRUE(status.traffic.exists);
    EXPECT_EQ(status.traffic.path, station.TrafficPath + "030726s1.log");
    EXPECT_TRUE(status.traffic.modified.isValid());
    EXPECT_FALSE(status.output.exists);
    // Only the traffic folder was listed, for the name in other case.
    EXPECT_EQ(finder.foldersListed(), 1);
}

TEST_F(DayFilesTest, StatusShowsAMergeOfTheStationRunningNow) {
    station.StationNumber = 3;
    station.WorkDirectory = root.path() + '/';
    const StationDay names(station, day);
    {
        // The lock is taken on the day's report path and released when this block ends; the check
        // after the block relies on that.
        const StationLock lock(names.path(DayFile::Report));
        ASSERT_EQ(lock.outcome(), StationLock::Outcome::Locked);
        DayStatusFinder finder(station);
        const DayStatus status = finder.day(day, DayStatusFinder::Detail::Full);
        EXPECT_TRUE(status.mergedNow());
        EXPECT_TRUE(status.mergedNowBy.startsWith("process "));
        // Looking leaves the lock as it was.
        EXPECT_TRUE(QFileInfo::exists(lock.lockPath()));
    }
    DayStatusFinder finder(station);
    EXPECT_FALSE(finder.day(day, DayStatusFinder::Detail::Full).mergedNow());

    // A lock left by a run that died on this machine is no merge running.
    const QString lockPath = names.path(DayFile::Lock);
    // The file holds three lines: a process number, a name and this machine's host name. The
    // status does not count it as a merge running now, and looking at it does not remove it.
    ASSERT_TRUE(test::WriteBytes(
        lockPath, "999999999\ntx32merge\n" + QSysInfo::machineHostName().toStdString() + "\n"));
    DayStatusFinder again(station);
    EXPECT_FALSE(again.day(day, DayStatusFinder::Detail::Full).mergedNow());
    EXPECT_TRUE(QFileInfo::exists(lockPath));
}

}  // namespace
}  // namespace tx
