#pragma once
// "Earlier Versions..." of the Log Edit window: the day's kept versions of the output log
// (merge/log_history.h), newest first, each with what restoring it would change against the log
// now, and a Restore button. The question before a restore and its outcome go through the
// window's MergeDisplay, so tests answer them.

#include <QDialog>
#include <functional>
#include <vector>

#include "merge/log_history.h"
#include "report/merge_display.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tx {

class EarlierVersionsDialog : public QDialog {
    Q_OBJECT

  public:
    // restored is called after a successful restore (the window then shows the restored log).
    EarlierVersionsDialog(const StationDay& day, const HistoryLimits& limits, MergeDisplay& display,
                          std::function<void()> restored, QWidget* parent = nullptr);

    // The versions listed, newest first.
    const std::vector<KeptVersion>& versions() const { return versions_; }
    QListWidget& list() { return *list_; }
    QPlainTextEdit& differences() { return *differences_; }
    QPushButton& restoreButton() { return *restoreButton_; }

    // Restores the selected version after the operator's Yes. True when it was restored.
    bool restoreSelected();

  private:
    void fill();
    void showDifferences();

    StationDay day_;
    HistoryLimits limits_;
    MergeDisplay& display_;
    std::function<void()> restored_;
    std::vector<KeptVersion> versions_;
    std::vector<VersionComparison> comparisons_;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* differences_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
};

}  // namespace tx
