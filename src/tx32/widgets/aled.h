#pragma once
// A small lamp that is lit or unlit and can blink while lit. Each style has a picture whose
// lamp surface is pure green (0, 255, 0); the lit and unlit images are that picture with the
// green area around the centre flood-filled with TrueColor and FalseColor, so outlines and
// highlights keep their own colours.

#include <QColor>
#include <QImage>
#include <QWidget>

class QTimer;

namespace tx {

enum class TLEDStyle : int {
    LEDSmall = 0,       // 16 x 16
    LEDLarge = 1,       // 22 x 22
    LEDSqSmall = 2,     // 16 x 16
    LEDSqLarge = 3,     // 22 x 22
    LEDVertical = 4,    // 14 x 22
    LEDHorizontal = 5,  // 22 x 14
};

// The pixel size of a style.
QSize LedStyleSize(TLEDStyle style);

// The style's picture with its lamp surface in pure green.
QImage LedPicture(TLEDStyle style);

// Fills the 4-connected area of pixels of the colour at start with colour. Does nothing when
// start lies outside the image or already has that colour.
void FloodFill(QImage& image, QPoint start, QRgb colour);

class TALed : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor TrueColor READ trueColor WRITE setTrueColor)
    Q_PROPERTY(QColor FalseColor READ falseColor WRITE setFalseColor)
    Q_PROPERTY(bool Blink READ blink WRITE setBlink)
    Q_PROPERTY(bool Value READ value WRITE setValue)
    Q_PROPERTY(int Interval READ interval WRITE setInterval)
    Q_PROPERTY(int LEDStyle READ ledStyleIndex WRITE setLedStyleIndex)

  public:
    explicit TALed(QWidget* parent = nullptr);
    ~TALed() override;

    QColor trueColor() const { return trueColor_; }
    void setTrueColor(const QColor& colour);
    QColor falseColor() const { return falseColor_; }
    void setFalseColor(const QColor& colour);
    bool blink() const { return blink_; }
    void setBlink(bool blink);
    bool value() const { return value_; }
    void setValue(bool value);
    int interval() const { return interval_; }
    void setInterval(int milliseconds);
    TLEDStyle ledStyle() const { return style_; }
    void setLedStyle(TLEDStyle style);

    // 0 while the lit image shows, 1 while the unlit one does.
    int phase() const { return phase_; }
    // True while the blink timer exists.
    bool isBlinking() const { return timer_ != nullptr; }
    const QImage& litImage() const { return litImage_; }
    const QImage& unlitImage() const { return unlitImage_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    // Raised at every blink step, after the new phase is drawn.
    void timerTick();
    void mouseEntered();
    void mouseLeft();
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int ledStyleIndex() const { return static_cast<int>(style_); }
    void setLedStyleIndex(int index);
    void buildImages();
    void showPhase(int phase);
    void startBlinking();
    void stopBlinking();
    void step();
    void changeColour(QColor& which, const QColor& colour);

    QColor trueColor_{0, 255, 0};
    QColor falseColor_{192, 192, 192};
    bool blink_ = true;
    bool value_ = false;
    int interval_ = 1000;
    TLEDStyle style_ = TLEDStyle::LEDSmall;
    int phase_ = 1;
    QTimer* timer_ = nullptr;
    QImage litImage_;
    QImage unlitImage_;
    bool pressed_ = false;
};

}  // namespace tx
