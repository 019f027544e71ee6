// Every window of the program on a 1024 x 768 screen: it opens on the screen with all it holds
// in view, and the operator cannot shrink it below that: no caption cut, no path edit narrowed
// to a sliver.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "board_window.h"
#include "configuration_dialog.h"
#include "date_pick.h"
#include "help_window.h"
#include "le_main_form.h"
#include "manual_merge_form.h"
#include "offscreen_screen.h"
#include "scripted_display.h"
#include "scripted_file_chooser.h"
#include "settings/ini_editor.h"
#include "shell_fixture.h"
#include "user_prefs.h"

using namespace tx;
using namespace tx::test;

namespace {

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// The narrowest a path edit may get: room for a short path.
int PathEditMinimum(const QLineEdit& edit) {
    // For example, an average character width of 7 pixels gives a minimum of 168 pixels.
    return edit.fontMetrics().averageCharWidth() * 24;
}

// The edit is judged only by its object name: it counts as a path edit if the name contains Path,
// Dir, Inv or Output, in any case. "edOutputDir", for instance, matches.
bool IsPathEdit(const QLineEdit& edit) {
    const QString name = edit.objectName();
    for (const char* part : {"Path", "Dir", "Inv", "Output"}) {
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Whether a widget and all its parents up to the window are shown.
bool Shown(const QWidget& widget) {
    // isVisibleTo covers the widget's parents up to the window. The window is checked on its own,
    // because a hidden window would make every child count as hidden.
    return widget.isVisibleTo(widget.window()) && widget.window()->isVisible();
}

// Three checks are made. Buttons with text must be at least as wide as their size hint. Labels
// that do not wrap, are not empty and are not the message-box label must be at least as wide as
// their minimum size hint. Path edits must be at least PathEditMinimum wide. A failing QVERIFY2
// only returns from this helper, so callers have to check currentTestFailed themselves.
void VerifyContentWhole(QWidget& window, const char* when) {
    // Builds the failure text from the window name, the stage, the widget name, what the widget
    // shows, and its width.
    const auto where = [&](const QWidget& w, const QString& what) {
        return QStringLiteral("%1, %2: %3 \"%4\" %5 wide")
            .arg(window.objectName(), QLatin1String(when), w.objectName(), what)
            .arg(w.width());
    };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (Shown(*button) && !button->text().isEmpty()) {
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(where(*button, button->text())));
        }
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (Shown(*label) && !label->wordWrap() && !label->text().isEmpty() &&
            label->objectName() != QLatin1String("qt_msgbox_label")) {
            QVERIFY2(label->width() >= label->minimumSizeHint().width(),
                     qPrintable(where(*label, label->text())));
        }
    }
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (Shown(*edit) && IsPathEdit(*edit)) {
            QVERIFY2(edit->width() >= PathEditMinimum(*edit), qPrintable(where(*edit, "path")));
        }
    }
}

}  // namespace

class TestWindowMinimums : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void opensWholeAndKeepsItsContent_data();
    void opensWholeAndKeepsItsContent();

  private:
    // dir_ is declared before ini_, so ini_ is destroyed first while the folder holding its file
    // still exists.
    QTemporaryDir dir_;
    std::unique_ptr<TIniEditor> ini_;
    ScriptedDisplay display_;
    ScriptedFileChooser chooser_;
    UserPrefsEditor prefs_;
    StationConfig station_;
};

// All rows share one settings file in the temporary folder. The preferences are loaded from that
// file, and the date dialog gets a station named WSEL.
void TestWindowMinimums::initTestCase() {
    IsolateUserFolders();
    ini_ = std::make_unique<TIniEditor>(TFileLocation::PathInFileName,
                                        dir_.filePath(QStringLiteral("Tandemix.ini")));
    prefs_.load(*ini_);
    station_.StationNumber = 1;
    station_.StationName = QStringLiteral("WSEL");
    station_.SourceStn = QStringLiteral("1");
}

void TestWindowMinimums::opensWholeAndKeepsItsContent_data() {
    // Each row holds a factory rather than a window, so the window is built only inside the test
    // function, on the offscreen screen.
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("configuration") << WindowMaker([this] {
        return std::unique_ptr<QWidget>(new TTXConfiguration(*ini_, display_, nullptr, &chooser_));
    });
    QTest::newRow("manual merge") << WindowMaker(
        [this] { return std::unique_ptr<QWidget>(new TManualMergeForm(display_, chooser_)); });
    QTest::newRow("merge date") << WindowMaker(
        [this] { return std::unique_ptr<QWidget>(new TDatePick(station_, *ini_, display_)); });
    QTest::newRow("preferences") << WindowMaker(
        [this] { return std::unique_ptr<QWidget>(new TfrmTXUserPrefs(prefs_)); });
    QTest::newRow("log edit") << WindowMaker([this] {
        auto form = std::make_unique<TLEMainForm>(display_);
        // Delete-on-close is cleared so that closing the window cannot delete it while the
        // unique_ptr still owns it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<QWidget>(std::move(form));
    });
    QTest::newRow("help") << WindowMaker([] { return std::make_unique<HelpWindow>(); });
    QTest::newRow("week-ahead board")
        << WindowMaker([] { return std::make_unique<BoardWindow>(); });
}

void TestWindowMinimums::opensWholeAndKeepsItsContent() {
    QFETCH(WindowMaker, make);
    std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The whole frame, title bar included, must fit the screen's available area. A failure reports
    // the frame's size and position.
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 at %3,%4")
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())));
    VerifyContentWhole(*window, "as opened");
    // Stops here so that a window that already failed is not also reported again after it is
    // shrunk.
    if (QTest::currentTestFailed()) {
        return;
    }
    // 100 by 80 is smaller than any of these windows can show. The events are processed so that
    // the minimum sizes limit the resize before the second check runs.
    window->resize(100, 80);
    QApplication::processEvents();
    VerifyContentWhole(*window, "shrunk");
}

int main(int argc, char** argv) {
    // The 1024 by 768 offscreen screen is set up before QApplication is created, so every window
    // opens on that screen.
    UseOffscreenScreen(1024, 768);
    QApplication app(argc, argv);
    TestWindowMinimums test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_minimums.moc"
