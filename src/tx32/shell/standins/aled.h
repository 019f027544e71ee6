/*
 * Declares an LED widget that fills its square with one of two colours according to its value and
 * emits clicked on mouse release. Blink, interval and style are all accepted, but only style has
 * an effect: it fixes the size at 22 by 22, and blink always reads true.
 */
#pragma once
// Stand-in for the LED widget until the widgets library lands.

#include <QColor>
#include <QWidget>

namespace tx {

enum class TLEDStyle { LEDSmall, LEDLarge, LEDSqSmall, LEDSqLarge, LEDVertical, LEDHorizontal };

class TALed : public QWidget {
    Q_OBJECT
  public:
    explicit TALed(QWidget* parent = nullptr);
    bool value() const { return value_; }
    void setValue(bool value);
    bool blink() const { return true; }
    void setBlink(bool) {}
    void setInterval(int) {}
    void setTrueColor(const QColor& color) { trueColor_ = color; }
    void setFalseColor(const QColor& color) { falseColor_ = color; }
    void setLEDStyle(TLEDStyle) { setFixedSize(22, 22); }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    bool value_ = false;
    QColor trueColor_ = Qt::red;
    QColor falseColor_ = Qt::gray;
};

}  // namespace tx
