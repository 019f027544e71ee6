/*
 * Shows a dialog that holds one calendar, alone in a vertical layout, through which the program
 * reads and sets a day. mergeDate gives the chosen day only once the dialog has been accepted.
 */
#include "date_pick.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

#include "day_file_status.h"

namespace tx {

TDatePick::TDatePick(const StationConfig& station, TIniEditor& ini, MergeDisplay& display,
                     QWidget* parent)
    : QDialog(parent), station_(station), ini_(ini), display_(display) {
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("EsCalendar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
}

TDatePick::~TDatePick() = default;

QDate TDatePick::mergeDate() const {
    // Any other result, such as a rejected or still-open dialog, gives a null QDate.
    return result() == QDialog::Accepted ? calendar_->selectedDate() : QDate();
}

QDate TDatePick::selectedDate() const {
    return calendar_->selectedDate();
}

void TDatePick::setSelectedDate(QDate date) {
    calendar_->setSelectedDate(date);
}

void TDatePick::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}

void TDatePick::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
}

}  // namespace tx
