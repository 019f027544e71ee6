#pragma once
// How the merge date calendar looks: its colours, the mark of a day from its logs, the legend
// of the marks, and the two-letter day names the calendar widget cannot draw itself.

#include <QColor>
#include <QTextCharFormat>
#include <optional>

#include "merge/day_file_status.h"

class QCalendarWidget;
class QTableView;
class QWidget;

namespace tx {

// Day marks: the day's logs are all there / one of the two is missing.
inline const QColor kReadyBackground(190, 235, 190);
inline const QColor kPartialBackground(255, 214, 140);
// A merged day whose output log is older than one of its sources (the week-ahead board's
// colour for it).
inline const QColor kStaleBackground(235, 175, 250);

// The format of a day with these logs; none for a day without any. A stale day (merged, and a
// source changed after the merge) keeps the merged marks on the stale colour.
std::optional<QTextCharFormat> DayMarkFormat(const DayLogs& logs, bool trafficUsed,
                                             bool stale = false);

// Colours: selected day navy, day names maroon, days black, other months' days grey, month and
// year blue, weekend red.
void ApplyCalendarColours(QCalendarWidget* calendar);

// The legend under the calendar: ready, one missing (only with a traffic log), merged, stale.
QWidget* MonthLegend(bool trafficUsed, QWidget* parent);

// Draws the calendar's day-name row with two letters per name over the widget's own row, with
// the row's own colours. Hidden until shown.
QWidget* TwoLetterDayNamesOverlay(QTableView* view);

}  // namespace tx
