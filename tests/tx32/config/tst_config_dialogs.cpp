// The station configuration and manual merge dialogs as the user meets them: every named
// control with its caption, hint and limit, the status line, the questions on switching and
// closing, F1 help, and a manual merge confirmed in its dialog.

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "configuration_dialog.h"
#include "file_helpers.h"
#include "manual_merge.h"
#include "manual_merge_form.h"
#include "sample_station.h"
#include "scripted_display.h"
#include "scripted_file_chooser.h"

using namespace tx;
using C = ConfigControl;

// One QTemporaryDir serves every test slot of this object, so all of them share the same
// Tandemix.ini; slots that need a missing or fresh file remove or rewrite it first. QtTest runs
// each private slot as a test.
class TstConfigDialogs : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString iniPath() const { return dir_.filePath(QStringLiteral("Tandemix.ini")); }

  private slots:
    void configurationControlsCarryTheirNamesCaptionsHintsAndLimits();
    void typingEnablesSaveAndFocusShowsTheHint();
    void switchingStationsAsksAboutChanges();
    void closeBoxAsksAndStaysOpenWhenTheEntriesFail();
    void f1OpensTheFocusedControlsTopic();
    void convertButtonFollowsTheOldSettings();
    void configurationCannotBeShrunkBelowItsContent();
    void configureStationsRebuildsTheStationList();
    void manualMergeFormDefaultsAndChecks();
    void manualMergeFromTheDialogWritesTheLog();
    void manualMergeCalendarKeysMatchTheDateDialog();
};

// Every control is looked up by its Info name and must carry that hint as its tooltip; buttons and
// group boxes must show its caption, and line edits its length limit.
void TstConfigDialogs::configurationControlsCarryTheirNamesCaptionsHintsAndLimits() {
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    // No parent widget is given; the chooser is passed in so no real file dialog can appear.
    TTXConfiguration dialog(ini, display, nullptr, &chooser);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tandemix Configuration"));
    QVERIFY(dialog.width() >= 630 && dialog.height() >= 480);
    for (int i = 0; i < kConfigControlCount; ++i) {
        const auto c = static_cast<C>(i);
        auto* widget = dialog.findChild<QWidget*>(QLatin1String(Info(c).name));
        QVERIFY2(widget != nullptr, Info(c).name);
        QCOMPARE(widget->toolTip(), Info(c).hint);
        if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(box->text(), Info(c).caption);
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), Info(c).caption);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QCOMPARE(edit->maxLength(), Info(c).maxLength);
        }
    }
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("Calls"))->maxLength(), 15);
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("SStnNo"))->maxLength(), 1);
    QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("Calls"))->font().bold());
    // The pattern matches any object name starting with StnRadioGroupItem, giving one radio button
    // per station.
    QCOMPARE(
        dialog.findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^StnRadioGroupItem")))
            .size(),
        16);
    // The item index is the stored music system value; clicking MusicSystemItem4 in a later test
    // sets MusicSystem to 4.
    const QStringList systems = {"Selector (tm)", "Music Master Type 1", "Music Master Type 2",
                                 "POWERGOLD",     "Music Pro",           "Music 1",
                                 "Results 98"};
    for (int i = 0; i < systems.size(); ++i) {
        auto* item = dialog.findChild<QRadioButton*>(QStringLiteral("MusicSystemItem%1").arg(i));
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(), systems.at(i));
    }
}

void TstConfigDialogs::typingEnablesSaveAndFocusShowsTheHint() {
    // Removes whatever an earlier slot left, so the dialog starts with no stations and the final
    // check can require that no file was written.
    QFile::remove(iniPath());
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    TTXConfiguration dialog(ini, display, nullptr, &chooser);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* calls = dialog.findChild<QLineEdit*>(QStringLiteral("Calls"));
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("SaveBtn"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("StatusLabel"));
    QTRY_VERIFY(calls->hasFocus());
    QCOMPARE(status->text(), QStringLiteral("     Call Letters for this configuration"));
    QVERIFY(!save->isEnabled());
    // Eighteen characters are typed, but the edit limit of 15 keeps "WABCDEFGHIJKLMN", and the
    // logic receives the cut text.
    QTest::keyClicks(calls, QStringLiteral("WABCDEFGHIJKLMNOPQ"));
    QCOMPARE(calls->text(), QStringLiteral("WABCDEFGHIJKLMN"));
    QCOMPARE(dialog.logic().entries().Calls, QStringLiteral("WABCDEFGHIJKLMN"));
    QVERIFY(save->isEnabled());
    auto* music = dialog.findChild<QLineEdit*>(QStringLiteral("MPathEdit"));
    music->setFocus();
    QTRY_COMPARE(status->text(), QStringLiteral("     Path of source music log"));
    auto* trafficCheck = dialog.findChild<QCheckBox*>(QStringLiteral("TRChk"));
    // After the click UseTRLog reads true, so the box starts unchecked for this empty station.
    trafficCheck->click();
    QVERIFY(dialog.logic().entries().UseTRLog);
    dialog.findChild<QRadioButton*>(QStringLiteral("MusicSystemItem4"))->click();
    QCOMPARE(dialog.logic().entries().MusicSystem, 4);
    // Save with a missing music path: the warning, and the focus goes to the music path.
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("SStnNo")), QStringLiteral("12"));
    QCOMPARE(dialog.logic().entries().SourceStn, QStringLiteral("1"));
    save->click();
    QCOMPARE(display.messages.back().text, std::string("You must enter a music log path."));
    QTRY_VERIFY(music->hasFocus());
    QVERIFY(!QFile::exists(iniPath()));
    // With the unsaved edits still there, the Close button asks again; the scripted No lets it
    // close without saving.
    display.answers = {MessageAnswer::No};
    dialog.findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
    QTRY_VERIFY(!dialog.isVisible());
}

void TstConfigDialogs::switchingStationsAsksAboutChanges() {
    test::WriteBytes(iniPath(), "[Stations]\r\nCalls 02=WTWO\r\n");
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    TTXConfiguration dialog(ini, display, nullptr, &chooser);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* second = dialog.findChild<QRadioButton*>(QStringLiteral("StnRadioGroupItem1"));
    auto* first = dialog.findChild<QRadioButton*>(QStringLiteral("StnRadioGroupItem0"));
    QCOMPARE(second->text(), QStringLiteral("WTWO"));
    QVERIFY(first->isChecked());
    auto* calls = dialog.findChild<QLineEdit*>(QStringLiteral("Calls"));
    QTest::keyClicks(calls, QStringLiteral("WONE"));
    // Yes, but the entries fail their checks: the dialog stays on station 1.
    display.answers = {MessageAnswer::Yes};
    second->click();
    QCOMPARE(display.messages.size(), std::size_t{2});
    QCOMPARE(display.messages[1].text, std::string("You must enter a source station."));
    QVERIFY(first->isChecked());
    QCOMPARE(calls->text(), QStringLiteral("WONE"));
    // No: the changes go, station 2 shows, nothing is written.
    display.answers = {MessageAnswer::No};
    second->click();
    QVERIFY(second->isChecked());
    QCOMPARE(calls->text(), QStringLiteral("WTWO"));
    // After No the new station is loaded unchanged, so Save is disabled again and the file still
    // holds only what the test wrote.
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("SaveBtn"))->isEnabled());
    QCOMPARE(test::ReadBytes(iniPath()), std::string("[Stations]\r\nCalls 02=WTWO\r\n"));
    // No edits are pending now, so reject() closes without a question.
    dialog.reject();
    QVERIFY(!dialog.isVisible());
}

void TstConfigDialogs::closeBoxAsksAndStaysOpenWhenTheEntriesFail() {
    QFile::remove(iniPath());
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    TTXConfiguration dialog(ini, display, nullptr, &chooser);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Calls")), QStringLiteral("W"));
    display.answers = {MessageAnswer::Yes};
    // close() with pending edits asks; Yes runs the checks, which fail on the missing source
    // station, so the dialog stays visible.
    dialog.close();
    QVERIFY(dialog.isVisible());
    QCOMPARE(display.messages.front().text,
             std::string("Station configuration has changed.\r\nSave Changes?"));
    QCOMPARE(display.messages.back().text, std::string("You must enter a source station."));
    display.answers = {MessageAnswer::No};
    // Escape goes through the same question; the scripted No closes the dialog without writing the
    // file.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(!QFile::exists(iniPath()));
}

void TstConfigDialogs::f1OpensTheFocusedControlsTopic() {
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    std::vector<int> topics;
    TTXConfiguration dialog(ini, display, nullptr, &chooser, [&](int c) { topics.push_back(c); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Radio items answer with their group's topic (8 for station items, 30 for music items), so F1
    // follows the focused widget's control and not the widget alone.
    const std::pair<const char*, int> cases[] = {{"Calls", 15},
                                                 {"TPathEdit", 26},
                                                 {"StnRadioGroupItem3", 8},
                                                 {"MusicSystemItem2", 30},
                                                 {"InvChk", 20}};
    for (const auto& [name, context] : cases) {
        auto* widget = dialog.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(widget != nullptr, name);
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
        topics.clear();
        QTest::keyClick(widget, Qt::Key_F1);
        QCOMPARE(topics, std::vector<int>{context});
    }
    topics.clear();
    // The Help button opens the station group's topic, the same number the logic test expects for
    // HelpBtn.
    dialog.findChild<QPushButton*>(QStringLiteral("HelpBtn"))->click();
    QCOMPARE(topics, std::vector<int>{8});
    dialog.reject();
}

void TstConfigDialogs::convertButtonFollowsTheOldSettings() {
    // Here MUSICTYPE is SELECTOR, so the button is shown on opening and a click converts station 1
    // at once.
    test::WriteBytes(iniPath(), "[Station1]\r\nHEADING=WOLD\r\nMUSICTYPE=SELECTOR\r\n");
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    TTXConfiguration dialog(ini, display, nullptr, &chooser);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* convert = dialog.findChild<QPushButton*>(QStringLiteral("CvrtPicBtn"));
    QVERIFY(convert->isVisible());
    convert->click();
    QVERIFY(!convert->isVisible());
    QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("StnRadioGroupItem0"))->text(),
             QStringLiteral("WOLD"));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("Calls"))->text(), QStringLiteral("WOLD"));
    dialog.reject();
    QVERIFY(!dialog.isVisible());
}

void TstConfigDialogs::configureStationsRebuildsTheStationList() {
    QTemporaryDir folders;
    const QString dir = folders.path() + QLatin1Char('/');
    test::WriteBytes(iniPath(), "[Stations]\r\nCalls 05=WFIV\r\n");
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    // Starts true so the check after the call can only pass if the timer's lambda ran and found no
    // busy cursor.
    bool busyWhileShown = true;
    // Configure station 2 in the dialog, save, close.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TTXConfiguration*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        busyWhileShown = QApplication::overrideCursor() != nullptr;
        dialog->findChild<QRadioButton*>(QStringLiteral("StnRadioGroupItem1"))->click();
        // Only the fields the checks need are typed; the traffic and inventory fields stay empty,
        // and the save succeeds without them, as the empty message list shows.
        const std::pair<const char*, QString> texts[] = {
            {"Calls", QStringLiteral("WTWO")},
            {"SStnNo", QStringLiteral("1")},
            {"MPathEdit", dir},
            {"WPathEdit", dir},
            {"OPathEdit", dir},
        };
        for (const auto& [name, text] : texts) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QLatin1String(name)), text);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("SaveBtn"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
    });
    // The returned list is rebuilt from the file after closing and ordered by station number, so
    // WTWO (02) comes before WFIV (05).
    const QStringList stations = OpenStationConfiguration(ini, display, nullptr, {}, &chooser);
    QVERIFY(!busyWhileShown);
    // No override cursor may remain once the dialog has closed.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY2(display.messages.empty(),
             display.messages.empty() ? "" : display.messages[0].text.c_str());
    QCOMPARE(stations, (QStringList{QStringLiteral("WTWO\t02"), QStringLiteral("WFIV\t05")}));
}

void TstConfigDialogs::manualMergeFormDefaultsAndChecks() {
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    std::vector<int> topics;
    TManualMergeForm form(display, chooser, nullptr, [&](int c) { topics.push_back(c); });
    QCOMPARE(form.windowTitle(), QStringLiteral("Manual Merge Settings"));
    // Each tuple gives a check box's object name, its caption and whether it starts checked.
    const std::tuple<const char*, const char*, bool> checks[] = {
        {"TRChk", "Use Traffic Log Files", true},
        {"InvChk", "Check DCS/Maestro Inventory", true},
        {"MacroChk", "Convert DCS macro characters in ALL hours", false},
        {"LNoteChk", "Retain ALL Log Notes in Output Log", false},
        {"SkipOpenAvailChk", "Skip Open Traffic Avails", true},
        {"KeepLogDescChk", "Keep log descriptions from Source logs", false},
    };
    for (const auto& [name, caption, on] : checks) {
        auto* box = form.findChild<QCheckBox*>(QLatin1String(name));
        QVERIFY2(box != nullptr, name);
        QCOMPARE(box->text(), QLatin1String(caption));
        QCOMPARE(box->isChecked(), on);
    }
    auto* target = form.findChild<QLineEdit*>(QStringLiteral("TStnNo"));
    QCOMPARE(target->text(), QStringLiteral("1"));
    QCOMPARE(target->maxLength(), 1);
    QVERIFY(form.findChild<QRadioButton*>(QStringLiteral("MusicSystemItem0"))->isChecked());
    QVERIFY(form.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar")) != nullptr);
    for (const char* name : {"OPathEdit", "abcDirBtn", "OKBtn", "CancelBtn", "HelpBtn"}) {
        QVERIFY2(form.findChild<QWidget*>(QLatin1String(name)) != nullptr, name);
    }

    auto* calendar = form.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"));
    // Selecting 3/7 and then 3/9 makes 3/7 the earlier selection; PreviousDateBtn goes back to it,
    // not to the day before 3/9.
    calendar->setSelectedDate(QDate(2011, 3, 7));
    calendar->setSelectedDate(QDate(2011, 3, 9));
    form.findChild<QPushButton*>(QStringLiteral("PreviousDateBtn"))->click();
    QCOMPARE(calendar->selectedDate(), QDate(2011, 3, 7));
    form.findChild<QPushButton*>(QStringLiteral("TodayBtn"))->click();
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("OKBtn"));
    auto* output = form.findChild<QLineEdit*>(QStringLiteral("OPathEdit"));
    // The output folder does not exist, so OK shows an error, keeps the form open and moves the
    // focus to that field.
    output->setText(dir_.filePath(QStringLiteral("nosuch")));
    ok->click();
    QVERIFY(form.isVisible());
    QCOMPARE(display.messages.back().kind, MessageKind::Error);
    QTRY_VERIFY(output->hasFocus());

    // The chosen folder is returned without a separator; the form adds one, as the next check
    // shows.
    chooser.answers = {dir_.path()};
    form.findChild<QToolButton*>(QStringLiteral("abcDirBtn"))->click();
    QCOMPARE(output->text(), dir_.path() + QLatin1Char('/'));
    target->clear();
    ok->click();
    QCOMPARE(display.messages.back().text, std::string("You must enter a target station."));
    QTRY_VERIFY(target->hasFocus());

    // The form's own topic is 99, reported through the callback given to the constructor.
    form.findChild<QPushButton*>(QStringLiteral("HelpBtn"))->click();
    QCOMPARE(topics, std::vector<int>{99});
    QTest::keyClicks(target, QStringLiteral("7"));
    form.findChild<QRadioButton*>(QStringLiteral("MusicSystemItem6"))->click();
    ok->click();
    QVERIFY(form.confirmed());
    // settings() returns what was confirmed: the typed target, the index of the clicked music item
    // and the output folder with its separator.
    const ManualMergeSettings s = form.settings();
    QCOMPARE(s.TargetStn, QStringLiteral("7"));
    QCOMPARE(s.MusicSystem, 6);
    QCOMPARE(s.OutputPath, dir_.path() + QLatin1Char('/'));
}

void TstConfigDialogs::manualMergeFromTheDialogWritesTheLog() {
    test::SampleStation sample;
    const QString output = sample.outputDir(QStringLiteral("WSEL"));
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    // The three answers are taken in the order the manual merge asks for them: inventory file,
    // traffic log, music log.
    chooser.answers = {sample.sampleDir() + QStringLiteral("CMINV01.DAT"),
                       sample.sampleDir() + QStringLiteral("traffic/030711S1.LOG"),
                       sample.sampleDir() + QStringLiteral("selector/music/030711.ASC")};
    RunState state;
    state.ProgramDir = sample.root();
    state.Display = &display;
    // The main window's manual merge: the settings dialog, then the file choices and the merge.
    auto manualMerge = [&](FileChooser& files) {
        const auto settings = AskManualMergeSettings(display, files, nullptr);
        return settings && RunManualTandemix(state, files, *settings).outputWritten;
    };
    // Fill in the dialog once it is up, as the operator would.
    QTimer::singleShot(0, this, [&] {
        auto* form = qobject_cast<TManualMergeForm*>(QApplication::activeModalWidget());
        QVERIFY(form != nullptr);
        form->findChild<QLineEdit*>(QStringLiteral("OPathEdit"))->setText(output);
        form->findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"))
            ->setSelectedDate(QDate(2011, 3, 7));
        form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    QVERIFY(manualMerge(chooser));
    QVERIFY(QFile::exists(output + QStringLiteral("030711S1.LOG")));
    // The manual merge writes its error file in the program folder, here the sample's root.
    QVERIFY(QFile::exists(sample.root() + QStringLiteral("Error00.txt")));
    QCOMPARE(chooser.requests.size(), std::size_t{3});

    // Cancelled in the dialog: nothing is chosen or written.
    ScriptedFileChooser unused;
    QTimer::singleShot(0, this, [&] {
        auto* form = qobject_cast<TManualMergeForm*>(QApplication::activeModalWidget());
        QVERIFY(form != nullptr);
        form->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    // The fresh chooser has no answers, and its empty request list proves the cancelled dialog led
    // to no file choice.
    QVERIFY(!manualMerge(unused));
    QVERIFY(unused.requests.empty());
}

// The calendar of Manual Merge takes the keys the date dialog's does: Enter in the year box
// finishes the year only (the dialog stays open and the day moves to that year), Ctrl+PgUp and
// Ctrl+PgDn change years, and Enter on the grid does not close the dialog either.
void TstConfigDialogs::manualMergeCalendarKeysMatchTheDateDialog() {
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    TManualMergeForm form(display, chooser, nullptr, [](int) {});
    form.findChild<QLineEdit*>(QStringLiteral("OPathEdit"))->setText(dir_.path() + "/");
    auto* calendar = form.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"));
    calendar->setSelectedDate(QDate(2024, 12, 10));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // These are the object names of QCalendarWidget's own year button and year spin box, which
    // findChild reaches through the form.
    auto* yearButton = form.findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* yearEdit = form.findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    QVERIFY(yearButton && yearEdit);
    QTest::mouseClick(yearButton, Qt::LeftButton);
    QTRY_VERIFY(yearEdit->isVisible());
    yearEdit->selectAll();
    QTest::keyClicks(yearEdit, QStringLiteral("2011"));
    // Return in the year box only commits the year: 2024-12-10 becomes 2011-12-10, the form stays
    // open and is not confirmed.
    QTest::keyClick(yearEdit, Qt::Key_Return);
    QVERIFY(form.isVisible());
    QVERIFY(!form.confirmed());
    QTRY_VERIFY(!yearEdit->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2011, 12, 10));

    auto* grid = form.findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(grid != nullptr);
    // Ctrl+PgUp and Ctrl+PgDn move a year back and forward; a plain PgDn moves a month, so
    // 2011-12-10 becomes 2012-01-10; Return on the grid leaves the date and the form as they are.
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, QDate> keys[] = {
        {Qt::Key_PageUp, Qt::ControlModifier, QDate(2010, 12, 10)},
        {Qt::Key_PageDown, Qt::ControlModifier, QDate(2011, 12, 10)},
        {Qt::Key_PageDown, Qt::NoModifier, QDate(2012, 1, 10)},
        {Qt::Key_Return, Qt::NoModifier, QDate(2012, 1, 10)},
    };
    for (const auto& [key, modifiers, expected] : keys) {
        QTest::keyClick(grid, key, modifiers);
        QCOMPARE(calendar->selectedDate(), expected);
        QVERIFY(form.isVisible());
    }
    QVERIFY(!form.confirmed());
    // The merge date follows the calendar's selection even though OK was never pressed.
    QCOMPARE(form.settings().MergeDate, QDate(2012, 1, 10));
}

// Shrunk as far as it goes, with a larger font, the dialog still shows every caption whole and
// leaves the path fields room for a folder's name.
void TstConfigDialogs::configurationCannotBeShrunkBelowItsContent() {
    TIniEditor ini(TFileLocation::PathInFileName, iniPath());
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
    const QFont usual = QApplication::font();
    QFont larger = usual;
    // The larger font is set only while the dialog is built and restored at once, so only this
    // dialog uses it.
    larger.setPointSizeF(usual.pointSizeF() * 1.4);
    QApplication::setFont(larger);
    TTXConfiguration dialog(ini, display, nullptr, &chooser);
    QApplication::setFont(usual);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The tiny size is held back by the dialog's minimum; processEvents lets the layout apply it
    // before the widths are measured.
    dialog.resize(50, 50);
    QApplication::processEvents();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            // Every visible button with a caption must be at least as wide as its minimum size
            // hint, which is what the caption needs to show whole.
            QVERIFY2(button->width() >= button->minimumSizeHint().width(),
                     qPrintable(button->text()));
        }
    }
    auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("MPathEdit"));
    // The music path edit must keep room for about twenty characters of the current font.
    QVERIFY(path->width() >= path->fontMetrics().horizontalAdvance(QStringLiteral("x")) * 20);
}

// QTEST_MAIN provides main, creates the QApplication and runs every private slot; because the
// class with Q_OBJECT is defined in this file, the moc output is included after it.
QTEST_MAIN(TstConfigDialogs)
#include "tst_config_dialogs.moc"
