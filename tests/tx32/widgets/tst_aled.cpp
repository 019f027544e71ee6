// The LED: its pictures and their filled lamp surface, lit and unlit, and blinking on its
// timer, checked on the drawn pixels of the widget.

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "aled.h"

using tx::TALed;
using tx::TLEDStyle;

namespace {

// Grabs the widget into an image and samples its middle pixel. For a 16 by 16 lamp that is (8, 8),
// which lies on the lamp surface, so its colour tells the lit picture from the unlit one.
QRgb CentrePixel(TALed& led) {
    const QImage shot = led.grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2);
}

// Counts the QTimer children of the LED. The tests use it to tell whether a blink timer exists at
// that moment, not whether one is running.
int TimerCount(const TALed& led) {
    return static_cast<int>(led.findChildren<QTimer*>().size());
}

}  // namespace

// Qt Test runs each private slot as a test case, and a slot whose name ends in _data supplies the
// rows for the slot of the same name.
class TestALed : public QObject {
    Q_OBJECT

  private slots:
    void newLampIsSmallUnlitAndIdle();
    void everyStyleHasItsSizeAndAFilledLamp_data();
    void everyStyleHasItsSizeAndAFilledLamp();
    void floodFillStopsAtOtherColours();
    void litLampBlinksOnItsTimer();
    void valueTrueTwiceStartsOneTimer();
    void blinkOffInTheUnlitPhaseShowsLitAndStops();
    void newTrueColourWhileBlinkingKeepsBlinking();
    void steadyLampAndSwitchingOff();
    void intervalChangeReachesTheRunningTimer();
    void mainWindowLamp();
    void clickAndHoverNotifications();
};

// Checks the defaults of a new lamp: the small size, and phase 1 as the unlit phase. Blinking is
// enabled but idle because the value is false. The interval is one second, and the unlit grey is
// drawn at the centre.
void TestALed::newLampIsSmallUnlitAndIdle() {
    TALed led;
    QCOMPARE(led.size(), QSize(16, 16));
    QCOMPARE(led.phase(), 1);
    QVERIFY(!led.isBlinking());
    QVERIFY(!led.value());
    QVERIFY(led.blink());
    QCOMPARE(led.interval(), 1000);
    QCOMPARE(led.trueColor(), QColor(0, 255, 0));
    QCOMPARE(led.falseColor(), QColor(192, 192, 192));
    QCOMPARE(CentrePixel(led), qRgb(192, 192, 192));
}

// Styles are given by their underlying numbers 0 to 5 and cast back in the test. Each row pairs a
// style with the picture size it must produce.
void TestALed::everyStyleHasItsSizeAndAFilledLamp_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("size");
    QTest::newRow("LEDSmall") << 0 << QSize(16, 16);
    QTest::newRow("LEDLarge") << 1 << QSize(22, 22);
    QTest::newRow("LEDSqSmall") << 2 << QSize(16, 16);
    QTest::newRow("LEDSqLarge") << 3 << QSize(22, 22);
    QTest::newRow("LEDVertical") << 4 << QSize(14, 22);
    QTest::newRow("LEDHorizontal") << 5 << QSize(22, 14);
}

void TestALed::everyStyleHasItsSizeAndAFilledLamp() {
    QFETCH(int, style);
    QFETCH(QSize, size);
    const auto ledStyle = static_cast<TLEDStyle>(style);
    // The raw picture is checked before any recolouring, because pure green marks the lamp surface
    // that the LED later fills.
    const QImage picture = tx::LedPicture(ledStyle);
    QCOMPARE(picture.size(), size);
    const QPoint centre(size.width() / 2, size.height() / 2);
    QCOMPARE(picture.pixel(centre), qRgb(0, 255, 0));

    TALed led;
    // Setting the false colour before the style checks that a style change rebuilds the pictures
    // with the colours already set.
    led.setFalseColor(QColor(10, 20, 30));
    led.setLedStyle(ledStyle);
    QCOMPARE(led.size(), size);
    QCOMPARE(led.unlitImage().pixel(centre), qRgb(10, 20, 30));
    QCOMPARE(led.litImage().pixel(centre), qRgb(0, 255, 0));
    // Only the lamp surface changes: no pure green is left, the outline stays as drawn.
    int outline = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb original = picture.pixel(x, y);
            const QRgb unlit = led.unlitImage().pixel(x, y);
            QVERIFY(unlit != qRgb(0, 255, 0));
            // Pixels that were pure green in the picture may take any colour but green in the
            // unlit image. Every other pixel must match the picture exactly.
            if (original != qRgb(0, 255, 0)) {
                QCOMPARE(unlit, original);
                ++outline;
            }
        }
    }
    // Without this, a picture that was all lamp would pass the loop without a single outline pixel
    // being compared.
    QVERIFY(outline > 0);
    QCOMPARE(CentrePixel(led), qRgb(10, 20, 30));
}

// The image is 5 by 5 and green, split by a black column at x = 2. Filling red from (0, 0) reaches
// (1, 4) on the left and leaves the wall black. It also leaves (3, 0) on the right green, so the
// fill spreads only through pixels of the start colour.
void TestALed::floodFillStopsAtOtherColours() {
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(qRgb(0, 255, 0));
    for (int y = 0; y < 5; ++y) {
        image.setPixel(2, y, qRgb(0, 0, 0));  // a wall down the middle
    }
    tx::FloodFill(image, QPoint(0, 0), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(1, 4), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(2, 2), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(3, 0), qRgb(0, 255, 0));
    // A start point outside the image only has to return; nothing is compared afterwards.
    tx::FloodFill(image, QPoint(9, 9), qRgb(1, 2, 3));  // outside: nothing happens
}

// With a 30 ms interval, each wait sees one tick. The phases go 0, 1, 0, with lit green at phase 0
// and the default unlit grey at phase 1.
void TestALed::litLampBlinksOnItsTimer() {
    TALed led;
    led.setInterval(30);
    QSignalSpy ticks(&led, &TALed::timerTick);
    led.setValue(true);
    // Switching on shows the lit phase at once, before the first tick.
    QCOMPARE(led.phase(), 0);
    QCOMPARE(CentrePixel(led), qRgb(0, 255, 0));
    QVERIFY(led.isBlinking());
    QVERIFY(ticks.wait());
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(led.phase(), 1);
    QCOMPARE(CentrePixel(led), qRgb(192, 192, 192));
    QVERIFY(ticks.wait());
    QCOMPARE(ticks.count(), 2);
    QCOMPARE(led.phase(), 0);
    QCOMPARE(CentrePixel(led), qRgb(0, 255, 0));
}

// Setting true again while the lamp is already blinking must not add a second timer. Switching off
// removes the timer child entirely rather than only stopping it.
void TestALed::valueTrueTwiceStartsOneTimer() {
    TALed led;
    led.setValue(true);
    led.setValue(true);
    QCOMPARE(TimerCount(led), 1);
    led.setValue(false);
    QCOMPARE(TimerCount(led), 0);
}

// Blinking is turned off while the unlit phase is showing. The lamp must go back to phase 0 and
// the lit picture, and the timer must be deleted.
void TestALed::blinkOffInTheUnlitPhaseShowsLitAndStops() {
    TALed led;
    led.setInterval(30);
    QSignalSpy ticks(&led, &TALed::timerTick);
    led.setValue(true);
    QVERIFY(ticks.wait());
    QCOMPARE(led.phase(), 1);
    led.setBlink(false);
    QVERIFY(!led.isBlinking());
    QCOMPARE(led.phase(), 0);
    QCOMPARE(CentrePixel(led), qRgb(0, 255, 0));
    QCOMPARE(TimerCount(led), 0);
}

void TestALed::newTrueColourWhileBlinkingKeepsBlinking() {
    TALed led;
    led.setInterval(30);
    led.setValue(true);
    // The colour change rebuilds the lit picture but must not stop the timer or clear the blink
    // flag.
    led.setTrueColor(QColor(255, 0, 0));
    QVERIFY(led.isBlinking());
    QVERIFY(led.blink());
    QCOMPARE(led.litImage().pixel(8, 8), qRgb(255, 0, 0));
    QSignalSpy ticks(&led, &TALed::timerTick);
    QVERIFY(ticks.wait());
    QVERIFY(ticks.wait());
    // After an even number of steps the lit phase shows again, in the new colour.
    QCOMPARE(led.phase(), ticks.count() % 2);
    QCOMPARE(CentrePixel(led), ticks.count() % 2 == 0 ? qRgb(255, 0, 0) : qRgb(192, 192, 192));
}

// Walks the blink flag and the value through their combinations. A timer starts only while the
// lamp is lit, and switching off leaves phase 1 showing the unlit colour.
void TestALed::steadyLampAndSwitchingOff() {
    TALed led;
    led.setBlink(false);
    led.setValue(true);
    QVERIFY(!led.isBlinking());
    QCOMPARE(CentrePixel(led), qRgb(0, 255, 0));
    led.setBlink(true);  // lit: blinking starts
    QVERIFY(led.isBlinking());
    led.setValue(false);
    QVERIFY(!led.isBlinking());
    QCOMPARE(led.phase(), 1);
    QCOMPARE(CentrePixel(led), qRgb(192, 192, 192));
    led.setBlink(false);
    led.setBlink(true);  // unlit: no timer
    QVERIFY(!led.isBlinking());
}

// An interval set after the timer exists must reach that timer, not only be stored for the next
// start.
void TestALed::intervalChangeReachesTheRunningTimer() {
    TALed led;
    led.setValue(true);
    led.setInterval(40);
    const QTimer* timer = led.findChild<QTimer*>();
    QVERIFY(timer != nullptr);
    QCOMPARE(timer->interval(), 40);
}

// A square large lamp, red and grey, is 22 by 22 and uses the default one-second timer. Its centre
// (11, 11) is red when lit and grey in the unlit image.
void TestALed::mainWindowLamp() {
    TALed led;
    led.setLedStyle(TLEDStyle::LEDSqLarge);
    led.setTrueColor(Qt::red);
    led.setFalseColor(Qt::gray);
    QCOMPARE(led.size(), QSize(22, 22));
    led.setValue(true);
    QCOMPARE(led.findChild<QTimer*>()->interval(), 1000);
    QCOMPARE(CentrePixel(led), QColor(Qt::red).rgb());
    QCOMPARE(led.unlitImage().pixel(11, 11), QColor(Qt::gray).rgb());
}

// The widget is shown and exposed so that the test click is delivered to it. Enter and leave are
// sent as events because no real pointer moves.
void TestALed::clickAndHoverNotifications() {
    TALed led;
    led.show();
    QVERIFY(QTest::qWaitForWindowExposed(&led));
    QSignalSpy clicks(&led, &TALed::clicked);
    QTest::mouseClick(&led, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
    QSignalSpy entered(&led, &TALed::mouseEntered);
    QSignalSpy left(&led, &TALed::mouseLeft);
    // QEnterEvent takes a local, a window and a screen position, and all three are the same point
    // here.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QCoreApplication::sendEvent(&led, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&led, &leave);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 1);
}

QTEST_MAIN(TestALed)
#include "tst_aled.moc"
