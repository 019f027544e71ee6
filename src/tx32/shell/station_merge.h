#pragma once
// Starts a station's merge from the window: the station lookup, settings and path check of the
// engine, then the merge date dialog, then loading and the merge proper. Only one merge runs at
// a time. The merge runs on a worker thread while the caller's thread serves its events, so the
// window answers at once however large the day; its commands are locked meanwhile. What the
// merge shows or asks (messages, the date dialog) comes up on the window's thread.

#include <QObject>
#include <QString>
#include <functional>

#include "run/merge_driver.h"

class QWidget;

namespace tx {

class TIniEditor;

class StationMergeRunner : public QObject {
    Q_OBJECT
  public:
    StationMergeRunner(RunState& state, TIniEditor& ini, QWidget* dialogParent,
                       QObject* parent = nullptr);

    // Replaces the merge date dialog (tests pick the date this way).
    void setDatePicker(MergeDatePicker picker) { picker_ = std::move(picker); }

    bool running() const { return running_; }
    // Whether merges run on a worker thread (the default) or on the caller's.
    void setOffThread(bool offThread) { offThread_ = offThread; }
    MergeResult lastResult() const { return lastOutcome_.result; }
    // What the last merge did (the output log and report it wrote).
    const MergeOutcome& lastOutcome() const { return lastOutcome_; }
    // The output log of the latest merge that got as far as knowing its day (written or not):
    // what "View Merged Log" opens. A merge cancelled in the date dialog or stopped by its
    // settings leaves it as it was. Empty before the first such merge.
    const QString& lastOutputLogPath() const { return lastOutputLogPath_; }

    // Runs the whole merge for the station with these call letters. Refused (false) while
    // another merge runs.
    bool start(const QString& callLetters);
    // The same merge for a day already chosen (the week-ahead board): no merge date dialog.
    bool start(const QString& callLetters, QDate date);

    // Runs another kind of merge (the manual merge) under the same lock. Refused (false) while
    // a merge runs.
    bool runExclusive(const std::function<MergeOutcome()>& merge);

  signals:
    void mergeStarted();
    // The day of the merge is chosen (in the date dialog, or given) and its merge goes on.
    void dayChosen(const QString& callLetters, QDate date);
    void mergeFinished(tx::MergeResult result);

  private:
    QDate pickWithDialog(const RunState& state, const QString& callLetters);
    // The picker that tells of the day it picks.
    MergeDatePicker announcing(const QString& callLetters, MergeDatePicker pick);

    RunState& state_;
    TIniEditor& ini_;
    QWidget* dialogParent_;
    MergeDatePicker picker_;
    bool running_ = false;
    bool offThread_ = true;
    MergeOutcome lastOutcome_;
    QString lastOutputLogPath_;
};

}  // namespace tx
