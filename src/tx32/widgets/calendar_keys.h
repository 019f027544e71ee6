#pragma once
// The keyboard of every calendar in the program, added to a QCalendarWidget:
// - Enter (or Return) inside one of the calendar's editors, such as the year box, finishes
//   that edit only; it does not reach the dialog's default button. Enter on the day grid still
//   reports the day through QCalendarWidget::activated.
// - Ctrl+PgUp and Ctrl+PgDn on the day grid move the selected day a year back or on (PgUp and
//   PgDn alone move it a month, as the calendar does by itself).
// - Paging by the navigation bar (arrows, month menu, year box) moves the selected day with the
//   page, so the day a dialog acts on is always the one shown.

#include <QObject>

class QCalendarWidget;

namespace tx {

class CalendarKeys : public QObject {
    Q_OBJECT

  public:
    // Gives the calendar this behaviour; the object lives as the calendar's child.
    static CalendarKeys* Install(QCalendarWidget* calendar);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit CalendarKeys(QCalendarWidget* calendar);
    void followPage(int year, int month);

    QCalendarWidget* calendar_;
    QObject* grid_ = nullptr;
};

}  // namespace tx
