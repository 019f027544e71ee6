// A station's day files by name and path, and where they are found on the disk: exports and
// reports in other letter case, with and without listings shared with other lookups.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "file_helpers.h"
#include "merge/folder_names.h"
#include "merge/station_day.h"

namespace tx {
namespace {

TEST(StationDay, DayFilesFollowTheStationAndDate) {
    StationConfig station;
    station.SourceStn = QStringLiteral("1");
    station.TargetStn = QStringLiteral("2");
    station.WorkDirectory = QStringLiteral("/work/");
    const QDate date(2011, 3, 7);

    struct Row {
        int system;
        const char* music;
    };
    for (const Row& row : {Row{Selector, "030711.ASC"}, Row{MusicMasterType1, "03072011.ASC"},
                           Row{MusicMasterType2, "03072011.ASC"}, Row{PowerGold, "030711.ASC"},
                           Row{MusicPro, "030711.ASC"}, Row{Music1, "030711.ASC"},
                           Row{Results98, "030711S1.LOG"}, Row{-1, ""}, Row{7, ""}}) {
        station.MusicSystem = row.system;
        EXPECT_EQ(StationDay(station, date).name(DayFile::MusicLog).toStdString(), row.music)
            << row.system;
    }
    const StationDay day(station, date);
    EXPECT_EQ(day.name(DayFile::TrafficLog), QStringLiteral("030711S1.LOG"));
    EXPECT_EQ(day.name(DayFile::OutputLog), QStringLiteral("030711S2.LOG"));
    EXPECT_EQ(day.name(DayFile::ModFile), QStringLiteral("030711S2.MOD"));

    station.StationNumber = 3;
    EXPECT_EQ(StationDay(station, date).path(DayFile::Report), QStringLiteral("/work/Error03.txt"));
    station.StationNumber = 12;
    EXPECT_EQ(StationDay(station, date).path(DayFile::Report), QStringLiteral("/work/Error12.txt"));
    EXPECT_EQ(ReportFileName(0), QStringLiteral("Error00.txt"));
}

// Every file of a day: its folder and name, and what a lookup finds when the folders hold the
// names in other letter case, then in their own case too. A lookup sharing listings (the board,
// the status table) finds what the merge's own lookup finds, also from listings read before the
// files came.
TEST(StationDay, EveryFileByPathAndAsFoundOnTheDisk) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path() + '/';
    for (const char* dir : {"music", "traffic", "work", "out", "inv"}) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(dir)));
    }
    StationConfig station;
    station.MusicPath = base + "music/";
    station.TrafficPath = base + "traffic/";
    station.WorkDirectory = base + "work/";
    station.OutputDirectory = base + "out/";
    station.DCSInventoryFile = base + "inv/CMINV01.DAT";
    station.SourceStn = "1";
    station.TargetStn = "2";
    station.StationNumber = 3;
    station.MusicSystem = MusicMasterType1;
    const StationDay day(station, QDate(2011, 3, 7));

    struct Case {
        DayFile file;
        const char* folder;
        const char* name;
        const char* otherCase;  // the file as written there in other case
        bool foundInOtherCase;
    };
    const Case cases[] = {
        {DayFile::MusicLog, "music/", "03072011.ASC", "03072011.asc", true},
        {DayFile::TrafficLog, "traffic/", "030711S1.LOG", "030711s1.Log", true},
        {DayFile::Inventory, "inv/", "CMINV01.DAT", "cminv01.dat", false},
        {DayFile::OutputLog, "out/", "030711S2.LOG", "030711s2.log", false},
        {DayFile::ModFile, "out/", "030711S2.MOD", "030711s2.mod", false},
        {DayFile::Report, "work/", "Error03.txt", "ERROR03.TXT", true},
        {DayFile::Lock, "work/", "Error03.txt.lock", "error03.txt.LOCK", false},
    };
    const auto earlyListings = std::make_shared<FolderListings>();
    for (const Case& c : cases) {
        earlyListings->names(day.folder(c.file));  // read while the folders are empty
    }
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WriteBytes(base + c.folder + c.otherCase, "x"));
    }
    for (const bool ownCaseToo : {false, true}) {
        if (ownCaseToo) {
            for (const Case& c : cases) {
                ASSERT_TRUE(test::WriteBytes(base + c.folder + c.name, "x"));
            }
        }
        FolderListings listings;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ownCaseToo ? " and in its own case" : ""));
            const QString path = base + c.folder + c.name;
            EXPECT_EQ(day.folder(c.file), base + c.folder);
            EXPECT_EQ(day.name(c.file), c.name);
            EXPECT_EQ(day.path(c.file), path);
            EXPECT_EQ(StationDay::FoundIgnoringCase(c.file), c.foundInOtherCase);
            const QString found =
                c.foundInOtherCase && !ownCaseToo ? base + c.folder + c.otherCase : path;
            EXPECT_EQ(day.find(c.file), found);
            EXPECT_EQ(day.find(c.file, &listings), found);
            if (ownCaseToo) {
                // The name as written is tested first: stale listings still find it.
                EXPECT_EQ(day.find(c.file, earlyListings.get()), found);
            }
        }
    }
}

}  // namespace
}  // namespace tx

namespace tx {
namespace {

TEST(StationDay, HistoryFolderIsASafeFolderNameForAnyStationName) {
    const struct {
        const char* station;
        const char* folder;
    } cases[] = {
        {"KABC-FM", "KABC-FM"},  {"K\"A;B C", "K_A_B_C"}, {"../etc", ".._etc"},
        {"a/b\\c:d", "a_b_c_d"}, {"WXYZ.", "WXYZ"},       {"..", "Station"},
        {"", "Station"},         {"W\xc3\xa9", "W_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryFolderName(QString::fromUtf8(c.station)), QLatin1String(c.folder))
            << c.station;
    }

    StationConfig station;
    station.StationName = QStringLiteral("KABC");
    station.WorkDirectory = QStringLiteral("/work/");
    EXPECT_EQ(StationDay(station, QDate(2026, 12, 15)).historyFolder(),
              QLatin1String("/work/History/KABC/2026-12-15/"));
}

}  // namespace
}  // namespace tx
