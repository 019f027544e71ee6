// Day files found from a kept folder listing: the same file as the merge's own lookup, which
// reads the folder each time, for names in other letter case, missing names, several
// candidates, subfolders and links; each folder read once for every lookup sharing the
// listings, on any thread.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "file_helpers.h"
#include "merge/day_file_status.h"
#include "merge/folder_names.h"
#include "merge/run_state.h"

namespace tx {
namespace {

// What a folder holds: "name" a file, "name/" a subfolder, "name->target" a symbolic link to
// target (relative to the folder).
void Make(const QString& folder, const QStringList& entries) {
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& entry : entries) {
        if (entry.endsWith('/')) {
            ASSERT_TRUE(QDir(folder).mkdir(entry.chopped(1)));
        } else if (entry.contains("->")) {
            const QString name = entry.section("->", 0, 0);
            const QString target = entry.section("->", 1);
            ASSERT_TRUE(QFile::link(target, folder + name)) << entry.toStdString();
        } else {
            ASSERT_TRUE(test::WriteBytes(folder + entry, "x")) << entry.toStdString();
        }
    }
}

TEST(FolderNames, CachedLookupFindsWhatTheMergeFinds) {
    // The traffic log of station 1 for 7 March 2026 looked for in each folder.
    const QString wanted = "030726S1.LOG";
    struct Case {
        const char* name;
        QStringList entries;
        QString found;  // empty: not found
    };
    const Case cases[] = {
        {"exact name", {"030726S1.LOG", "030725S1.LOG"}, "030726S1.LOG"},
        {"other case", {"030726s1.log"}, "030726s1.log"},
        {"extension in other case", {"030725S1.LOG", "030726S1.log"}, "030726S1.log"},
        {"missing", {"030725S1.LOG", "030726S2.LOG", "030726S1.LOG.bak"}, ""},
        {"empty folder", {}, ""},
        {"several in other case: the first in code-unit order",
         {"030726s1.log", "030726s1.LOG", "030726S1.log"},
         "030726S1.log"},
        {"several, the exact name among them", {"030726s1.log", "030726S1.LOG"}, "030726S1.LOG"},
        {"a subfolder in other case is passed over",
         {"030726S1.log/", "030726s1.LOG"},
         "030726s1.LOG"},
        {"only a subfolder", {"030726s1.log/"}, ""},
        {"a link to a file", {"real.txt", "030726s1.log->real.txt"}, "030726s1.log"},
        {"a link leading nowhere counts, as in a listing", {"030726s1.log->gone"}, "030726s1.log"},
        {"a link to a folder is passed over",
         {"sub/", "030726S1.log->sub", "030726s1.log"},
         "030726s1.log"},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The day's music log is there as written, so only the traffic logs' folders are listed.
    const QString music = root.filePath("music") + '/';
    Make(music, {"030726.ASC"});
    auto listings = std::make_shared<FolderListings>();
    int listed = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString folder = root.filePath(QString::number(i)) + '/';
        Make(folder, c.entries);
        const QString expected = folder + (c.found.isEmpty() ? wanted : c.found);

        EXPECT_EQ(FindDayFile(folder, wanted), expected);  // the merge's lookup
        EXPECT_EQ(FindDayFile(folder, wanted, *listings), expected);

        StationConfig station;
        station.MusicPath = music;
        station.TrafficPath = station.OutputDirectory = folder;
        station.SourceStn = "1";
        station.TargetStn = "2";
        station.UseTRLog = true;
        station.MusicSystem = Selector;
        const QDate day(2026, 3, 7);
        for (const bool listedFirst : {false, true}) {
            DayStatusFinder finder(station, listedFirst ? nullptr : listings);
            if (listedFirst) {
                finder.listFolders();  // as the date dialog's calendar looks
            }
            for (const auto detail :
                 {DayStatusFinder::Detail::Presence, DayStatusFinder::Detail::Full}) {
                const DayStatus status = finder.day(day, detail);
                EXPECT_EQ(status.traffic.path, expected);
                EXPECT_EQ(status.traffic.exists, !c.found.isEmpty());
            }
        }
        // The folder is read once for all the lookups sharing the listings, and only when the
        // name is not there as written.
        listed += c.found == wanted ? 0 : 1;
        EXPECT_EQ(listings->foldersRead(), listed);
    }
}

TEST(FolderNames, NamesBeyondAsciiFollowTheCaseInsensitiveComparison) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + '/';
    Make(folder, {QString::fromUtf8("Stra\u00dfe.log"), QString::fromUtf8("\u00c9T\u00c9.LOG")});
    FolderListings listings;
    const FolderNames& names = listings.names(folder);
    EXPECT_EQ(names.size(), 2);
    struct Case {
        QString looked, found;
    };
    const Case cases[] = {
        {QString::fromUtf8("STRA\u00dfE.LOG"), QString::fromUtf8("Stra\u00dfe.log")},
        {"STRASSE.LOG", ""},  // no match character by character
        {QString::fromUtf8("\u00e9t\u00e9.log"), QString::fromUtf8("\u00c9T\u00c9.LOG")},
        {"ETE.LOG", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looked.toStdString());
        EXPECT_EQ(names.matchIgnoringCase(c.looked), c.found);
        EXPECT_EQ(FindDayFile(folder, c.looked), folder + (c.found.isEmpty() ? c.looked : c.found));
    }
    EXPECT_TRUE(names.contains(QString::fromUtf8("Stra\u00dfe.log")));
    EXPECT_FALSE(names.contains(QString::fromUtf8("STRA\u00dfE.LOG")));
}

TEST(FolderNames, SharedListingsReadAFolderOnceForEveryThread) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString shared = root.path() + "/shared/";
    Make(shared, {"030726s1.log", "030726s2.log"});
    FolderListings listings;
    std::vector<std::thread> threads;
    std::vector<QString> found(8);
    for (std::size_t t = 0; t < found.size(); ++t) {
        threads.emplace_back([&, t] {
            const QString name = QStringLiteral("030726S%1.LOG").arg(t % 2 + 1);
            found[t] = FindDayFile(shared, name, listings);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t t = 0; t < found.size(); ++t) {
        EXPECT_EQ(found[t], shared + QStringLiteral("030726s%1.log").arg(t % 2 + 1));
    }
    EXPECT_EQ(listings.foldersRead(), 1);

    // A listing is a snapshot: files that come later are for the next listings.
    Make(shared, {"030826s1.log"});
    EXPECT_EQ(FindDayFile(shared, "030826S1.LOG", listings), shared + "030826S1.LOG");
    FolderListings later;
    EXPECT_EQ(FindDayFile(shared, "030826S1.LOG", later), shared + "030826s1.log");
}

}  // namespace
}  // namespace tx
