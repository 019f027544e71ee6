// Measures the file viewer on a large log-like file against the standard tools, warm (the file
// in the page cache), in one run, and prints the ratios with their goals:
//   first screen (text, hex) and jump to end   <= 0.5 x  wc -l
//   line index complete (throughput)           >= 0.6 x  wc -l
//   search, missing / near the end             >= 1.0 x  LC_ALL=C grep -F -c  (and -i)
//   go to line N once indexed                  <= 0.05 x sed -n 'N{p;q}'
//   resident memory of its own (anonymous)     <= 0.15 x file size
// and then the same size as one single line (no CR or LF at all), where every answer must come
// at once however the line is cut for display; the times are shown beside `wc -c` of the file
// (a process that only asks for its size) and the goals are absolute:
//   first screen                               <= 0.5 s
//   end of file, end of line, go to line N,
//   search for a match 1 MiB ahead             <= 0.1 s
// Every time is the best of several runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "../bench_usage.h"
#include "file_viewer.h"
#include "text_search.h"
#include "viewer_document.h"

using namespace tx::skim;

namespace {

const char* const kMissing = "ZQXJ-NOT-IN-THE-FILE";
const char* const kMarker = "MARKER-NEAR-THE-END";

// Times one call with steady_clock, a monotonic clock, so a change to the system time during a run
// cannot distort the measurement.
double Seconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Keeps the fastest of `runs` calls, so one slow run caused by other load on the machine does not
// count. The start value 1e30 is replaced by the first run; with runs of 0 the result stays 1e30.
double Best(int runs, const std::function<double()>& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, f());
    }
    return best;
}

// The time covers the whole std::system call, including starting the shell. Output goes to
// /dev/null so that printing to a terminal is not timed. The exit status is only checked and then
// ignored, because a search that finds nothing still counts as a finished run.
double Shell(const std::string& command) {
    return Seconds([&] {
        if (std::system((command + " > /dev/null").c_str()) != 0) {
            // grep -c exits 1 on no match; nothing to do.
        }
    });
}

// Single quotes make the shell pass the path or needle as one word, even if it contains spaces or
// characters the shell would otherwise treat specially.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// About `bytes` of log lines; the marker goes into one line at 99% of the file.
std::int64_t WriteLogFile(const std::string& path, std::int64_t bytes) {
    // The fixed seed 1 makes every run write the same content. That is why main can reuse a file
    // of the right size from an earlier run.
    std::ofstream out(path, std::ios::binary);
    std::mt19937 gen(1);
    auto rng = [&gen] { return static_cast<unsigned>(gen()); };
    const char* levels[] = {"INFO ", "DEBUG", "WARN ", "ERROR"};
    const char* paths[] = {"/api/v1/items", "/api/v1/orders/checkout", "/health", "/static/app.js",
                           "/api/v2/users/profile/settings"};
    std::string buffer;
    buffer.reserve(1 << 20);
    std::int64_t written = 0;
    std::int64_t lines = 0;
    bool marked = false;
    char line[512];
    while (written < bytes) {
        // One random word r supplies the date, time, worker, level, path and status through
        // different shifts and moduli. The id, byte count and duration each take a fresh rng()
        // draw.
        unsigned r = rng();
        int n = std::snprintf(line, sizeof line,
                              "2026-12-%02u %02u:%02u:%02u.%03u [worker-%02u] %s request id=%u "
                              "path=%s status=%u bytes=%u time=%ums\n",
                              1 + r % 28, r % 24, (r >> 5) % 60, (r >> 11) % 60, (r >> 3) % 1000,
                              (r >> 17) % 16, levels[(r >> 21) % 4], rng(), paths[(r >> 23) % 5],
                              200 + (r >> 25) % 4 * 100, rng() % 100000, rng() % 5000);
        // The marker is added only once, in front of the first line that starts after 99% of the
        // target. For 1 GiB the target is 1073741824 / 100 * 99 = 1063004382 bytes. `written`
        // counts only the line bytes, not the marker.
        if (!marked && written > bytes / 100 * 99) {
            buffer.append(kMarker).append(" ");
            marked = true;
        }
        buffer.append(line, static_cast<std::size_t>(n));
        written += n;
        ++lines;
        // The buffer is flushed before it can outgrow its 1 MiB reservation. One formatted line
        // fits in the 512-byte array, and the marker adds 20 bytes, so 600 bytes of headroom
        // covers the next append.
        if (buffer.size() > (1u << 20) - 600) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    return lines;
}

// `bytes` of one line without terminators; the marker goes in at 99% of the file.
void WriteSingleLineFile(const std::string& path, std::int64_t bytes, std::int64_t* marker) {
    // The block is all 'x' with a letter from a to z every 37 bytes. That keeps the content varied
    // while guaranteeing that no CR or LF ever appears.
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < block.size(); i += 37) {
        block[i] = static_cast<char>('a' + i % 26);
    }
    *marker = bytes / 100 * 99;
    // The file is written in 1 MiB pieces, and the last piece is cut to the bytes still wanted.
    for (std::int64_t written = 0; written < bytes;
         written += static_cast<std::int64_t>(block.size())) {
        std::string piece =
            block.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(
                                bytes - written, static_cast<std::int64_t>(block.size()))));
        // The marker is written only into a piece that holds it plus 64 more bytes, so it never
        // straddles two writes. For 1 GiB, the piece that starts at 1062207488 contains the marker
        // at offset 1063004382 - 1062207488 = 796894.
        if (*marker >= written &&
            *marker + 64 < written + static_cast<std::int64_t>(piece.size())) {
            piece.replace(static_cast<std::size_t>(*marker - written), std::strlen(kMarker),
                          kMarker);
        }
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
}

// Reads the process's own status file and returns the first number after `field`, which the kernel
// gives in kB. It returns -1 if the file cannot be opened or the field is absent.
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

// Renders the whole viewer into a throwaway image, so the timings include actually drawing the
// screen and not just preparing it.
void Paint(FileViewer& viewer) {
    QImage image(viewer.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    viewer.render(&painter);
}

// Callers compute the ratio and the verdict themselves. The ratio runs in different directions for
// time and for throughput, and the single-line goals are absolute seconds.
void Row(const char* what, double ours, double theirs, const char* tool, double ratio,
         const char* goal, bool met) {
    std::printf("%-34s %9.4f s  %-22s %9.4f s  ratio %8.4f  goal %-8s %s\n", what, ours, tool,
                theirs, ratio, goal, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: skim32_bench [--size-mib N] [--file PATH] [--keep]\n"
            "Measures the file viewer on a large log-like file against wc, grep and sed (first "
            "screen, line\n"
            "index, search, go to line, memory), then on the same size as one single line.\n"
            "  --size-mib N  the file's size in MiB (default 1024)\n"
            "  --file PATH   the file to write and open (default /tmp/skim32-bench.log)\n"
            "  --keep        keep the file afterwards\n")) {
        return 0;
    }
    // The offscreen platform lets the program run without a display, unless the caller has already
    // chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::string path = "/tmp/skim32-bench.log";
    std::int64_t sizeMiB = 1024;
    bool keep = false;
    // A flag that needs a value but comes last is silently ignored. Unknown arguments are skipped.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size-mib" && i + 1 < argc) {
            sizeMiB = std::atoll(argv[++i]);
        } else if (a == "--file" && i + 1 < argc) {
            path = argv[++i];
        } else if (a == "--keep") {
            keep = true;
        }
    }
    // With the default of 1024 MiB this is 1073741824 bytes.
    const std::int64_t wanted = sizeMiB << 20;
    std::int64_t size = QFile(QString::fromStdString(path)).size();
    // A missing file has size 0 and is written. A fresh file overshoots the target by at most one
    // line plus the marker, which stays under 4096, so the next run reuses it.
    if (size < wanted || size > wanted + 4096) {
        std::printf("writing %lld MiB of log lines to %s ...\n", static_cast<long long>(sizeMiB),
                    path.c_str());
        std::fflush(stdout);
        WriteLogFile(path, wanted);
        size = QFile(QString::fromStdString(path)).size();
    }
    const std::string q = Quote(path);
    // Reading the whole file once puts it in the page cache. Every later timing then measures warm
    // reads, for the tools and for the viewer alike.
    Shell("cat " + q);  // warm the page cache

    const int runs = 5;
    // This baseline is taken before the viewer opens anything. The later difference is then the
    // viewer's own anonymous memory. The tools run in child processes, so they never count toward
    // it.
    const long anonBefore = StatusKiB("RssAnon:");
    double wc = Best(runs, [&] { return Shell("wc -l " + q); });
    double grepMissing =
        Best(runs, [&] { return Shell("LC_ALL=C grep -F -c " + Quote(kMissing) + " " + q); });
    double grepMarker =
        Best(runs, [&] { return Shell("LC_ALL=C grep -F -c " + Quote(kMarker) + " " + q); });
    double grepMissingI =
        Best(runs, [&] { return Shell("LC_ALL=C grep -F -c -i " + Quote(kMissing) + " " + q); });
    double grepMarkerI =
        Best(runs, [&] { return Shell("LC_ALL=C grep -F -c -i " + Quote(kMarker) + " " + q); });

    const QString qpath = QString::fromStdString(path);
    FileViewer viewer;
    viewer.resize(800, 600);
    // Closing the file and setting the mode happen outside the timer. The timed part runs from
    // opening to a painted first screen, and with `end` it also jumps to the end of the file
    // before painting.
    auto firstScreen = [&](bool hex, bool end) {
        viewer.closeFile();
        viewer.setHexMode(hex);
        return Seconds([&] {
            viewer.openFile(qpath, nullptr);
            if (end) {
                viewer.runCommand({ViewCommand::EndOfFile});
            }
            Paint(viewer);
        });
    };
    double screenText = Best(runs, [&] { return firstScreen(false, false); });
    double screenHex = Best(runs, [&] { return firstScreen(true, false); });
    double jumpEnd = Best(runs, [&] { return firstScreen(false, true); });
    viewer.closeFile();
    viewer.setHexMode(false);

    // The whole index, from opening the file until the last line is counted.
    LineNo lines = 0;
    // A fresh document on each run builds the index from scratch. `lines` keeps the count from the
    // last run, and the go-to-line target is taken from it.
    double index = Best(runs, [&] {
        ViewerDocument doc;
        return Seconds([&] {
            doc.open(qpath, nullptr);
            doc.waitForIndex();
            lines = doc.lineCount();
        });
    });

    // Searching and go-to-line on an open, indexed file, as the viewer does them.
    viewer.openFile(qpath, nullptr);
    // Waiting for the full line count means that search and go-to-line run on a complete index.
    // The memory reading that follows then includes that index.
    viewer.waitForLineCount();
    const long anonIndexed = StatusKiB("RssAnon:");
    // The search is called directly on the document's bytes and descriptor, so only the scan is
    // timed and no drawing is. A result that differs from what is expected is reported, but the
    // time is still kept.
    const ByteView bytes = viewer.document().bytes().view();
    const int fd = viewer.document().fileDescriptor();
    auto search = [&](const char* needle, CaseMode mode, bool expectHit) {
        return Best(runs, [&] {
            SearchRequest r{needle, SearchDirection::Forward, mode};
            std::optional<Offset> hit;
            double t = Seconds([&] { hit = FindBytes(bytes, r, 0, 0, fd); });
            if (hit.has_value() != expectHit) {
                std::printf("unexpected search result for %s\n", needle);
            }
            return t;
        });
    };
    double ourMissing = search(kMissing, CaseMode::MatchCase, false);
    double ourMarker = search(kMarker, CaseMode::MatchCase, true);
    double ourMissingI = search(kMissing, CaseMode::IgnoreCase, false);
    double ourMarkerI = search(kMarker, CaseMode::IgnoreCase, true);

    // sed counts lines from 1. The +1 makes it print the same line the viewer reaches with
    // gotoLine(target) and reports through caretLine().
    const LineNo target = lines / 2;
    double sed =
        Best(runs, [&] { return Shell("sed -n '" + std::to_string(target + 1) + "{p;q}' " + q); });
    double gotoLine = Best(runs, [&] {
        viewer.gotoLine(0);
        return Seconds([&] {
            viewer.gotoLine(target);
            Paint(viewer);
        });
    });
    if (viewer.caretLine() != target) {
        std::printf("go to line landed on the wrong line\n");
    }

    // Converts the KiB difference to bytes and divides by the file size. For example, 100 MiB of
    // the viewer's own memory on a 1 GiB file gives about 0.098, which is under the 0.15 goal.
    const double memRatio =
        static_cast<double>(anonIndexed - anonBefore) * 1024.0 / static_cast<double>(size);
    std::printf("\nfile %s: %lld bytes, %lld lines\n\n", path.c_str(), static_cast<long long>(size),
                static_cast<long long>(lines));
    Row("first screen, text", screenText, wc, "wc -l", screenText / wc, "<= 0.5",
        screenText / wc <= 0.5);
    Row("first screen, hex", screenHex, wc, "wc -l", screenHex / wc, "<= 0.5",
        screenHex / wc <= 0.5);
    Row("jump to end", jumpEnd, wc, "wc -l", jumpEnd / wc, "<= 0.5", jumpEnd / wc <= 0.5);
    // For throughput the ratio is inverted to wc divided by ours, so a higher value is better.
    Row("line index complete (throughput)", index, wc, "wc -l", wc / index, ">= 0.6",
        wc / index >= 0.6);
    // grep's time divided by ours, so 1.0 or more means the viewer searched at least as fast as
    // grep.
    Row("search, missing", ourMissing, grepMissing, "grep -F -c", grepMissing / ourMissing,
        ">= 1.0", grepMissing / ourMissing >= 1.0);
    Row("search, near the end", ourMarker, grepMarker, "grep -F -c", grepMarker / ourMarker,
        ">= 1.0", grepMarker / ourMarker >= 1.0);
    Row("search -i, missing", ourMissingI, grepMissingI, "grep -F -c -i",
        grepMissingI / ourMissingI, ">= 1.0", grepMissingI / ourMissingI >= 1.0);
    Row("search -i, near the end", ourMarkerI, grepMarkerI, "grep -F -c -i",
        grepMarkerI / ourMarkerI, ">= 1.0", grepMarkerI / ourMarkerI >= 1.0);
    Row("go to line N (indexed)", gotoLine, sed, "sed -n 'N{p;q}'", gotoLine / sed, "<= 0.05",
        gotoLine / sed <= 0.05);
    std::printf("%-34s %9.1f MiB of its own (index %.1f MiB)  ratio %8.4f  goal <= 0.15   %s\n",
                "resident memory", static_cast<double>(anonIndexed - anonBefore) / 1024.0,
                static_cast<double>(viewer.document().index().memoryBytes()) / (1 << 20), memRatio,
                memRatio <= 0.15 ? "met" : "MISSED");
    viewer.closeFile();
    // `--keep` applies only to the log file. The single-line file is always removed at the end.
    if (!keep) {
        QFile::remove(qpath);
    }

    // The same size as one single line.
    const std::string longPath = path + ".single-line";
    const QString qlong = QString::fromStdString(longPath);
    std::int64_t marker = 0;
    std::printf("\nwriting %lld MiB as one line to %s ...\n", static_cast<long long>(sizeMiB),
                longPath.c_str());
    std::fflush(stdout);
    WriteSingleLineFile(longPath, wanted, &marker);
    const std::string lq = Quote(longPath);
    Shell("cat " + lq);
    // `wc -c` only asks for the size, so it serves as a floor for comparison. The goals below are
    // judged on absolute seconds, not on the printed ratio.
    double wcc = Best(runs, [&] { return Shell("wc -c " + lq); });
    double longScreen = Best(runs, [&] {
        viewer.closeFile();
        return Seconds([&] {
            viewer.openFile(qlong, nullptr);
            Paint(viewer);
        });
    });
    // `before` runs untimed to set up the state. The timer then covers `f` plus a full paint, and
    // the best of the runs is kept.
    auto onOpenFile = [&](const std::function<void()>& before, const std::function<void()>& f) {
        return Best(runs, [&] {
            before();
            return Seconds([&] {
                f();
                Paint(viewer);
            });
        });
    };
    auto toTop = [&] { viewer.runCommand({ViewCommand::TopOfFile}); };
    // While the lines are still being counted, as right after opening.
    double longEnd = onOpenFile(
        [&] {
            viewer.closeFile();
            viewer.openFile(qlong, nullptr);
        },
        [&] { viewer.runCommand({ViewCommand::EndOfFile}); });
    // From here on, the single line's display lines are fully counted, so the remaining
    // measurements see a complete count.
    viewer.waitForLineCount();
    // Returning to the top before each run makes LineEnd cross the entire line every time.
    double longLineEnd = onOpenFile(toTop, [&] { viewer.runCommand({ViewCommand::LineEnd}); });
    // The count of display lines that the one physical line is cut into. Half of it is the go-to
    // target.
    const LineNo longLines = viewer.document().lineCount();
    double longGoto = onOpenFile(toTop, [&] { viewer.gotoLine(longLines / 2); });
    if (viewer.caretLine() != longLines / 2) {
        std::printf("go to line landed on the wrong line\n");
    }
    // Placing the caret 1 MiB before the marker forces the search to scan that distance. It
    // succeeds only if the selection starts exactly at the marker's offset.
    double longSearch = onOpenFile(
        [&] { viewer.model().setCaret(marker - (1 << 20), false); },
        [&] {
            SearchRequest r{kMarker, SearchDirection::Forward, CaseMode::MatchCase};
            if (!viewer.model().find(r, false) || viewer.model().selectionBegin() != marker) {
                std::printf("search missed the marker\n");
            }
        });
    std::printf("\nfile %s: %lld bytes as one line, shown as %lld lines\n\n", longPath.c_str(),
                static_cast<long long>(wanted), static_cast<long long>(longLines));
    // The verdicts compare absolute seconds. The ratio to `wc -c` is printed only for context.
    Row("single line: first screen", longScreen, wcc, "wc -c", longScreen / wcc, "<= 0.5 s",
        longScreen <= 0.5);
    Row("single line: end of file", longEnd, wcc, "wc -c", longEnd / wcc, "<= 0.1 s",
        longEnd <= 0.1);
    Row("single line: end of line", longLineEnd, wcc, "wc -c", longLineEnd / wcc, "<= 0.1 s",
        longLineEnd <= 0.1);
    Row("single line: go to line N", longGoto, wcc, "wc -c", longGoto / wcc, "<= 0.1 s",
        longGoto <= 0.1);
    Row("single line: search 1 MiB ahead", longSearch, wcc, "wc -c", longSearch / wcc, "<= 0.1 s",
        longSearch <= 0.1);
    viewer.closeFile();
    QFile::remove(qlong);
    // The exit status is 0 whether or not the goals were met. The verdicts appear only in the
    // printed rows.
    return 0;
}
