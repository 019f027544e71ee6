// The merge date dialog, driven by its controls' names: file status labels for each music
// system, the warning for a missing source station number, label clicks, the options panel
// and its stored preferences, the answer, and the month's file marks on the calendar.

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

#include "date_pick.h"
#include "file_helpers.h"
#include "help_router.h"
#include "scripted_display.h"

using namespace tx;

namespace {

// Tests build this day's file names by hand: 030726.ASC for the music log, 030726S1.LOG for source
// station 1's traffic log, 030726S2.LOG and .MOD for target station 2's output.
const QDate kDay(2026, 3, 7);  // a Saturday
// The full warning text; it is compared whole against each message.
const char* const kNoSourceStation =
    "It appears you do not have a source station number defined in your configuration.";

}  // namespace

// A Qt Test class: init runs before every slot, and each slot gets a new folder, station, ini and
// display.
class TestDatePick : public QObject {
    Q_OBJECT

  private slots:
    void init();
    // Supplies one row per music system. Qt Test runs the slot of the same name once for each row.
    void musicLabelForEachMusicSystem_data();
    void musicLabelForEachMusicSystem();
    void stationWithoutTrafficLogNeverWarns();
    void missingSourceStationWarnsAtCreationAndEachDateChange();
    void inventoryAndModLabelsAndTheirClicks();
    void dateLabelFollowsTheCalendar();
    void moreButtonTogglesThePanelAndTheTabOrder();
    void quickHelpListsEveryKeyInFullView();
    void storedPanelChoiceOpensThePanelOnce();
    void calendarPreferencesApplyAtOnceAndSaveOnlyOnRequest();
    void answerOfEachWayOut();
    void monthMarksShowWhichDaysHaveTheirLogs();
    void enterInTheYearBoxFinishesTheEditOnly();
    void navigationBarMovesTheSelectedDay();
    void nextDayToMergeFindsTheFirstReadyUnmergedDay();
    void f1OpensTheDialogsHelpTopic();
    void widenedDialogStaysOnTheScreen();

  private:
    // A one-byte file is enough, since only existence and modification time matter. A QVERIFY
    // failure returns from this helper only, not from the calling test.
    void touch(const QString& path) { QVERIFY(test::WriteBytes(path, "x")); }
    // Finds the label by object name. It returns null when the name is absent, and callers use the
    // result directly.
    QLabel* label(TDatePick& dialog, const char* name) {
        return dialog.findChild<QLabel*>(QLatin1String(name));
    }

    // Held by pointer so init can replace the folder and ini with new ones for each test;
    // QTemporaryDir removes its folder when destroyed.
    std::unique_ptr<QTemporaryDir> root_;
    StationConfig station_;
    std::unique_ptr<TIniEditor> ini_;
    ScriptedDisplay display_;
};

// Each test starts from the same station: a Selector music system, a traffic log in use, source
// station 1 and target 2, and empty music, traffic and out folders. The paths end in '/' because
// tests append file names directly.
void TestDatePick::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    for (const char* dir : {"music", "traffic", "out"}) {
        QVERIFY(QDir(root_->path()).mkpath(QLatin1String(dir)));
    }
    station_ = StationConfig{};
    station_.StationName = QStringLiteral("WTST");
    station_.MusicPath = root_->filePath(QStringLiteral("music")) + '/';
    station_.TrafficPath = root_->filePath(QStringLiteral("traffic")) + '/';
    station_.OutputDirectory = root_->filePath(QStringLiteral("out")) + '/';
    // The inventory path is set, but the file is only made by the test that needs it.
    station_.DCSInventoryFile = root_->filePath(QStringLiteral("CMINV01.DAT"));
    station_.SourceStn = QStringLiteral("1");
    station_.TargetStn = QStringLiteral("2");
    station_.UseTRLog = true;
    station_.MusicSystem = Selector;
    ini_ = std::make_unique<TIniEditor>(TFileLocation::PathInFileName,
                                        root_->filePath(QStringLiteral("Tandemix.ini")));
    // Clears messages recorded by the test before.
    display_ = ScriptedDisplay{};
}

// Each row gives the day's music log name for that system and a name that must not be taken for
// it. Selector uses MMddyy, as in 030726.ASC, and the Music Master types use MMddyyyy. The
// lower-case rows show that the extension's case does not matter. Results 98 reads a file named
// like a traffic log from the music folder.
void TestDatePick::musicLabelForEachMusicSystem_data() {
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("present");  // the day's music log
    QTest::addColumn<QString>("other");    // a name that must not count
    QTest::newRow("Selector") << int(Selector) << "030726.ASC"
                              << "03072026.ASC";
    QTest::newRow("Music Master 1") << int(MusicMasterType1) << "03072026.ASC"
                                    << "030726.ASC";
    QTest::newRow("Music Master 2") << int(MusicMasterType2) << "03072026.asc"
                                    << "030726.ASC";
    QTest::newRow("POWERGOLD") << int(PowerGold) << "030726.ASC"
                               << "030826.ASC";
    QTest::newRow("Music Pro") << int(MusicPro) << "030726.asc"
                               << "030726.TXT";
    QTest::newRow("Music 1") << int(Music1) << "030726.ASC"
                             << "03072026.ASC";
    QTest::newRow("Results 98") << int(Results98) << "030726S1.LOG"
                                << "030726.ASC";
}

void TestDatePick::musicLabelForEachMusicSystem() {
    QFETCH(int, system);
    QFETCH(QString, present);
    QFETCH(QString, other);
    station_.MusicSystem = system;
    // The decoy exists before the dialog is built, so it is present at the first lookup.
    touch(station_.MusicPath + other);
    TDatePick dialog(station_, *ini_, display_);
    dialog.setSelectedDate(kDay);
    QCOMPARE(label(dialog, "MusicLabel")->text(), QStringLiteral("Music log not found!"));
    touch(station_.MusicPath + present);
    // Moving to the next day and back makes the labels be looked up again now that the right file
    // exists.
    dialog.setSelectedDate(kDay.addDays(1));
    dialog.setSelectedDate(kDay);
    QCOMPARE(label(dialog, "MusicLabel")->text(), QStringLiteral("Music log exists. OK to merge."));
    QTest::mouseClick(label(dialog, "MusicLabel"), Qt::LeftButton);
    // A click on the label shows the full path of the file found as a plain message.
    QCOMPARE(display_.messages.back().text, (station_.MusicPath + present).toStdString());
    QCOMPARE(display_.messages.back().kind, MessageKind::Plain);
}

// With no traffic log in use, a missing source station raises no warning. The traffic label and
// its click both say "not used".
void TestDatePick::stationWithoutTrafficLogNeverWarns() {
    station_.UseTRLog = false;
    station_.SourceStn.clear();
    TDatePick dialog(station_, *ini_, display_);
    dialog.setSelectedDate(kDay);
    QCOMPARE(label(dialog, "TrafficLabel")->text(),
             QStringLiteral("Traffic log not used for this station."));
    QVERIFY(display_.messages.empty());
    QTest::mouseClick(label(dialog, "TrafficLabel"), Qt::LeftButton);
    QCOMPARE(display_.messages.back().text, "Traffic log not used for this station.");
}

// Traffic log in use but no source station: the warning comes once at construction and once at
// each date change.
void TestDatePick::missingSourceStationWarnsAtCreationAndEachDateChange() {
    station_.SourceStn.clear();
    TDatePick dialog(station_, *ini_, display_);
    QCOMPARE(display_.messages.size(), size_t{1});
    QCOMPARE(display_.messages[0].kind, MessageKind::Warning);
    QCOMPARE(display_.messages[0].text, kNoSourceStation);
    dialog.setSelectedDate(kDay);
    dialog.setSelectedDate(kDay.addDays(1));
    // 1 from the constructor plus 2 date changes gives 3.
    QCOMPARE(display_.messages.size(), size_t{3});
    QCOMPARE(label(dialog, "TrafficLabel")->text(), QStringLiteral("Traffic log not found!"));
}

// ChkInv turns the inventory check on. The inventory and MOD labels follow their files, and each
// click reports the path.
void TestDatePick::inventoryAndModLabelsAndTheirClicks() {
    station_.ChkInv = true;
    // A lower-case name still counts as the day's traffic log; its click later reports the name as
    // it is on disk.
    touch(station_.TrafficPath + "030726s1.log");
    TDatePick dialog(station_, *ini_, display_);
    dialog.setSelectedDate(kDay);
    QCOMPARE(label(dialog, "TrafficLabel")->text(),
             QStringLiteral("Traffic log exists. OK to merge."));
    QCOMPARE(label(dialog, "InventoryLabel")->text(), QStringLiteral("Inventory file not found!"));
    QCOMPARE(label(dialog, "LabelMOD")->text(), QString());

    // The inventory is one fixed file, not a file per day, while the MOD file is per day in the
    // output folder.
    touch(station_.DCSInventoryFile);
    touch(station_.OutputDirectory + "030726S2.MOD");
    // Next day and back again, so the labels see the new files.
    dialog.setSelectedDate(kDay.addDays(1));
    dialog.setSelectedDate(kDay);
    QCOMPARE(label(dialog, "InventoryLabel")->text(),
             QStringLiteral("Inventory file exists. OK to merge."));
    QCOMPARE(label(dialog, "LabelMOD")->text(), QStringLiteral("Voice track MOD file exists!"));

    QTest::mouseClick(label(dialog, "InventoryLabel"), Qt::LeftButton);
    QCOMPARE(display_.messages.back().text, station_.DCSInventoryFile.toStdString());
    QTest::mouseClick(label(dialog, "LabelMOD"), Qt::LeftButton);
    QCOMPARE(display_.messages.back().text,
             (station_.OutputDirectory + "030726S2.MOD").toStdString());
    QTest::mouseClick(label(dialog, "TrafficLabel"), Qt::LeftButton);
    QCOMPARE(display_.messages.back().text, (station_.TrafficPath + "030726s1.log").toStdString());
}

// The dialog opens on today. The label uses the "dddd MM/dd/yyyy" pattern, and each date change
// updates it.
void TestDatePick::dateLabelFollowsTheCalendar() {
    TDatePick dialog(station_, *ini_, display_);
    QCOMPARE(label(dialog, "abcDateLabel")->text(),
             QLocale().toString(QDate::currentDate(), QStringLiteral("dddd MM/dd/yyyy")));
    dialog.setSelectedDate(kDay);
    QCOMPARE(label(dialog, "abcDateLabel")->text(), QStringLiteral("Saturday 03/07/2026"));
    // Ctrl+PgDn and Ctrl+PgUp change the year, as the quick help says.
    auto* grid = dialog.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(grid);
    // Ctrl+PgDn moves one year ahead: 7 March 2027, a Sunday.
    QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(dialog.selectedDate(), kDay.addYears(1));
    QCOMPARE(label(dialog, "abcDateLabel")->text(), QStringLiteral("Sunday 03/07/2027"));
    QTest::keyClick(grid, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(dialog.selectedDate(), kDay);
}

// The More button toggles the panel. Its text and tooltip swap, the width grows by at least 200,
// and the panel controls take focus only while the panel is shown.
void TestDatePick::moreButtonTogglesThePanelAndTheTabOrder() {
    TDatePick dialog(station_, *ini_, display_);
    auto* more = dialog.findChild<QPushButton*>(QStringLiteral("MoreSpdBtn"));
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("SaveBtn"));
    auto* onStart = dialog.findChild<QCheckBox*>(QStringLiteral("MoreCheckBox"));
    auto* monday = dialog.findChild<QRadioButton*>(QStringLiteral("StartDayOfWeek1"));
    QVERIFY(more && save && onStart && monday);
    // Shown first, so the width and height are the real laid-out sizes.
    dialog.show();
    QCOMPARE(more->text(), QStringLiteral("&More >>>"));
    QCOMPARE(more->toolTip(), QStringLiteral("Show QuickHelp, Calendar Options panel"));
    const int narrow = dialog.width();
    QVERIFY(narrow >= TDatePick::kNarrowWidth);
    QVERIFY(dialog.height() >= 373);
    // NoFocus on the hidden panel's controls keeps Tab from landing on them.
    QCOMPARE(save->focusPolicy(), Qt::NoFocus);
    QCOMPARE(onStart->focusPolicy(), Qt::NoFocus);

    more->click();
    QVERIFY(dialog.panelShown());
    QCOMPARE(more->text(), QStringLiteral("&Less <<<"));
    QCOMPARE(more->toolTip(), QStringLiteral("Hide QuickHelp, Calendar Options panel"));
    QVERIFY(dialog.width() >= narrow + 200);
    for (QWidget* control : std::initializer_list<QWidget*>{save, onStart, monday}) {
        QCOMPARE(control->focusPolicy(), Qt::StrongFocus);
    }
    more->click();
    QVERIFY(!dialog.panelShown());
    // Closing the panel brings back exactly the narrow width.
    QCOMPARE(dialog.width(), narrow);
    QCOMPARE(save->focusPolicy(), Qt::NoFocus);
    QCOMPARE(monday->focusPolicy(), Qt::NoFocus);
}

// Opens the panel, then checks that the quick help names every key and that every line fits the
// memo's viewport in both width and height.
void TestDatePick::quickHelpListsEveryKeyInFullView() {
    TDatePick dialog(station_, *ini_, display_);
    dialog.findChild<QPushButton*>(QStringLiteral("MoreSpdBtn"))->click();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("QuickHelpMemo"));
    QVERIFY(memo != nullptr);
    const QString help = memo->toPlainText();
    // Works on a copy, because replace changes the string in place and help is split by line
    // later. Removing the breaks lets a phrase wrapped over two lines still match.
    const QString joined = QString(help).replace(QLatin1Char('\n'), QString());
    for (const char* key :
         {"Left, Right, Up,Down arrow keys change days.", "PgUp, PgDn keys change months.",
          "[Ctrl-PgUp], [Ctrl-PgDn] keys change years.", "[Ctrl-N] key: Next day to merge."}) {
        QVERIFY2(joined.contains(QLatin1String(key)), key);
    }
    // Ctrl+N is the key of "Next day to merge".
    QCOMPARE(dialog.findChild<QAction*>(QStringLiteral("NextDayAction"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_N));
    // Every line whole in the memo, which has no scroll bars.
    const QFontMetrics metrics(memo->font());
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        // On failure, the message names the line that is too wide.
        QVERIFY2(metrics.horizontalAdvance(line) < memo->viewport()->width(), qPrintable(line));
    }
    // One more line than newlines: 7 newlines mean 8 lines.
    const int lines = static_cast<int>(help.count(QLatin1Char('\n'))) + 1;
    QVERIFY(lines * metrics.lineSpacing() <= memo->viewport()->height());
}

// A stored CalPanel=True ticks the box, and the panel opens once the dialog becomes active.
// Activating it again later does not toggle the panel a second time.
void TestDatePick::storedPanelChoiceOpensThePanelOnce() {
    ini_->WriteBool(QStringLiteral("General"), QStringLiteral("CalPanel"), true);
    TDatePick dialog(station_, *ini_, display_);
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("MoreCheckBox"))->isChecked());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // QTRY because the panel opens after activation, not during construction.
    QTRY_VERIFY(dialog.panelShown());
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("MoreSpdBtn"))->text(),
             QStringLiteral("&Less <<<"));
    // Coming back to the dialog (after a message box, say) leaves the panel as it is.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.panelShown());
}

// Stored SDoW 1 and DayNames 0 give a Monday start and single-letter day names. Radio clicks
// change the calendar at once, Cancel leaves the file byte for byte as it was, and Save stores the
// choices.
void TestDatePick::calendarPreferencesApplyAtOnceAndSaveOnlyOnRequest() {
    ini_->WriteInt(QStringLiteral("General"), QStringLiteral("SDoW"), 1);
    ini_->WriteInt(QStringLiteral("General"), QStringLiteral("DayNames"), 0);
    // A snapshot of the file's bytes, compared after the dialog is gone.
    const std::string stored = test::ReadBytes(ini_->fullPath());
    {
        TDatePick dialog(station_, *ini_, display_);
        auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_COMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(calendar->horizontalHeaderFormat(), QCalendarWidget::SingleLetterDayNames);

        dialog.findChild<QRadioButton*>(QStringLiteral("StartDayOfWeek0"))->click();
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        dialog.findChild<QRadioButton*>(QStringLiteral("DayNames1"))->click();
        // Two-letter names use a separate widget, because QCalendarWidget has no two-letter header
        // format. Choosing short names hides that widget again.
        auto* twoLetters = dialog.findChild<QWidget*>(QStringLiteral("TwoLetterDayNames"));
        QVERIFY(twoLetters && twoLetters->isVisible());
        QVERIFY(twoLetters->height() > 0);
        dialog.findChild<QRadioButton*>(QStringLiteral("DayNames2"))->click();
        QCOMPARE(calendar->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
        QVERIFY(!twoLetters->isVisible());
        dialog.findChild<QPushButton*>(QStringLiteral("CancelSpBtn"))->click();
    }
    QCOMPARE(test::ReadBytes(ini_->fullPath()), stored);

    TDatePick dialog(station_, *ini_, display_);
    dialog.findChild<QRadioButton*>(QStringLiteral("StartDayOfWeek0"))->click();
    dialog.findChild<QRadioButton*>(QStringLiteral("DayNames1"))->click();
    // CalPanel was not stored, so the box starts unticked and this click ticks it.
    dialog.findChild<QCheckBox*>(QStringLiteral("MoreCheckBox"))->click();
    dialog.findChild<QPushButton*>(QStringLiteral("SaveBtn"))->click();
    const CalendarPrefs saved = CalendarPrefs::Read(*ini_);
    QCOMPARE(saved.startDayOfWeek, 0);
    QCOMPARE(saved.dayNames, 1);
    QVERIFY(saved.showPanel);
}

// OK accepts and gives the selected day as the merge date. Cancel and closing the window both
// leave the merge date null.
void TestDatePick::answerOfEachWayOut() {
    {
        TDatePick dialog(station_, *ini_, display_);
        dialog.setSelectedDate(kDay);
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("OkSpBtn"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.mergeDate(), kDay);
    }
    {
        TDatePick dialog(station_, *ini_, display_);
        dialog.setSelectedDate(kDay);
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("CancelSpBtn"))->click();
        QVERIFY(dialog.mergeDate().isNull());
    }
    {
        TDatePick dialog(station_, *ini_, display_);
        dialog.setSelectedDate(kDay);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // close() stands for closing from the title bar.
        dialog.close();
        QVERIFY(dialog.mergeDate().isNull());
    }
}

// 3 March has music, traffic and output logs, so it gets the ready background and an underline. 4
// March has music only and gets a different background without underline. 5 March has nothing and
// keeps no brush.
void TestDatePick::monthMarksShowWhichDaysHaveTheirLogs() {
    touch(station_.MusicPath + "030326.ASC");
    touch(station_.TrafficPath + "030326S1.LOG");
    // A lower-case extension still counts as the music log.
    touch(station_.MusicPath + "030426.asc");  // traffic log missing
    touch(station_.OutputDirectory + "030326S2.LOG");
    touch(station_.MusicPath + "040126.ASC");
    touch(station_.TrafficPath + "040126S1.LOG");
    TDatePick dialog(station_, *ini_, display_);
    auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"));
    // Choosing 15 March shows the March page, and that triggers the lookups for the days in the
    // grid.
    dialog.setSelectedDate(QDate(2026, 3, 15));

    const QTextCharFormat ready = calendar->dateTextFormat(QDate(2026, 3, 3));
    const QTextCharFormat partial = calendar->dateTextFormat(QDate(2026, 3, 4));
    const QTextCharFormat none = calendar->dateTextFormat(QDate(2026, 3, 5));
    QVERIFY(ready.background().style() != Qt::NoBrush);
    QVERIFY(partial.background().style() != Qt::NoBrush);
    QVERIFY(ready.background().color() != partial.background().color());
    QCOMPARE(none.background().style(), Qt::NoBrush);
    // Only 3 March has an output S2.LOG, and only it is underlined.
    QVERIFY(ready.fontUnderline());
    QVERIFY(!partial.fontUnderline());
    // The first days of the next month show in the grid and are marked too.
    QCOMPARE(calendar->dateTextFormat(QDate(2026, 4, 1)).background(), ready.background());

    // Another month: its own days are looked up, the old marks go.
    touch(station_.MusicPath + "050526.ASC");
    // Turning to May looks up May's days and drops the marks set for March.
    dialog.setSelectedDate(QDate(2026, 5, 20));
    QVERIFY(calendar->dateTextFormat(QDate(2026, 5, 5)).background().style() != Qt::NoBrush);
    QCOMPARE(calendar->dateTextFormat(QDate(2026, 3, 3)).background().style(), Qt::NoBrush);
}

// Typing a year and pressing Enter finishes the year edit: the dialog stays open and the
// selected day moves to that year, so OK merges the day the calendar shows.
void TestDatePick::enterInTheYearBoxFinishesTheEditOnly() {
    // In QCalendarWidget, Return in the year box ends the year edit. The dialog must stay open and
    // keep day and month while taking the new year.
    TDatePick dialog(station_, *ini_, display_);
    dialog.setSelectedDate(kDay);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* yearButton = dialog.findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* yearEdit = dialog.findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    QVERIFY(yearButton && yearEdit);
    // The year button and spin box are QCalendarWidget's own children, found by their object
    // names.
    QTest::mouseClick(yearButton, Qt::LeftButton);
    QTRY_VERIFY(yearEdit->isVisible());
    yearEdit->selectAll();
    QTest::keyClicks(yearEdit, QStringLiteral("2011"));
    QTest::keyClick(yearEdit, Qt::Key_Return);

    QVERIFY(dialog.isVisible());
    // result() starts at 0, which equals Rejected, so this shows the dialog was not accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QTRY_VERIFY(!yearEdit->isVisible());
    // Day and month are kept and only the year changes: 7 March 2011, a Monday.
    QCOMPARE(dialog.selectedDate(), QDate(2011, 3, 7));
    QCOMPARE(label(dialog, "abcDateLabel")->text(), QStringLiteral("Monday 03/07/2011"));

    // Enter on the grid still merges, and merges the day shown.
    auto* grid = dialog.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    // Return on the grid accepts, with the date the calendar now shows.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.mergeDate(), QDate(2011, 3, 7));
}

// Turning a page keeps the day number when the month has it, or else takes the month's last day.
// Key moves across a month keep the day the keys chose.
void TestDatePick::navigationBarMovesTheSelectedDay() {
    TDatePick dialog(station_, *ini_, display_);
    dialog.setSelectedDate(QDate(2026, 3, 31));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar"));
    auto* next = dialog.findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    auto* previous = dialog.findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
    QVERIFY(next && previous);

    // A day the new month lacks becomes its last day.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(calendar->monthShown(), 4);
    // 31 March has no 31 April, so the selection becomes 30 April.
    QCOMPARE(dialog.selectedDate(), QDate(2026, 4, 30));
    QCOMPARE(label(dialog, "abcDateLabel")->text(), QStringLiteral("Thursday 04/30/2026"));
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    // 30 April goes to 30 March, then to 28 February, since 2026 is not a leap year.
    QCOMPARE(dialog.selectedDate(), QDate(2026, 2, 28));
    // A page set by the month menu or any other way counts the same.
    calendar->setCurrentPage(2025, 12);
    // The day number 28 carried from February exists in December, so it is kept.
    QCOMPARE(dialog.selectedDate(), QDate(2025, 12, 28));
    // Moving the selection by keys into another month keeps the day the keys chose.
    auto* grid = dialog.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    dialog.setSelectedDate(QDate(2025, 12, 31));
    QTest::keyClick(grid, Qt::Key_Right);
    // The key move also turns the page, yet the selection stays on 1 January rather than being set
    // by the page rule.
    QCOMPARE(dialog.selectedDate(), QDate(2026, 1, 1));
    dialog.findChild<QPushButton*>(QStringLiteral("OkSpBtn"))->click();
    QCOMPARE(dialog.mergeDate(), QDate(2026, 1, 1));
}

// Files around today: today has music only; +1 day is ready but already merged; +2 days has
// traffic only; +40 days is ready and not merged, so Next day picks it.
void TestDatePick::nextDayToMergeFindsTheFirstReadyUnmergedDay() {
    const QDate today = QDate::currentDate();
    auto name = [](QDate date, const char* tail) {
        // Builds names in the MMddyy form used by the music and traffic logs, for example
        // 030726.ASC.
        return date.toString(QStringLiteral("MMddyy")) + QLatin1String(tail);
    };
    touch(station_.MusicPath + name(today, ".ASC"));  // traffic log missing
    touch(station_.MusicPath + name(today.addDays(1), ".ASC"));
    touch(station_.TrafficPath + name(today.addDays(1), "S1.LOG"));
    touch(station_.OutputDirectory + name(today.addDays(1), "S2.LOG"));  // merged already
    touch(station_.TrafficPath + name(today.addDays(2), "S1.LOG"));      // music log missing
    touch(station_.MusicPath + name(today.addDays(40), ".ASC"));
    touch(station_.TrafficPath + name(today.addDays(40), "S1.LOG"));

    {
        TDatePick dialog(station_, *ini_, display_);
        QCOMPARE(dialog.selectedDate(), today);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.findChild<QPushButton*>(QStringLiteral("NextDayBtn"))->click();
        QCOMPARE(dialog.selectedDate(), today.addDays(40));
        QCOMPARE(label(dialog, "abcDateLabel")->text(),
                 QLocale().toString(today.addDays(40), QStringLiteral("dddd MM/dd/yyyy")));
        // The key does the same from wherever the selection is.
        dialog.setSelectedDate(today.addDays(-100));
        // Ctrl+N from 100 days before today also reaches +40, since no day between is ready and
        // unmerged.
        QTest::keyClick(dialog.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")),
                        Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(dialog.selectedDate(), today.addDays(40));
    }

    // A station without traffic log needs the music log only; with nothing to merge the
    // selection stays and the user is told.
    station_.UseTRLog = false;
    {
        TDatePick dialog(station_, *ini_, display_);
        dialog.findChild<QPushButton*>(QStringLiteral("NextDayBtn"))->click();
        QCOMPARE(dialog.selectedDate(), today);
    }
    // With today's and +40's music logs removed, no day is ready and unmerged. +1 is merged and +2
    // has no music log, so the selection stays put and one message is shown.
    QVERIFY(QFile::remove(station_.MusicPath + name(today, ".ASC")));
    QVERIFY(QFile::remove(station_.MusicPath + name(today.addDays(40), ".ASC")));
    // Counted after the earlier dialogs, so only the new message is measured.
    const size_t before = display_.messages.size();
    TDatePick dialog(station_, *ini_, display_);
    dialog.findChild<QPushButton*>(QStringLiteral("NextDayBtn"))->click();
    QCOMPARE(dialog.selectedDate(), today);
    QCOMPARE(display_.messages.size(), before + 1);
    QCOMPARE(display_.messages.back().text, NoDayToMergeText().toStdString());
}

// F1 opens the dialog's own help topic, an anchor of the shipped manual.
void TestDatePick::f1OpensTheDialogsHelpTopic() {
    std::vector<int> topics;
    // Replaces the global help handler so F1 records the context id instead of opening help.
    SetHelpTopicHandler([&](int context) { topics.push_back(context); });
    TDatePick dialog(station_, *ini_, display_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.findChild<QCalendarWidget*>(QStringLiteral("EsCalendar")), Qt::Key_F1);
    // Reset before the checks. A failing QCOMPARE returns from the slot and destroys topics, so
    // the handler must not still refer to it.
    SetHelpTopicHandler({});
    // Exactly one request, for context 160.
    QCOMPARE(topics, std::vector<int>{160});
    // TX_SOURCE_DIR is pasted in front of the relative path as a string literal; the manual must
    // hold the anchor for context 160.
    QFile manual(QStringLiteral(TX_SOURCE_DIR "/docs/help/tx32.html"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QVERIFY(manual.readAll().contains("name=\"ctx-160\""));
    // F1 must leave the dialog open.
    QVERIFY(dialog.isVisible());
}

// More >>> widens the dialog to the right; near the screen's right edge the dialog moves back
// so all of it stays on the screen.
void TestDatePick::widenedDialogStaysOnTheScreen() {
    TDatePick dialog(station_, *ini_, display_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect area = dialog.screen()->availableGeometry();
    // Puts the frame's right edge 4 pixels inside the available area's right edge, so widening by
    // 200 or more would run off the screen.
    dialog.move(area.right() - dialog.frameGeometry().width() - 4, area.top() + 10);
    // QTRY because the window system may apply the move after a delay.
    QTRY_VERIFY(area.contains(dialog.frameGeometry()));
    QVERIFY(!dialog.panelShown());
    dialog.findChild<QPushButton*>(QStringLiteral("MoreSpdBtn"))->click();
    QVERIFY(dialog.panelShown());
    // On failure, prints the frame's position and size.
    QTRY_VERIFY2(area.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(dialog.frameGeometry().x())
                                .arg(dialog.frameGeometry().y())
                                .arg(dialog.frameGeometry().width())
                                .arg(dialog.frameGeometry().height())));
    // The Save button sits on the panel, so its visibility shows the panel is really shown.
    QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("SaveBtn"))->isVisible());
}

// QTEST_MAIN builds the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDatePick)
#include "tst_date_pick.moc"
