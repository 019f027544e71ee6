#pragma once
// The merge date dialog: a calendar, the chosen day's file status, and an options panel with
// the calendar preferences. The calendar also marks, for every day of the shown month, whether
// that day's music and traffic logs are there and whether a merged log exists.
//
// The caller sets the window title ("Merge Date for " + call letters) and calls exec();
// mergeDate() then holds the chosen date, or a null date when the dialog was cancelled.

#include <QDate>
#include <QDialog>
#include <QKeySequence>
#include <memory>

#include "date_pick_status.h"
#include "merge/day_file_status.h"
#include "report/merge_display.h"
#include "settings/station_config.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QGroupBox;
class QRadioButton;
class QCheckBox;
class QButtonGroup;
class QTextEdit;
class QLayout;

namespace tx {

class TDatePick : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kNarrowWidth = 270;
    static constexpr int kWideWidth = 470;
    // The key of "Next day to merge".
    static constexpr QKeyCombination kNextDayKey{Qt::CTRL, Qt::Key_N};

    TDatePick(const StationConfig& station, TIniEditor& ini, MergeDisplay& display,
              QWidget* parent = nullptr);
    ~TDatePick() override;

    // The calendar's date after "&OK"; a null date otherwise.
    QDate mergeDate() const;

    // The calendar's date now.
    QDate selectedDate() const;
    void setSelectedDate(QDate date);
    bool panelShown() const { return panelShown_; }

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildDatePart(QWidget* host);
    QWidget* buildCalendarGroup(QWidget* host);
    QWidget* buildStatusGroup(QWidget* host);
    QLayout* buildButtons(QWidget* host);
    void buildOptionsPanel(QWidget* host);
    void FormActivate();
    void EsCalendarChange();
    void UpdateFileStatus(QDate date);
    void MusicLabelClick();
    void TrafficLabelClick();
    void InventoryLabelClick();
    void LabelMODClick();
    void TogglePanel();
    void StartDayOfWeekClick(int id);
    void DayNamesClick(int id);
    void SaveBtnClick();
    void markMonth(int year, int month);
    void PageChange(int year, int month);
    void NextDayClick();
    void applyWidths();
    void setOptionsInTabOrder(bool inTabOrder);
    void showMessage(const QString& text);

    StationConfig station_;
    TIniEditor& ini_;
    MergeDisplay& display_;
    std::unique_ptr<MonthFileIndex> monthIndex_;
    bool panelShown_ = false;
    int narrowWidth_ = kNarrowWidth;
    int wideWidth_ = kWideWidth;

    QCalendarWidget* calendar_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QPushButton* moreButton_ = nullptr;
    QPushButton* nextDayButton_ = nullptr;
    QLabel* musicLabel_ = nullptr;
    QLabel* trafficLabel_ = nullptr;
    QLabel* inventoryLabel_ = nullptr;
    QLabel* modLabel_ = nullptr;
    QWidget* panel_ = nullptr;
    QGroupBox* startDayGroup_ = nullptr;
    QButtonGroup* startDayButtons_ = nullptr;
    QGroupBox* dayNamesGroup_ = nullptr;
    QButtonGroup* dayNamesButtons_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QCheckBox* moreCheckBox_ = nullptr;
    QWidget* calendarView_ = nullptr;
    QWidget* dayNameOverlay_ = nullptr;  // two-letter day names
    QDate openedDate_;
    bool activatedOnce_ = false;
};

}  // namespace tx
