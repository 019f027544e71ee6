// Log Edit's size on a screen with room for it: every column whole, at opening and after the
// operator shrinks the window.
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "file_helpers.h"
#include "le_main_form.h"
#include "log_records.h"
#include "log_table_model.h"
#include "offscreen_screen.h"
#include "scripted_display.h"

using namespace tx;
using namespace tx::test;

class TestLogEditSize : public QObject {
    Q_OBJECT

  private slots:
    void opensWithAllColumnsAndKeepsThemWhenShrunk();
    void windowThatGrowsStaysOnTheScreen();
};

namespace {

// The width of the widest cell of a column, as the row delegate draws it.
int WidestCell(const QTableView& table, int column) {
    QStyleOptionViewItem option;
    option.initFrom(&table);
    int widest = 0;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        widest =
            std::max(widest, table.itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

void VerifyAllColumnsWhole(TLEMainForm& form) {
    QTableView& table = form.table();
    int columns = 0;
    for (int c = 0; c < kLogColumns; ++c) {
        columns += table.columnWidth(c);
        QVERIFY2(table.columnWidth(c) >= WidestCell(table, c), qPrintable(QString::number(c)));
    }
    QVERIFY2(table.viewport()->width() >= columns,
             qPrintable(QStringLiteral("viewport %1 < columns %2")
                            .arg(table.viewport()->width())
                            .arg(columns)));
    QCOMPARE(table.horizontalScrollBar()->maximum(), 0);
}

}  // namespace

void TestLogEditSize::opensWithAllColumnsAndKeepsThemWhenShrunk() {
    QTemporaryDir dir;
    // Descriptions as long as a record holds, in every kind of row.
    std::vector<std::string> records = {HeaderRecordText(),
                                        NoteRecord('P', "0500", "MORNING SHOW WITH THE CREW")};
    records.push_back(DirectiveRecord("0500", "LR", "0500", "BREAK ONE OF THE HOUR X"));
    for (int i = 0; i < 60; ++i) {
        records.push_back(CartRecord("0500", "AB01", "0400 "));
    }
    const QString path = dir.filePath(QStringLiteral("wide.LOG"));
    WriteBytes(path, LogFileBytes(records));

    ScriptedDisplay display;
    TLEMainForm form(display);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(form.LoadLog(path));
    form.ComputeHourTotals();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    VerifyAllColumnsWhole(form);
    // All 24 hour totals in view.
    auto* hours = form.findChild<QListView*>(QStringLiteral("HourTotalsLB"));
    QVERIFY(hours->visualRect(hours->model()->index(23, 0)).bottom() < hours->viewport()->height());
    QVERIFY(form.frameGeometry().right() <= form.screen()->availableGeometry().right());

    // The designed size of old, and smaller: the window keeps its columns.
    for (const QSize asked : {QSize(640, 480), QSize(300, 200)}) {
        form.resize(asked);
        QApplication::processEvents();
        VerifyAllColumnsWhole(form);
        QVERIFY(form.table().viewport()->height() >= 3 * form.table().rowHeight(0));
    }
}

// A log with wider cells widens the shown window for its columns; near the screen's right edge
// the window moves back so none of it leaves the screen.
void TestLogEditSize::windowThatGrowsStaysOnTheScreen() {
    QTemporaryDir dir;
    const auto log = [&](const char* name, const std::string& description) {
        std::vector<std::string> records = {HeaderRecordText()};
        for (int i = 0; i < 10; ++i) {
            records.push_back(DirectiveRecord("0500", "LR", "0500", description));
        }
        const QString path = dir.filePath(QLatin1String(name));
        WriteBytes(path, LogFileBytes(records));
        return path;
    };
    const QString narrow = log("narrow.LOG", "X");
    const QString wide = log("wide.LOG", "WWWWWWWWWWWWWWWWWWWWWWW");
    ScriptedDisplay display;
    TLEMainForm form(display);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(form.LoadLog(narrow));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect area = form.screen()->availableGeometry();
    form.move(area.right() - form.frameGeometry().width() - 2, area.top());
    QTRY_VERIFY(area.contains(form.frameGeometry()));
    const int before = form.width();
    QVERIFY(form.LoadLog(wide));
    QApplication::processEvents();
    QVERIFY(form.width() > before);
    QVERIFY2(area.contains(form.frameGeometry()),
             qPrintable(QStringLiteral("x %1 width %2").arg(form.x()).arg(form.width())));
}

int main(int argc, char** argv) {
    UseOffscreenScreen(1280, 1024);
    QApplication app(argc, argv);
    TestLogEditSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_log_edit_size.moc"
