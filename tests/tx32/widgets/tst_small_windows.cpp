// The splash, the error report picker, the preferences dialog and the help router.

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "error_report_picker.h"
#include "file_helpers.h"
#include "help_router.h"
#include "scripted_display.h"
#include "splash.h"
#include "user_prefs.h"

using namespace tx;

namespace {

// Each entry holds call letters, a tab and a two-digit number. The picker must list only the part
// before the tab.
const QStringList kStations = {QStringLiteral("WAAA\t02"), QStringLiteral("WBBB\t05"),
                               QStringLiteral("KCCC\t11")};

// Runs action on the modal dialog as soon as it is shown.
template <typename Dialog, typename Action>
void WhenShown(Action action) {
    // A zero-delay single shot fires once an event loop runs, which is the modal dialog's own
    // loop, so the action finds the dialog as the active modal widget. A failing QVERIFY inside
    // the lambda returns only from the lambda; the failure is recorded and the dialog stays open.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        action(*dialog);
    });
}

}  // namespace

class TestSmallWindows : public QObject {
    Q_OBJECT

  private slots:
    void splashShowsVersionAndReleasesItself();
    void pickerListsCallLettersWithNothingSelected();
    void pickerAnswers_data();
    void pickerAnswers();
    void preferencesDialogControls();
    void openPreferencesAsksWritesAndRereadsOptions();
    void openPreferencesUntouchedWritesNothing();
    void helpRouterAddressesAndHook();
};

void TestSmallWindows::splashShowsVersionAndReleasesItself() {
    // The splash is created with new and watched through a QPointer, which becomes null when the
    // widget is deleted. The last wait expects the splash to delete itself within its show time
    // plus three seconds.
    QPointer<TTXSplash> splash = new TTXSplash;
    splash->setVersionText(QStringLiteral("Tandemix Version 5.7.1"));
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash.data()));
    QCOMPARE(splash->size(), QSize(400, 233));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash->versionText(), QStringLiteral("Tandemix Version 5.7.1"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centring check allows one pixel of slack for rounding.
    QVERIFY(qAbs(splash->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(splash->geometry().center().y() - screen.center().y()) <= 1);
    // The artwork is a picture, not an empty area.
    const QImage shot = splash->grab().toImage();
    // Two sample points of the grabbed image must differ, which a uniform fill would not do.
    QVERIFY(shot.pixel(20, 20) != shot.pixel(200, 60));
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), TTXSplash::kShowMilliseconds + 3000);
}

// Once shown, the list has one item per station with the number dropped, and no row is selected,
// so the index is -1. The list also holds the focus.
void TestSmallWindows::pickerListsCallLettersWithNothingSelected() {
    TErrorRptForm picker(kStations);
    picker.show();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    auto* list = picker.findChild<QListWidget*>(QStringLiteral("ErrorFileList"));
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("WAAA"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("KCCC"));
    QCOMPARE(picker.selectedIndex(), -1);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Select Error Report to View"));
    // The sizes are lower bounds, so a layout that grows the window still passes.
    QVERIFY(picker.width() >= 281 && picker.height() >= 334);
}

// Each row gives how the picker is answered, which row is selected first (-1 for none), and the
// expected confirmed flag and index. The close box counts as confirmed, while Cancel and Escape do
// not.
void TestSmallWindows::pickerAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("select");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("index");
    QTest::newRow("OK with a station") << "ok" << 1 << true << 1;
    QTest::newRow("OK with none") << "ok" << -1 << true << -1;
    QTest::newRow("double click") << "double" << 2 << true << 2;
    QTest::newRow("Cancel") << "cancel" << 1 << false << 1;
    QTest::newRow("Escape") << "escape" << 0 << false << 0;
    QTest::newRow("close box, none selected") << "close" << -1 << true << -1;
}

void TestSmallWindows::pickerAnswers() {
    QFETCH(QString, how);
    QFETCH(int, select);
    QFETCH(bool, confirmed);
    QFETCH(int, index);
    TErrorRptForm picker(kStations);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto* list = picker.findChild<QListWidget*>(QStringLiteral("ErrorFileList"));
    if (select >= 0) {
        list->setCurrentRow(select);
    }
    if (how == QLatin1String("ok")) {
        picker.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    } else if (how == QLatin1String("cancel")) {
        picker.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    } else if (how == QLatin1String("double")) {
        // The item rectangle is in viewport coordinates, which is why the mouse events go to the
        // viewport at its centre.
        const QRect cell = list->visualItemRect(list->item(select));
        // A double click arrives as a press, a release and then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(&picker, Qt::Key_Escape);
    } else {
        picker.close();
    }
    // Every way of answering hides the picker. The index still reports the selected row when the
    // answer is not confirmed, as in the Cancel and Escape rows.
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.confirmed(), confirmed);
    QCOMPARE(picker.selectedIndex(), index);
}

// Checks the names, captions and tooltips of the preferences dialog, its first focus, and that
// Save stays disabled until a box changes.
void TestSmallWindows::preferencesDialogControls() {
    UserPrefsEditor editor;
    TfrmTXUserPrefs dialog(editor);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tandemix User Preferences"));
    QVERIFY(dialog.width() >= 435 && dialog.height() >= 300);
    struct Box {
        const char* name;
        const char* caption;
        const char* hint;
    };
    // The captions begin with a space, and the comparison is exact.
    const Box boxes[] = {
        {"DispChkBox", " Save/Restore Display Settings",
         "Display size will be restored on program launch"},
        {"DebugChkBox", " Run in Debug Mode",
         "Sets debug mode for additional troubleshooting information"},
        {"TLSChkBox", " Special Traffic Log Handling", "Source traffic logs are read line by line"},
        {"MLSChkBox", " Special Music Log Handling", "Music logs are read line by line"},
        {"MoreChkBox", " Extended Reporting",
         "More information is placed in the station merge error files"},
    };
    for (const Box& b : boxes) {
        auto* box = dialog.findChild<QCheckBox*>(QLatin1String(b.name));
        QVERIFY2(box, b.name);
        QCOMPARE(box->text(), QLatin1String(b.caption));
        QCOMPARE(box->toolTip(), QLatin1String(b.hint));
    }
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("SaveBtn"));
    QCOMPARE(save->text(), QStringLiteral("&Save"));
    QVERIFY(!save->isEnabled());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DispChkBox"));
    // Nothing is cut off at the desktop font.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        // Each box must be at least as wide as its size hint, so that no caption is clipped.
        QVERIFY(box->width() >= box->sizeHint().width());
    }
    // Clicking a box writes the change straight into the editor and enables Save.
    dialog.findChild<QCheckBox*>(QStringLiteral("MoreChkBox"))->click();
    QVERIFY(save->isEnabled());
    QVERIFY(editor.value(UserPrefsEditor::MoreInfo));
}

// The settings file already holds MLSpecial true, so the dialog shows that box checked. The action
// then toggles the TLS box and closes the window. The scripted display answers Yes to the single
// unsaved-changes question, so the change is written, and the run options are read back from the
// file.
void TestSmallWindows::openPreferencesAsksWritesAndRereadsOptions() {
    QTemporaryDir dir;
    TIniEditor ini(TFileLocation::PathInFileName, dir.filePath(QStringLiteral("Tandemix.ini")));
    ini.WriteBool(QStringLiteral("General"), QStringLiteral("MLSpecial"), true);
    ScriptedDisplay display;
    display.answers = {MessageAnswer::Yes};
    RunOptions options;
    options.Debug = true;  // as if from /DEBUG
    WhenShown<TfrmTXUserPrefs>([](TfrmTXUserPrefs& dialog) {
        QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("MLSChkBox"))->isChecked());
        dialog.findChild<QCheckBox*>(QStringLiteral("TLSChkBox"))->click();
        dialog.close();  // the close box
    });
    OpenPreferences(ini, display, options, nullptr);
    QCOMPARE(display.messages.size(), size_t{1});
    QCOMPARE(display.messages[0].text, "You have not saved your changes.  Save them?");
    QVERIFY(ini.ReadBool(QStringLiteral("General"), QStringLiteral("TLSpecial"), false));
    // Both special log options come back from the file, the new TLSpecial and the stored
    // MLSpecial.
    QVERIFY(options.TLSpecial);
    QVERIFY(options.MLSpecial);
    QVERIFY(!options.Debug);  // the switch no longer counts
    QVERIFY(options.SaveSettings);
}

// Closing with the Close button and no change asks nothing and does not even create the settings
// file.
void TestSmallWindows::openPreferencesUntouchedWritesNothing() {
    QTemporaryDir dir;
    TIniEditor ini(TFileLocation::PathInFileName, dir.filePath(QStringLiteral("Tandemix.ini")));
    ScriptedDisplay display;
    RunOptions options;
    WhenShown<TfrmTXUserPrefs>([](TfrmTXUserPrefs& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
    });
    OpenPreferences(ini, display, options, nullptr);
    QVERIFY(display.messages.empty());
    QVERIFY(!QFile::exists(ini.fullPath()));
}

void TestSmallWindows::helpRouterAddressesAndHook() {
    // Context 0 gives the contents page next to the executable with no fragment. Another context
    // number N becomes the fragment ctx-N, as 155 does here.
    const QUrl contents = HelpTopicUrl(0);
    QVERIFY(contents.isLocalFile());
    QCOMPARE(
        contents.toLocalFile(),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/tx32.html")));
    QVERIFY(!contents.hasFragment());
    QCOMPARE(HelpTopicUrl(155).fragment(), QStringLiteral("ctx-155"));

    QList<int> requests;
    // While a handler is set, help requests are passed to it with their context number. The
    // dialog's Help button sends 155.
    SetHelpTopicHandler([&requests](int context) { requests.append(context); });
    OpenHelpTopic(112);
    UserPrefsEditor editor;
    TfrmTXUserPrefs dialog(editor);
    dialog.findChild<QPushButton*>(QStringLiteral("HelpBtn"))->click();
    // Clearing the handler keeps later help requests from reaching a lambda that refers to this
    // test's list.
    SetHelpTopicHandler({});
    QCOMPARE(requests, (QList<int>{112, 155}));
}

QTEST_MAIN(TestSmallWindows)
#include "tst_small_windows.moc"
