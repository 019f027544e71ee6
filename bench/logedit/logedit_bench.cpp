// Measures the Log Edit window on a large finished log (1,000,000 records by default), warm
// (the file in the page cache), in one run, and prints the figures with their goals:
//   open the log and compute its hour totals      <= 3 x  cat FILE > /dev/null
//   resident memory beyond the file's size        <= 1 x  file size
//   scroll to the end, or to any hour, and repaint <= 16 ms (one frame)
// Every load time is the best of several runs; the repaints are the median of many (the worst
// is printed too: on a busy machine it shows the machine's load more than the window's work).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../bench_usage.h"
#include "le_main_form.h"
#include "log_table_model.h"
#include "records/log_table.h"

using namespace tx;

namespace {

double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Best(int runs, const std::function<double()>& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, f());
    }
    return best;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Max(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

double Shell(const std::string& command) {
    return Seconds([&] {
        if (std::system((command + " > /dev/null").c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
        }
    });
}

std::string Record(char type, int hour, int minute, const char* rest) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%c%02d%02d%-62s", type, hour, minute, rest);
    std::string rec(buf, 67);
    return rec + "\r\n";
}

// A day of `records` records: per hour, breaks of a load directive and six commercials, each
// break followed by a return-to-music note and songs.
void WriteDay(const std::string& path, long records) {
    std::ofstream out(path, std::ios::binary);
    std::string buffer;
    buffer += Record('I', 0, 0, "");
    const long perHour = (records - 1) / kHoursPerDay + 1;
    long written = 1;
    for (int hour = 0; hour < kHoursPerDay && written < records; ++hour) {
        for (long i = 0; i < perHour && written < records; ++i, ++written) {
            const int minute = static_cast<int>(i * 60 / perHour);
            const long k = i % 12;
            if (k == 0) {
                buffer +=
                    Record('D', hour, minute, "LR0300                        COMMERCIAL BREAK");
            } else if (k <= 6) {
                buffer += Record('C', hour, minute,
                                 ":00C123SPOT TITLE                0030  COM  1234  PR01");
            } else if (k == 7) {
                buffer += Record('L', hour, minute, "RTM");
            } else {
                buffer +=
                    Record('C', hour, minute, ":00M456SONG TITLE BY ARTIST      0345   MU       ");
            }
            if (buffer.size() > (1u << 20)) {
                out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                buffer.clear();
            }
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

long StatusKiB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.startsWith(field)) {
            return l.mid(static_cast<int>(std::strlen(field)))
                .trimmed()
                .split(' ')
                .first()
                .toLong();
        }
    }
    return -1;
}

void Row(const char* what, double ours, const char* unit, const char* of, double reference,
         double ratio, const char* goal, bool met) {
    std::printf("%-44s %9.4f %-3s %-16s %9.4f  ratio %7.3f  goal %-9s %s\n", what, ours, unit, of,
                reference, ratio, goal, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: logedit_bench [--records N] [--file PATH] [--keep]\n"
            "Measures the Log Edit window on a large finished log: open with hour totals against "
            "cat, its\n"
            "memory beyond the file's size, and scrolling and repainting against one frame.\n"
            "  --records N  records in the log (default 1,000,000)\n"
            "  --file PATH  the log to write and open (default /tmp/logedit-bench.LOG)\n"
            "  --keep       keep the log afterwards\n")) {
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::string path = "/tmp/logedit-bench.LOG";
    long records = 1000000;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--records" && i + 1 < argc) {
            records = std::atol(argv[++i]);
        } else if (a == "--file" && i + 1 < argc) {
            path = argv[++i];
        } else if (a == "--keep") {
            keep = true;
        }
    }
    const QString qpath = QString::fromStdString(path);
    if (QFile(qpath).size() != static_cast<qint64>(records) * 69) {
        std::printf("writing %ld records to %s ...\n", records, path.c_str());
        std::fflush(stdout);
        WriteDay(path, records);
    }
    const double fileMiB = static_cast<double>(QFile(qpath).size()) / (1 << 20);
    const std::string cat = "cat '" + path + "'";
    Shell(cat);  // warm the page cache
    const int runs = 9;

    // The engine alone: load the log, precompute the table data, compute the hour totals.
    HourTotals totals;
    const double catTime = Best(runs, [&] { return Shell(cat); });
    const double engine = Best(runs, [&] {
        LogTableData data;
        QString error;
        return Seconds([&] {
            if (!data.load(qpath, false, nullptr, error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                std::exit(1);
            }
            totals = data.hourTotals;  // summed while loading, as the window does
        });
    });

    // The window: LoadLog and ComputeHourTotals as the opener calls them, then the first
    // paint. Memory is what the window holds once the log is open and painted.
    SilentDisplay display;
    auto* form = new TLEMainForm(display);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    QApplication::processEvents();
    // Memory is taken at the first load: freed heap memory that the allocator keeps for reuse
    // would hide part of later loads.
    double anonMiB = -1;
    const double window = Best(runs, [&] {
        form->LoadLog(QString());  // a failed load: nothing held before the measured one
        QApplication::processEvents();
        const long anonBefore = StatusKiB("RssAnon:");
        const double seconds = Seconds([&] {
            form->LoadLog(qpath);
            form->ComputeHourTotals();
            form->table().viewport()->repaint();
        });
        QApplication::processEvents();
        if (anonMiB < 0) {
            anonMiB = static_cast<double>(StatusKiB("RssAnon:") - anonBefore) / 1024.0;
        }
        return seconds;
    });
    const double beyondMiB = anonMiB - fileMiB;

    QTableView& table = form->table();
    QScrollBar* bar = table.verticalScrollBar();
    std::vector<double> toEnd;
    std::vector<double> toHour;
    double rowExtractions = 0;
    for (int run = 0; run < 2 * runs; ++run) {
        bar->setValue(0);
        table.viewport()->repaint();
        const long long before = form->model().extractions();
        toEnd.push_back(Seconds([&] {
            table.scrollToBottom();
            table.viewport()->repaint();
        }));
        rowExtractions = static_cast<double>(form->model().extractions() - before);
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            toHour.push_back(Seconds([&] {
                form->goToHour(hour);
                table.viewport()->repaint();
            }));
        }
    }
    const double toEndMs = Median(toEnd) * 1000;
    const double toHourMs = Median(toHour) * 1000;

    std::printf(
        "log: %s, %ld records, %.1f MiB; %d data rows shown per screen (%.0f rows "
        "extracted for the end screen)\n",
        path.c_str(), records, fileMiB,
        table.rowAt(table.viewport()->height() - 1) - table.rowAt(0) + 1, rowExtractions);
    Row("open + hour totals (engine)", engine, "s", "cat", catTime, engine / catTime, "<= 3",
        engine <= 3 * catTime);
    Row("open + hour totals + first paint (window)", window, "s", "cat", catTime, window / catTime,
        "<= 3", window <= 3 * catTime);
    Row("resident memory beyond the file", beyondMiB, "MiB", "file size MiB", fileMiB,
        beyondMiB / fileMiB, "<= 1", beyondMiB <= fileMiB);
    std::printf("  (resident memory of the open window: %.1f MiB)\n", anonMiB);
    Row("scroll to the end + repaint (median)", toEndMs, "ms", "one frame ms", 16.0, toEndMs / 16.0,
        "<= 1", toEndMs <= 16.0);
    Row("go to any hour + repaint (median)", toHourMs, "ms", "one frame ms", 16.0, toHourMs / 16.0,
        "<= 1", toHourMs <= 16.0);
    std::printf("  (worst of %zu repaints: scroll to the end %.1f ms, go to an hour %.1f ms)\n",
                toEnd.size() + toHour.size(), Max(toEnd) * 1000, Max(toHour) * 1000);
    std::printf("hour 12: %s\n", totals.line(12).c_str());

    delete form;
    if (!keep) {
        QFile::remove(qpath);
    }
    return 0;
}
