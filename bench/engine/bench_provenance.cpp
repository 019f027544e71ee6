// The cost of recording where every output record came from: whole station merges with and
// without provenance, for one day and for a day of ~1,000,000 music lines. Prints the time
// ratio (best of several runs, in this process) and the peak memory ratio (each merge alone in
// a fresh child process, which reports its own peak). The goal is at most 1.2 for both. B/record:
// the bytes the provenance holds per output record (its facts; the texts are made when asked for).
//
//   bench_provenance [work-directory]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../bench_usage.h"
#include "merge/provenance.h"
#include "run/merge_driver.h"
#include "synthetic_day.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

const QDate kDay(2011, 3, 1);

// The provenance's bytes per output record in the last merge that recorded it.
double gBytesPerRecord = 0;

// One merge of the station's day; nanoseconds, or -1 when it did not write its log.
qint64 Merge(const QString& iniPath, bool withProvenance) {
    tx::TIniEditor ini(tx::TFileLocation::PathInFileName, iniPath);
    tx::SilentDisplay display(tx::MessageAnswer::Yes);
    tx::RunState state;
    state.Display = &display;
    state.ProgramDir = QFileInfo(iniPath).absolutePath() + QLatin1Char('/');
    state.Output.setRecordProvenance(withProvenance);
    QElapsedTimer timer;
    timer.start();
    const tx::MergeOutcome outcome =
        tx::PrepareStationMerge(state, ini, QStringLiteral("BENCH"), kDay);
    const qint64 elapsed = timer.nsecsElapsed();
    const tx::MergeProvenance& provenance = state.Output.provenance();
    if (withProvenance && provenance.size() > 0) {
        gBytesPerRecord =
            static_cast<double>(provenance.bytes()) / static_cast<double>(provenance.size());
    }
    return outcome.outputWritten ? elapsed : -1;
}

// This process's own peak resident memory. On Linux it is the high-water mark of the process's
// memory since it started its program (VmHWM); the rusage figure would not do in a child, since
// it keeps the peak of the parent's copy the child was forked as.
long PeakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                return line.mid(6).trimmed().split(' ').value(0).toLong();
            }
        }
    }
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

// The peak memory of one merge in a child process of this program.
long ChildPeak(const QString& iniPath, bool withProvenance) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), iniPath,
                 withProvenance ? QStringLiteral("with") : QStringLiteral("without")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        return -1;
    }
    return child.readAllStandardOutput().trimmed().toLong();
}

}  // namespace

int main(int argc, char** argv) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: bench_provenance [WORK-DIRECTORY]\n"
            "Times whole station merges with and without recording where each record came from, "
            "for one day\n"
            "and for a day of ~1,000,000 music lines, and prints the time and peak-memory ratios "
            "(goal: at\n"
            "most 1.2 each). Each peak is measured in a fresh process that runs one merge.\n"
            "  WORK-DIRECTORY  where the synthetic stations are written (default: a temporary "
            "directory)\n")) {
        return 0;
    }
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        if (Merge(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "with") == 0) < 0) {
            return 1;
        }
        std::printf("%ld\n", PeakKilobytes());
        return 0;
    }
    QTemporaryDir temp;
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    struct Scenario {
        const char* name;
        tx::bench::SyntheticDayShape shape;
        int reps;
    };
    const Scenario scenarios[] = {
        {"1 day", {6, 4, 4}, 15},
        {"1,000,000 music lines", {694, 60, 4}, 3},
    };
    std::printf("%-24s %11s %10s %10s %8s %10s %10s %8s %9s\n", "provenance", "music lines",
                "plain ms", "with ms", "ratio", "plain MB", "with MB", "ratio", "B/record");
    for (const Scenario& s : scenarios) {
        const QString root = base + QLatin1Char('/') + QString::number(s.shape.songsPerBreak);
        const tx::bench::SyntheticStation station =
            tx::bench::WriteSyntheticStation(root, kDay, 1, s.shape);
        if (Merge(station.iniPath, false) < 0) {  // warm-up; writes the output log
            std::fprintf(stderr, "the merge of %s failed\n", s.name);
            return 1;
        }
        std::vector<qint64> plain;
        std::vector<qint64> with;
        for (int r = 0; r < s.reps; ++r) {
            plain.push_back(Merge(station.iniPath, false));
            with.push_back(Merge(station.iniPath, true));
        }
        const double plainMs =
            static_cast<double>(*std::min_element(plain.begin(), plain.end())) / 1e6;
        const double withMs =
            static_cast<double>(*std::min_element(with.begin(), with.end())) / 1e6;
        const long plainPeak = ChildPeak(station.iniPath, false);
        const long withPeak = ChildPeak(station.iniPath, true);
        std::printf(
            "%-24s %11zu %10.2f %10.2f %8.2f %10.1f %10.1f %8.2f %9.1f\n", s.name,
            station.musicLines, plainMs, withMs, withMs / plainMs, plainPeak / 1024.0,
            withPeak / 1024.0,
            plainPeak > 0 ? static_cast<double>(withPeak) / static_cast<double>(plainPeak) : 0.0,
            gBytesPerRecord);
    }
    return 0;
}
