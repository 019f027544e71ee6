#pragma once
// The controls a merge run fills: the status memo, the merge-status check list and the gauge
// panel with its three meters, in the three-pane view that the main panel shows from the first
// merge on.

#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>

#include "report/merge_display.h"

class QLabel;
class QProgressBar;

namespace tx {

// Read-only memo of the last merge's status lines.
class StatusMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit StatusMemo(QWidget* parent = nullptr);
    // A line may hold CR LF pairs and then shows as several lines; one that ends in CR LF is
    // followed by an empty line.
    void addLine(const QString& text);
    QStringList lines() const;
};

// The nine merge steps; ticked by the run, never by the user.
class MergeCheckList : public QListWidget {
    Q_OBJECT
  public:
    explicit MergeCheckList(QWidget* parent = nullptr);
    static QStringList itemTexts();
    void clearTicks();
    void tick(int item);
    bool isTicked(int item) const;
    QSize sizeHint() const override;
};

// Three vertical percentage meters with their captions and the log-day scale beside each.
class GaugePanel : public QWidget {
    Q_OBJECT
  public:
    explicit GaugePanel(QWidget* parent = nullptr);
    void setMeter(Meter meter, int percent);
    int meter(Meter meter) const;
    void setThirdCaption(const QString& caption);
    QProgressBar* bar(Meter meter) const { return bars_[static_cast<int>(meter)]; }

  private:
    QProgressBar* bars_[3] = {};
    QLabel* captions_[3] = {};
};

// The three-pane view: memo on the left over the full height, check list upper right, gauge
// panel lower right (kept vertically centred). Both dividers are fixed.
class MergeView : public QSplitter {
    Q_OBJECT
  public:
    static constexpr int kVerticalDivider = 310;
    static constexpr int kHorizontalDivider = 205;

    explicit MergeView(QWidget* parent = nullptr);
    StatusMemo* memo() const { return memo_; }
    MergeCheckList* checkList() const { return checkList_; }
    GaugePanel* gauges() const { return gauges_; }
    void resetVerticalDivider();
    void resetHorizontalDivider();
    int verticalDivider() const;
    int horizontalDivider() const;
    // The smallest size at which, with both dividers in their places, the check list and the
    // gauge panel show whole.
    QSize smallestWholeSize() const;

  private:
    StatusMemo* memo_;
    MergeCheckList* checkList_;
    GaugePanel* gauges_;
    QSplitter* right_;
};

// The main panel below the toolbar: the version label near its bottom right corner, and the
// merge view over it once the first merge has started.
class MainPanel : public QFrame {
    Q_OBJECT
  public:
    explicit MainPanel(QWidget* parent = nullptr);
    MergeView* mergeView() const { return view_; }
    QLabel* versionLabel() const { return versionLabel_; }
    // Shows the merge view; the panel loses its bevel.
    void showMergeView();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeChildren();
    QLabel* versionLabel_;
    MergeView* view_;
};

}  // namespace tx
