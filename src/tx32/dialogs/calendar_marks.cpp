/*
 * Styles the merge-date calendar: the palette and header colours, a per-day text format chosen
 * from which logs exist, a legend that matches those marks, and an overlay that paints two-letter
 * day names. The overlay is a child of the calendar table's viewport. It takes the first row's
 * geometry whenever the viewport resizes and whenever it is shown. It repaints from the model's
 * own roles for that row, so its colours and font match the row it covers.
 */
#include "calendar_marks.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTableView>

namespace tx {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kWeekendRed(255, 0, 0);
const QColor kOtherMonthGrey(128, 128, 128);

class TwoLetterDayNames : public QWidget {
  public:
    explicit TwoLetterDayNames(QTableView* view) : QWidget(view->viewport()), view_(view) {
        setObjectName(QStringLiteral("TwoLetterDayNames"));
        // Mouse events pass through to the grid cells underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The viewport's resize events are watched so the overlay can follow the day-name row.
        view->viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_->viewport() && event->type() == QEvent::Resize) {
            place();
        }
        // The base filter does not consume the event, so the viewport still handles its own
        // resize.
        return QWidget::eventFilter(watched, event);
    }

    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        place();
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const QAbstractItemModel* model = view_->model();
        // Each cell lines up with the view's column through columnViewportPosition. The text is
        // the model's row-0 name cut to two characters, so "Mon" becomes "Mo". Background, pen and
        // font fall back to the palette and the view's font when the model gives no value for that
        // role.
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(0, column);
            const QRect cell(view_->columnViewportPosition(column), 0, view_->columnWidth(column),
                             height());
            const QVariant background = model->data(index, Qt::BackgroundRole);
            painter.fillRect(cell, background.isValid() ? background.value<QColor>()
                                                        : palette().color(QPalette::Base));
            const QVariant foreground = model->data(index, Qt::ForegroundRole);
            painter.setPen(foreground.isValid() ? foreground.value<QColor>()
                                                : palette().color(QPalette::Text));
            const QVariant font = model->data(index, Qt::FontRole);
            painter.setFont(font.isValid() ? font.value<QFont>() : view_->font());
            painter.drawText(cell, Qt::AlignCenter,
                             model->data(index, Qt::DisplayRole).toString().left(2));
        }
    }

  private:
    // Over the first row of the grid, which holds the day names.
    void place() {
        const QAbstractItemModel* model = view_->model();
        // With no model or no rows there is nothing to cover, so the previous geometry is kept.
        if (model == nullptr || model->rowCount() == 0) {
            return;
        }
        setGeometry(0, view_->rowViewportPosition(0), view_->viewport()->width(),
                    view_->rowHeight(0));
        // Raised so it stays above the viewport's other children after being moved.
        raise();
    }

    QTableView* view_;
};

// When underline is true the swatch is a bold, underlined "15", drawn like a merged day's number;
// the colour is then ignored. Otherwise the swatch is a 12-pixel boxed square filled with the
// colour.
QWidget* LegendSwatch(const QColor& colour, const QString& text, bool underline, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* swatch = new QLabel(item);
    if (underline) {
        swatch->setText(QStringLiteral("<b><u>15</u></b>"));
    } else {
        swatch->setFixedSize(12, 12);
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, colour);
        swatch->setPalette(palette);
    }
    layout->addWidget(swatch);
    auto* label = new QLabel(text, item);
    layout->addWidget(label);
    return item;
}

}  // namespace

// The background is chosen by precedence: stale, which counts only when an output exists, then
// ready, then partial when either source exists. An output adds bold underline on top of any
// background. Stale without an output is ignored. An output with no sources gets bold underline
// and no background. A day with nothing gets no format, so the calendar keeps its default look.
std::optional<QTextCharFormat> DayMarkFormat(const DayLogs& logs, bool trafficUsed, bool stale) {
    QTextCharFormat format;
    bool marked = false;
    if (stale && logs.output) {
        format.setBackground(kStaleBackground);
        marked = true;
    } else if (logs.ready(trafficUsed)) {
        format.setBackground(kReadyBackground);
        marked = true;
    } else if (logs.music || logs.traffic) {
        format.setBackground(kPartialBackground);
        marked = true;
    }
    if (logs.output) {
        format.setFontUnderline(true);
        format.setFontWeight(QFont::Bold);
        marked = true;
    }
    if (!marked) {
        return std::nullopt;
    }
    return format;
}

void ApplyCalendarColours(QCalendarWidget* calendar) {
    QPalette palette = calendar->palette();
    palette.setColor(QPalette::Highlight, kNavy);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    // The colour is set only in the Disabled group; the comment on ApplyCalendarColours in the
    // header ties it to other months' days.
    palette.setColor(QPalette::Disabled, QPalette::Text, kOtherMonthGrey);
    calendar->setPalette(palette);
    QTextCharFormat header;
    header.setForeground(kMaroon);
    calendar->setHeaderTextFormat(header);
    QTextCharFormat weekend;
    weekend.setForeground(kWeekendRed);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // This looks up the calendar's internal navigation bar by object name. If the lookup finds
    // nothing, the bar keeps its default style.
    if (QWidget* navigation =
            calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        navigation->setStyleSheet(
            QStringLiteral("QWidget#qt_calendar_navigationbar { background: palette(window); }"
                           "QToolButton { color: rgb(0, 0, 255); font-weight: bold; }"));
    }
}

// The "one missing" swatch is hidden when no traffic log is used, and the ready tooltip drops its
// mention of traffic in that case. The stale swatch is given an object name so that other code can
// find it.
QWidget* MonthLegend(bool trafficUsed, QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("MonthLegend"));
    auto* layout = new QHBoxLayout(legend);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* ready = LegendSwatch(kReadyBackground, QStringLiteral("Logs there"), false, legend);
    QWidget* partial =
        LegendSwatch(kPartialBackground, QStringLiteral("One missing"), false, legend);
    QWidget* merged = LegendSwatch(QColor(), QStringLiteral("Merged"), true, legend);
    QWidget* stale = LegendSwatch(kStaleBackground, QStringLiteral("Stale"), false, legend);
    stale->setObjectName(QStringLiteral("StaleLegend"));
    stale->setToolTip(
        QStringLiteral("Merged, but a source changed after the merge: merge the day again"));
    ready->setToolTip(trafficUsed ? QStringLiteral("The day's music and traffic logs are there")
                                  : QStringLiteral("The day's music log is there"));
    partial->setToolTip(QStringLiteral("One of the day's music and traffic logs is missing"));
    merged->setToolTip(QStringLiteral("A merged output log already exists for the day"));
    partial->setVisible(trafficUsed);
    layout->addWidget(ready);
    layout->addWidget(partial);
    layout->addWidget(merged);
    layout->addWidget(stale);
    layout->addStretch();
    return legend;
}

// The overlay starts hidden; DayNamesClick shows it only for the two-letter style.
QWidget* TwoLetterDayNamesOverlay(QTableView* view) {
    auto* overlay = new TwoLetterDayNames(view);
    overlay->hide();
    return overlay;
}

}  // namespace tx
