#include "toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tx {
namespace {

constexpr int kSize = 32;
const QColor kNavy(0, 0, 128);

QPixmap Canvas() {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

// A radio mast sending waves: the stations.
QIcon StationsIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kNavy, 2.5));
    p.drawLine(QPointF(16, 12), QPointF(9, 30));
    p.drawLine(QPointF(16, 12), QPointF(23, 30));
    p.drawLine(QPointF(12, 22), QPointF(20, 22));
    p.setBrush(QColor(200, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 10), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawArc(QRectF(7, 1, 18, 18), 30 * 16, 120 * 16);
    p.drawArc(QRectF(2, -4, 28, 28), 40 * 16, 100 * 16);
    return QIcon(pixmap);
}

// A form with ticked boxes: the user preferences.
QIcon PreferencesIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 2.5, 23, 27));
    for (int row = 0; row < 3; ++row) {
        const qreal y = 7 + row * 8;
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, y - 0.5, 5, 5));
        p.drawLine(QPointF(16, y + 2), QPointF(24, y + 2));
        if (row != 1) {
            p.setPen(QPen(kNavy, 2));
            p.drawLine(QPointF(9, y + 2), QPointF(11, y + 4.5));
            p.drawLine(QPointF(11, y + 4.5), QPointF(15, y - 2));
        }
    }
    return QIcon(pixmap);
}

// Two logs flowing into one.
QIcon ProgramIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 102, 204));
    p.drawRoundedRect(QRectF(2, 4, 10, 24), 2, 2);
    p.setBrush(QColor(230, 120, 0));
    p.drawRoundedRect(QRectF(20, 4, 10, 24), 2, 2);
    p.setBrush(kNavy);
    QPainterPath arrow;
    arrow.moveTo(12, 12);
    arrow.lineTo(20, 12);
    arrow.lineTo(16, 22);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return QIcon(pixmap);
}

}  // namespace tx
