// The merge on arrival over 16 stations x 14 days: how long after a source arrives its day is
// handed to the merge (against the settle period plus 1 s), the CPU the watch takes while
// nothing changes (against 1 % of a core), and its resident memory after 10,000 file events
// (against its memory before them). The merge itself is replaced by writing the output log, so
// the rows measure the watch; bench_merge measures the merge.
//
//   bench_watch [--settle MS] [--idle SECONDS] [--events N]
//               (defaults 1000, 20 and 10000; every number printed as a ratio to its goal)

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "../bench_usage.h"
#include "run/arrival_watch.h"

namespace {

// Sixteen stations of fourteen days each: the first pass waits for all 224 days to be merged, and
// the watch settings cover the same fourteen days from today.
constexpr int kStations = 16;
constexpr int kDays = 14;

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Resident memory of this process in KiB (Linux); 0 where unknown.
long ResidentKiB() {
    // Takes the first number after VmRSS:, which is in kB. Without that file or line the result is
    // 0, and the memory ratio then prints as 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Runs the event loop for ms.
void Wait(int ms) {
    // Every pause in main runs the event loop rather than sleeping, so Qt timers and signals keep
    // being delivered during it. Each call runs exec until the single-shot quit fires.
    QTimer::singleShot(ms, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

// Takes a copy and returns the upper middle value: of 10 latencies, the sixth smallest. An empty
// list gives 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: bench_watch [--settle MS] [--idle SECONDS] [--events N]\n"
            "The merge on arrival over 16 stations x 14 days: arrival-to-merge time against\n"
            "the settle period plus 1 s, idle CPU against 1 % of a core, resident memory\n"
            "after N file events against before them. Prints ratios (goal <= 1).\n")) {
        return 0;
    }
    qint64 settleMs = 1000;
    int idleSeconds = 20;
    int events = 10000;
    // Flags are read in pairs with their values. An unknown flag skips its value, and a flag with
    // nothing after it is ignored. atoi and atoll turn a non-number into 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--settle") == 0) {
            settleMs = std::atoll(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--idle") == 0) {
            idleSeconds = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--events") == 0) {
            events = std::atoi(argv[i + 1]);
        }
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const QDate today = QDate::currentDate();
    std::vector<tx::StationConfig> stations;
    // Each station S1 to S16 gets its own folders, an inventory file, and music and traffic logs
    // for today and the following 13 days, so every watched day has both sources before the watch
    // starts.
    for (int n = 1; n <= kStations; ++n) {
        const QString dir = root.path() + QStringLiteral("/S%1/").arg(n);
        for (const char* sub : {"music", "traffic", "work", "output"}) {
            QDir().mkpath(dir + QLatin1String(sub));
        }
        tx::StationConfig station;
        station.StationName = QStringLiteral("S%1").arg(n);
        station.StationNumber = n;
        station.SourceStn = QStringLiteral("1");
        station.TargetStn = QStringLiteral("2");
        station.MusicSystem = tx::Selector;
        station.UseTRLog = true;
        station.ChkInv = true;
        station.MusicPath = dir + QStringLiteral("music/");
        station.TrafficPath = dir + QStringLiteral("traffic/");
        station.WorkDirectory = dir + QStringLiteral("work/");
        station.OutputDirectory = dir + QStringLiteral("output/");
        station.DCSInventoryFile = dir + QStringLiteral("CMINV01.DAT");
        Write(station.DCSInventoryFile, "inventory");
        for (int d = 0; d < kDays; ++d) {
            const tx::StationDay day(station, today.addDays(d));
            Write(day.path(tx::DayFile::MusicLog), "music");
            Write(day.path(tx::DayFile::TrafficLog), "traffic");
        }
        stations.push_back(station);
    }

    tx::WatchSettings settings;
    settings.days = kDays;
    settings.settleMs = settleMs;
    settings.pollMs = 30000;
    tx::ArrivalPlanner planner(stations, settings, nullptr);
    QHash<QString, qint64> mergedAt;  // by output log
    int merges = 0;
    // The merge is replaced by stamping the time a day is handed over, keyed by its output log
    // path, and then writing that log. The second callback does nothing.
    tx::ArrivalWatch watch(
        planner,
        [&](const tx::WatchedDay& day) {
            const QString output = day.day.path(tx::DayFile::OutputLog);
            mergedAt.insert(output, QDateTime::currentMSecsSinceEpoch());
            ++merges;
            return Write(output, "merged");
        },
        [](const tx::WatchedDay&) {});
    watch.start();
    // Every day merged once first.
    QElapsedTimer first;
    first.start();
    // Polls every 100 ms until all 224 days are merged or settle x 3 + 10 s has passed: 13,000 ms
    // with the default 1000 ms settle.
    while (merges < kStations * kDays && first.elapsed() < settleMs * 3 + 10000) {
        Wait(100);
    }
    std::printf("first pass: %d of %d days merged in %lld ms\n", merges, kStations * kDays,
                static_cast<long long>(first.elapsed()));

    // Arrival: a new traffic log for one day at a time.
    std::vector<double> latencies;
    // Station trial x 5 mod 16 walks 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, and the day is trial mod
    // 14, so each of the 10 trials touches a different station-day.
    for (int trial = 0; trial < 10; ++trial) {
        const tx::StationDay day(stations[static_cast<std::size_t>(trial * 5 % kStations)],
                                 today.addDays(trial % kDays));
        const QString output = day.path(tx::DayFile::OutputLog);
        // Forgets any earlier merge of this day, so only a merge after the write below counts.
        mergedAt.remove(output);
        const qint64 arrived = QDateTime::currentMSecsSinceEpoch();
        Write(day.path(tx::DayFile::TrafficLog), "traffic " + QByteArray::number(trial));
        while (!mergedAt.contains(output) &&
               QDateTime::currentMSecsSinceEpoch() - arrived < settleMs + 10000) {
            Wait(20);
        }
        // A day that is never merged counts at the timeout, 11,000 ms with the default settle,
        // against a goal of 2,000 ms.
        latencies.push_back(
            static_cast<double>(mergedAt.value(output, arrived + settleMs + 10000) - arrived));
    }
    const double goalMs = static_cast<double>(settleMs) + 1000;
    std::printf(
        "arrival to merge (settle %lld ms): min %.0f ms, median %.0f ms, max %.0f ms; "
        "median / (settle + 1 s) = %.2f (goal <= 1)\n",
        static_cast<long long>(settleMs), *std::min_element(latencies.begin(), latencies.end()),
        Median(latencies), *std::max_element(latencies.begin(), latencies.end()),
        Median(latencies) / goalMs);

    // Idle: nothing changes.
    Wait(static_cast<int>(settleMs) + 200);
    // The wait just before lets merges still settling from the last trial finish, so their work is
    // not counted as idle CPU.
    const double cpuBefore = CpuSeconds();
    QElapsedTimer idle;
    idle.start();
    Wait(idleSeconds * 1000);
    // CPU seconds per wall second: 0.04 s over 20 s gives 0.002, printed as 0.2 %. The ratio to 1
    // % is the same number.
    const double share = (CpuSeconds() - cpuBefore) / (static_cast<double>(idle.elapsed()) / 1000);
    std::printf("idle CPU over %d s: %.3f %% of a core; / 1 %% = %.3f (goal <= 1)\n", idleSeconds,
                share * 100, share * 100);

    // File events: files made and removed in the watched folders, and sources rewritten.
    const long before = ResidentKiB();
    const int looksBefore = watch.looks();
    QElapsedTimer storm;
    storm.start();
    // Even events write export.tmp and odd events remove it, in the traffic folder of station e
    // mod 16. Every 500th event also rewrites a real traffic log on day e / 500 mod 14: 20
    // rewrites for the default 10,000 events.
    for (int e = 0; e < events; ++e) {
        const tx::StationConfig& station = stations[static_cast<std::size_t>(e % kStations)];
        const QString scratch = station.TrafficPath + QStringLiteral("export.tmp");
        if (e % 2 == 0) {
            Write(scratch, "partial export");
        } else {
            QFile::remove(scratch);
        }
        if (e % 500 == 0) {
            const tx::StationDay day(station, today.addDays(e / 500 % kDays));
            Write(day.path(tx::DayFile::TrafficLog), "traffic again " + QByteArray::number(e));
        }
        // A 5 ms turn of the event loop every 50 events (200 turns for 10,000) lets pending events
        // be handled during the storm rather than only at its end.
        if (e % 50 == 0) {
            Wait(5);
        }
    }
    // Waits past the settle period so merges started by the rewritten logs finish before memory is
    // read.
    Wait(static_cast<int>(settleMs) + 1500);
    const long after = ResidentKiB();
    std::printf(
        "%d file events in %lld ms, %d looks, %d merges in all; resident %ld KiB before, "
        "%ld KiB after; after / before = %.3f (goal: flat, <= 1.05)\n",
        events, static_cast<long long>(storm.elapsed()), watch.looks() - looksBefore, merges,
        before, after, before > 0 ? static_cast<double>(after) / static_cast<double>(before) : 0.0);
    return 0;
}
