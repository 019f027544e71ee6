// Times the station-day status table (tx32merge --status): 16 stations x 14 days, each station
// with music, traffic and output folders holding ten years of daily files, warm (the folders
// read once before). Prints the time against the 50 ms goal as a ratio, and the same for the
// date dialog's month marks of one station (one listing per folder).
//
//   bench_day_status [work-directory]   (default: a temporary directory)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../bench_usage.h"
#include "merge/day_file_status.h"
#include "merge/station_day.h"
#include "settings/ini_editor.h"
#include "status_command.h"

namespace {

constexpr int kStations = 16;
constexpr int kDays = 14;
const QDate kToday(2026, 3, 10);

bool Touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1;
}

// Writes the settings file and every station's ten years of files; false on a failure.
bool MakeStations(const QString& root, QString& iniPath) {
    QString ini = QStringLiteral("[General]\r\nVer=5.7.1\r\n[Stations]\r\n");
    QString sections;
    for (int n = 1; n <= kStations; ++n) {
        const QString calls = QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString dir = root + calls + QLatin1Char('/');
        for (const char* sub : {"music", "traffic", "work", "output"}) {
            if (!QDir().mkpath(dir + QLatin1String(sub))) {
                return false;
            }
        }
        Touch(dir + QStringLiteral("CMINV01.DAT"));
        ini += QStringLiteral("Calls %1=%2\r\n").arg(n, 2, 10, QLatin1Char('0')).arg(calls);
        sections += QStringLiteral(
                        "[Station %1]\r\nUseTRLog=True\r\nChkInv=True\r\nSource Stn=1\r\n"
                        "Target Stn=2\r\nMusic Path=%2music/\r\nTraffic Path=%2traffic/\r\n"
                        "Work Directory=%2work/\r\nOutput Directory=%2output/\r\n"
                        "DCS Inventory File=%2CMINV01.DAT\r\nMusic System=0\r\n")
                        .arg(n, 2, 10, QLatin1Char('0'))
                        .arg(dir);
        tx::StationConfig station;
        station.SourceStn = QStringLiteral("1");
        station.TargetStn = QStringLiteral("2");
        station.MusicSystem = tx::Selector;
        station.UseTRLog = true;
        // Ten years up to the end of the listed days; the last week not merged yet.
        for (QDate date = kToday.addYears(-10); date < kToday.addDays(kDays);
             date = date.addDays(1)) {
            const tx::StationDay names(station, date);
            if (!Touch(dir + QStringLiteral("music/") + names.name(tx::DayFile::MusicLog)) ||
                !Touch(dir + QStringLiteral("traffic/") + names.name(tx::DayFile::TrafficLog))) {
                return false;
            }
            if (date < kToday.addDays(7) &&
                !Touch(dir + QStringLiteral("output/") + names.name(tx::DayFile::OutputLog))) {
                return false;
            }
        }
    }
    iniPath = root + QStringLiteral("Tandemix.ini");
    QFile file(iniPath);
    const QByteArray bytes = (ini + sections).toLatin1();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: bench_day_status [WORK-DIRECTORY]\n"
            "Times the station-day status table of 16 stations x 14 days (each folder holding ten "
            "years of\n"
            "daily files) and the date dialog's month marks, against their goals.\n"
            "  WORK-DIRECTORY  where the stations' folders are made (default: a temporary "
            "directory)\n")) {
        return 0;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString root =
        (argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path()) + QLatin1Char('/');
    QString iniPath;
    std::printf("making %d stations x 3 folders of ten years of daily files...\n", kStations);
    std::fflush(stdout);
    if (!MakeStations(root, iniPath)) {
        std::fprintf(stderr, "could not make the folders under %s\n", qPrintable(root));
        return 1;
    }
    const tx::TIniEditor ini(tx::TFileLocation::PathInFileName, iniPath);

    std::vector<double> table;
    std::size_t rows = 0;
    for (int rep = 0; rep < 21; ++rep) {
        QElapsedTimer timer;
        timer.start();
        std::vector<tx::StationDayStatus> status;
        QString error;
        if (!tx::CollectStatus(ini, QStringLiteral("ALL"), kToday, kToday.addDays(kDays - 1),
                               status, error)) {
            std::fprintf(stderr, "status failed: %s\n", qPrintable(error));
            return 1;
        }
        const std::string text = tx::StatusTable(status);
        table.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        rows = status.size();
        if (rep == 0) {
            table.clear();  // the cold run reads the folders into the cache
        }
    }

    // The date dialog's month: six weeks of one station from one listing per folder.
    std::vector<double> month;
    tx::StationConfig station =
        tx::StatusFinderFor(ini, tx::BuildStationList(ini), QStringLiteral("S01")).station();
    for (int rep = 0; rep < 11; ++rep) {
        QElapsedTimer timer;
        timer.start();
        tx::MonthFileIndex index(station);
        index.load(kToday.addDays(-20), kToday.addDays(21));
        month.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    const double tableMs = Median(table);
    std::printf("%-44s %10s %10s %8s\n", "row", "ms", "goal ms", "ratio");
    std::printf("%-44s %10.2f %10.2f %8.2f\n", "status 16 stations x 14 days (warm)", tableMs, 50.0,
                tableMs / 50.0);
    std::printf("  %zu rows\n", rows);
    std::printf("%-44s %10.2f %10s %8s\n", "month marks, one station (3 listings)", Median(month),
                "-", "-");
    return 0;
}
