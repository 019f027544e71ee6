/*
 * Builds the lamp images and runs a lamp widget that shows a lit or unlit picture and can blink. A
 * style's picture is drawn with its lamp surface in the marker green. buildImages copies it twice
 * and flood-fills the surface from the centre with the true and false colours. phase_ chooses
 * which of the two images paintEvent draws, and a child QTimer flips it only while the lamp is lit
 * and Blink is on. Colour and style setters rebuild both images, and colour changes restart the
 * blinking afterwards.
 */
#include "aled.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <vector>

namespace tx {

namespace {

// The marker colour the flood fill replaces; a picture's lamp area must be this exact value.
const QColor kLampGreen(0, 255, 0);
const QColor kRim(64, 64, 64);
const QColor kShade(128, 128, 128);
const QColor kLight(255, 255, 255);

// Pictures are drawn without antialiasing so the lamp surface stays one pure colour that the
// flood fill can replace completely.
QImage BlankPicture(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage RoundPicture(int side) {
    QImage image = BlankPicture(QSize(side, side));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kShade);
    // Three nested ellipses: a grey outer edge, then the dark rim, then the lamp surface.
    p.drawEllipse(QRect(0, 0, side - 1, side - 1));
    p.setBrush(kRim);
    p.drawEllipse(QRect(1, 1, side - 2, side - 2));
    p.setBrush(kLampGreen);
    p.drawEllipse(QRect(2, 2, side - 5, side - 5));
    // A small reflection in the upper left of the lamp.
    p.setBrush(kLight);
    const int spot = side / 8;
    // For side 16 the spot is 2 by 2 at (5, 5), and for side 22 it is 2 by 2 at (6, 6). Either way
    // it stays clear of the centre pixel where the fill starts.
    p.drawRect(QRect(side / 4 + 1, side / 4 + 1, spot, spot));
    return image;
}

QImage RectPicture(QSize size) {
    QImage image = BlankPicture(size);
    const int w = size.width();
    const int h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Sunken bevel: dark upper left, light lower right, a dark rim inside.
    p.fillRect(QRect(0, 0, w, h), kLight);
    // Covering all but the last column and row leaves a one-pixel light edge on the right and
    // bottom.
    p.fillRect(QRect(0, 0, w - 1, h - 1), kShade);
    p.fillRect(QRect(1, 1, w - 2, h - 2), kRim);
    p.fillRect(QRect(2, 2, w - 4, h - 4), kLampGreen);
    // For a 14 by 22 lamp, min / 8 is 1, so the highlight is 2 by 1 at (3, 3). For 22 by 22 it is
    // 3 by 2.
    const int spot = std::max(1, std::min(w, h) / 8);
    p.fillRect(QRect(3, 3, spot + 1, spot), kLight);
    return image;
}

}  // namespace

QSize LedStyleSize(TLEDStyle style) {
    switch (style) {
        case TLEDStyle::LEDLarge:
        case TLEDStyle::LEDSqLarge:
            return {22, 22};
        case TLEDStyle::LEDVertical:
            return {14, 22};
        case TLEDStyle::LEDHorizontal:
            return {22, 14};
        case TLEDStyle::LEDSmall:
        case TLEDStyle::LEDSqSmall:
            break;
    }
    // Reached by both small styles, and by any value outside the enum.
    return {16, 16};
}

QImage LedPicture(TLEDStyle style) {
    switch (style) {
        case TLEDStyle::LEDSmall:
            return RoundPicture(16);
        case TLEDStyle::LEDLarge:
            return RoundPicture(22);
        case TLEDStyle::LEDSqSmall:
        case TLEDStyle::LEDSqLarge:
        case TLEDStyle::LEDVertical:
        case TLEDStyle::LEDHorizontal:
            break;
    }
    return RectPicture(LedStyleSize(style));
}

void FloodFill(QImage& image, QPoint start, QRgb colour) {
    if (!image.rect().contains(start)) {
        return;
    }
    const QRgb target = image.pixel(start);
    // Without this check the loop would never end, since filled pixels would still match the
    // target. Colours are compared as full ARGB values.
    if (target == colour) {
        return;
    }
    // An explicit stack instead of recursion, so large areas cannot overflow the call stack. A
    // pixel may be pushed more than once, and the check on popping skips it once filled.
    std::vector<QPoint> pending{start};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!image.rect().contains(p) || image.pixel(p) != target) {
            continue;
        }
        image.setPixel(p, colour);
        pending.push_back({p.x() + 1, p.y()});
        pending.push_back({p.x() - 1, p.y()});
        pending.push_back({p.x(), p.y() + 1});
        pending.push_back({p.x(), p.y() - 1});
    }
}

TALed::TALed(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    buildImages();
}

TALed::~TALed() {
    stopBlinking();
}

void TALed::buildImages() {
    const QSize size = LedStyleSize(style_);
    // The widget is fixed at the picture's size, so paintEvent draws the image unscaled.
    setFixedSize(size);
    const QPoint centre(size.width() / 2, size.height() / 2);
    litImage_ = LedPicture(style_);
    unlitImage_ = litImage_;
    // QColor::rgb is always opaque, so any alpha in the colours is dropped. With the default true
    // colour, which equals the marker green, this fill does nothing.
    FloodFill(litImage_, centre, trueColor_.rgb());
    FloodFill(unlitImage_, centre, falseColor_.rgb());
    updateGeometry();
}

void TALed::showPhase(int phase) {
    phase_ = phase;
    update();
}

void TALed::setValue(bool value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    // Lit shows phase 0 at once; blinking then alternates from there. Going unlit stops the timer
    // before showing phase 1.
    if (value_) {
        showPhase(0);
        if (blink_) {
            startBlinking();
        }
    } else {
        stopBlinking();
        showPhase(1);
    }
}

void TALed::setBlink(bool blink) {
    if (blink == blink_) {
        return;
    }
    // Resets to the steady phase first, so turning blinking off mid-cycle leaves a lit lamp
    // showing lit.
    showPhase(value_ ? 0 : 1);
    blink_ = blink;
    if (blink_ && value_) {
        startBlinking();
    } else {
        stopBlinking();
    }
}

void TALed::startBlinking() {
    if (timer_ != nullptr) {
        return;
    }
    timer_ = new QTimer(this);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &TALed::step);
    // Each start begins lit, and the first tick after one interval shows the unlit image.
    phase_ = 0;
    timer_->start();
}

void TALed::stopBlinking() {
    delete timer_;
    timer_ = nullptr;
}

void TALed::step() {
    showPhase(phase_ == 0 ? 1 : 0);
    emit timerTick();
}

void TALed::changeColour(QColor& which, const QColor& colour) {
    if (colour == which) {
        return;
    }
    const bool wasBlinking = blink_;
    // Blinking is stopped around the rebuild and set back after it, so a lit blinking lamp
    // restarts its cycle from lit.
    setBlink(false);
    which = colour;
    buildImages();
    setBlink(wasBlinking);
    update();
}

void TALed::setTrueColor(const QColor& colour) {
    changeColour(trueColor_, colour);
}

void TALed::setFalseColor(const QColor& colour) {
    changeColour(falseColor_, colour);
}

void TALed::setInterval(int milliseconds) {
    interval_ = milliseconds;
    if (timer_ != nullptr) {
        timer_->setInterval(milliseconds);
    }
}

void TALed::setLedStyle(TLEDStyle style) {
    if (style == style_) {
        return;
    }
    style_ = style;
    buildImages();
    update();
}

void TALed::setLedStyleIndex(int index) {
    // Accepts only 0 to 5, the enum's values; any other index leaves the style as it is.
    if (index >= 0 && index <= static_cast<int>(TLEDStyle::LEDHorizontal)) {
        setLedStyle(static_cast<TLEDStyle>(index));
    }
}

QSize TALed::sizeHint() const {
    return LedStyleSize(style_);
}

void TALed::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), phase_ == 0 ? litImage_ : unlitImage_);
}

void TALed::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit mouseEntered();
}

void TALed::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit mouseLeft();
}

void TALed::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TALed::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release inside the widget. Any release clears
    // pressed_, and a press with another button cancels a pending one.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click) {
        emit clicked();
    }
}

}  // namespace tx
