/*
 * Draws each toolbar icon in code on its own 32 by 32 transparent pixmap and wraps it in a QIcon.
 * Every function builds a fresh pixmap and painter, so the icons share no state and may be made in
 * any order. Shapes are placed in pixel coordinates of that fixed canvas, so changing kSize alone
 * would not rescale them.
 */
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
    // Filled explicitly because a new QPixmap's pixels are undefined; anything not painted stays
    // transparent.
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
    // Arc angles are in sixteenths of a degree: this arc starts at 30 degrees and spans 120, so it
    // runs from 30 to 150 above the mast. Its rect, x 7..25 and y 1..19, is centred on the ball at
    // (16, 10).
    p.drawArc(QRectF(7, 1, 18, 18), 30 * 16, 120 * 16);
    // The wider arc (40 to 140 degrees) shares that centre: x 2..30 and y -4..24 both centre on
    // (16, 10). The part above y 0 is clipped.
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
    // The half-pixel offsets put the 1-pixel pen on whole pixels, so the outlines stay sharp under
    // antialiasing.
    p.drawRect(QRectF(4.5, 2.5, 23, 27));
    for (int row = 0; row < 3; ++row) {
        const qreal y = 7 + row * 8;
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, y - 0.5, 5, 5));
        p.drawLine(QPointF(16, y + 2), QPointF(24, y + 2));
        // The rows sit at y 7, 15 and 23. Rows 0 and 2 get a tick; the middle row's box stays
        // empty.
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
    // A downward triangle spans the gap between the bars, x 12 to 20, with its point at (16, 22).
    arrow.moveTo(12, 12);
    arrow.lineTo(20, 12);
    arrow.lineTo(16, 22);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return QIcon(pixmap);
}

// A grid of days, some ticked: the week-ahead board.
QIcon BoardIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kNavy, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 5, 26, 22));
    // Inset by 0.75 on each side, half the 1.5 pen width, so the title strip sits inside the
    // frame's outline.
    p.fillRect(QRectF(3.75, 5.75, 24.5, 5), kNavy);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row) {
            const QRectF cell(5 + column * 6, 12.5 + row * 4.7, 5, 3.7);
            // Row 0 is done in all four columns and row 1 in columns 0 to 2. Column 3 of row 1 is
            // orange, and row 2 is grey throughout.
            const bool done = row < 2 && column + row < 4;
            p.fillRect(cell, done                        ? QColor(0, 150, 0)
                             : (column == 3 && row == 1) ? QColor(230, 140, 0)
                                                         : QColor(200, 200, 200));
        }
    }
    return QIcon(pixmap);
}

}  // namespace tx
