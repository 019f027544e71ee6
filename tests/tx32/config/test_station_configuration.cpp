// The station configuration logic against a settings file in a temporary directory: the
// checks before saving, what loading and saving read and write, the unsaved-changes questions,
// the pickers and the version-4 conversion.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "configuration_logic.h"
#include "file_helpers.h"
#include "run/merge_driver.h"
#include "sample_station.h"
#include "scripted_display.h"
#include "scripted_file_chooser.h"
#include "settings/path_rules.h"
#include "settings/station_config.h"
#include "station_entries.h"
#include "v4_conversion.h"

namespace tx {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using C = ConfigControl;

// Sections the dialog must never touch, with odd spacing, comments and no final line break.
const std::string kOtherSections =
    "; Tandemix settings\r\n"
    "[General]\r\n"
    "Ver=5.7.1\r\n"
    "Debug = False\r\n"
    "\r\n"
    "[UI]\r\n"
    "Left=10\r\n"
    "Top=20\r\n"
    "\r\n"
    "[Stations]\r\n"
    "Calls 02=WTWO\r\n"
    "\r\n"
    "[Station 02]\r\n"
    "Music Path=/music/two/\r\n"
    "Music System=3\r\n"
    "  odd line kept as it is\r\n"
    "[Extra]\nUnix=line ends";

// Each test gets its own fixture, so the temporary directory, the four folders, the empty
// inventory file and the settings path start fresh. Members are built before the constructor body
// runs, so dir.path() is already valid there. The ini member is default-built and then reassigned
// to the real path.
class ConfigurationTest : public ::testing::Test {
  protected:
    ConfigurationTest() {
        // The separator is added once here so every path below can append a relative name such as
        // "music/" directly.
        root = dir.path() + QLatin1Char('/');
        // These are the folders valid() points at, so its path checks find real directories.
        for (const char* sub : {"music", "traffic", "work", "output"}) {
            QDir().mkpath(root + QLatin1String(sub));
        }
        // An empty inventory file is enough: the "valid" case of
        // ValidationAcceptsWhatTheOptionsDoNotNeed passes with it, and the failing inventory cases
        // differ only by a missing path or a folder.
        inventory = root + QStringLiteral("CMINV01.DAT");
        WriteBytes(inventory, "");
        // Only the path is set and the file is not created; tests that need content write it
        // first, and the empty-file test checks it is still absent at the end.
        ini = TIniEditor(TFileLocation::PathInFileName, root + QStringLiteral("Tandemix.ini"));
    }

    // Raw bytes are returned so comparisons see CRLF line ends, key order and untouched sections
    // exactly.
    std::string settings() const { return ReadBytes(ini.fullPath()); }

    // Values that pass every check.
    StationEntries valid() const {
        // Fields not set here keep their StationEntries defaults; the save test shows these as
        // MacroConvert, KeepLogNotes and KeepLogDesc False and SkipOpenAvails True.
        StationEntries e;
        e.Calls = QStringLiteral("WXYZ");
        e.UseTRLog = true;
        e.ChkInv = true;
        e.SourceStn = QStringLiteral("1");
        e.TargetStn = QStringLiteral("2");
        e.MusicPath = root + QStringLiteral("music/");
        e.TrafficPath = root + QStringLiteral("traffic/");
        e.WorkDirectory = root + QStringLiteral("work/");
        e.OutputDirectory = root + QStringLiteral("output/");
        e.DCSInventoryFile = inventory;
        e.MusicSystem = 3;
        return e;
    }

    // Types every value of e into the shown station, as the user would.
    static void Enter(TTXConfigurationLogic& logic, const StationEntries& e) {
        // e.text(c) yields the field behind control c and is dereferenced without a check, so only
        // controls that have a text field belong in this list; each SetText can mark the entries
        // changed.
        for (C c : {C::Calls, C::SStnNo, C::TStnNo, C::MPathEdit, C::TPathEdit, C::WPathEdit,
                    C::OPathEdit, C::DCSInvFile}) {
            logic.SetText(c, *e.text(c));
        }
        // The check boxes are set the same way through e.check(c), including the three that
        // valid() leaves at their defaults.
        for (C c : {C::TRChk, C::InvChk, C::MacroChk, C::LNoteChk, C::SkipOpenAvailChk,
                    C::KeepLogDescChk}) {
            logic.SetChecked(c, *e.check(c));
        }
        // The music system has its own setter because it is neither a text nor a check control.
        logic.SetMusicSystem(e.MusicSystem);
    }

    // Only the message texts are kept, dropping kind and buttons, so a test can compare the whole
    // sequence of shown messages in one expression.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : display.messages) {
            out.push_back(m.text);
        }
        return out;
    }

    // Declared first, the directory is built before the constructor body uses its path and
    // destroyed after ini, display and chooser, so the folder outlives every object that refers to
    // it.
    QTemporaryDir dir;
    QString root;
    QString inventory;
    TIniEditor ini;
    ScriptedDisplay display;
    ScriptedFileChooser chooser;
};

// A file or folder dialog opens where the field points, not in the folder used last elsewhere.
TEST(StartFolder, IsTheFieldsFolderOrTheNearestOneThatExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("inv/sub"));
    const QString root = dir.path();
    // Blank or whitespace-only fields give no start folder; a folder is returned as typed, final
    // separator included; a file name or a chain of missing folders walks up to the nearest folder
    // that exists.
    const struct {
        QString field;
        QString folder;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {root + "/inv", root + "/inv"},
        {root + "/inv/", root + "/inv/"},
        {root + "/inv/CMINV01.DAT", root + "/inv"},        // the file need not exist
        {root + "/inv/gone/deeper/x.DAT", root + "/inv"},  // nor its folders
        {root + "/inv/sub/", root + "/inv/sub/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartFolderFor(c.field), c.folder) << c.field.toStdString();
    }
    // The configuration's inventory picker starts at the field's folder.
    ScriptedFileChooser chooser;
    // With no answer scripted the chooser reports a cancel, but it still records the request,
    // which the next line inspects.
    EXPECT_FALSE(chooser.openFile("t", "f", root + "/inv/CMINV01.DAT"));
    EXPECT_EQ(chooser.requests.back().startDirectory, root + "/inv");
}

TEST(DirectoryPart, IsTheTextBeforeTheLastSeparator) {
    // Only the last separator is dropped: "/srv/music/" gives "/srv/music", and "/srv//x" keeps
    // one of the doubled separators. The root "/" stays "/" and a name without any separator gives
    // an empty string.
    const struct {
        const char* path;
        const char* part;
    } cases[] = {
        {"/srv/music/", "/srv/music"},
        {"/srv/music", "/srv"},
        {"/music", "/"},
        {"/", "/"},
        {"music", ""},
        {"", ""},
        {"srv/music", "srv"},
        {"/srv//x", "/srv/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryPartOf(QString::fromLatin1(c.path)), QString::fromLatin1(c.part))
            << c.path;
    }
}

// A path without a final separator is judged by its parent: "NOSUCH" under root checks root, which
// exists, while "NOSUCH/" checks root+"NOSUCH", which does not. A bare relative name has an empty
// directory part and fails.
TEST_F(ConfigurationTest, PathTypedWithoutFinalSeparatorChecksItsParent) {
    EXPECT_TRUE(DirectoryPartExists(root + QStringLiteral("NOSUCH")));
    EXPECT_FALSE(DirectoryPartExists(root + QStringLiteral("NOSUCH/")));
    EXPECT_TRUE(DirectoryPartExists(root + QStringLiteral("music/")));
    EXPECT_FALSE(DirectoryPartExists(QStringLiteral("music")));
}

// Each case breaks one field of an otherwise valid set and expects the first failing check's
// message and the control to focus. "calls before source" breaks two fields to show that Calls is
// checked first.
TEST_F(ConfigurationTest, ValidationChecksInOrderWithMessageAndFocus) {
    const QString missing = root + QStringLiteral("nosuch/");
    const struct {
        const char* name;
        std::function<void(StationEntries&)> change;
        C focus;
        const char* message;
    } cases[] = {
        {"calls", [](StationEntries& e) { e.Calls.clear(); }, C::Calls,
         "You must enter Station Calls."},
        {"calls before source", [](StationEntries& e) { e.Calls.clear(), e.SourceStn.clear(); },
         C::Calls, "You must enter Station Calls."},
        {"source", [](StationEntries& e) { e.SourceStn.clear(); }, C::SStnNo,
         "You must enter a source station."},
        {"music empty", [](StationEntries& e) { e.MusicPath.clear(); }, C::MPathEdit,
         "You must enter a music log path."},
        {"music missing", [&](StationEntries& e) { e.MusicPath = missing; }, C::MPathEdit,
         "Music log path is invalid."},
        {"traffic empty", [](StationEntries& e) { e.TrafficPath.clear(); }, C::TPathEdit,
         "You must enter a traffic log path."},
        {"traffic missing", [&](StationEntries& e) { e.TrafficPath = missing; }, C::TPathEdit,
         "Traffic log path is invalid."},
        {"work empty", [](StationEntries& e) { e.WorkDirectory.clear(); }, C::WPathEdit,
         "You must enter a work path.\r\nThis is where error files, etc., are stored"},
        {"work missing", [&](StationEntries& e) { e.WorkDirectory = missing; }, C::WPathEdit,
         "Work path is invalid."},
        {"output empty", [](StationEntries& e) { e.OutputDirectory.clear(); }, C::OPathEdit,
         "You must enter a output log path.\r\nThis is where the finished (merged) log is "
         "stored."},
        {"output missing", [&](StationEntries& e) { e.OutputDirectory = missing; }, C::OPathEdit,
         "Output log path invalid."},
        {"inventory empty", [](StationEntries& e) { e.DCSInventoryFile.clear(); }, C::DCSInvFile,
         "You must enter an inventory file name."},
        {"inventory missing",
         [&](StationEntries& e) { e.DCSInventoryFile = root + QStringLiteral("CMINV09.DAT"); },
         C::DCSInvFile, "The inventory file does not exist."},
        {"inventory is a folder", [&](StationEntries& e) { e.DCSInventoryFile = root; },
         C::DCSInvFile, "The inventory file does not exist."},
        {"no music system", [](StationEntries& e) { e.MusicSystem = -1; }, C::MusicSystem,
         "You must select a music scheduling system."},
    };
    // A fresh copy of valid() each round keeps one case's change from leaking into the next.
    for (const auto& c : cases) {
        StationEntries e = valid();
        c.change(e);
        const auto failure = ValidateStationEntries(e);
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_EQ(failure->message, c.message) << c.name;
        EXPECT_EQ(failure->focus, c.focus) << c.name;
    }
}

// The traffic path is checked only when the traffic log is used, and the inventory file only when
// the inventory check is on. The target station may be empty, and a music path without a final
// separator passes when its parent folder exists.
TEST_F(ConfigurationTest, ValidationAcceptsWhatTheOptionsDoNotNeed) {
    const struct {
        const char* name;
        std::function<void(StationEntries&)> change;
    } cases[] = {
        {"valid", [](StationEntries&) {}},
        {"no traffic log, no traffic path",
         [](StationEntries& e) { e.UseTRLog = false, e.TrafficPath.clear(); }},
        {"no traffic log, bad traffic path",
         [](StationEntries& e) { e.UseTRLog = false, e.TrafficPath = QStringLiteral("/no/"); }},
        {"no inventory check, no inventory",
         [](StationEntries& e) { e.ChkInv = false, e.DCSInventoryFile.clear(); }},
        {"no target station", [](StationEntries& e) { e.TargetStn.clear(); }},
        {"music path without final separator under an existing folder",
         [&](StationEntries& e) { e.MusicPath = root + QStringLiteral("NOSUCH"); }},
    };
    for (const auto& c : cases) {
        StationEntries e = valid();
        c.change(e);
        EXPECT_FALSE(ValidateStationEntries(e).has_value()) << c.name;
    }
}

// With no settings file, each of the kStationCount choices shows its default label, nothing counts
// as changed, Save stays disabled and closing needs no question, so the file is never created.
TEST_F(ConfigurationTest, OpeningAndClosingAnEmptySettingsFileAsksAndWritesNothing) {
    TTXConfigurationLogic logic(ini, display, chooser);
    logic.Show();
    for (int i = 0; i < keys::kStationCount; ++i) {
        // The arg() call pads to width 2 in base 10 with '0', so station index 0 is shown as
        // "Station 01".
        EXPECT_EQ(logic.stationChoices()[static_cast<std::size_t>(i)],
                  QStringLiteral("Station %1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(logic.currentIndex(), 0);
    EXPECT_FALSE(logic.changed());
    EXPECT_FALSE(logic.saveEnabled());
    EXPECT_FALSE(logic.convertVisible());
    EXPECT_EQ(logic.entries(), StationEntries{});  // Selector, open avails skipped
    // The status line shows the Calls hint because the Calls control is the one focused when the
    // dialog opens.
    EXPECT_EQ(logic.statusText(), QStringLiteral("     Call Letters for this configuration"));
    EXPECT_TRUE(logic.RequestClose());
    EXPECT_TRUE(display.messages.empty());
    EXPECT_FALSE(QFile::exists(ini.fullPath()));
}

// Stored values go through the same reading rules as the edits. "yes" and "1" both read as true,
// the empty SkipOpenAvails reads false despite its default, "47" is cut to "4" by the
// one-character edit, "3.7" reads as 3, and 9 is no known system.
TEST_F(ConfigurationTest, LoadingShowsStoredValuesAndIsNeverAChange) {
    WriteBytes(ini.fullPath(),
               "[Stations]\r\nCalls 02=WTWO\r\n[Station 02]\r\nUseTRLog=yes\r\nChkInv=1\r\n"
               "SkipOpenAvails=\r\nSource Stn=47\r\nMusic Path=/m/\r\nMusic System=3.7\r\n"
               "[Station 03]\r\nMusic System=9\r\n");
    TTXConfigurationLogic logic(ini, display, chooser);
    int refreshes = 0;
    // Counting refreshes shows that loading still notifies the view even though it never marks a
    // change.
    logic.onStateChanged = [&] { ++refreshes; };
    logic.Show();
    EXPECT_EQ(logic.stationChoices()[1], QStringLiteral("WTWO"));
    // SelectStation returns true here without asking, because nothing has been edited yet.
    ASSERT_TRUE(logic.SelectStation(1));
    const StationEntries& e = logic.entries();
    EXPECT_EQ(e.Calls, QStringLiteral("WTWO"));
    EXPECT_TRUE(e.UseTRLog);
    EXPECT_TRUE(e.ChkInv);
    EXPECT_FALSE(e.SkipOpenAvails);               // present but empty reads false
    EXPECT_EQ(e.SourceStn, QStringLiteral("4"));  // the edit holds one character
    EXPECT_EQ(e.MusicPath, QStringLiteral("/m/"));
    EXPECT_EQ(e.MusicSystem, 3);
    EXPECT_FALSE(logic.changed());
    ASSERT_TRUE(logic.SelectStation(2));
    EXPECT_EQ(logic.entries().MusicSystem, -1);  // no item for an unknown system
    EXPECT_FALSE(logic.changed());
    EXPECT_GT(refreshes, 0);
    EXPECT_TRUE(display.messages.empty());
}

// The first keystroke alone sets the changed flag and enables Save. Clearing the target station
// afterwards shows that an empty value writes no key: "Target Stn" is missing from the expected
// text.
TEST_F(ConfigurationTest, FirstEditSetsTheFlagAndSaveWritesEveryKeyInOrder) {
    TTXConfigurationLogic logic(ini, display, chooser);
    logic.Show();
    logic.SetText(C::Calls, QStringLiteral("WXYZ"));
    EXPECT_TRUE(logic.changed());
    EXPECT_TRUE(logic.saveEnabled());
    Enter(logic, valid());
    logic.SetText(C::TStnNo, QString());
    ASSERT_TRUE(logic.Save());
    EXPECT_FALSE(logic.changed());
    EXPECT_EQ(logic.stationChoices()[0], QStringLiteral("WXYZ"));
    const std::string r = root.toStdString();
    // Keys follow a fixed order: the six check boxes, then the texts, then Music System, each line
    // ending in CRLF.
    EXPECT_EQ(settings(),
              "[Stations]\r\nCalls 01=WXYZ\r\n"
              "[Station 01]\r\nUseTRLog=True\r\nChkInv=True\r\nMacroConvert=False\r\n"
              "KeepLogNotes=False\r\nSkipOpenAvails=True\r\nKeepLogDesc=False\r\n"
              "Source Stn=1\r\nMusic Path=" +
                  r + "music/\r\nTraffic Path=" + r + "traffic/\r\nWork Directory=" + r +
                  "work/\r\nOutput Directory=" + r + "output/\r\nDCS Inventory File=" + r +
                  "CMINV01.DAT\r\nMusic System=3\r\n");
    EXPECT_TRUE(display.messages.empty());
    // Read back as a merge run reads it.
    StationConfig config;
    // The merge side counts stations from 1, so the first choice (index 0) is read as station 1.
    ReadStationConfig(ini, 1, config);
    EXPECT_EQ(config.MusicSystem, 3);
    EXPECT_EQ(config.WorkDirectory, root + QStringLiteral("work/"));
    // The station list pairs each configured call with its two-digit number, separated by a tab.
    EXPECT_EQ(BuildStationList(ini), QStringList{QStringLiteral("WXYZ\t01")});
}

// A save must leave every byte outside the station's own lines alone, including comments, odd
// spacing, a line that is not a key and a last line without a line break.
TEST_F(ConfigurationTest, OtherSectionsSurviveEverySaveByteForByte) {
    WriteBytes(ini.fullPath(), kOtherSections);
    TTXConfigurationLogic logic(ini, display, chooser);
    logic.Show();
    Enter(logic, valid());
    ASSERT_TRUE(logic.Save());
    const std::string after = settings();
    // Everything that was there is still there, in place; the new station only adds lines.
    const std::size_t stations = kOtherSections.find("[Stations]\r\n");
    EXPECT_EQ(after.substr(0, stations), kOtherSections.substr(0, stations));
    EXPECT_NE(after.find("[Stations]\r\nCalls 02=WTWO\r\nCalls 01=WXYZ\r\n\r\n[Station 02]\r\n"
                         "Music Path=/music/two/\r\nMusic System=3\r\n  odd line kept as it is\r\n"
                         "[Extra]\nUnix=line ends\r\n[Station 01]\r\n"),
              std::string::npos)
        << after;
    // A second save of other values changes only the station's own lines.
    logic.SetText(C::Calls, QStringLiteral("KXYZ"));
    logic.SetChecked(C::MacroChk, true);
    ASSERT_TRUE(logic.Save());
    std::string expected = after;
    // 13 is the length of "Calls 01=WXYZ" and 18 that of "MacroConvert=False", so each replace
    // swaps exactly one old line for its new value in place.
    expected.replace(expected.find("Calls 01=WXYZ"), 13, "Calls 01=KXYZ");
    expected.replace(expected.find("MacroConvert=False"), 18, "MacroConvert=True");
    EXPECT_EQ(settings(), expected);
}

// Line breaks inside a value must not open new keys or sections in the file.
TEST_F(ConfigurationTest, AValueCannotAddALineOrASection) {
    WriteBytes(ini.fullPath(), kOtherSections);
    TTXConfigurationLogic logic(ini, display, chooser);
    logic.Show();
    // "WX\r\n[General]" is saved as "WX"; "\n" alone becomes empty, so Target Stn is not written
    // at all; the work path keeps only "work/".
    StationEntries e = valid();
    e.Calls = QStringLiteral("WX\r\n[General]");
    e.TargetStn = QStringLiteral("\n");
    e.WorkDirectory = root + QStringLiteral("work/\nDebug=True\r\n[UI]\r\nLeft=0");
    Enter(logic, e);
    ASSERT_TRUE(logic.Save());
    const std::string after = settings();
    // Each value ends at its line break; nothing after it reaches the file.
    EXPECT_NE(after.find("Calls 01=WX\r\n"), std::string::npos);
    EXPECT_NE(after.find("Work Directory=" + root.toStdString() + "work/\r\n"), std::string::npos);
    EXPECT_EQ(after.find("Target Stn"), std::string::npos);
    EXPECT_EQ(after.find("Debug=True"), std::string::npos);
    EXPECT_EQ(after.find("Left=0"), std::string::npos);
    // Searching again past the first "[General]" must fail, so that header appears only once; the
    // same check is made for "[UI]".
    EXPECT_EQ(after.find("[General]", after.find("[General]") + 1), std::string::npos);
    EXPECT_EQ(after.find("[UI]", after.find("[UI]") + 1), std::string::npos);
    EXPECT_EQ(after.substr(0, kOtherSections.find("[Stations]")),
              kOtherSections.substr(0, kOtherSections.find("[Stations]")));
}

// Each case makes the settings path impossible to write in a different way. The save must fail
// with a single error whose text begins with a common sentence and names the reason.
TEST_F(ConfigurationTest, UnwritableSettingsFileIsReportedOnceAndLeftAlone) {
    const struct {
        const char* name;
        std::function<QString()> prepare;  // the settings file's path
        const char* reason;
    } cases[] = {
        {"read-only file",
         [&] {
             const QString path = root + QStringLiteral("readonly.ini");
             WriteBytes(path, kOtherSections);
             // Only read bits are set, which removes write permission for the owner and group.
             QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
             return path;
         },
         "read-only"},
        {"a folder in its place",
         [&] {
             const QString path = root + QStringLiteral("folder.ini");
             QDir().mkpath(path);
             return path;
         },
         "not a regular file"},
        {"its folder is a file",
         [&] {
             WriteBytes(root + QStringLiteral("plain"), "x");
             return root + QStringLiteral("plain/Tandemix.ini");
         },
         ""},
    };
    for (const auto& c : cases) {
        TIniEditor target(TFileLocation::PathInFileName, c.prepare());
        // Whatever ReadBytes gives for this path before the save is compared afterwards, so a
        // failed save must leave the path exactly as it was.
        const std::string before = ReadBytes(target.fullPath());
        ScriptedDisplay shown;
        TTXConfigurationLogic logic(target, shown, chooser);
        logic.Show();
        Enter(logic, valid());
        EXPECT_FALSE(logic.Save()) << c.name;
        ASSERT_EQ(shown.messages.size(), 1u) << c.name;
        EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(
            shown.messages[0].text.rfind("The station configuration could not be saved.\r\n", 0),
            0u);
        EXPECT_NE(shown.messages[0].text.find(c.reason), std::string::npos)
            << c.name << ": " << shown.messages[0].text;
        EXPECT_TRUE(logic.changed());  // the changes are still there to save or drop
        EXPECT_EQ(ReadBytes(target.fullPath()), before);
        // Closing asks; Yes fails the same way and keeps the dialog open, No closes.
        shown.answers = {MessageAnswer::Yes, MessageAnswer::No};
        EXPECT_FALSE(logic.RequestClose());
        EXPECT_TRUE(logic.RequestClose());
        EXPECT_EQ(shown.messages.size(), 4u);
        EXPECT_EQ(ReadBytes(target.fullPath()), before);
    }
}

// Clicking another station while edits are pending asks Yes/No. No drops the edits, Yes with
// failing entries keeps the current station, and Yes with valid entries saves to the station shown
// before switching.
TEST_F(ConfigurationTest, SwitchingWithChangesAsksAndSavesOnlyValidEntries) {
    WriteBytes(ini.fullPath(), kOtherSections);
    TTXConfigurationLogic logic(ini, display, chooser);
    logic.Show();

    // No: the changes are lost, the clicked station is shown.
    logic.SetText(C::Calls, QStringLiteral("LOST"));
    display.answers = {MessageAnswer::No};
    EXPECT_TRUE(logic.SelectStation(1));
    EXPECT_EQ(logic.entries().Calls, QStringLiteral("WTWO"));
    EXPECT_EQ(settings(), kOtherSections);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, "Station configuration has changed.\r\nSave Changes?");
    EXPECT_EQ(display.messages[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(display.messages[0].buttons, MessageButtons::YesNo);

    // Yes with entries that fail a check: the warning, and the dialog stays on the station.
    logic.SetText(C::Calls, QString());
    display.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(logic.SelectStation(3));
    EXPECT_EQ(logic.currentIndex(), 1);
    EXPECT_TRUE(logic.changed());
    EXPECT_EQ(texts().back(), "You must enter Station Calls.");
    EXPECT_EQ(settings(), kOtherSections);

    // Yes with valid entries: saved to the station shown before, then the clicked one loads.
    Enter(logic, valid());
    display.answers = {MessageAnswer::Yes};
    // The valid entries go to index 1, so the check reads "Calls 02" from the file, while the
    // newly shown index 3 loads empty defaults.
    EXPECT_TRUE(logic.SelectStation(3));
    EXPECT_EQ(logic.currentIndex(), 3);
    EXPECT_FALSE(logic.changed());
    EXPECT_EQ(logic.stationChoices()[1], QStringLiteral("WXYZ"));
    EXPECT_EQ(logic.entries(), StationEntries{});
    EXPECT_EQ(ini.ReadStr(QStringLiteral("Stations"), QStringLiteral("Calls 02"), {}),
              QStringLiteral("WXYZ"));
}

TEST_F(ConfigurationTest, ClosingWithChangesAsks) {
    const struct {
        const char* name;
        bool validEntries;
        MessageAnswer answer;
        bool closes;
        bool written;
    } cases[] = {
        {"no", true, MessageAnswer::No, true, false},
        {"yes, valid", true, MessageAnswer::Yes, true, true},
        {"yes, invalid", false, MessageAnswer::Yes, false, false},
    };
    for (const auto& c : cases) {
        // The file is removed first so the "written" check reflects only the current case.
        QFile::remove(ini.fullPath());
        ScriptedDisplay answers;
        answers.answers = {c.answer};
        TTXConfigurationLogic logic(ini, answers, chooser);
        int focusCalls = 0;
        // Only focus moves to the music path are counted; the invalid case clears that path, so
        // the warning must move the focus there exactly once.
        logic.onFocus = [&](C control) { focusCalls += control == C::MPathEdit ? 1 : 0; };
        logic.Show();
        StationEntries e = valid();
        if (!c.validEntries) {
            e.MusicPath.clear();
        }
        Enter(logic, e);
        EXPECT_EQ(logic.RequestClose(), c.closes) << c.name;
        EXPECT_EQ(QFile::exists(ini.fullPath()), c.written) << c.name;
        EXPECT_EQ(answers.messages.front().text,
                  "Station configuration has changed.\r\nSave Changes?");
        if (!c.validEntries) {
            EXPECT_EQ(answers.messages.back().text, "You must enter a music log path.");
            EXPECT_EQ(answers.messages.back().kind, MessageKind::Warning);
            EXPECT_EQ(focusCalls, 1);
        }
    }
}

// The choosers' answers are used in order: an empty string counts as a cancel and changes nothing.
// A folder chosen without a final separator gets one added, so "music" is stored as "music/". Each
// Pick records a request, the cancelled one included.
TEST_F(ConfigurationTest, PickersFillTheirEditsAndCountAsChanges) {
    TTXConfigurationLogic logic(ini, display, chooser);
    logic.Show();
    chooser.answers = {QString(), root + QStringLiteral("music"), root + QStringLiteral("output/"),
                       inventory};
    logic.Pick(C::RepSpeedBtn1);  // cancelled
    EXPECT_FALSE(logic.changed());
    logic.Pick(C::RepSpeedBtn1);
    EXPECT_EQ(logic.entries().MusicPath, root + QStringLiteral("music/"));
    EXPECT_TRUE(logic.changed());
    logic.Pick(C::RepSpeedBtn4);
    EXPECT_EQ(logic.entries().OutputDirectory, root + QStringLiteral("output/"));
    logic.Pick(C::RepSpeedBtn5);
    EXPECT_EQ(logic.entries().DCSInventoryFile, inventory);
    ASSERT_EQ(chooser.requests.size(), 4u);
    EXPECT_EQ(chooser.requests[0].title, QStringLiteral("Select Directory for Music Log"));
    EXPECT_EQ(chooser.requests[2].title, QStringLiteral("Select Directory for Merged Log"));
    EXPECT_EQ(chooser.requests[3].title, QStringLiteral("Select DCS Inventory File"));
    EXPECT_TRUE(chooser.requests[3].filter.startsWith(QStringLiteral("DCS Inventory (CMINV*.DAT")));
    // The next choice of the music folder starts where the last one ended.
    logic.Pick(C::RepSpeedBtn1);
    EXPECT_EQ(chooser.requests[4].startDirectory, root + QStringLiteral("music/"));
}

// Focusing a control puts its hint on the status line, and Help passes that control's topic number
// to the callback given to the constructor.
TEST_F(ConfigurationTest, FocusShowsTheHintAndF1ItsHelpTopic) {
    std::vector<int> topics;
    TTXConfigurationLogic logic(ini, display, chooser, [&](int c) { topics.push_back(c); });
    logic.FocusEntered(C::OPathEdit);
    EXPECT_EQ(logic.statusText(), QStringLiteral("     Directory location to save MERGED log"));
    const std::pair<C, int> contexts[] = {
        {C::StnRadioGroup, 8},     {C::Calls, 15},      {C::TRChk, 16},
        {C::InvChk, 20},           {C::MacroChk, 21},   {C::LNoteChk, 22},
        {C::SkipOpenAvailChk, 23}, {C::SStnNo, 24},     {C::TStnNo, 25},
        {C::MPathEdit, 4},         {C::TPathEdit, 26},  {C::WPathEdit, 27},
        {C::OPathEdit, 28},        {C::DCSInvFile, 29}, {C::MusicSystem, 30},
        {C::HelpBtn, 8},
    };
    // Info(control).name labels a failing case by the control's name.
    for (const auto& [control, context] : contexts) {
        topics.clear();
        logic.Help(control);
        EXPECT_EQ(topics, std::vector<int>{context}) << Info(control).name;
    }
    topics.clear();
    // KeepLogDescChk has no topic, so Help does not call the callback at all.
    logic.Help(C::KeepLogDescChk);
    EXPECT_TRUE(topics.empty());
}

// A version-4 settings file: station 1 complete, station 2 with lower-case values and missing
// keys, station 3 without a music type, station 4 with an unknown one.
const std::string kV4Settings =
    "[General]\r\nVer=4.2\r\n"
    "[Station1]\r\nHEADING=WOLD\r\nUSETRAFFIC=NO\r\nDCSMACROCNVFLAG=YES\r\nSTATION#=S2\r\n"
    "DCSSTATIONNUMBER=S3\r\nMUSICDIRECTORY=/v4/music/\r\nTRAFFICDIRECTORY=/v4/traffic/\r\n"
    "WORKDIRECTORY=/v4/work/\r\nOUTPUTDIRECTORY=/v4/out/\r\nDCSINVLOCALE=/v4/CMINV01.DAT\r\n"
    "MUSICTYPE=PGOLD\r\n"
    "[Station2]\r\nHEADING=WTWO\r\nSTATION#=S\r\nMUSICTYPE=musicpro\r\n"
    "[Station3]\r\nHEADING=WNOT\r\n"
    "[Station4]\r\nHEADING=WFOUR\r\nMUSICTYPE=RESULTS\r\n";

// The Convert button is shown as soon as the logic is built, before Show. Conversion reports once,
// hides the button and reloads the shown station.
TEST_F(ConfigurationTest, VersionFourStationsAreConvertedOnce) {
    WriteBytes(ini.fullPath(), kV4Settings);
    TTXConfigurationLogic logic(ini, display, chooser);
    EXPECT_TRUE(logic.convertVisible());
    logic.Show();
    logic.Convert();
    ASSERT_EQ(texts(), std::vector<std::string>{
                           "Your version 4x Tandemix station settings have been converted."});
    EXPECT_EQ(display.messages[0].kind, MessageKind::Information);
    EXPECT_FALSE(logic.convertVisible());
    EXPECT_EQ(logic.stationChoices()[0], QStringLiteral("WOLD"));
    // Station 3 has a heading but no music type, so it is not converted and keeps its default
    // label.
    EXPECT_EQ(logic.stationChoices()[2], QStringLiteral("Station 03"));
    EXPECT_EQ(logic.entries().Calls, QStringLiteral("WOLD"));  // the shown station reloaded

    StationConfig one;
    ReadStationConfig(ini, 1, one);
    EXPECT_FALSE(one.UseTRLog);
    EXPECT_TRUE(one.MacroConvert);
    // The source and target numbers read "2" and "3" from the stored values "S2" and "S3".
    EXPECT_EQ(one.SourceStn, QStringLiteral("2"));
    EXPECT_EQ(one.TargetStn, QStringLiteral("3"));
    EXPECT_EQ(one.OutputDirectory, QStringLiteral("/v4/out/"));
    EXPECT_EQ(one.DCSInventoryFile, QStringLiteral("/v4/CMINV01.DAT"));
    EXPECT_EQ(one.MusicSystem, PowerGold);
    // ChkInv is not written by the conversion, so reading it returns the supplied default "-",
    // while SkipOpenAvails reads as true without being written.
    EXPECT_EQ(one.SkipOpenAvails, true);  // not written by the conversion
    EXPECT_EQ(
        ini.ReadStr(QStringLiteral("Station 01"), QStringLiteral("ChkInv"), QStringLiteral("-")),
        QStringLiteral("-"));
    // The key is written with this spelling, yet it is read back above as the output directory.
    EXPECT_NE(settings().find("OutPut Directory=/v4/out/\r\n"), std::string::npos);

    StationConfig two;
    ReadStationConfig(ini, 2, two);
    // With USETRAFFIC missing the traffic log is used, "S" alone gives an empty source station, a
    // missing DCSSTATIONNUMBER gives target "1", and the lower-case "musicpro" still maps to
    // MusicPro.
    EXPECT_TRUE(two.UseTRLog);  // USETRAFFIC missing means yes
    EXPECT_EQ(two.SourceStn, QString());
    EXPECT_EQ(two.TargetStn, QStringLiteral("1"));
    EXPECT_EQ(two.MusicSystem, MusicPro);

    EXPECT_TRUE(
        ini.ReadStr(QStringLiteral("Station 03"), QStringLiteral("Music Path"), {}).isEmpty());
    // Station 3, which was not converted, is left out of the list, while station 4 is included
    // even though its music type was not taken.
    EXPECT_EQ(BuildStationList(ini),
              (QStringList{QStringLiteral("WOLD\t01"), QStringLiteral("WTWO\t02"),
                           QStringLiteral("WFOUR\t04")}));
    StationConfig four;
    ReadStationConfig(ini, 4, four);
    EXPECT_EQ(four.MusicSystem, -1);  // an unknown music type leaves the key unwritten

    // The old sections stay; the button stays hidden from now on.
    EXPECT_NE(settings().find(kV4Settings.substr(kV4Settings.find("[Station1]"))),
              std::string::npos);
    // The TX4xCvt flag in [General] is what hides the button for any logic object built
    // afterwards.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("General"), QStringLiteral("TX4xCvt"), false));
    TTXConfigurationLogic again(ini, display, chooser);
    EXPECT_FALSE(again.convertVisible());
}

// Without a [Station1] section there is nothing to convert, so the result is a warning and the
// file stays as written.
TEST_F(ConfigurationTest, NothingToConvertWarnsAndWritesNothing) {
    WriteBytes(ini.fullPath(), kOtherSections);
    TTXConfigurationLogic logic(ini, display, chooser);
    EXPECT_FALSE(logic.convertVisible());
    logic.Convert();
    EXPECT_EQ(texts(),
              std::vector<std::string>{"Your version 4x Tandemix station could not be converted."});
    EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(settings(), kOtherSections);
}

// The button is shown only when [Station1] has a non-empty music type and TX4xCvt does not read
// true; "no" reads false, so that file still shows the button.
TEST_F(ConfigurationTest, ConvertButtonOnlyWhileOldSettingsWait) {
    const struct {
        const char* file;
        bool visible;
    } cases[] = {
        {"[Station1]\r\nMusicType=PGOLD\r\n", true},
        {"[Station1]\r\nMusicType=\r\n", false},
        {"[Station2]\r\nMusicType=PGOLD\r\n", false},
        {"[Station1]\r\nMusicType=PGOLD\r\n[General]\r\nTX4xCvt=True\r\n", false},
        {"[Station1]\r\nMusicType=PGOLD\r\n[General]\r\nTX4xCvt=no\r\n", true},
    };
    for (const auto& c : cases) {
        WriteBytes(ini.fullPath(), c.file);
        EXPECT_EQ(V4SettingsWaiting(ini), c.visible) << c.file;
    }
}

// A station set up from scratch in the logic is saved and then merged with the sample files, which
// checks that what the dialog writes is what a merge reads.
TEST_F(ConfigurationTest, StationConfiguredFromAnEmptySettingsFileMerges) {
    test::SampleStation sample;
    const QString files = sample.sampleDir();
    TTXConfigurationLogic logic(ini, display, chooser);
    logic.Show();
    // Index 4 is station 5, which is why the station list shows "WNEW\t05" and the error file is
    // named Error05.txt.
    ASSERT_TRUE(logic.SelectStation(4));
    StationEntries e;
    e.Calls = QStringLiteral("WNEW");
    e.UseTRLog = true;
    e.ChkInv = true;
    e.MacroConvert = true;
    e.SourceStn = QStringLiteral("1");
    e.TargetStn = QStringLiteral("2");
    // The output folder typed without its final separator, as users do.
    e.MusicPath = files + QStringLiteral("selector/music/");
    e.TrafficPath = files + QStringLiteral("traffic/");
    e.WorkDirectory = root + QStringLiteral("work/");
    e.OutputDirectory = root + QStringLiteral("output");
    e.DCSInventoryFile = files + QStringLiteral("CMINV01.DAT");
    e.MusicSystem = Selector;
    Enter(logic, e);
    ASSERT_TRUE(logic.Save()) << (display.messages.empty() ? "" : display.messages[0].text);
    ASSERT_TRUE(logic.RequestClose());
    EXPECT_EQ(BuildStationList(ini), QStringList{QStringLiteral("WNEW\t05")});

    RunState state;
    state.Display = &display;
    state.ProgramDir = root;
    EXPECT_EQ(PrepareStationMerge(state, ini, QStringLiteral("WNEW"), QDate(2011, 3, 7)),
              MergeResult::Written)
        << (display.messages.empty() ? "" : display.messages.back().text);
    // The output log's name is the merge date as 030711 followed by S and the target station 2;
    // the error file goes in the work directory.
    EXPECT_FALSE(ReadBytes(root + QStringLiteral("output/030711S2.LOG")).empty());
    EXPECT_FALSE(ReadBytes(root + QStringLiteral("work/Error05.txt")).empty());
}

// Folders deeper than 255 characters are typed, saved, shown again and merged whole.
TEST_F(ConfigurationTest, DeepFoldersAreKeptWhole) {
    test::SampleStation sample;
    const QString files = sample.sampleDir();
    QString deep = root + QStringLiteral("deep");
    // Each round adds a 40-character segment until the path reaches at least 600 characters, well
    // past 255.
    while (deep.size() < 600) {
        deep += QStringLiteral("/a-long-folder-name-of-forty-characters-");
    }
    const QString music = deep + QStringLiteral("/music/");
    const QString output = deep + QStringLiteral("/output/");
    ASSERT_TRUE(QDir().mkpath(music) && QDir().mkpath(output));
    ASSERT_TRUE(QFile::copy(files + QStringLiteral("selector/music/030711.ASC"),
                            music + QStringLiteral("030711.ASC")));
    StationEntries e = valid();
    e.MusicPath = music;
    e.OutputDirectory = output;
    e.TrafficPath = files + QStringLiteral("traffic/");
    e.DCSInventoryFile = files + QStringLiteral("CMINV01.DAT");
    e.MacroConvert = true;
    e.MusicSystem = Selector;
    {
        TTXConfigurationLogic logic(ini, display, chooser);
        logic.Show();
        Enter(logic, e);
        EXPECT_EQ(logic.entries().MusicPath, music);
        ASSERT_TRUE(logic.Save()) << (display.messages.empty() ? "" : display.messages[0].text);
    }
    TTXConfigurationLogic again(ini, display, chooser);
    again.Show();
    ASSERT_TRUE(again.SelectStation(0));
    EXPECT_EQ(again.entries().MusicPath, music);
    EXPECT_EQ(again.entries().OutputDirectory, output);

    RunState state;
    state.Display = &display;
    state.ProgramDir = root;
    EXPECT_EQ(PrepareStationMerge(state, ini, QStringLiteral("WXYZ"), QDate(2011, 3, 7)),
              MergeResult::Written)
        << (display.messages.empty() ? "" : display.messages.back().text);
    EXPECT_FALSE(ReadBytes(output + QStringLiteral("030711S2.LOG")).empty());
}

}  // namespace
}  // namespace tx
