/*
 * Tests for the Log Edit window and its table model. Each test writes a log file of made-up
 * records into a temporary folder and loads it, either into a bare LogTableModel or into a
 * TLEMainForm. A ScriptedDisplay collects every message the window would show, so tests can count
 * and read those messages. Tests that read hour totals call LoadLog first and ComputeHourTotals
 * after it. Windows opened through OpenMergedLog are tracked by a QPointer that the call fills and
 * that turns null once the window frees itself on close.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "file_helpers.h"
#include "hour_totals_delegate.h"
#include "le_main_form.h"
#include "log_records.h"
#include "log_table_model.h"
#include "open_merged_log.h"
#include "scripted_display.h"

using namespace tx;
using namespace tx::test;

// What the status line adds for a log that was not merged in this run.
static const QString NoSources =
    QStringLiteral("  No source information is available for this log.");
namespace {

// Colours the model is checked against: navy text, an aqua background for directives, and red for
// a directive total that is larger than its planned length.
const QColor kNavy(0, 0, 128);
const QColor kAqua(0, 255, 255);
const QColor kRed(255, 0, 0);

// A day with a break per hour from 05 to 07; hour 05 overfull (61 minutes).
std::vector<std::string> DayRecords() {
    // Hour 05 holds 4:00 + 1:30 + 55:00 = 01:00:30, one minute over an hour; hour 06 holds 4:00
    // and hour 08 holds 3:30. The header is not a row, so these records give 11 table rows.
    std::vector<std::string> records = {HeaderRecordText(), NoteRecord('P', "0500", "MORNING")};
    records.push_back(DirectiveRecord("0500", "LR", "0500", "BREAK"));
    records.push_back(CartRecord("0500", "AB01", "0400 "));
    records.push_back(CartRecord("0500", "AB02", "0130 "));
    records.push_back(NoteRecord('L', "0505", "RTM"));
    records.push_back(CartRecord("0505", "SONG", "5500 "));
    // Row 6 of the table; its carts AB03 and AB04 make 4:00, within the 05:00 it plans, so its
    // total stays navy.
    records.push_back(DirectiveRecord("0600", "LR", "0500", "BREAK"));
    records.push_back(CartRecord("0600", "AB03", "0200 "));
    records.push_back(CartRecord("0600", "AB04", "0200 "));
    records.push_back(DirectiveRecord("0600", "CR", "07", "NETWORK"));
    // The only record in hour 08, giving that hour 00:03:30.
    records.push_back(CartRecord("0800", "AB05", "0330 "));
    return records;
}

// A header and perHour cart records in every hourStep-th hour of the day.
std::vector<std::string> HourlyRecords(int hourStep, int perHour) {
    // Minutes come from the record's index within its hour, so perHour must stay below 60 for the
    // time to read as hh:mm and below 100 to fit the five-byte buffer with its terminator.
    std::vector<std::string> records = {HeaderRecordText()};
    for (int hour = 0; hour < 24; hour += hourStep) {
        for (int i = 0; i < perHour; ++i) {
            char hhmm[5];
            std::snprintf(hhmm, sizeof hhmm, "%02d%02d", hour, i);
            // Every cart lasts 3:00.
            records.push_back(CartRecord(hhmm, "AB01", "0300 "));
        }
    }
    return records;
}

// Writes the records as a complete log file and returns the path, which tests pass to LoadLog,
// load or a MergedLogRequest.
QString WriteLog(const QTemporaryDir& dir, const QString& name,
                 const std::vector<std::string>& records) {
    const QString path = dir.filePath(name);
    WriteBytes(path, LogFileBytes(records));
    return path;
}

// Finds a menu action by object name; returns nullptr if the window has no such action.
QAction* Action(QWidget* window, const char* name) {
    return window->findChild<QAction*>(QLatin1String(name));
}

}  // namespace

// QtTest runs each private slot as one test; rowColoursByRecordType runs once for each row added
// by rowColoursByRecordType_data.
class TestLogEdit : public QObject {
    Q_OBJECT

  private slots:
    void modelPassesTheModelTesterAndExtractsEachRowOnce();
    void rowColoursByRecordType_data();
    void rowColoursByRecordType();
    void aLogOfOneDataRowHasNoColoursAndTakesNoFocus();
    void windowHasItsPanelsMenusAndColumns();
    void hourListIsDrawnRedForOverfullHours();
    void doubleClickGoesToTheHour();
    void topRowIsAlwaysWhole();
    void failedLoadShowsAnEmptyDisabledTableAndSaysWhy();
    void invalidDurationsAndBadHoursComeInOneMessageEach();
    void inventoryTimesUseTheCopyTheWindowWasGiven();
    void openLogFileShowsAnyLogWithItsOwnLengths();
    void openMergedLogKeepsOneWindowAndDoesNotReload();
    void aboutBoxAndExit();
};

// Checks the model against Qt's own model rules and shows that a row's record is parsed only once
// for all its columns and roles.
void TestLogEdit::modelPassesTheModelTesterAndExtractsEachRowOnce() {
    QTemporaryDir dir;
    const QString path = WriteLog(dir, QStringLiteral("a.LOG"), DayRecords());
    LogTableModel model;
    // With QtTest reporting, any model rule the tester finds broken fails this test function.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QString error;
    QVERIFY(model.load(path, false, nullptr, error));
    QCOMPARE(model.rowCount(), 11);  // the header has no row
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(model.headerData(ColRelayCust, Qt::Horizontal).toString(),
             QStringLiteral("Relay-Cust#"));
    QCOMPARE(model.index(0, ColLineType).data().toString(), QStringLiteral("P"));

    // Every column and role of row 1 (the LR directive) comes from one extraction.
    const long long before = model.extractions();
    QStringList cells;
    for (int c = 0; c < 9; ++c) {
        const QModelIndex index = model.index(1, c);
        cells << index.data().toString();
        index.data(Qt::BackgroundRole);
        index.data(Qt::ForegroundRole);
        index.data(Qt::FontRole);
    }
    QCOMPARE(model.extractions(), before + 1);
    // The description is padded with 24 spaces after BREAK; the plan reads 05:00, and the total is
    // AB01 4:00 plus AB02 1:30, which gives 00:05:30.
    QCOMPARE(cells, (QStringList{"05:00", "D", "LR", "", "BREAK" + QString(24, ' '), "05:00",
                                 "00:05:30", "", ""}));

    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // A failed load returns false and leaves the cleared model empty.
    QVERIFY(!model.load(dir.filePath(QStringLiteral("missing.LOG")), false, nullptr, error));
    QCOMPARE(model.rowCount(), 0);
}

void TestLogEdit::rowColoursByRecordType_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("bold");
    // Cart backgrounds and title text follow the application palette, so the expected values are
    // read from the palette instead of being fixed.
    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    const QColor windowText = QGuiApplication::palette().color(QPalette::WindowText);
    QTest::newRow("program title") << 0 << 4 << QColor(0, 255, 0) << windowText << true;
    QTest::newRow("directive") << 1 << 4 << kAqua << kNavy << true;
    // Row 1's total of 5:30 is larger than its planned 5:00, so that cell turns red.
    QTest::newRow("overrun total in red") << 1 << int(ColTypeCode) << kAqua << kRed << true;
    QTest::newRow("cart") << 2 << 3 << buttonFace << kNavy << false;
    QTest::newRow("log note") << 4 << 4 << QColor(255, 255, 0) << kNavy << true;
    QTest::newRow("total that fits in navy") << 6 << int(ColTypeCode) << kAqua << kNavy << true;
}

// Loads DayRecords into a fresh model for each data row and compares background, text colour and
// boldness at that cell.
void TestLogEdit::rowColoursByRecordType() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(bool, bold);
    QTemporaryDir dir;
    LogTableModel model;
    QString error;
    QVERIFY(
        model.load(WriteLog(dir, QStringLiteral("a.LOG"), DayRecords()), false, nullptr, error));
    const QModelIndex index = model.index(row, column);
    QCOMPARE(index.data(Qt::BackgroundRole).value<QBrush>().color(), background);
    QCOMPARE(index.data(Qt::ForegroundRole).value<QBrush>().color(), text);
    QCOMPARE(index.data(Qt::FontRole).value<QFont>().bold(), bold);
}

// With just one data row, the model gives no background colour and the shown table does not take
// keyboard focus.
void TestLogEdit::aLogOfOneDataRowHasNoColoursAndTakesNoFocus() {
    QTemporaryDir dir;
    const QString path = WriteLog(dir, QStringLiteral("one.LOG"),
                                  {HeaderRecordText(), DirectiveRecord("0500", "LR", "0100")});
    ScriptedDisplay display;
    auto* form = new TLEMainForm(display);
    // The guard turns null when the window deletes itself, which is how the close at the end is
    // checked.
    QPointer<TLEMainForm> guard(form);
    QVERIFY(form->LoadLog(path));
    QCOMPARE(form->model().rowCount(), 1);
    QVERIFY(!form->model().index(0, 0).data(Qt::BackgroundRole).isValid());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->table().hasFocus());
    form->close();
    QTRY_VERIFY(guard.isNull());  // the window frees itself
}

// Checks a new, empty window: its named child widgets, its minimum sizes, its menu actions and its
// column widths.
void TestLogEdit::windowHasItsPanelsMenusAndColumns() {
    ScriptedDisplay display;
    TLEMainForm* form = new TLEMainForm(display);
    QCOMPARE(form->windowTitle(), QStringLiteral("Log Edit"));
    QVERIFY(form->width() >= 640 && form->height() >= 480);
    for (const char* name : {"TopPanel", "LeftPanel", "CenterPanel", "BottomPanel", "LogInfoLabel",
                             "HourTotalLabel", "HourTotalsLB", "OvcLogTable", "StatusLabel"}) {
        QVERIFY2(form->findChild<QWidget*>(QLatin1String(name)) != nullptr, name);
    }
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("HourTotalLabel"))->text(),
             QStringLiteral("Hour Totals"));
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("TopPanel"))->height() >= 41);
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("LeftPanel"))->width() >= 75);
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("BottomPanel"))->height() >= 34);
    QCOMPARE(form->findChild<QListWidget*>(QStringLiteral("HourTotalsLB"))->toolTip(),
             QStringLiteral("Double-click an hour total to go to hour"));

    // A new window: an empty, disabled table.
    QVERIFY(!form->table().isEnabled());
    QCOMPARE(form->table().model()->rowCount(), 0);

    struct Item {
        const char* name;
        const char* text;
        bool enabled;
        QKeySequence shortcut;
    };
    // Expected text, enabled state and shortcut of each menu action; an empty QKeySequence means
    // no shortcut.
    const Item items[] = {
        {"OpenLogFile1", "&Open Log File", true, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"NewLogCreate1", "&New Log (Create)", false, {}},
        {"SaveLog1", "&Save Log", false, {}},
        {"SaveAs1", "Save &As...", false, {}},
        {"Exit1", "E&xit", true, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"About1", "&About", true, {}},
    };
    for (const Item& item : items) {
        QAction* action = Action(form, item.name);
        QVERIFY2(action != nullptr, item.name);
        QCOMPARE(action->text(), QLatin1String(item.text));
        QCOMPARE(action->isEnabled(), item.enabled);
        QCOMPARE(action->shortcut(), item.shortcut);
    }

    // Each column must be at least its designed width and also wide enough for its bold heading
    // plus 4 pixels.
    const int designWidths[] = {47, 46, 39, 61, 250, 69, 85, 92, 150};
    const QHeaderView* header = form->table().horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int c = 0; c < 9; ++c) {
        const QString heading = form->table().model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY(header->sectionSize(c) >= designWidths[c]);
        // Nothing cut off: every heading fits its column.
        QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(heading) + 4,
                 qPrintable(heading));
    }
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
    delete form;
}

// Checks the 24 hour total lines and that an hour over 60 minutes is drawn in red and not navy, by
// reading pixels of the list.
void TestLogEdit::hourListIsDrawnRedForOverfullHours() {
    QTemporaryDir dir;
    ScriptedDisplay display;
    auto* form = new TLEMainForm(display);
    // The test deletes the window itself, so it must not also free itself on close.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(form->LoadLog(WriteLog(dir, QStringLiteral("a.LOG"), DayRecords())));
    form->ComputeHourTotals();
    QStringList expected;
    for (int h = 0; h < 24; ++h) {
        expected << QStringLiteral("%1 - 00:00:00").arg(h, 2, 10, QLatin1Char('0'));
    }
    expected[5] = QStringLiteral("05 - 01:00:30");
    expected[6] = QStringLiteral("06 - 00:04:00");
    expected[8] = QStringLiteral("08 - 00:03:30");
    // Hours with no records still get a line reading 00:00:00.
    QCOMPARE(form->hourTotals(), expected);

    auto* list = form->findChild<QListWidget*>(QStringLiteral("HourTotalsLB"));
    QCOMPARE(list->count(), 24);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The grab is taken once; each lookup scans every pixel of an item's rectangle, multiplying by
    // the device pixel ratio because the image is in physical pixels.
    const QImage image = list->viewport()->grab().toImage();
    auto hasColour = [&](int row, const QColor& colour) {
        const QRect rect = list->visualItemRect(list->item(row));
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (image.pixelColor(x * image.devicePixelRatio(), y * image.devicePixelRatio()) ==
                    colour) {
                    return true;
                }
            }
        }
        return false;
    };
    QVERIFY(hasColour(5, kRed));
    QVERIFY(!hasColour(5, kNavy));
    QVERIFY(hasColour(6, kNavy));
    QVERIFY(!hasColour(6, kRed));
    QVERIFY(list->visualItemRect(list->item(0)).height() >= 14);
    delete form;
}

// Double-clicking an hour total scrolls the table so that the hour's first record is the top row.
void TestLogEdit::doubleClickGoesToTheHour() {
    QTemporaryDir dir;
    // Even hours only.
    const std::vector<std::string> records = HourlyRecords(2, 40);
    ScriptedDisplay display;
    auto* form = new TLEMainForm(display);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(form->LoadLog(WriteLog(dir, QStringLiteral("day.LOG"), records)));
    form->ComputeHourTotals();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto* list = form->findChild<QListWidget*>(QStringLiteral("HourTotalsLB"));
    QTableView& table = form->table();

    auto doubleClick = [&](int hour) {
        QListWidgetItem* item = list->item(hour);
        // The item must lie inside the viewport before a click at its centre can land on it.
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(10);
    // Hour 10 starts at element 201, which is row 200.
    QTRY_COMPARE(table.rowAt(0), 200);
    doubleClick(7);  // no record in hour 07: the table stays where it is
    QCOMPARE(table.rowAt(0), 200);
    doubleClick(0);
    QTRY_COMPARE(table.rowAt(0), 0);
    delete form;
}

// Whatever moves the table, the top row starts exactly at the viewport's top, and at the end of
// the log the last row is fully shown.
void TestLogEdit::topRowIsAlwaysWhole() {
    QTemporaryDir dir;
    // 24 hours of 30 records give 720 rows, far more than one viewport.
    const std::vector<std::string> records = HourlyRecords(1, 30);
    ScriptedDisplay display;
    auto* form = new TLEMainForm(display);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(form->LoadLog(WriteLog(dir, QStringLiteral("day.LOG"), records)));
    form->ComputeHourTotals();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTableView& table = form->table();
    const int last = table.model()->rowCount() - 1;
    // Viewport heights that leave a part of a row over, at each of a few window heights.
    for (int extra = 0; extra < 3; ++extra) {
        // Adds 0, 1/3 and 2/3 of a row to the height, so that the viewport ends partway through a
        // row; with 21-pixel rows that is 0, 7 or 14 pixels.
        form->resize(form->width(), form->minimumHeight() + 40 + extra * table.rowHeight(0) / 3);
        QApplication::processEvents();
        table.setFocus();
        // lastInView also requires the last row's bottom edge to lie within the viewport; it is
        // true only for the moves that reach the end.
        auto verifyWholeTop = [&](const char* after, bool lastInView) {
            const int top = table.rowAt(0);
            QVERIFY2(table.rowViewportPosition(top) == 0,
                     qPrintable(QStringLiteral("%1: row %2 starts at %3")
                                    .arg(QLatin1String(after))
                                    .arg(top)
                                    .arg(table.rowViewportPosition(top))));
            if (lastInView) {
                QVERIFY(table.rowViewportPosition(last) + table.rowHeight(last) <=
                        table.viewport()->height());
            }
        };
        QTest::keyClick(&table, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        verifyWholeTop("Ctrl+End", true);
        QVERIFY(form->goToHour(23));
        QApplication::processEvents();
        verifyWholeTop("hour 23", false);
        QVERIFY(form->goToHour(12));
        QApplication::processEvents();
        verifyWholeTop("hour 12", false);
        QTest::keyClick(&table, Qt::Key_PageDown);
        QApplication::processEvents();
        verifyWholeTop("PgDn", false);
        table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
        QApplication::processEvents();
        verifyWholeTop("scroll bar at its end", true);
    }
    delete form;
}

// A merged log whose file is missing still opens a window: the table is empty and disabled, the
// hours are zero, and the reason appears in the status line without any message box.
void TestLogEdit::failedLoadShowsAnEmptyDisabledTableAndSaysWhy() {
    QTemporaryDir dir;
    ScriptedDisplay display;
    QPointer<TLEMainForm> window;
    MergedLogRequest request;
    request.outputLogPath = dir.filePath(QStringLiteral("030711S1.LOG"));
    request.stationName = QStringLiteral("WSEL");
    request.mergeDate = QDate(2011, 3, 7);
    TLEMainForm* form = OpenMergedLog(window, request, display, nullptr);
    QVERIFY(!form->table().isEnabled());
    QCOMPARE(form->table().model()->rowCount(), 0);
    QCOMPARE(form->hourTotals().size(), 24);
    for (const QString& line : form->hourTotals()) {
        QVERIFY(line.endsWith(QLatin1String(" - 00:00:00")));
    }
    const QString status = form->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text();
    QVERIFY2(status.contains(QLatin1String("does not exist")), qPrintable(status));
    // No message was shown; the failure is reported only in the status label.
    QVERIFY(display.messages.empty());
    form->close();
    QTRY_VERIFY(window.isNull());
}

// 300 bad durations are reported in one message of 20 lines plus a summary, and the bad hour in a
// second message; the valid record is still counted.
void TestLogEdit::invalidDurationsAndBadHoursComeInOneMessageEach() {
    QTemporaryDir dir;
    std::vector<std::string> records = {HeaderRecordText()};
    for (int i = 0; i < 300; ++i) {
        // A duration of "30   " is not a valid length, so each of these 300 records is reported.
        records.push_back(CartRecord("0500", "AB01", "30   "));
    }
    // Record 301 has hour 99, so it cannot be counted in any hour.
    records.push_back(CartRecord("9900", "AB01", "0100 "));
    records.push_back(CartRecord("0600", "AB01", "0100 "));
    ScriptedDisplay display;
    auto* form = new TLEMainForm(display);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(form->LoadLog(WriteLog(dir, QStringLiteral("bad.LOG"), records)));
    form->ComputeHourTotals();
    QCOMPARE(display.messages.size(), std::size_t{2});
    const std::vector<std::string> lines = SplitCrLf(display.messages[0].text);
    QCOMPARE(display.messages[0].kind, MessageKind::Plain);
    QCOMPARE(lines.size(), std::size_t{21});
    QCOMPARE(lines.front(), std::string("Log Record: 1 has invalid duration 30"));
    // 300 bad records minus the 20 listed leaves 280.
    QCOMPARE(lines.back(), std::string("... and 280 more."));
    QCOMPARE(
        display.messages[1].text,
        std::string("Log Record: 301 has invalid hour 99 and was left out of the hour totals"));
    // Record 302, the only valid one, counts its 1:00 in hour 06.
    QCOMPARE(form->hourTotals()[6], QStringLiteral("06 - 00:01:00"));
    delete form;
}

void TestLogEdit::inventoryTimesUseTheCopyTheWindowWasGiven() {
    QTemporaryDir dir;
    // A 55-byte inventory record filled with zeros: the cart name goes at offset 0 and its length
    // in hundredths of a second goes as four bytes at offset 43.
    std::string rec(55, '\0');
    rec.replace(0, 4, "AB01");
    const std::int32_t hundredths = 2950;  // 29.5 s: 30 s
    std::memcpy(rec.data() + 43, &hundredths, 4);
    InventoryArray inventory;
    QVERIFY(ParseInventory(rec, inventory));

    ScriptedDisplay display;
    QPointer<TLEMainForm> window;
    MergedLogRequest request;
    request.outputLogPath = WriteLog(dir, QStringLiteral("a.LOG"), DayRecords());
    request.stationName = QStringLiteral("WSEL");
    request.mergeDate = QDate(2011, 3, 7);
    request.useInventoryTimes = true;
    request.inventory = &inventory;
    TLEMainForm* form = OpenMergedLog(window, request, display, nullptr);
    inventory.records.clear();  // the run's inventory changes; the window keeps its copy
    // Hour 05: AB01 takes 30 s from the inventory instead of 4:00, AB02 1:30, SONG 55:00.
    QCOMPARE(form->hourTotals()[5], QStringLiteral("05 - 00:57:00"));
    // Row 1's break total with inventory lengths is 30 s + 1:30 = 2:00.
    QCOMPARE(form->model().index(1, ColTypeCode).data().toString(), QStringLiteral("00:02:00"));
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(),
             QStringLiteral("Time totals based on inventory.%1").arg(NoSources));
    delete form;
}

// Opening a file from the menu loads it with the log's own lengths, even if inventory times were
// turned on, and the file dialog starts in the folder that fits.
void TestLogEdit::openLogFileShowsAnyLogWithItsOwnLengths() {
    QTemporaryDir dir;
    const QString path = WriteLog(dir, QStringLiteral("other.LOG"), DayRecords());
    ScriptedDisplay display;
    auto* form = new TLEMainForm(display);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->setUseInventoryTimes(true);
    QString asked;
    // The chooser replaces the file dialog: it gets the folder to start in and returns the chosen
    // path, where an empty string means the choice was cancelled.
    form->setFileChooser([&](QWidget*, const QString& folder) {
        asked = folder;
        return path;
    });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // No log shown and no station: the dialog starts where it likes.
    QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(asked, QString());
    QVERIFY(form->table().isEnabled());
    QCOMPARE(form->model().rowCount(), 11);
    // Opening from the menu turns inventory times off, so hour 05 keeps its log length of
    // 01:00:30.
    QVERIFY(!form->useInventoryTimes());
    QCOMPARE(form->hourTotals()[5], QStringLiteral("05 - 01:00:30"));
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("LogInfoLabel"))
                ->text()
                .contains(QLatin1String("other.LOG")));
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(),
             QStringLiteral("Time totals estimated from the log times.%1").arg(NoSources));

    // A cancelled choice changes nothing; it started in the shown log's folder.
    form->setFileChooser([&](QWidget*, const QString& folder) {
        asked = folder;
        return QString();
    });
    Action(form, "OpenLogFile1")->trigger();
    QCOMPARE(form->model().rowCount(), 11);
    QCOMPARE(asked, QFileInfo(path).absolutePath());

    // The merged log's window with its log missing starts in the station's output folder.
    QTemporaryDir output;
    QPointer<TLEMainForm> merged;
    MergedLogRequest request;
    request.outputLogPath = output.filePath(QStringLiteral("gone/030711S1.LOG"));
    TLEMainForm* missing = OpenMergedLog(merged, request, display, nullptr);
    QCOMPARE(missing->openFolder(), QString());  // neither folder exists
    request.outputLogPath = output.filePath(QStringLiteral("030711S1.LOG"));
    delete missing;
    TLEMainForm* station = OpenMergedLog(merged, request, display, nullptr);
    QCOMPARE(station->openFolder(), QFileInfo(output.path()).absoluteFilePath());
    delete station;
    delete form;
}

// While a merged log window is open, OpenMergedLog returns that same window, restores it and does
// not read the file again; after it is closed, the next call opens a fresh window.
void TestLogEdit::openMergedLogKeepsOneWindowAndDoesNotReload() {
    QTemporaryDir dir;
    const QString path = WriteLog(dir, QStringLiteral("030711S1.LOG"), DayRecords());
    ScriptedDisplay display;
    QPointer<TLEMainForm> window;
    MergedLogRequest request;
    request.outputLogPath = path;
    request.stationName = QStringLiteral("WSEL");
    request.mergeDate = QDate(2011, 3, 7);
    // OpenMergedLog stores the window it creates in the QPointer passed to it.
    TLEMainForm* first = OpenMergedLog(window, request, display, nullptr);
    QCOMPARE(window.data(), first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Tandemix Log Viewer"));
    QCOMPARE(first->findChild<QLabel*>(QStringLiteral("LogInfoLabel"))->text(),
             QStringLiteral("Current Log: WSEL 03/07/2011"));
    QCOMPARE(first->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(),
             QStringLiteral("Time totals estimated from the log times.%1").arg(NoSources));
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // Unlike a window holding one data row, this one gives its table focus once shown.
    QTRY_VERIFY(first->table().hasFocus());

    // A newer merge rewrites the log; the open window is only brought forward, as it was.
    WriteBytes(path, LogFileBytes(std::vector<std::string>{HeaderRecordText()}));
    first->showMinimized();
    TLEMainForm* again = OpenMergedLog(window, request, display, nullptr);
    QCOMPARE(again, first);
    QVERIFY(!(again->windowState() & Qt::WindowMinimized));
    // The rows are still the 11 rows loaded first, although the file now holds only a header.
    QCOMPARE(again->model().rowCount(), 11);

    first->close();
    QTRY_VERIFY(window.isNull());
    TLEMainForm* next = OpenMergedLog(window, request, display, nullptr);
    QVERIFY(next != nullptr);
    QCOMPARE(next->model().rowCount(), 0);  // the rewritten log holds only its header
    delete next;
}

// About shows exactly one message, the version text; Ctrl+X triggers Exit, which closes the
// window, and the window then frees itself.
void TestLogEdit::aboutBoxAndExit() {
    ScriptedDisplay display;
    auto* form = new TLEMainForm(display);
    QPointer<TLEMainForm> guard(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    Action(form, "About1")->trigger();
    QCOMPARE(display.messages.size(), std::size_t{1});
    QCOMPARE(display.messages[0].text, std::string("Tandemix Version 5.7.1"));
    QTest::keyClick(form, Qt::Key_X, Qt::ControlModifier);
    QTRY_VERIFY(guard.isNull());
}

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLogEdit)
#include "tst_log_edit.moc"
