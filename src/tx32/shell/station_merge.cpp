#include "station_merge.h"

#include "date_pick.h"
#include "merge_thread.h"
#include "settings/ini_editor.h"

namespace tx {

StationMergeRunner::StationMergeRunner(RunState& state, TIniEditor& ini, QWidget* dialogParent,
                                       QObject* parent)
    : QObject(parent), state_(state), ini_(ini), dialogParent_(dialogParent) {}

QDate StationMergeRunner::pickWithDialog(const RunState& state, const QString& callLetters) {
    TDatePick dialog(state.Station, ini_, state.display(), dialogParent_);
    dialog.setWindowTitle(QStringLiteral("Merge Date for ") + callLetters);
    return dialog.exec() == QDialog::Accepted ? dialog.mergeDate() : QDate();
}

MergeDatePicker StationMergeRunner::announcing(const QString& callLetters, MergeDatePicker pick) {
    // The day is picked on the window's thread (the date dialog is a window); the merge waits.
    return [this, callLetters, pick = std::move(pick)](const RunState& state) {
        return CallOnThreadOf(this, [&] {
            const QDate date = pick(state);
            if (date.isValid()) {
                emit dayChosen(callLetters, date);
            }
            return date;
        });
    };
}

bool StationMergeRunner::start(const QString& callLetters) {
    return runExclusive([&] {
        const MergeDatePicker pick = picker_ ? picker_ : [&](const RunState& state) {
            return pickWithDialog(state, callLetters);
        };
        // A merge cancelled in the date dialog leaves the last merge described (Current Merge
        // Info, View Source Logs, the current station's report), not a station without a day.
        const StationConfig lastStation = state_.Station;
        const QDate lastDate = state_.MergeDate;
        const MergeOutcome outcome =
            PrepareStationMerge(state_, ini_, callLetters, announcing(callLetters, pick));
        if (outcome.result == MergeResult::Stopped && !state_.MergeDate.isValid()) {
            state_.Station = lastStation;
            state_.MergeDate = lastDate;
        }
        return outcome;
    });
}

bool StationMergeRunner::start(const QString& callLetters, QDate date) {
    return runExclusive([&] {
        return PrepareStationMerge(
            state_, ini_, callLetters,
            announcing(callLetters, [date](const RunState& /*state*/) { return date; }));
    });
}

bool StationMergeRunner::runExclusive(const std::function<MergeOutcome()>& merge) {
    if (running_) {
        return false;
    }
    // Cleared on every way out, an exception included.
    struct RunningFlag {
        StationMergeRunner& runner;
        explicit RunningFlag(StationMergeRunner& r) : runner(r) {
            runner.running_ = true;
            emit runner.mergeStarted();
        }
        ~RunningFlag() {
            runner.running_ = false;
            emit runner.mergeFinished(runner.lastOutcome_.result);
        }
        RunningFlag(const RunningFlag&) = delete;
        RunningFlag& operator=(const RunningFlag&) = delete;
    } flag(*this);

    lastOutcome_ = MergeOutcome{};
    if (offThread_ && state_.Display != nullptr) {
        // The merge draws through a display that crosses to this thread; the window keeps
        // answering meanwhile, its commands locked as for any merge.
        MergeDisplay* shown = state_.Display;
        CrossingMergeDisplay crossing(*shown, this);
        state_.Display = &crossing;
        struct Restore {
            RunState& state;
            MergeDisplay* shown;
            ~Restore() { state.Display = shown; }
        } restore{state_, shown};
        lastOutcome_ = RunOffThread<MergeOutcome>(merge);
    } else {
        lastOutcome_ = merge();
    }
    if (!lastOutcome_.outputLogPath.isEmpty()) {
        lastOutputLogPath_ = lastOutcome_.outputLogPath;
    }
    return true;
}

}  // namespace tx
