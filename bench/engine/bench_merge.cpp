// Times whole station merges (load, merge, verify, validate, fix times, write) against the I/O
// floor of the same run: reading the same input files and writing an output of the same size.
// Prints the ratio merge / floor for one day, thirty days and a day of ~1,000,000 music lines,
// against a plain write of the output and against a durable one (flushed to disk and renamed
// over the old file, as the merge writes its log).
//
// Then the same against the durable floor for whole runs of the command line program, as a
// user runs it: the ~1,000,000-line day (whose times run past midnight) and a damaged day whose
// every cart is missing from the inventory (a report line per cart); and the peak memory of the
// ~1,000,000-line run against the size of its inputs and output.
//
// The year row: one tx32merge run merging 16 stations for every day of a leap year
// (--station ALL --date FROM..TO, 5,856 ordinary days), against the durable floor with the
// report summed over all those days, and against that floor plus the dated copy of each day's
// report, written durably, which a run of many days keeps as well.
//
// Extra columns: "+report" is the durable floor plus writing the day's error report as a merge
// writes it (every merge writes one; a damaged day's is larger than its log), and, for whole
// runs, "process" is that floor done by a program of its own, started like tx32merge, so that
// the cost of starting a program on this platform is on both sides. In-process rows also show
// "blocks": the durable floor written from one reused 1 MB block instead of a whole-output
// buffer, a stricter floor than the one the goals were set against.
//
//   bench_merge [work-directory [scenario]]   (default: a temporary directory; scenario 0-5,
//                                              5 the year row, which runs only when asked or
//                                              with TX_BENCH_YEAR=1: it writes about 1 GB)
//   TX32MERGE=path/to/tx32merge bench_merge   (another build of the program, to compare)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../bench_usage.h"
#include "run/merge_driver.h"
#include "synthetic_day.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

using tx::bench::SyntheticDayShape;
using tx::bench::SyntheticStation;

struct Scenario {
    const char* name;
    int days;
    SyntheticDayShape shape;
};

const QDate kFirstDay(2011, 3, 1);

// Records when each merge step finished, to show where a day's time goes.
class StepTimer : public tx::SilentDisplay {
  public:
    StepTimer() { timer.start(); }
    void tickCheck(tx::CheckItem item) override {
        const qint64 now = timer.nsecsElapsed();
        steps[item] = now - mark;
        mark = now;
    }
    QElapsedTimer timer;
    qint64 mark = 0;
    qint64 steps[9] = {};
};

void PrintStepBreakdown(const SyntheticStation& station) {
    tx::TIniEditor ini(tx::TFileLocation::PathInFileName, station.iniPath);
    StepTimer display;
    tx::RunState state;
    state.Display = &display;
    state.ProgramDir = station.root;
    tx::PrepareStationMerge(state, ini, QStringLiteral("BENCH"), kFirstDay);
    const char* names[9] = {"settings+inventory",
                            "traffic log",
                            "music log",
                            "report head+merge",
                            "verify",
                            "inventory",
                            "fix-up",
                            "write",
                            "close"};
    std::printf("  steps (us):");
    for (int i = 0; i < 9; ++i) {
        std::printf(" %s %lld;", names[i], display.steps[i] / 1000);
    }
    std::printf("\n");
}

qint64 MergeAll(const SyntheticStation& station, int days) {
    tx::TIniEditor ini(tx::TFileLocation::PathInFileName, station.iniPath);
    QElapsedTimer timer;
    timer.start();
    for (int d = 0; d < days; ++d) {
        tx::SilentDisplay display(tx::MessageAnswer::Yes);
        tx::RunState state;
        state.Display = &display;
        state.ProgramDir = station.root;
        if (tx::PrepareStationMerge(state, ini, QStringLiteral("BENCH"), kFirstDay.addDays(d)) !=
            tx::MergeResult::Written) {
            std::fprintf(stderr, "merge of day %d failed\n", d);
            return -1;
        }
    }
    return timer.nsecsElapsed();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes size bytes from one reused block, as the merge writes its log: a large output is not
// held a second time in memory.
void WriteInBlocks(QFileDevice& file, qint64 size) {
    static const QByteArray block(qint64{1} << 20, 'x');
    for (qint64 left = size; left > 0; left -= block.size()) {
        file.write(block.constData(), std::min(left, static_cast<qint64>(block.size())));
    }
}

// Reads the day's inputs and writes a file of the output log's size: what any merge must do.
// durable: the output is written as the merge writes its log, to a temporary file that is
// flushed to disk and renamed over the old one; otherwise a plain overwrite. withReport: the
// day's error report is written too, as a merge writes it (the previous one emptied, the new
// text appended, not flushed), since every merge must write one.
// datedReport: the report is also copied durably under a dated name, as a run of many days keeps
// it. first and reportName: the first day, and the station's report in its work directory.
qint64 IoFloor(const SyntheticStation& station, int days, bool durable, bool withReport = false,
               bool outputInBlocks = false, bool datedReport = false, QDate first = kFirstDay,
               const QString& reportName = QStringLiteral("Error01.txt")) {
    QElapsedTimer timer;
    timer.start();
    qint64 sink = 0;
    for (int d = 0; d < days; ++d) {
        const QDate date = first.addDays(d);
        const QString stamp = tx::ShortDateStamp(date);
        const QByteArray music =
            ReadAll(station.root + QStringLiteral("music/") + stamp + QStringLiteral(".ASC"));
        const QByteArray traffic =
            ReadAll(station.root + QStringLiteral("traffic/") + stamp + QStringLiteral("S1.LOG"));
        const QByteArray inventory = ReadAll(station.root + QStringLiteral("CMINV01.DAT"));
        sink += music.size() + traffic.size() + inventory.size();
        const QString outputPath =
            station.root + QStringLiteral("output/") + stamp + QStringLiteral("S2.LOG");
        const qint64 size = QFileInfo(outputPath).size();
        if (withReport) {
            const qint64 reportSize =
                QFileInfo(station.root + QStringLiteral("work/") + reportName).size();
            QFile report(station.root + QStringLiteral("floor.report"));
            if (report.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                WriteInBlocks(report, reportSize);
            }
            if (datedReport) {
                QSaveFile dated(station.root + QStringLiteral("floor.dated"));
                if (dated.open(QIODevice::WriteOnly)) {
                    WriteInBlocks(dated, reportSize);
                    dated.commit();
                }
            }
        }
        // The output is made whole in memory and written at once, as this floor has always
        // been measured (a stricter floor would write it from one reused block, as the merge
        // does: see outputInBlocks).
        const QByteArray bytes = outputInBlocks ? QByteArray() : QByteArray(size, 'x');
        const auto writeOutput = [&](QFileDevice& out) {
            if (outputInBlocks) {
                WriteInBlocks(out, size);
            } else {
                out.write(bytes);
            }
        };
        if (durable) {
            QSaveFile out(station.root + QStringLiteral("floor.out"));
            if (out.open(QIODevice::WriteOnly)) {
                writeOutput(out);
                out.commit();
            }
        } else {
            QFile out(station.root + QStringLiteral("floor.out"));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                writeOutput(out);
            }
        }
    }
    const qint64 elapsed = timer.nsecsElapsed();
    return sink >= 0 ? elapsed : elapsed + 1;
}

QString MergeProgram() {
    const QString chosen = qEnvironmentVariable("TX32MERGE");
    if (!chosen.isEmpty()) {
        return chosen;
    }
#ifdef TX32MERGE_PATH
    return QStringLiteral(TX32MERGE_PATH);
#else
    return QStringLiteral("tx32merge");
#endif
}

// One whole run of the command line program on the station's first day; -1 when it did not
// write the output log.
qint64 RunMergeProgram(const SyntheticStation& station) {
    QProcess process;
    process.setProgram(MergeProgram());
    process.setArguments({QStringLiteral("--ini"), station.iniPath, QStringLiteral("--station"),
                          QStringLiteral("BENCH"), QStringLiteral("--date"),
                          kFirstDay.toString(Qt::ISODate), QStringLiteral("--answer"),
                          QStringLiteral("yes")});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s did not write the output log\n", qPrintable(process.program()));
        return -1;
    }
    return timer.nsecsElapsed();
}

// The durable floor (with the report) as a program of its own, started like tx32merge: what
// any merge program on this platform must do, its start included. This program run with
// --floor-process ROOT; -1 when it failed.
qint64 RunFloorProgram(const SyntheticStation& station) {
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({QStringLiteral("--floor-process"), station.root});
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return -1;
    }
    return timer.nsecsElapsed();
}

// Largest resident set of any program run so far, in bytes; 0 when unknown.
double PeakChildMemory() {
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) == 0) {
        return static_cast<double>(usage.ru_maxrss) * 1024.0;  // kilobytes on Linux
    }
#endif
    return 0;
}

// CPU seconds (user + system) of this process or of the programs it ran; on a shared machine
// the wall clock also counts the time spent waiting for a processor.
double CpuSeconds(bool children) {
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage) == 0) {
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
#endif
    return 0;
}

// The year row's stations: kYearStations synthetic stations of ordinary days, each in its own
// directory, and one settings file naming them all.
constexpr int kYearStations = 16;
const QDate kYearFirst(2012, 1, 1);  // a leap year
constexpr int kYearDays = 366;

struct YearStations {
    std::vector<SyntheticStation> stations;
    QString iniPath;
};

YearStations WriteYearStations(const QString& root) {
    YearStations year;
    std::string stations = "[Stations]\r\n";
    std::string sections;
    for (int n = 1; n <= kYearStations; ++n) {
        const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const SyntheticStation station = tx::bench::WriteSyntheticStation(
            root + QStringLiteral("/S") + number, kYearFirst, kYearDays, {6, 4, 4});
        // The station's own settings name it BENCH, station 01; here it is SNN, station NN.
        QByteArray own = ReadAll(station.iniPath);
        own = own.mid(own.indexOf("[Station 01]"));
        own.replace("[Station 01]", "[Station " + number.toLatin1() + "]");
        stations += "Calls " + number.toStdString() + "=S" + number.toStdString() + "\r\n";
        sections += own.toStdString();
        year.stations.push_back(station);
    }
    year.iniPath = root + QStringLiteral("/Tandemix.ini");
    QFile ini(year.iniPath);
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const std::string text = stations + sections;
        ini.write(text.data(), static_cast<qint64>(text.size()));
    }
    return year;
}

// One tx32merge run over every station and day of the year; -1 when not every log was written.
qint64 RunYear(const YearStations& year) {
    QProcess process;
    process.setProgram(MergeProgram());
    process.setArguments({QStringLiteral("--ini"), year.iniPath, QStringLiteral("--station"),
                          QStringLiteral("ALL"), QStringLiteral("--date"),
                          kYearFirst.toString(Qt::ISODate) + QStringLiteral("..") +
                              kYearFirst.addDays(kYearDays - 1).toString(Qt::ISODate),
                          QStringLiteral("--answer"), QStringLiteral("yes")});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s did not write every output log of the year\n",
                     qPrintable(process.program()));
        return -1;
    }
    return timer.nsecsElapsed();
}

// The floor summed over every station and day of the year.
qint64 YearFloor(const YearStations& year, bool datedReport) {
    qint64 total = 0;
    for (std::size_t i = 0; i < year.stations.size(); ++i) {
        const QString report =
            QStringLiteral("Error%1.txt").arg(static_cast<int>(i) + 1, 2, 10, QLatin1Char('0'));
        total += IoFloor(year.stations[i], kYearDays, true, true, false, datedReport, kYearFirst,
                         report);
    }
    return total;
}

bool RunYearRow(const QString& root, int reps) {
    const YearStations year = WriteYearStations(root);
    if (RunYear(year) < 0) {  // warm-up; also creates the output logs and reports
        return false;
    }
    std::vector<qint64> runs;
    std::vector<qint64> floors;
    std::vector<qint64> dated;
    double runCpu = 0;
    double floorCpu = 0;
    for (int r = 0; r < reps; ++r) {
        double cpu = CpuSeconds(true);
        const qint64 run = RunYear(year);
        if (run < 0) {
            return false;
        }
        runCpu += CpuSeconds(true) - cpu;
        runs.push_back(run);
        cpu = CpuSeconds(false);
        floors.push_back(YearFloor(year, false));
        floorCpu += CpuSeconds(false) - cpu;
        dated.push_back(YearFloor(year, true));
    }
    auto best = [](const std::vector<qint64>& v) {
        return static_cast<double>(*std::min_element(v.begin(), v.end()));
    };
    const double run = best(runs);
    const double floor = best(floors);
    const double withDated = best(dated);
    std::printf("%-34s %11s %10s %10s %8s %10s %8s\n", "year (one tx32merge run)", "days", "run ms",
                "+report", "ratio/r", "+dated", "ratio/dt");
    std::printf("%-34s %11d %10.0f %10.0f %8.2f %10.0f %8.2f\n", "16 stations x 366 days",
                kYearStations * kYearDays, run / 1e6, floor / 1e6, run / floor, withDated / 1e6,
                run / withDated);
    std::printf("  cpu seconds per run: tx32merge %.2f, +report floor %.2f (goal: ratio <= 1.5)\n",
                runCpu / reps, floorCpu / reps);
    return true;
}

double DayFilesBytes(const SyntheticStation& station) {
    const QString stamp = tx::ShortDateStamp(kFirstDay);
    double bytes = 0;
    for (const QString& name : {QStringLiteral("music/") + stamp + QStringLiteral(".ASC"),
                                QStringLiteral("traffic/") + stamp + QStringLiteral("S1.LOG"),
                                QStringLiteral("CMINV01.DAT"),
                                QStringLiteral("output/") + stamp + QStringLiteral("S2.LOG")}) {
        bytes += static_cast<double>(QFileInfo(station.root + name).size());
    }
    return bytes;
}

long long ReportLines(const SyntheticStation& station) {
    const QByteArray report = ReadAll(station.root + QStringLiteral("work/Error01.txt"));
    return report.count("\r\n");
}

// Whole-process rows; false when a run failed.
bool RunProcessRow(const char* name, const SyntheticStation& station, int reps, bool showMemory) {
    if (RunMergeProgram(station) < 0) {  // warm-up; also creates the output log
        return false;
    }
    const double peak = PeakChildMemory();  // before any floor program has run
    std::vector<qint64> runs;
    std::vector<qint64> durables;
    std::vector<qint64> withReports;
    std::vector<qint64> processes;
    std::vector<double> runCpu;
    std::vector<double> durableCpu;
    for (int r = 0; r < reps; ++r) {
        double cpu = CpuSeconds(true);
        const qint64 run = RunMergeProgram(station);
        if (run < 0) {
            return false;
        }
        runCpu.push_back(CpuSeconds(true) - cpu);
        runs.push_back(run);
        cpu = CpuSeconds(false);
        durables.push_back(IoFloor(station, 1, true));
        durableCpu.push_back(CpuSeconds(false) - cpu);
        withReports.push_back(IoFloor(station, 1, true, true));
        const qint64 process = RunFloorProgram(station);
        if (process < 0) {
            std::fprintf(stderr, "the floor program failed\n");
            return false;
        }
        processes.push_back(process);
    }
    auto best = [](const std::vector<qint64>& v) {
        return static_cast<double>(*std::min_element(v.begin(), v.end()));
    };
    const double run = best(runs);
    const double durable = best(durables);
    const double withReport = best(withReports);
    const double process = best(processes);
    std::printf("%-34s %11zu %10.2f %10.2f %8.2f %10.2f %8.2f %10.2f %8.2f\n", name,
                station.musicLines, run / 1e6, durable / 1e6, run / durable, withReport / 1e6,
                run / withReport, process / 1e6, run / process);
    std::printf("  %lld report lines; cpu seconds: run %.3f, durable floor %.3f\n",
                ReportLines(station), *std::min_element(runCpu.begin(), runCpu.end()),
                *std::min_element(durableCpu.begin(), durableCpu.end()));
    if (showMemory) {
        const double files = DayFilesBytes(station);
        std::printf("  peak memory %.1f MB = %.2f x inputs + output (%.1f MB)\n", peak / 1e6,
                    peak / files, files / 1e6);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: bench_merge [WORK-DIRECTORY [SCENARIO]]\n"
            "Times whole station merges against the I/O floor of the same run and prints the "
            "ratios.\n"
            "  WORK-DIRECTORY  where the synthetic stations are written (default: a temporary "
            "directory)\n"
            "  SCENARIO        run one row only: 0 one day, 1 thirty days, 2 a day of ~1,000,000 "
            "music\n"
            "                  lines, 3 that day as a whole tx32merge run (with its peak memory), "
            "4 a\n"
            "                  damaged day, 5 the year row (16 stations x 366 days, about 1 GB "
            "written;\n"
            "                  also run with TX_BENCH_YEAR=1)\n"
            "Environment:\n"
            "  TX32MERGE=PATH  another build of tx32merge for the whole-process rows\n")) {
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--floor-process") == 0) {
        // The floor program: no application object, only the work every merge must do.
        SyntheticStation station;
        station.root = QString::fromLocal8Bit(argv[2]);
        return IoFloor(station, 1, true, true) > 0 ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;  // run one scenario (0-5)
    if (only == 5) {
        return RunYearRow(base + QStringLiteral("/year"), 3) ? 0 : 1;
    }

    const Scenario scenarios[] = {
        {"1 day", 1, {6, 4, 4}},
        {"30 days", 30, {6, 4, 4}},
        {"1,000,000 music lines", 1, {694, 60, 4}},
    };
    const int reps = only >= 0 ? 3 : 7;

    std::printf("%-34s %11s %10s %10s %8s %10s %8s %10s %8s\n", "whole process (tx32merge)",
                "music lines", "run ms", "durable", "ratio/d", "+report", "ratio/r", "process",
                "ratio/p");
    if (only < 0 || only == 3) {
        // The first program run: the peak memory of the programs run so far is this run's.
        // (It runs before the in-process rows, because a child starts as a copy of this
        // process and its peak would count this process's memory.)
        const SyntheticStation station = tx::bench::WriteSyntheticStation(
            base + QStringLiteral("/process1000000"), kFirstDay, 1, {694, 60, 4});
        if (!RunProcessRow("1,000,000 lines, past midnight", station, 3, true)) {
            return 1;
        }
    }
    if (only < 0 || only == 4) {
        tx::bench::SyntheticDayShape damaged{20, 60, 4};
        damaged.inventoryHoldsLogCarts = false;
        const SyntheticStation station = tx::bench::WriteSyntheticStation(
            base + QStringLiteral("/damagedday"), kFirstDay, 1, damaged);
        if (!RunProcessRow("damaged day, every cart missing", station, reps, false)) {
            return 1;
        }
    }
    std::printf("\n");
    std::printf("%-22s %11s %10s %10s %10s %8s %8s %10s %8s %10s %8s\n", "size", "music lines",
                "merge ms", "floor ms", "durable", "ratio", "ratio/d", "+report", "ratio/r",
                "blocks", "ratio/b");
    for (int index = 0; index < 3; ++index) {
        const Scenario& s = scenarios[index];
        if (only >= 0 && index != only) {
            continue;
        }
        const QString root =
            base + QLatin1Char('/') +
            QString::fromLatin1(s.name).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
        const SyntheticStation station =
            tx::bench::WriteSyntheticStation(root, kFirstDay, s.days, s.shape);
        if (MergeAll(station, s.days) < 0) {  // warm-up; also creates the output logs
            return 1;
        }
        std::vector<qint64> merges;
        std::vector<qint64> floors;
        std::vector<qint64> durables;
        std::vector<qint64> withReports;
        std::vector<qint64> strict;
        for (int r = 0; r < reps; ++r) {
            merges.push_back(MergeAll(station, s.days));
            floors.push_back(IoFloor(station, s.days, false));
            durables.push_back(IoFloor(station, s.days, true));
            withReports.push_back(IoFloor(station, s.days, true, true));
            strict.push_back(IoFloor(station, s.days, true, false, true));
        }
        auto best = [](const std::vector<qint64>& v) {
            return static_cast<double>(*std::min_element(v.begin(), v.end()));
        };
        const double merge = best(merges);
        const double floor = best(floors);
        const double durable = best(durables);
        const double withReport = best(withReports);
        const double blocks = best(strict);
        std::printf("%-22s %11zu %10.2f %10.2f %10.2f %8.2f %8.2f %10.2f %8.2f %10.2f %8.2f\n",
                    s.name, station.musicLines, merge / 1e6, floor / 1e6, durable / 1e6,
                    merge / floor, merge / durable, withReport / 1e6, merge / withReport,
                    blocks / 1e6, merge / blocks);
        if (index == 0) {
            // The wall clock of a day mixes waiting for the disk (about the same for both)
            // with work on the processor, where the merge and its floor differ. Processor
            // time is counted in coarse ticks, so it is taken over many runs.
            constexpr int kCpuRuns = 300;
            const double before = CpuSeconds(false);
            for (int r = 0; r < kCpuRuns; ++r) {
                MergeAll(station, 1);
            }
            const double afterMerges = CpuSeconds(false);
            for (int r = 0; r < kCpuRuns; ++r) {
                IoFloor(station, 1, true);
            }
            const double after = CpuSeconds(false);
            std::printf("  cpu ms per day: merge %.3f, durable floor %.3f\n",
                        (afterMerges - before) * 1e3 / kCpuRuns,
                        (after - afterMerges) * 1e3 / kCpuRuns);
            PrintStepBreakdown(station);
        }
    }

    // Last: its program run must not count in the peak memory of the first one.
    if (only < 0 && qEnvironmentVariable("TX_BENCH_YEAR") == QLatin1String("1")) {
        std::printf("\n");
        if (!RunYearRow(base + QStringLiteral("/year"), 3)) {
            return 1;
        }
    }
    return 0;
}
