/*
 * Adds keyboard behaviour to a QCalendarWidget through an event filter that the calendar owns.
 * Return and Enter are swallowed at the calendar, and Ctrl+PageUp and Ctrl+PageDown on the day
 * grid move the selection a year. When the shown month changes, followPage moves the selected date
 * onto that month.
 */
#include "calendar_keys.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QTableView>

namespace tx {

CalendarKeys* CalendarKeys::Install(QCalendarWidget* calendar) {
    return new CalendarKeys(calendar);
}

CalendarKeys::CalendarKeys(QCalendarWidget* calendar) : QObject(calendar), calendar_(calendar) {
    setObjectName(QStringLiteral("CalendarKeys"));
    // Key events an editor of the calendar leaves unused travel up to the calendar itself.
    calendar_->installEventFilter(this);
    // The grid is found by Qt's internal object name; if it is not found, the Ctrl+PageUp and
    // Ctrl+PageDown handling never applies.
    if (auto* view =
            calendar_->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        grid_ = view;
        view->installEventFilter(this);
    }
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, &CalendarKeys::followPage);
}

bool CalendarKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == calendar_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Returning true ends the key here, so it never reaches the calendar's parents.
        return true;
    }
    if (watched == grid_ && key->modifiers() == Qt::ControlModifier &&
        (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
        const int years = key->key() == Qt::Key_PageUp ? -1 : 1;
        // addYears keeps the date valid: 2024-02-29 plus one year gives 2025-02-28.
        calendar_->setSelectedDate(calendar_->selectedDate().addYears(years));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CalendarKeys::followPage(int year, int month) {
    const QDate selected = calendar_->selectedDate();
    // Also ends the round trip, since setSelectedDate below moves the page to this same month.
    if (selected.year() == year && selected.month() == month) {
        return;
    }
    const QDate first(year, month, 1);
    if (first.isValid()) {
        // The day is clamped to the new month's length: 31 January moved to a February 2023 page
        // becomes 28 February.
        calendar_->setSelectedDate(
            QDate(year, month, std::min(selected.day(), first.daysInMonth())));
    }
}

}  // namespace tx
