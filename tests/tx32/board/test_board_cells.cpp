// The board's rules: which state a day is in, what its cell says, and the days read from a
// station's real folders (sources missing, merged, a source touched after the merge).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include "board_cells.h"
#include "file_helpers.h"
#include "sample_station.h"
#include "settings/ini_editor.h"

namespace tx {
namespace {

// Builds one file's state; the default path only gives tooltips something to show.
DayFileState File(bool used, bool exists, const QString& path = QStringLiteral("/f/X")) {
    DayFileState file;
    file.used = used;
    file.exists = exists;
    file.path = path;
    return file;
}

// One table row: the day's file flags, the changed sources, the lock holder, whether this program
// is merging the day, and the expected state and cell text.
struct DayCase {
    const char* name;
    bool music, trafficUsed, traffic, inventoryUsed, inventory, output;
    QStringList changed;
    QString lockedBy;
    bool mergingHere;
    BoardState state;
    QString text;
};

// Read across the rows, the precedence is a lock or a merge here, then an existing output (Merged,
// or Stale with changes), then missing used sources, then Ready.
TEST(BoardCells, StateAndTextOfADay) {
    const DayCase cases[] = {
        {"all there",
         true,
         true,
         true,
         true,
         true,
         false,
         {},
         {},
         false,
         BoardState::Ready,
         QStringLiteral("\u25CB ready")},
        {"no traffic log used",
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         {},
         false,
         BoardState::Ready,
         QStringLiteral("\u25CB ready")},
        {"traffic missing",
         true,
         true,
         false,
         true,
         true,
         false,
         {},
         {},
         false,
         BoardState::Missing,
         QStringLiteral("\u2717 no traffic")},
        {"music and inventory missing",
         false,
         true,
         true,
         true,
         false,
         false,
         {},
         {},
         false,
         BoardState::Missing,
         QStringLiteral("\u2717 no music, inventory")},
        {"merged",
         true,
         true,
         true,
         true,
         true,
         true,
         {},
         {},
         false,
         BoardState::Merged,
         QStringLiteral("\u2713 merged")},
        {"merged, sources gone since",
         false,
         true,
         false,
         false,
         false,
         true,
         {},
         {},
         false,
         BoardState::Merged,
         QStringLiteral("\u2713 merged")},
        {"traffic changed after the merge",
         true,
         true,
         true,
         true,
         true,
         true,
         {QStringLiteral("traffic log")},
         {},
         false,
         BoardState::Stale,
         QStringLiteral("! traffic changed")},
        {"music and inventory changed",
         true,
         true,
         true,
         true,
         true,
         true,
         {QStringLiteral("music log"), QStringLiteral("inventory")},
         {},
         false,
         BoardState::Stale,
         QStringLiteral("! music, inventory changed")},
        {"station locked elsewhere",
         true,
         true,
         true,
         true,
         true,
         true,
         {QStringLiteral("traffic log")},
         QStringLiteral("process 7 (tx32merge) on box"),
         false,
         BoardState::MergingNow,
         QStringLiteral("\u21BB merging")},
        {"merged here now",
         true,
         true,
         false,
         false,
         false,
         false,
         {},
         {},
         true,
         BoardState::MergingNow,
         QStringLiteral("\u21BB merging")},
    };
    // Every case uses the same date and treats music and output as used; only the rows' traffic
    // and inventory flags decide whether those count.
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        DayStatus day;
        day.date = QDate(2026, 12, 14);
        day.music = File(true, c.music);
        day.traffic = File(c.trafficUsed, c.traffic);
        day.inventory = File(c.inventoryUsed, c.inventory);
        day.output = File(true, c.output);
        day.changedSources = c.changed;
        day.mergedNowBy = c.lockedBy;
        // An unused traffic log or inventory never makes a day Missing, as the "no traffic log
        // used" row shows.
        const BoardState state = StateOfDay(day, c.mergingHere);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(CellText(state, day), c.text);
        // The tooltip always starts with the call letters and a comma, and it names the lock
        // holder whenever there is one.
        const QString tip = CellToolTip(QStringLiteral("WSEL"), state, day);
        EXPECT_TRUE(tip.startsWith(QStringLiteral("WSEL, "))) << tip.toStdString();
        if (!c.lockedBy.isEmpty()) {
            EXPECT_TRUE(tip.contains(c.lockedBy)) << tip.toStdString();
        }
    }
}

// The station's lock held by this program for another day of the station says nothing of a
// day; a lock held by another process (or one of the same number on another host) does.
TEST(BoardCells, OwnLockLeavesTheOtherDaysTheirStates) {
    // The holders are built from this process's number and host name, so the cases hold on any
    // machine.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString host = QSysInfo::machineHostName();
    const struct {
        QString holder;
        bool ours;
    } holders[] = {
        {QStringLiteral("process ") + pid + QStringLiteral(" (tx32) on ") + host, true},
        {QStringLiteral("process ") + pid, true},
        {QStringLiteral("process ") + pid + QStringLiteral(" (tx32)"), true},
        {QStringLiteral("process ") + pid + QStringLiteral("1 (tx32) on ") + host, false},
        {QStringLiteral("process ") + pid + QStringLiteral(" (tx32) on elsewhere-") + host, false},
        {QStringLiteral("another process"), false},
        {QString(), false},
    };
    // The holder counts as ours with the number alone, or with the program name and our host. A
    // number with an extra digit ("…1"), another host, or an empty holder does not.
    for (const auto& h : holders) {
        SCOPED_TRACE(h.holder.toStdString());
        EXPECT_EQ(HeldByThisProcess(h.holder), h.ours);
    }

    // The foreign holder alone makes the day MergingNow. With the third argument true the holder
    // is set aside and the files decide: music and traffic present, inventory unused and no output
    // give Ready. A merge here still wins.
    DayStatus day;
    day.date = QDate(2026, 12, 15);
    day.music = File(true, true);
    day.traffic = File(true, true);
    day.inventory = File(false, false);
    day.output = File(true, false);
    day.mergedNowBy = QStringLiteral("process 7 (tx32) on box");
    EXPECT_EQ(StateOfDay(day, false), BoardState::MergingNow);
    EXPECT_EQ(StateOfDay(day, false, true), BoardState::Ready);
    EXPECT_EQ(StateOfDay(day, true, true), BoardState::MergingNow);
}

// Every state has its own background, and no two are of the same brightness: the board reads
// on a grey-scale screen or print-out too (besides the signs of the texts).
TEST(BoardCells, StatesDifferInGreyScale) {
    // Each ordered pair of distinct states is checked twice over, once as (a, b) and once as (b,
    // a). Each check compares qGray of the backgrounds and the first character of the text for an
    // empty day.
    const BoardState states[] = {BoardState::Pending, BoardState::Missing, BoardState::Ready,
                                 BoardState::Merged,  BoardState::Stale,   BoardState::MergingNow};
    for (BoardState a : states) {
        for (BoardState b : states) {
            if (a != b) {
                EXPECT_NE(qGray(CellBackground(a).rgb()), qGray(CellBackground(b).rgb()))
                    << static_cast<int>(a) << " " << static_cast<int>(b);
                EXPECT_NE(CellText(a, DayStatus{}).left(1), CellText(b, DayStatus{}).left(1));
            }
        }
    }
}

// ASSERT in a void helper only leaves the helper, so the calling test goes on after a failure
// here.
void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The demo station's day read from its folders: ready; merged once an output log is there;
// stale, naming the traffic log, once the traffic log is newer; missing once it is gone.
TEST(BoardCells, DaysReadFromTheStationsFolders) {
    // A fresh copy per test, so moving file times and deleting files below touches nothing shared.
    test::SampleStation sample;
    const TIniEditor ini(TFileLocation::PathInFileName, sample.iniPath());
    const QList<BoardStation> stations = ReadBoardStations(ini);
    ASSERT_GE(stations.size(), 7);
    const BoardStation& wsel = stations.front();
    EXPECT_EQ(wsel.callLetters, QStringLiteral("WSEL"));
    EXPECT_EQ(wsel.config.StationNumber, 1);
    // The output directory must be watched, or the board would not see a merge land.
    EXPECT_TRUE(WatchedPaths(wsel.config).contains(wsel.config.OutputDirectory));

    const QDate day(2011, 3, 7);
    // Three days from 2011-03-06: in the sample only the 7th has its sources, so its neighbours
    // are Missing.
    std::vector<DayStatus> days = ReadStationDays(wsel.config, day.addDays(-1), 3);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].date, day.addDays(-1));
    EXPECT_EQ(StateOfDay(days[0], false), BoardState::Missing);
    EXPECT_EQ(StateOfDay(days[1], false), BoardState::Ready);
    EXPECT_EQ(StateOfDay(days[2], false), BoardState::Missing);

    // Sources are set an hour back and the output one minute after them, so the output is newer
    // than every source and the day reads Merged.
    const QDateTime sourcesTime = QDateTime::currentDateTime().addSecs(-3600);
    SetModified(days[1].music.path, sourcesTime);
    SetModified(days[1].traffic.path, sourcesTime);
    SetModified(days[1].inventory.path, sourcesTime);
    test::WriteBytes(days[1].output.path, "merged\r\n");
    SetModified(days[1].output.path, sourcesTime.addSecs(60));
    // Only the 7th is reread, so days[0] below is the day that was days[1] above.
    days = ReadStationDays(wsel.config, day, 1);
    EXPECT_EQ(StateOfDay(days[0], false), BoardState::Merged);
    EXPECT_TRUE(
        CellToolTip(wsel.callLetters, BoardState::Merged, days[0]).contains(days[0].output.path));

    // The traffic log is moved two minutes past the sources, one minute after the output, which
    // makes only traffic a changed source.
    SetModified(days[0].traffic.path, sourcesTime.addSecs(120));
    days = ReadStationDays(wsel.config, day, 1);
    EXPECT_EQ(StateOfDay(days[0], false), BoardState::Stale);
    EXPECT_EQ(CellText(BoardState::Stale, days[0]), QStringLiteral("! traffic changed"));

    // With the used traffic log and the output both gone, the day reads Missing and names traffic
    // only.
    ASSERT_TRUE(QFile::remove(days[0].traffic.path));
    ASSERT_TRUE(QFile::remove(days[0].output.path));
    days = ReadStationDays(wsel.config, day, 1);
    EXPECT_EQ(StateOfDay(days[0], false), BoardState::Missing);
    EXPECT_EQ(CellText(BoardState::Missing, days[0]), QStringLiteral("\u2717 no traffic"));
    EXPECT_TRUE(CellToolTip(wsel.callLetters, BoardState::Missing, days[0])
                    .contains(QStringLiteral("missing (looked for")));
}

}  // namespace
}  // namespace tx

namespace tx {
namespace {

// A failure of the day's unattended merges comes before what its files say, but not before a
// merge running now; its cell has a sign and a grey of its own, its tooltip the reason.
TEST(BoardCells, FailedDayBeforeItsFiles) {
    DayStatus day;
    day.date = QDate(2026, 12, 14);
    day.music = File(true, true);
    day.traffic = File(true, true);
    day.output = File(true, false);
    FailureRecord failure;
    // The failure times are in UTC; the expected tooltip text formats them in local time, as the
    // board shows them.
    failure.lastFailed = QDateTime(QDate(2026, 12, 13), QTime(23, 0), Qt::UTC);
    failure.firstFailed = failure.lastFailed;
    failure.failures = 1;
    failure.reason = QStringLiteral("The source traffic log does not exist!");
    // noticeSent equals lastFailed, so the expected text built from lastFailed matches the tooltip
    // whichever of the two it formats.
    failure.noticeSent = failure.lastFailed;
    day.failure = failure;
    // Files that would read Ready give way to the failure, a merge running here takes precedence
    // over the failure, and changed sources do not replace it.
    EXPECT_EQ(StateOfDay(day, false), BoardState::Failed);
    EXPECT_EQ(StateOfDay(day, true), BoardState::MergingNow);
    day.changedSources << QStringLiteral("traffic log");
    EXPECT_EQ(StateOfDay(day, false), BoardState::Failed);
    EXPECT_EQ(CellText(BoardState::Failed, day), QStringLiteral("\u26A0 failed"));
    const QString tip = CellToolTip(QStringLiteral("WSEL"), BoardState::Failed, day);
    EXPECT_TRUE(tip.endsWith(
        QStringLiteral("; notice sent ") +
        QLocale::system().toString(failure.lastFailed.toLocalTime(), QLocale::ShortFormat) +
        QStringLiteral(".\nReason: The source traffic log does not exist!")))
        << tip.toStdString();

    // Failed is checked only against the six states of the earlier test, on both grey value and
    // first text character.
    for (BoardState other : {BoardState::Pending, BoardState::Missing, BoardState::Ready,
                             BoardState::Merged, BoardState::Stale, BoardState::MergingNow}) {
        EXPECT_NE(qGray(CellBackground(other).rgb()),
                  qGray(CellBackground(BoardState::Failed).rgb()));
        EXPECT_NE(CellText(other, DayStatus{}).left(1), CellText(BoardState::Failed, day).left(1));
    }
}

}  // namespace
}  // namespace tx
