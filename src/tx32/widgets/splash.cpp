/*
 * Draws the start-up splash: a fixed-size frameless window whose top part shows artwork painted
 * once into an image, with a version label in the strip below. The constructor builds the image,
 * places the label and the window, and starts the timer. That timer's close, with
 * WA_DeleteOnClose, destroys the window. paintEvent only copies the stored image.
 */
#include "splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tx {

namespace {

constexpr int kTextAreaHeight = 40;

// One of the two strands of the artwork: a sine band across the picture.
QPainterPath Strand(QSizeF size, double phase, double amplitude) {
    QPainterPath path;
    // The band's centre line sits at 68% of the height, and x/width times 2π·1.5 gives one and a
    // half waves across, with a point every 4 pixels.
    const double mid = size.height() * 0.68;
    for (int x = 0; x <= static_cast<int>(size.width()); x += 4) {
        const double y = mid + amplitude * std::sin(x / size.width() * 2.0 * M_PI * 1.5 + phase);
        if (x == 0) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
    }
    return path;
}

}  // namespace

QImage TTXSplash::Artwork(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Night-blue studio background.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(12, 28, 64));
    sky.setColorAt(1.0, QColor(30, 70, 130));
    p.fillRect(image.rect(), sky);

    // Two logs woven into one: a music strand and a traffic strand crossing each other.
    const QSizeF area(size);
    const double amplitude = size.height() * 0.09;
    p.setPen(QPen(QColor(255, 190, 60, 220), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(Strand(area, 0.0, amplitude));
    p.setPen(QPen(QColor(120, 220, 255, 220), 5, Qt::SolidLine, Qt::RoundCap));
    // A phase of π mirrors the first strand about the centre line, so the two cross wherever the
    // sine is zero.
    p.drawPath(Strand(area, M_PI, amplitude));

    // Level bars like a meter bridge along the bottom.
    const int bars = 24;
    const double barWidth = area.width() / bars;
    for (int i = 0; i < bars; ++i) {
        // fabs(sin) keeps each level between 0.25 and 0.85 of the bars' 18% share of the height.
        const double level = 0.25 + 0.6 * std::fabs(std::sin(i * 0.7));
        const double height = size.height() * 0.18 * level;
        p.fillRect(QRectF(i * barWidth + 2, area.height() - height - 4, barWidth - 4, height),
                   QColor(90, 200, 120, 170));
    }

    // The name.
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    // At the constructor's 193-pixel-high artwork this is 48 pixels; the floor of 12 matters only
    // for small images.
    font.setPixelSize(std::max(12, size.height() / 4));
    p.setFont(font);
    p.setPen(QColor(245, 245, 250));
    p.drawText(QRect(0, size.height() / 12, size.width(), size.height() / 3), Qt::AlignCenter,
               QStringLiteral("Tandemix"));
    QFont small = font;
    small.setBold(false);
    small.setPixelSize(std::max(9, size.height() / 14));
    p.setFont(small);
    p.setPen(QColor(200, 215, 240));
    p.drawText(QRect(0, size.height() / 12 + size.height() / 3, size.width(), size.height() / 8),
               Qt::AlignCenter, QStringLiteral("music + traffic, one log"));
    return image;
}

TTXSplash::TTXSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TTXSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    // The artwork takes all but the label's strip: 233 - 40 = 193 pixels high.
    artwork_ = Artwork(QSize(kWidth, kHeight - kTextAreaHeight));

    versionLabel_ = new QLabel(this);
    versionLabel_->setObjectName(QStringLiteral("VersionMemo"));
    versionLabel_->setAlignment(Qt::AlignCenter);
    versionLabel_->setGeometry(0, kHeight - kTextAreaHeight, kWidth, kTextAreaHeight);
    // Black text over the light grey that paintEvent fills behind the label.
    QPalette palette = versionLabel_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    versionLabel_->setPalette(palette);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Centred on the primary screen's available area, even when a parent is on another screen;
        // with no screen the window keeps its default place.
        move(available.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    QTimer::singleShot(kShowMilliseconds, this, &QWidget::close);
}

void TTXSplash::setVersionText(const QString& text) {
    versionLabel_->setText(text);
}

QString TTXSplash::versionText() const {
    return versionLabel_->text();
}

void TTXSplash::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.fillRect(rect(), QColor(236, 236, 236));
    p.drawImage(QPoint(0, 0), artwork_);
    p.setPen(QColor(80, 80, 80));
    // Adjusted by one pixel so the outline's right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tx
