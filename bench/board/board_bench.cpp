// Measures how long the week-ahead board takes to fill, warm (the folders in the cache), for
// 16 stations and today + 31 days, each station with its own music, traffic and output folders
// holding ten years of daily files, and prints the figures with their goal:
//   fill the board (from asking to the last row in)            <= 100 ms
//   the same with every station's traffic logs of the board's days missing (each traffic folder
//   is then listed once, to look for the names in other letter case)
//   the same with the 16 stations' traffic logs in one folder (16 x ten years of files, each
//   station under its own source station number), the board's days missing: the folder is
//   listed once per fill for all the stations
// Each figure is the best of several fills; the days' statuses are read on the board's worker
// threads, as in the window.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "../bench_usage.h"
#include "board_model.h"
#include "merge/station_day.h"

using namespace tx;

namespace {

constexpr int kStations = 16;
constexpr int kDays = 32;  // today and 31 days ahead
constexpr int kYears = 10;

void Touch(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

QList<BoardStation> MakeStations(const QString& root, QDate today, bool create) {
    QList<BoardStation> stations;
    const QDate first = today.addDays(kDays - 1).addYears(-kYears);
    for (int s = 1; s <= kStations; ++s) {
        BoardStation station;
        station.callLetters = QStringLiteral("W%1").arg(s, 3, 10, QLatin1Char('0'));
        StationConfig& c = station.config;
        const QString base = root + QLatin1Char('/') + station.callLetters + QLatin1Char('/');
        c.StationNumber = s;
        c.StationName = station.callLetters;
        c.UseTRLog = true;
        c.ChkInv = true;
        c.SourceStn = QStringLiteral("1");
        c.TargetStn = QStringLiteral("2");
        c.MusicSystem = Selector;
        c.MusicPath = base + QStringLiteral("music/");
        c.TrafficPath = base + QStringLiteral("traffic/");
        c.OutputDirectory = base + QStringLiteral("output/");
        c.WorkDirectory = base + QStringLiteral("work/");
        c.DCSInventoryFile = base + QStringLiteral("CMINV01.DAT");
        if (create) {
            for (const QString& dir :
                 {c.MusicPath, c.TrafficPath, c.OutputDirectory, c.WorkDirectory}) {
                QDir().mkpath(dir);
            }
            Touch(c.DCSInventoryFile);
            for (QDate d = first; d < today.addDays(kDays); d = d.addDays(1)) {
                const StationDay day(c, d);
                Touch(day.path(DayFile::MusicLog));
                Touch(day.path(DayFile::TrafficLog));
                if (d < today.addDays(3)) {
                    Touch(day.path(DayFile::OutputLog));
                }
            }
        }
        stations << station;
    }
    return stations;
}

// The stations with one traffic folder for them all, each traffic log named for its station;
// the folder holds ten years of every station's traffic logs up to the day before today.
QList<BoardStation> ShareTrafficFolder(QList<BoardStation> stations, const QString& root,
                                       QDate today, bool create) {
    const QString folder = root + QStringLiteral("/shared-traffic/");
    if (create) {
        QDir().mkpath(folder);
    }
    for (int s = 0; s < stations.size(); ++s) {
        StationConfig& c = stations[s].config;
        c.TrafficPath = folder;
        c.SourceStn = QString::number(s + 1);
        if (create) {
            for (QDate d = today.addYears(-kYears); d < today; d = d.addDays(1)) {
                Touch(StationDay(c, d).path(DayFile::TrafficLog));
            }
        }
    }
    return stations;
}

double FillMs(BoardModel& model, const QList<BoardStation>& stations, QDate today) {
    double best = 1e30;
    for (int run = 0; run < 7; ++run) {
        model.setStations({});
        QElapsedTimer timer;
        timer.start();
        model.setDays(today, kDays);
        model.setStations(stations);
        while (model.pendingStations() > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                if (model.stateAt(row, column) == BoardState::Pending) {
                    std::fprintf(stderr, "cell %d,%d not filled\n", row, column);
                    std::exit(2);
                }
            }
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: board_bench [--dir DIR] [--keep]\n"
            "Times how long the week-ahead board takes to fill for 16 stations and 32 days (ten "
            "years of\n"
            "daily files in each folder), with every log there, with the traffic logs missing, and "
            "with the\n"
            "16 stations' traffic logs in one shared folder; prints each against its goal (100 "
            "ms).\n"
            "  --dir DIR  make the stations' folders in DIR (kept and reused when it exists)\n"
            "  --keep     keep the temporary folders\n")) {
        return 0;
    }
    QApplication app(argc, argv);
    QString dir;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = QString::fromLocal8Bit(argv[++i]);
        } else if (qstrcmp(argv[i], "--keep") == 0) {
            keep = true;
        }
    }
    QTemporaryDir temporary;
    temporary.setAutoRemove(!keep);
    const bool create = dir.isEmpty() || !QDir(dir).exists();
    if (dir.isEmpty()) {
        dir = temporary.path();
    }
    const QDate today = QDate::currentDate();
    QElapsedTimer made;
    made.start();
    const QList<BoardStation> stations = MakeStations(dir, today, create);
    const bool createShared = !QDir(dir + QStringLiteral("/shared-traffic")).exists();
    const QList<BoardStation> sharing = ShareTrafficFolder(stations, dir, today, createShared);
    if (create) {
        std::printf("made %d stations x 3 folders of %d years of daily files in %.1f s (%s)\n",
                    kStations, kYears, made.nsecsElapsed() / 1e9, qPrintable(dir));
    }

    BoardModel model;
    const double full = FillMs(model, stations, today);
    std::printf(
        "fill %d stations x %d days:                    %7.1f ms  goal <= 100 ms  "
        "(%.2f x goal)\n",
        kStations, kDays, full, full / 100.0);

    // The board's days without traffic logs: every traffic folder is listed once.
    for (const BoardStation& station : stations) {
        for (int d = 0; d < kDays; ++d) {
            QFile::rename(StationDay(station.config, today.addDays(d)).path(DayFile::TrafficLog),
                          station.config.TrafficPath + QStringLiteral("away") + QString::number(d));
        }
    }
    const double listed = FillMs(model, stations, today);
    std::printf(
        "fill with the traffic logs of those days missing: %7.1f ms  goal <= 100 ms  "
        "(%.2f x goal)\n",
        listed, listed / 100.0);
    for (const BoardStation& station : stations) {
        for (int d = 0; d < kDays; ++d) {
            QFile::rename(station.config.TrafficPath + QStringLiteral("away") + QString::number(d),
                          StationDay(station.config, today.addDays(d)).path(DayFile::TrafficLog));
        }
    }

    const double shared = FillMs(model, sharing, today);
    std::printf(
        "fill with one traffic folder for all, logs missing: %7.1f ms  goal <= 100 ms  "
        "(%.2f x goal)\n",
        shared, shared / 100.0);
    return 0;
}
