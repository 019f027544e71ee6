// Measures how the main window answers while it merges: a synthetic station day is merged from
// the window (offscreen, the File menu's merge with the day given), once with a small inventory
// and once with an inventory of --records records (6,000,000 by default), each with the merge on
// a worker thread (as the window runs it) and on the window's own thread (as it ran before, for
// comparison). During each merge a timer ticks every 5 ms and a click is posted to a button
// every 50 ms; the program prints the merge's time, the longest the event loop went without
// serving the timer, and the slowest and median click (from posting it to the button's
// clicked()), with the goal:
//   the slowest click during the large merge            <= 100 ms
//   the slowest click, large against small day          about the same (a ratio near 1)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../bench_usage.h"
#include "board_window.h"
#include "main_form.h"
#include "station_merge.h"
#include "synthetic_day.h"

using namespace tx;

namespace {

const QDate kDay(2026, 3, 2);

// Pads the station's inventory with carts no log uses, up to records records.
void PadInventory(const QString& path, long records) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
    const long have = static_cast<long>(file.size() / 55);
    std::string chunk;
    chunk.reserve(55 * 100000);
    for (long n = have; n < records; ++n) {
        char record[55] = {};
        char cart[16] = {};
        std::snprintf(cart, sizeof cart, "X%07lu", static_cast<unsigned long>(n) % 10000000UL);
        std::memcpy(record, cart, 8);
        std::memcpy(record + 9, "PADDING CART", 12);
        chunk.append(record, sizeof record);
        if (chunk.size() >= 55 * 100000) {
            file.write(chunk.data(), static_cast<qint64>(chunk.size()));
            chunk.clear();
        }
    }
    file.write(chunk.data(), static_cast<qint64>(chunk.size()));
}

struct Figures {
    qint64 mergeMs = 0;
    qint64 worstGapMs = 0;
    qint64 worstGapEndMs = 0;  // when it ended, from the merge's start
    qint64 worstClickMs = 0;
    qint64 medianClickMs = 0;
    int clicks = 0;
};

Figures MeasureMerge(const QString& iniPath, const QString& writable, bool offThread) {
    ShellContext context;
    context.settingsFile = iniPath;
    context.programDir = writable;
    context.writableDir = writable;
    context.showSplash = false;
    TMainForm form(context);
    form.display().setMessagePresenter([](MessageKind, const QString&, MessageButtons buttons) {
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
    });
    form.mergeRunner().setDatePicker([](const RunState&) { return kDay; });
    form.mergeRunner().setOffThread(offThread);
    form.show();
    QApplication::processEvents();

    QPushButton target(QStringLiteral("Click"));
    target.show();
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> clickTimes;
    qint64 postedAt = -1;
    QObject::connect(&target, &QPushButton::clicked, [&] {
        if (postedAt >= 0) {
            clickTimes.push_back(clock.elapsed() - postedAt);
            postedAt = -1;
        }
    });
    qint64 lastTick = -1;
    qint64 worstGap = 0;
    qint64 worstGapEnd = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0 && now - lastTick > worstGap) {
            worstGap = now - lastTick;
            worstGapEnd = now;
        }
        lastTick = now;
    });
    QTimer clicker;
    clicker.setInterval(50);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (postedAt >= 0) {
            return;  // the last one is still waiting
        }
        const QPointF at(target.width() / 2.0, target.height() / 2.0);
        postedAt = clock.elapsed();
        QApplication::postEvent(
            &target, new QMouseEvent(QEvent::MouseButtonPress, at, at, target.mapToGlobal(at),
                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QApplication::postEvent(
            &target, new QMouseEvent(QEvent::MouseButtonRelease, at, at, target.mapToGlobal(at),
                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    });
    ticker.start();
    clicker.start();
    const qint64 began = clock.elapsed();
    form.StartStationMerge(QStringLiteral("BENCH"));
    Figures figures;
    figures.mergeMs = clock.elapsed() - began;
    ticker.stop();
    clicker.stop();
    if (form.mergeRunner().lastResult() != MergeResult::Written) {
        std::fprintf(stderr, "the merge did not write its log\n");
        std::exit(3);
    }
    figures.worstGapMs = worstGap;
    figures.worstGapEndMs = worstGapEnd - began;
    figures.clicks = static_cast<int>(clickTimes.size());
    if (!clickTimes.empty()) {
        std::sort(clickTimes.begin(), clickTimes.end());
        figures.worstClickMs = clickTimes.back();
        figures.medianClickMs = clickTimes[clickTimes.size() / 2];
    }
    form.close();
    return figures;
}

// Photographs the screen (run on an X display): the board merging the large day with another
// waiting, then the question of closing the board, then that of closing the main window.
void TakeShots(const QString& iniPath, const QString& writable, const QString& shots) {
    ShellContext context;
    context.settingsFile = iniPath;
    context.programDir = writable;
    context.writableDir = writable;
    context.showSplash = false;
    TMainForm form(context);
    form.mergeRunner().setDatePicker([](const RunState&) { return kDay; });
    form.show();
    form.OpenWeekAheadBoard();
    BoardWindow* board = form.boardWindow();
    board->setToday(kDay.addDays(-1));
    board->move(form.frameGeometry().right() - 200, form.y() + 120);
    const auto shoot = [&shots](const char* name) {
        QApplication::processEvents();
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           shots + QLatin1Char('/') + QLatin1String(name)});
    };
    // Questions are answered here after their photograph: keep the waiting merges the first
    // time, and No to every other.
    int step = 0;
    QTimer answerer;
    answerer.setInterval(400);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (step == 0) {
                step = 1;
                shoot("board-merging.png");
                QTimer::singleShot(0, board, &QWidget::close);  // asks
            } else if (step == 2) {
                step = 3;
                QTimer::singleShot(0, &form, &QWidget::close);  // asks
            }
            return;
        }
        if (box->text().contains(QStringLiteral("Close the board?")) && step == 1) {
            shoot("board-close-question.png");
            step = 2;
            box->button(QMessageBox::No)->click();
        } else if (box->text().contains(QStringLiteral("Close Tandemix")) && step == 3) {
            shoot("main-close-question.png");
            step = 4;
            box->button(QMessageBox::No)->click();
        } else if (box->button(QMessageBox::Yes) != nullptr) {
            box->button(QMessageBox::Yes)->click();
        } else {
            box->accept();
        }
    });
    QTimer::singleShot(1500, [&answerer] { answerer.start(); });
    board->mergeCells({{0, 1}, {0, 2}});
    shoot("board-after.png");
    answerer.stop();
    board->close();
    form.close();
}

void Print(const char* what, const Figures& f) {
    std::printf(
        "%-28s merge %5lld ms  loop gap %4lld ms (ending at %5lld ms)  clicks %3d  "
        "median %3lld ms  slowest %4lld ms\n",
        what, static_cast<long long>(f.mergeMs), static_cast<long long>(f.worstGapMs),
        static_cast<long long>(f.worstGapEndMs), f.clicks, static_cast<long long>(f.medianClickMs),
        static_cast<long long>(f.worstClickMs));
}

}  // namespace

int main(int argc, char** argv) {
    if (tx::bench::PrintUsageIfAsked(
            argc, argv,
            "Usage: merge_latency_bench [--records N] [--dir DIR] [--shots DIR]\n"
            "Measures how the main window answers clicks while it merges a day against a small "
            "inventory and\n"
            "against one of N records, with the merge on a worker thread and on the window's own "
            "thread.\n"
            "  --records N  records in the large inventory (default 6,000,000)\n"
            "  --dir DIR    where the synthetic stations are written (default: a temporary "
            "directory)\n"
            "  --shots DIR  also photograph the windows into DIR\n")) {
        return 0;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    long records = 6000000;
    QString dir;
    QString shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--records") == 0) {
            records = std::atol(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--dir") == 0) {
            dir = QString::fromLocal8Bit(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--shots") == 0) {
            shots = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    QTemporaryDir temp;
    const QString base = (dir.isEmpty() ? temp.path() : dir) + QLatin1Char('/');
    const bench::SyntheticDayShape shape;
    const bench::SyntheticStation small =
        bench::WriteSyntheticStation(base + QStringLiteral("small/"), kDay, 1, shape);
    const bench::SyntheticStation large =
        bench::WriteSyntheticStation(base + QStringLiteral("large/"), kDay, 1, shape);
    PadInventory(large.root + QStringLiteral("CMINV01.DAT"), records);
    QDir().mkpath(base + QStringLiteral("data"));
    const QString writable = base + QStringLiteral("data/");

    if (!shots.isEmpty()) {
        TakeShots(large.iniPath, writable, shots);
        return 0;
    }
    std::printf("day of %zu music lines, %zu traffic records; large inventory %ld records\n",
                small.musicLines, small.trafficRecords, records);
    const Figures smallOff = MeasureMerge(small.iniPath, writable, true);
    const Figures largeOff = MeasureMerge(large.iniPath, writable, true);
    const Figures smallOn = MeasureMerge(small.iniPath, writable, false);
    const Figures largeOn = MeasureMerge(large.iniPath, writable, false);
    Print("small day, worker thread", smallOff);
    Print("large day, worker thread", largeOff);
    Print("small day, window's thread", smallOn);
    Print("large day, window's thread", largeOn);
    std::printf(
        "slowest click during the large merge: %lld ms (goal <= 100 ms); large/small "
        "%.2f\n",
        static_cast<long long>(largeOff.worstClickMs),
        smallOff.worstClickMs > 0
            ? static_cast<double>(largeOff.worstClickMs) / smallOff.worstClickMs
            : 0.0);
    return largeOff.worstClickMs <= 100 ? 0 : 1;
}
