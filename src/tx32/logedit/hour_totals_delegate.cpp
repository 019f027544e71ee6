/*
 * HourTotalsDelegate paints hour-list items itself and sizes them from the font with a minimum
 * height. LogRowDelegate makes every cell in the row of the view's current index draw as selected.
 * That row is highlighted even in a view whose selection mode selects nothing.
 */
#include "hour_totals_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace tx {

namespace {

constexpr int kItemHeight = 14;  // the least height; more when the font needs it
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

}  // namespace

void HourTotalsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    QColor text = kNavy;
    // Overfull takes precedence over selection, so an overfull hour stays red while highlighted.
    if (index.data(OverfullRole).toBool()) {
        text = kRed;
    } else if (selected) {
        text = option.palette.color(QPalette::HighlightedText);
    }
    painter->setPen(text);
    painter->setFont(option.font);
    // The 2-pixel left inset, with 2 more on the right, makes up the 4 pixels added to the text
    // width in sizeHint.
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize HourTotalsDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const int width = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
    // A font 12 pixels high still gets 14. A font 17 pixels high gets 17.
    return {width, std::max(kItemHeight, metrics.height())};
}

void LogRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
    if (view != nullptr && view->currentIndex().isValid() &&
        view->currentIndex().row() == index.row()) {
        // The cleared background brush drops the record colour, so the style's selection highlight
        // shows instead.
        option->backgroundBrush = QBrush();
        option->palette.setBrush(QPalette::Text, option->palette.brush(QPalette::HighlightedText));
        option->state |= QStyle::State_Selected;
    }
}

}  // namespace tx
