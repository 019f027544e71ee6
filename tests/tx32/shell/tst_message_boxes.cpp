// The program's message boxes on the offscreen screen (800 x 600): the lines of "Current Merge
// Info" whole where the screen has room, longer ones broken only after a path separator, and
// the whole title in view.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "gui_merge_display.h"
#include "message_fit.h"
#include "records/ansi_text.h"
#include "startup.h"
#include "view_commands.h"

using namespace tx;

// Each private slot is run by Qt Test as one case; the _data slot fills the rows that
// breaksOnlyAfterSeparators then runs once per row.
class TestMessageBoxes : public QObject {
    Q_OBJECT

  private slots:
    // Rows give the text, the room as a count of characters and the text BreakAtSeparators must
    // return for them.
    void breaksOnlyAfterSeparators_data();
    void breaksOnlyAfterSeparators();
    void mergeInfoLinesStayWholeWhereTheScreenHasRoom();
    void linesWiderThanTheScreenBreakAfterASeparator();
};

namespace {

// Shows a message box of the program's kind and hands the open box to look.
void WithOpenBox(const QString& text, const std::function<void(QMessageBox&)>& look) {
    // seen stays false unless look ran, so a box that never became the active modal widget fails
    // the check at the end.
    bool seen = false;
    QTimer timer;
    // The timer polls every 10 ms while ShowMessageBoxWidget waits on the box, and stopping at the
    // first hit makes look run once. A failed QVERIFY inside look returns only from that lambda,
    // and the box is still accepted.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer.stop();
            QApplication::processEvents();
            look(*box);
            seen = true;
            box->accept();
        }
    });
    timer.start(10);
    GuiMergeDisplay::ShowMessageBoxWidget(nullptr, MessageKind::Information, text,
                                          MessageButtons::Ok);
    QVERIFY(seen);
}

// Builds the merge info text for a fixed date with every path under folder, so the folder's length
// sets the width of the longest lines.
QString MergeInfo(const QString& folder) {
    RunState state;
    state.MergeDate = QDate(2011, 3, 7);
    StationConfig& s = state.Station;
    s.MusicSystem = Selector;
    s.MusicPath = folder + QStringLiteral("Music Logs/");
    s.UseTRLog = true;
    s.TrafficPath = folder + QStringLiteral("Traffic-Logs/");
    s.ChkInv = true;
    s.DCSInventoryFile = folder + QStringLiteral("Inventory/CMINV01.DAT");
    s.OutputDirectory = folder + QStringLiteral("Merged Output/");
    QString text = fromAnsi(MergeInfoText(state));
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Width in pixels of the longest line; text with no '\n' counts as one line, and empty text gives
// 0.
int Widest(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Fails unless the whole frame lies inside the screen's available area and the box is wider than
// its title drawn in bold.
void VerifyOnScreen(const QMessageBox& box) {
    const QRect screen = box.screen()->availableGeometry();
    QVERIFY2(screen.contains(box.frameGeometry()),
             qPrintable(QStringLiteral("box %1 wide on a screen of %2")
                            .arg(box.frameGeometry().width())
                            .arg(screen.width())));
    QFont bold = box.font();
    bold.setBold(true);
    QVERIFY(box.width() > QFontMetrics(bold).horizontalAdvance(box.windowTitle()));
}

}  // namespace

void TestMessageBoxes::breaksOnlyAfterSeparators_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("roomInChars");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "Output Log: /a/b/c.LOG" << 40 << "Output Log: /a/b/c.LOG";
    // With 40 characters of room, "Music Log: /srv/Radio Station-Logs/" is 35 and adding "Program
    // Files/" makes 49, so the break falls after the last '/' that fits; blanks and hyphens are
    // never break points.
    QTest::newRow("folder names with blanks and hyphens")
        << "Music Log: /srv/Radio Station-Logs/Program Files/030711.ASC" << 40
        << "Music Log: /srv/Radio Station-Logs/\nProgram Files/030711.ASC";
    // At 25, "Traffic Log: C:\" is 16 and the next folder would make 29; "Traffic Logs\Station
    // One\" is exactly 25 and still fits; the last line is 23.
    QTest::newRow("Windows separators, twice")
        << "Traffic Log: C:\\Traffic Logs\\Station One\\Daily-Logs\\030711S1.LOG" << 25
        << "Traffic Log: C:\\\nTraffic Logs\\Station One\\\nDaily-Logs\\030711S1.LOG";
    QTest::newRow("no separator to break at: whole")
        << "Music System: Music Master Type 1 and more words" << 10
        << "Music System: Music Master Type 1 and more words";
    // Each line is measured on its own: the 14-character first line breaks after "a/", leaving 12,
    // and "short" stays as it is.
    QTest::newRow("each line on its own")
        << "a/bbbbbbbbbb/c\nshort" << 12 << "a/\nbbbbbbbbbb/c\nshort";
}

void TestMessageBoxes::breaksOnlyAfterSeparators() {
    QFETCH(QString, text);
    QFETCH(int, roomInChars);
    QFETCH(QString, expected);
    // A fixed-pitch font makes the room a count of characters.
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    const QFontMetrics metrics(fixed);
    // Equal widths for narrow and wide letters show that a fixed-pitch font was found; otherwise
    // the character counts in the rows would not match pixels.
    if (metrics.horizontalAdvance(QStringLiteral("iiii")) !=
        metrics.horizontalAdvance(QStringLiteral("WWWW"))) {
        QSKIP("no fixed-pitch font");
    }
    // The room is the width of roomInChars characters, so a line fits exactly when it has at most
    // that many.
    const int room = metrics.horizontalAdvance(QString(roomInChars, QLatin1Char('x')));
    QCOMPARE(BreakAtSeparators(text, metrics, room), expected);
}

void TestMessageBoxes::mergeInfoLinesStayWholeWhereTheScreenHasRoom() {
    // Lines of about 600 pixels: more than the half of the screen a box takes by itself.
    const QString text = MergeInfo(QStringLiteral("/srv/stations/WSEL Radio/Daily-Logs/2011/"));
    WithOpenBox(text, [&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        const QFontMetrics metrics(label->font());
        // Without this the text could fit at the box's default width, and the case would prove
        // nothing.
        QVERIFY(Widest(metrics, text) > box.screen()->availableGeometry().width() / 2);
        QCOMPARE(label->text(), text);
        QVERIFY2(label->width() >= Widest(metrics, text),
                 qPrintable(QStringLiteral("label %1 for lines of %2")
                                .arg(label->width())
                                .arg(Widest(metrics, text))));
        VerifyOnScreen(box);
    });
}

void TestMessageBoxes::linesWiderThanTheScreenBreakAfterASeparator() {
    const QString folder = QStringLiteral(
        "/srv/stations/WSEL Radio Group Holdings/Daily-Logs Archive/2011 Spring Season/"
        "Programming Department Shared/");
    const QString text = MergeInfo(folder);
    WithOpenBox(text, [&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QFontMetrics metrics(label->font());
        // Here no box on this screen could hold the lines whole, so the label must add breaks.
        QVERIFY(Widest(metrics, text) > box.screen()->availableGeometry().width());
        const QStringList shown = label->text().split(QLatin1Char('\n'));
        const QStringList said = text.split(QLatin1Char('\n'));
        QVERIFY(shown.size() > said.size());
        // The same text, broken only where a line ends or after a separator.
        QCOMPARE(label->text().remove(QLatin1Char('\n')), QString(text).remove(QLatin1Char('\n')));
        // Shown lines are joined until they equal one line of the text, and a shown line that
        // stops mid-line must end with '/'. For "Music Log: /a/" then "b/c.LOG", the first is not
        // a line of the text and ends in '/', and the second completes the line and clears
        // rebuilt.
        QString rebuilt;
        for (const QString& line : shown) {
            QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(line));
            rebuilt += line;
            if (said.contains(rebuilt)) {
                rebuilt.clear();
            } else {
                QVERIFY2(line.endsWith(QLatin1Char('/')), qPrintable(line));
            }
        }
        QVERIFY(rebuilt.isEmpty());
        VerifyOnScreen(box);
    });
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
