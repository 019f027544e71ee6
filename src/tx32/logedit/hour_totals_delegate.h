#pragma once
// Draws the items of the hour-total list: the item's rectangle filled, the text at its top
// left, red for an hour whose carts play longer than an hour, else navy.

#include <QStyledItemDelegate>

namespace tx {

class HourTotalsDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // Item data role holding whether the hour is overfull.
    static constexpr int OverfullRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Draws the row with the focus in the log table in the selection colours, without its record
// colours.
class LogRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tx
