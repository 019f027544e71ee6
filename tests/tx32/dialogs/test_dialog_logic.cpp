// The logic behind the preferences dialog and the merge date dialog, driven without windows:
// change tracking and the question on leaving, writes and their failure, the stored calendar
// preferences, and the file status texts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "date_pick.h"
#include "file_helpers.h"
#include "replacement_counter.h"
#include "scripted_display.h"
#include "user_prefs.h"

namespace tx {
namespace {

// The whole question text, compared exactly, including the two spaces after the full stop; the
// leaving cases below expect this string and nothing else.
const char* const kUnsavedQuestion = "You have not saved your changes.  Save them?";

// Shared fixture for the preferences and calendar tests: each test gets a new temporary folder, an
// ini editor pointed at Tandemix.ini inside it, and a scripted display that records messages and
// hands out scripted answers instead of showing windows.
class SettingsTest : public ::testing::Test {
  protected:
    // Stops the test at once if the temporary folder could not be made, since every path used
    // below lies inside it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath("Tandemix.ini"); }
    // Raw bytes, so tests can check key order and the \r\n line endings exactly.
    std::string file() const { return test::ReadBytes(path()); }
    // Makes every write fail: a folder stands where the settings file should be.
    void blockWrites() { ASSERT_TRUE(QDir(dir.path()).mkdir("Tandemix.ini")); }

    // Declared before ini on purpose: members are built in declaration order, and ini's
    // initializer calls dir.filePath.
    QTemporaryDir dir;
    TIniEditor ini{TFileLocation::PathInFileName, dir.filePath("Tandemix.ini")};
    ScriptedDisplay display;
};

using UserPrefsTest = SettingsTest;

// Loads twice, first from an empty file and then from stored values; changed() stays false both
// times, so loading never counts as the user's change.
TEST_F(UserPrefsTest, LoadsDefaultsAndStoredValuesWithoutCountingAsAChange) {
    UserPrefsEditor editor;
    editor.load(ini);
    EXPECT_TRUE(editor.value(UserPrefsEditor::SaveSettings));
    EXPECT_FALSE(editor.value(UserPrefsEditor::Debug));
    EXPECT_FALSE(editor.changed());

    ini.WriteBool("UI", "SaveSettings", false);
    ini.WriteBool("General", "MLSpecial", true);
    ini.WriteBool("General", "MoreInfo", true);
    editor.load(ini);
    EXPECT_FALSE(editor.value(UserPrefsEditor::SaveSettings));
    EXPECT_TRUE(editor.value(UserPrefsEditor::MLSpecial));
    EXPECT_TRUE(editor.value(UserPrefsEditor::MoreInfo));
    // TLSpecial was never written, so it keeps its default of false.
    EXPECT_FALSE(editor.value(UserPrefsEditor::TLSpecial));
    EXPECT_FALSE(editor.changed());
}

// finish(true, ...) is the Save click: it must succeed silently and write the file.
TEST_F(UserPrefsTest, SaveClickedWritesAllFiveOptions) {
    UserPrefsEditor editor;
    editor.load(ini);
    editor.setValue(UserPrefsEditor::Debug, true);
    editor.setValue(UserPrefsEditor::SaveSettings, false);
    EXPECT_TRUE(editor.finish(true, ini, display));
    EXPECT_TRUE(display.messages.empty());
    // All five keys are written, including those left at their defaults: SaveSettings under [UI],
    // then TLSpecial, MLSpecial, Debug and MoreInfo under [General], in that order.
    EXPECT_EQ(file(),
              "[UI]\r\nSaveSettings=False\r\n[General]\r\nTLSpecial=False\r\nMLSpecial=False\r\n"
              "Debug=True\r\nMoreInfo=False\r\n");
}

TEST_F(UserPrefsTest, LeavingWithoutSaveAsksOnlyAfterAClick) {
    struct Case {
        const char* name;
        bool clicked;
        MessageAnswer answer;
        bool asked;
        bool written;
    };
    // The clicked cases set TLSpecial to true and back to false, so the value ends where it
    // started, yet the question is still asked. Change tracking therefore counts clicks, not
    // differences. Yes writes the file and No leaves it unwritten.
    const Case cases[] = {
        {"untouched", false, MessageAnswer::Yes, false, false},
        {"ticked and unticked, Yes", true, MessageAnswer::Yes, true, true},
        {"ticked and unticked, No", true, MessageAnswer::No, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the file left by the case before, so the existence check at the end reflects
        // this case alone.
        QFile::remove(path());
        // A new display for each case, so the message count starts at zero and this case uses up
        // its own single answer.
        ScriptedDisplay answers;
        answers.answers = {c.answer};
        UserPrefsEditor editor;
        editor.load(ini);
        if (c.clicked) {
            editor.setValue(UserPrefsEditor::TLSpecial, true);
            editor.setValue(UserPrefsEditor::TLSpecial, false);
        }
        // finish(false, ...) is leaving without Save; its result says whether the file was
        // written.
        EXPECT_EQ(editor.finish(false, ini, answers), c.written);
        // ASSERT rather than EXPECT, so messages[0] is never read when no question was asked.
        ASSERT_EQ(answers.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(answers.messages[0].text, kUnsavedQuestion);
            EXPECT_EQ(answers.messages[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(answers.messages[0].buttons, MessageButtons::YesNo);
        }
        EXPECT_EQ(QFile::exists(path()), c.written);
    }
}

// With writes blocked, the Save click fails and reports exactly one Error that holds both the
// fixed phrase and the editor's own error text.
TEST_F(UserPrefsTest, FailedSaveIsToldOnceWithTheReason) {
    blockWrites();
    UserPrefsEditor editor;
    editor.load(ini);
    editor.setValue(UserPrefsEditor::MoreInfo, true);
    EXPECT_FALSE(editor.finish(true, ini, display));
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Error);
    EXPECT_NE(display.messages[0].text.find("could not be saved"), std::string::npos);
    // lastWriteError is read after the failed finish, so it holds that write's reason.
    EXPECT_NE(display.messages[0].text.find(ini.lastWriteError().toStdString()), std::string::npos);
}

TEST_F(UserPrefsTest, StoredRunOptionsIgnoreTheCommandLineSwitches) {
    ini.WriteBool("General", "MoreInfo", true);
    ini.WriteBool("UI", "SaveSettings", false);
    // Only the stored values are read. Debug was never stored, so it stays false.
    const RunOptions options = ReadStoredRunOptions(ini);
    EXPECT_FALSE(options.Debug);
    EXPECT_TRUE(options.MoreInfo);
    EXPECT_FALSE(options.SaveSettings);
}

using CalendarPrefsTest = SettingsTest;

// With no file the defaults are SDoW 0, DayNames 2 and CalPanel false. Stored values outside the
// accepted range fall back to those defaults, for example SDoW 5 becomes 0 and DayNames 9 becomes
// 2.
TEST_F(CalendarPrefsTest, DefaultsRoundTripAndOutOfRangeValues) {
    CalendarPrefs prefs = CalendarPrefs::Read(ini);
    EXPECT_EQ(prefs.startDayOfWeek, 0);
    EXPECT_EQ(prefs.dayNames, 2);
    EXPECT_FALSE(prefs.showPanel);

    // Aggregate order: startDayOfWeek, dayNames, showPanel.
    prefs = {1, 0, true};
    ASSERT_TRUE(prefs.write(ini));
    EXPECT_EQ(file(), "[General]\r\nSDoW=1\r\nDayNames=0\r\nCalPanel=True\r\n");
    const CalendarPrefs back = CalendarPrefs::Read(ini);
    EXPECT_EQ(back.startDayOfWeek, 1);
    EXPECT_EQ(back.dayNames, 0);
    EXPECT_TRUE(back.showPanel);

    ini.WriteInt("General", "SDoW", 5);
    ini.WriteInt("General", "DayNames", 9);
    EXPECT_EQ(CalendarPrefs::Read(ini).startDayOfWeek, 0);
    EXPECT_EQ(CalendarPrefs::Read(ini).dayNames, 2);
}

TEST_F(CalendarPrefsTest, SaveReplacesTheFileOnceWithAllThreeOptions) {
    ASSERT_TRUE(
        test::WriteBytes(path(), "[General]\r\nSDoW=0\r\nDayNames=2\r\nCalPanel=False\r\n"));
    // Made after the file exists and before the write, so only the save itself is counted. One
    // replacement means the three keys go out in a single write, not one write per key.
    test::ReplacementCounter replaced(path());
    if (!replaced.supported()) {
        GTEST_SKIP() << "replacements are counted on Linux only";
    }
    // The extra parentheses keep the comma inside the braces from being read as a macro argument
    // separator.
    ASSERT_TRUE((CalendarPrefs{1, 0, true}.write(ini)));
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(file(), "[General]\r\nSDoW=1\r\nDayNames=0\r\nCalPanel=True\r\n");
}

// As a single write: a settings file named by its whole path in a folder that is gone is not
// saved, and the folder is not made.
TEST_F(CalendarPrefsTest, SaveMakesNoMissingFolderOfAPathGivenWhole) {
    const QString missing = dir.filePath("gone");
    const TIniEditor elsewhere(TFileLocation::PathInFileName, missing + "/Tandemix.ini");
    QString error;
    EXPECT_FALSE(CalendarPrefs{}.write(elsewhere, &error));
    // Failure fills the error text as well as returning false.
    EXPECT_FALSE(error.isEmpty());
    // Checks the folder itself, so the save must not have made it.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(CalendarPrefsTest, WriteFailureIsReported) {
    blockWrites();
    QString error;
    EXPECT_FALSE(CalendarPrefs{}.write(ini, &error));
    EXPECT_FALSE(error.isEmpty());
}

// With only paths set, the texts read music not found, traffic and inventory not used, and an
// empty MOD label.
TEST(FileStatusTexts, LabelsAndClickTexts) {
    DayFiles files;
    files.musicPath = "/m/030726.ASC";
    files.trafficPath = "/t/030726S1.LOG";
    files.inventoryPath = "/i/CMINV01.DAT";
    files.modPath = "/o/030726S2.MOD";

    FileStatusTexts texts = StatusTexts(files);
    EXPECT_EQ(texts.music, "Music log not found!");
    EXPECT_EQ(texts.traffic, "Traffic log not used for this station.");
    EXPECT_EQ(texts.inventory, "Inventory file not used for this station.");
    EXPECT_EQ(texts.mod, "");
    // While a file is unused, clicking its label gives the same "not used" text rather than a
    // path.
    EXPECT_EQ(TrafficClickText(files), "Traffic log not used for this station.");
    EXPECT_EQ(InventoryClickText(files), "Inventory file not used for this station.");

    // Marking the files used while they do not exist turns "not used" into "not found".
    files.musicExists = files.trafficUsed = files.inventoryUsed = true;
    texts = StatusTexts(files);
    EXPECT_EQ(texts.music, "Music log exists. OK to merge.");
    EXPECT_EQ(texts.traffic, "Traffic log not found!");
    EXPECT_EQ(texts.inventory, "Inventory file not found!");

    // Once the files exist, the labels say OK to merge and the clicks give the paths.
    files.trafficExists = files.inventoryExists = files.modExists = true;
    texts = StatusTexts(files);
    EXPECT_EQ(texts.traffic, "Traffic log exists. OK to merge.");
    EXPECT_EQ(texts.inventory, "Inventory file exists. OK to merge.");
    EXPECT_EQ(texts.mod, "Voice track MOD file exists!");

    EXPECT_EQ(MusicClickText(files), "/m/030726.ASC");
    EXPECT_EQ(TrafficClickText(files), "/t/030726S1.LOG");
    EXPECT_EQ(InventoryClickText(files), "/i/CMINV01.DAT");
    // The MOD label names the MOD file itself.
    EXPECT_EQ(ModClickText(files), "/o/030726S2.MOD");
}

}  // namespace
}  // namespace tx
