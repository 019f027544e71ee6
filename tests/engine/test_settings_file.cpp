#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "settings/ini_editor.h"
#include "settings/settings_transaction.h"
#include "settings/station_config.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tx;
using tx::test::ReadBytes;
using tx::test::WriteBytes;

namespace {

class SettingsFile : public ::testing::Test {
  protected:
    SettingsFile() : ini(TFileLocation::PathInFileName, path()) {}

    QString path() const { return dir.filePath(QStringLiteral("Tandemix.ini")); }
    void put(std::string_view bytes) { ASSERT_TRUE(WriteBytes(path(), bytes)); }
    std::string bytes() const { return ReadBytes(path()); }

    QTemporaryDir dir;
    TIniEditor ini;
};

}  // namespace

TEST_F(SettingsFile, NamesMatchIgnoringCaseAndBlanks) {
    put("[general]\r\n"
        "  tlspecial =  yes  \r\n"
        "Ver=5.7.1\r\n"
        "[ Station 01 ]\r\n"
        "KeepLogNotes=True\r\n");
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("General"), QStringLiteral("TLSpecial"), false));
    EXPECT_EQ(ini.ReadStr(QStringLiteral("GENERAL"), QStringLiteral("ver"), QString()),
              QStringLiteral("5.7.1"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("station 01"), QStringLiteral("KeepLognotes"), false));
    EXPECT_EQ(ini.ReadStr(QStringLiteral("Station01"), QStringLiteral("KeepLogNotes"), "d"), "d");
}

TEST_F(SettingsFile, MissingFileSectionOrKeyGivesDefaults) {
    EXPECT_EQ(ini.ReadStr("General", "Ver", "none"), "none");
    EXPECT_TRUE(ini.ReadBool("UI", "SaveSettings", true));
    EXPECT_EQ(ini.ReadInt("General", "DayNames", 2), 2);
    EXPECT_DOUBLE_EQ(ini.ReadReal("General", "X", 2.5), 2.5);
    EXPECT_FALSE(ini.SectionExists("General"));
    EXPECT_FALSE(QFile::exists(path()));  // reading never creates the file

    put("[General]\r\nVer=1\r\n");
    EXPECT_EQ(ini.ReadStr("Stations", "Ver", "none"), "none");
    EXPECT_EQ(ini.ReadStr("General", "Update", "none"), "none");
    // An empty section or key, or no file name, reads the default.
    EXPECT_EQ(ini.ReadStr("", "Ver", "d"), "d");
    EXPECT_EQ(ini.ReadStr("General", "", "d"), "d");
    TIniEditor unnamed;
    EXPECT_EQ(unnamed.ReadStr("General", "Ver", "d"), "d");
}

TEST_F(SettingsFile, EveryReadGoesToTheFile) {
    put("[General]\r\nVer=1\r\n");
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "1");
    put("[General]\r\nVer=2\r\n");
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "2");
    TIniEditor other(TFileLocation::PathInFileName, path());
    other.WriteStr("General", "Ver", "3");
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "3");
}

TEST_F(SettingsFile, HeldReadsSeeOneVersionOfTheFile) {
    put("[General]\r\nVer=1\r\nName=A\r\n");
    {
        const TIniEditor::HeldReads reads(ini);
        EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "1");
        put("[General]\r\nVer=2\r\nName=B\r\n");  // changed between two reads of a group
        EXPECT_EQ(ini.ReadStr("General", "Name", ""), "A");
        const TIniEditor copy = ini;  // a copy is not held
        EXPECT_EQ(copy.ReadStr("General", "Name", ""), "B");
        {
            const TIniEditor::HeldReads inner(ini);
            EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "1");
        }
        EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "1");
        // A write changes the file as it is now, goes through and is seen.
        EXPECT_TRUE(ini.WriteStr("General", "Ver", "3"));
        EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "3");
        EXPECT_EQ(ini.ReadStr("General", "Name", ""), "B");
    }
    put("[General]\r\nVer=4\r\n");
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "4");  // the next read looks at the disk again
}

TEST_F(SettingsFile, ChangesToAnOldFileAreSeenToo) {
    // A file last changed long ago is held without reading it again while its times and
    // identity stay; any change on disk must still be seen.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto age = [&](const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
    };
    put("[General]\r\nVer=1\r\n");
    age(path());
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "1");
    put("[General]\r\nVer=2\r\n");  // rewritten in place, same size
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "2");

    // Another file of the same size and time put in its place.
    age(path());
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "2");
    const QString other = dir.filePath(QStringLiteral("other.ini"));
    ASSERT_TRUE(WriteBytes(other, "[General]\r\nVer=3\r\n"));
    age(other);
    // Replaced in one step, as editors save: the new file exists before the old one goes.
    std::filesystem::rename(other.toStdString(), path().toStdString());
    EXPECT_EQ(ini.ReadStr("General", "Ver", ""), "3");

    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_EQ(ini.ReadStr("General", "Ver", "gone"), "gone");
}

TEST_F(SettingsFile, WritesChangeOnlyTheirLine) {
    const std::string before =
        "; a comment line\r\n"
        "[General]\r\n"
        "Ver = 5.6.0\r\n"
        "junk line without equals\r\n"
        "Debug=False\r\n"
        "\r\n"
        "[Stations]\r\n"
        "Calls 01=WXYZ\r\n";
    put(before);

    ini.WriteStr("general", "VER", "5.7.1");       // in place; the stored spelling of the key stays
    ini.WriteBool("General", "MoreInfo", true);    // appended after the section's last line
    ini.WriteStr("Stations", "Calls 02", "KABC");  // appended at the end of the file
    ini.WriteInt("UI", "MainState", 2);            // new section at the end
    const std::string after =
        "; a comment line\r\n"
        "[General]\r\n"
        "Ver=5.7.1\r\n"
        "junk line without equals\r\n"
        "Debug=False\r\n"
        "MoreInfo=True\r\n"
        "\r\n"
        "[Stations]\r\n"
        "Calls 01=WXYZ\r\n"
        "Calls 02=KABC\r\n"
        "[UI]\r\n"
        "MainState=2\r\n";
    EXPECT_EQ(bytes(), after);

    // Rewriting the same value leaves the file as it is.
    ini.WriteStr("General", "Ver", "5.7.1");
    EXPECT_EQ(bytes(), after);
}

TEST_F(SettingsFile, WritesCreateTheFileAndKeepForeignLineEnds) {
    ini.WriteStr("General", "Ver", "5.7.1");
    EXPECT_EQ(bytes(), "[General]\r\nVer=5.7.1\r\n");

    put("[A]\nx=1\n[B]\ny=2");  // LF line ends, no line end at the end
    ini.WriteStr("A", "x", "10");
    ini.WriteStr("B", "z", "3");
    ini.WriteStr("C", "w", "4");
    EXPECT_EQ(bytes(), "[A]\nx=10\n[B]\ny=2\r\nz=3\r\n[C]\r\nw=4\r\n");
}

TEST_F(SettingsFile, DeletionRules) {
    put("[Stations]\r\n"
        "Calls 01=WXYZ\r\n"
        "Calls 02=KABC\r\n"
        "[Station 01]\r\n"
        "UseTRLog=True\r\n"
        "\r\n"
        "[Station 02]\r\n"
        "UseTRLog=False\r\n");

    ini.WriteStr("Stations", "calls 01", "");  // an empty value deletes the key
    EXPECT_EQ(ini.ReadStr("Stations", "Calls 01", "gone"), "gone");
    ini.WriteStr("station 01", "", "");  // empty key and value delete the section
    EXPECT_FALSE(ini.SectionExists("Station 01"));
    ini.EraseEntry("Station 02", "USETRLOG");
    ini.EraseSection("Nowhere");            // nothing to delete
    ini.WriteStr("Stations", "", "value");  // a value under an empty key is not written
    EXPECT_EQ(bytes(),
              "[Stations]\r\n"
              "Calls 02=KABC\r\n"
              "[Station 02]\r\n");
    ini.EraseSection("Station 02");
    EXPECT_EQ(bytes(), "[Stations]\r\nCalls 02=KABC\r\n");

    // Deleting from a file that does not exist does not create it.
    QFile::remove(path());
    ini.EraseEntry("Stations", "Calls 02");
    ini.EraseSection("Stations");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(SettingsFile, DuplicateSectionsAndKeys) {
    put("[Stations]\r\n"
        "Calls 01=FIRST\r\n"
        "Calls 01=SHADOWED\r\n"
        "[Other]\r\n"
        "[STATIONS]\r\n"
        "Calls 01=SECOND\r\n"
        "Calls 02=ONLY IN SECOND\r\n");
    // The first section is the one read: a key only in the second copy is missing.
    EXPECT_EQ(ini.ReadStr("Stations", "Calls 01", ""), "FIRST");
    EXPECT_EQ(ini.ReadStr("Stations", "Calls 02", "missing"), "missing");
    QStringList keys;
    ini.ReadSection("Stations", keys);
    EXPECT_EQ(keys, QStringList({"Calls 01", "Calls 01"}));

    // ...and the one written.
    ini.WriteStr("Stations", "Calls 02", "NEW");
    EXPECT_EQ(ini.ReadStr("Stations", "Calls 02", ""), "NEW");
    EXPECT_EQ(bytes().find("Calls 02=NEW"), bytes().find("Calls 01=SHADOWED") + 19);

    // A deleted key reads as missing, whatever copies it had.
    ini.EraseEntry("Stations", "Calls 01");
    EXPECT_EQ(ini.ReadStr("Stations", "Calls 01", "missing"), "missing");
    // A deleted section leaves none of its copies behind.
    ini.EraseSection("stations");
    EXPECT_EQ(bytes(), "[Other]\r\n");
}

TEST_F(SettingsFile, BooleanEncodings) {
    struct Case {
        const char* stored;
        bool value;
    };
    const Case cases[] = {{"yes", true},    {"YES", true},    {"true", true}, {"True", true},
                          {"1", true},      {"0", false},     {"no", false},  {"on", false},
                          {"T", false},     {"", false},      {"01", false},  {" 1 ", true},
                          {"TRUE!", false}, {"\"YES\"", true}};
    for (const Case& c : cases) {
        put(std::string("[S]\r\nK=") + c.stored + "\r\n");
        EXPECT_EQ(ini.ReadBool("S", "K", !c.value), c.value) << '"' << c.stored << '"';
    }
    ini.WriteBool("S", "K", false);
    EXPECT_EQ(bytes(), "[S]\r\nK=False\r\n");
}

TEST_F(SettingsFile, NumberEncodings) {
    struct Case {
        const char* stored;
        int integer;  // read with default -1
        double real;  // read with default -0.5
    };
    const Case cases[] = {
        {"3", 3, 3.0},
        {"3.7", 3, 3.7},
        {"-3.7", -3, -3.7},
        {"abc", -1, -0.5},
        {"", -1, -0.5},
        {"+12", 12, 12.0},
        {"1e3", 1000, 1000.0},
        {".5", 0, 0.5},
        {"5.", 5, 5.0},
        {"3,7", -1, -0.5},  // the decimal point is '.'
        {"12abc", -1, -0.5},
        {"0x10", -1, -0.5},
        {"nan", -1, -0.5},
        {"inf", -1, -0.5},
        {"99999999999", -1, 99999999999.0},  // no int holds it
        {"1e999", -1, -0.5},
        {"2147483647.9", 2147483647, 2147483647.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        put(std::string("[Station 01]\r\nMusic System=") + c.stored + "\r\n");
        EXPECT_EQ(ini.ReadInt("Station 01", "Music System", -1), c.integer);
        EXPECT_DOUBLE_EQ(ini.ReadReal("Station 01", "Music System", -0.5), c.real);
    }

    ini.WriteInt("N", "Neg", -42);
    ini.WriteReal("N", "Real", 0.1);
    ini.WriteReal("N", "Big", 1.5e20);
    EXPECT_EQ(ini.ReadStr("N", "Neg", ""), "-42");
    EXPECT_EQ(ini.ReadStr("N", "Real", ""), "0.1");
    EXPECT_DOUBLE_EQ(ini.ReadReal("N", "Big", 0), 1.5e20);
    EXPECT_EQ(ini.ReadInt("N", "Neg", 0), -42);
}

TEST_F(SettingsFile, CharacterAndQuotedValues) {
    put("[S]\r\nC=xyz\r\nE=\r\nQ=\"  quoted  \"\r\nH='single'\r\nU=\"unbalanced\r\n");
    EXPECT_EQ(ini.ReadChar("S", "C", 'd'), QChar('x'));
    EXPECT_EQ(ini.ReadChar("S", "E", 'd'), QChar('d'));
    EXPECT_EQ(ini.ReadChar("S", "Missing", 'd'), QChar('d'));
    EXPECT_EQ(ini.ReadStr("S", "Q", ""), "  quoted  ");
    EXPECT_EQ(ini.ReadStr("S", "H", ""), "single");
    EXPECT_EQ(ini.ReadStr("S", "U", ""), "\"unbalanced");
    ini.WriteChar("S", "C", 'Q');
    EXPECT_EQ(ini.ReadStr("S", "C", ""), "Q");
}

TEST_F(SettingsFile, TextsAndListingsAreLimited) {
    const std::string longValue(5000, 'v');
    ini.WriteStr("S", "Long", QString::fromStdString(longValue));
    // Written whole, read back cut to 2047 characters.
    EXPECT_NE(bytes().find(longValue), std::string::npos);
    EXPECT_EQ(ini.ReadStr("S", "Long", "").size(), 2047);

    // 200 key names of 99 characters take 100 bytes each with their NUL: 163 fit in 16383.
    std::string file = "[Big]\r\n";
    for (int i = 0; i < 200; ++i) {
        file += QStringLiteral("%1").arg(i, 99, 10, QLatin1Char('k')).toStdString() + "=1\r\n";
    }
    put(file);
    QStringList keys;
    ini.ReadSection("big", keys);
    ASSERT_EQ(keys.size(), 163);
    EXPECT_EQ(keys.first(), QStringLiteral("%1").arg(0, 99, 10, QLatin1Char('k')));
    EXPECT_EQ(keys.last(), QStringLiteral("%1").arg(162, 99, 10, QLatin1Char('k')));
    EXPECT_TRUE(ini.SectionExists("BIG"));
}

TEST_F(SettingsFile, BadInputReadsDefaultsAndStaysWritable) {
    std::string garbage;
    for (int i = 0; i < 20000; ++i) {
        garbage += static_cast<char>((i * 7919 + 13) & 0xff);
    }
    std::string file = garbage;
    file += "\r\n[S]\r\n";
    file += std::string(10000, 'x') + "\r\n";      // a very long line without "="
    file += std::string("NUL\0key=a\0b\r\n", 13);  // NUL bytes inside names and values
    file += "=no name\r\n";
    file += "[unclosed\r\n";
    file += "K=" + std::string(10000, 'w') + "\r\n";
    put(file);

    EXPECT_EQ(ini.ReadStr("S", "K", "").size(), 2047);
    EXPECT_EQ(ini.ReadStr("S", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadStr("S", QString::fromLatin1("NUL\0key", 7), ""), "a");
    QStringList keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(keys, QStringList({"NUL", "K"}));

    ini.WriteStr("S", "New", "1");
    EXPECT_EQ(ini.ReadStr("S", "New", ""), "1");
    const std::string after = bytes();
    EXPECT_EQ(after.substr(0, file.size()), file);  // everything before stays byte for byte
    EXPECT_EQ(after.substr(file.size()), "New=1\r\n");

    // A value with a line break cannot split the file into two lines.
    ini.WriteStr("S", "Split", "one\r\n[Injected]\r\nx=1");
    EXPECT_EQ(ini.ReadStr("S", "Split", ""), "one");
    EXPECT_FALSE(ini.SectionExists("Injected"));
}

TEST_F(SettingsFile, UnusableFilesReadDefaultsAndIgnoreWrites) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.ini"));
    TIniEditor onDir(TFileLocation::PathInFileName, dir.filePath("sub.ini"));
    onDir.WriteStr("S", "K", "v");
    EXPECT_EQ(onDir.ReadStr("S", "K", "d"), "d");

    TIniEditor noDir(TFileLocation::PathInFileName, dir.filePath("missing/dir/x.ini"));
    noDir.WriteStr("S", "K", "v");
    EXPECT_EQ(noDir.ReadStr("S", "K", "d"), "d");
}

#ifdef Q_OS_UNIX
// (File modes and inodes; Windows has neither.)
// A file without write permission bits is kept as it is, also for root, who may write any file:
// the write fails with its reason and the file keeps its content, its inode and its mode.
TEST_F(SettingsFile, ReadOnlyFileIsNeverReplaced) {
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    put("[S]\r\nK=old\r\n");
    ASSERT_TRUE(QFile::setPermissions(path(), readOnly));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);

    EXPECT_FALSE(ini.WriteStr("S", "K", "new"));
    EXPECT_NE(ini.lastWriteError().indexOf(QStringLiteral("read-only")), -1)
        << ini.lastWriteError().toStdString();
    EXPECT_FALSE(ini.EraseSection("S"));

    SettingsTransaction group(ini);
    group.WriteStr("S", "K", "new");
    group.WriteInt("S", "N", 1);
    EXPECT_FALSE(group.Commit());
    EXPECT_NE(group.error().indexOf(QStringLiteral("read-only")), -1);

    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ini.ReadStr("S", "K", ""), "old");
}

#endif

TEST_F(SettingsFile, NonAsciiTextsRoundTrip) {
    ini.WriteStr("S", "Path", QStringLiteral("/srv/musik/\u00c4rger/\u65e5\u672c"));
    EXPECT_EQ(ini.ReadStr("S", "Path", ""), QStringLiteral("/srv/musik/\u00c4rger/\u65e5\u672c"));
    // A file carried over from Windows holds Windows-1252 bytes.
    put("[S]\r\nCalls=K\xc4\x80X\xe9\r\n");
    EXPECT_EQ(ini.ReadStr("S", "Calls", ""), QStringLiteral("K\u00c4\u20acX\u00e9"));
}

#ifdef Q_OS_UNIX
// The XDG rules of the settings folder (Windows has its own; its tests are with the platform's).
TEST(SettingsPath, FullPathResolution) {
    const QString plain = "/srv/conf";
    const QString dotted = "/srv/conf.d";
    struct Case {
        const char* name;
        QString configHome;
        QString fileName;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"file name appended", plain, "Tandemix.ini", plain + "/Tandemix.ini"},
        {"no dot anywhere gets .ini", plain, "Tandemix", plain + "/Tandemix.ini"},
        {"a dot in the directory is enough", dotted, "Tandemix", dotted + "/Tandemix"},
        {"leading backslash dropped", plain, "\\Tandemix.ini", plain + "/Tandemix.ini"},
        {"absolute path used as is", plain, "/etc/tx/Tandemix.ini", "/etc/tx/Tandemix.ini"},
        {"drive path used as is", plain, "D:\\TX\\Tandemix.ini", "D:\\TX\\Tandemix.ini"},
        {"absolute path without a dot", plain, "/etc/tx/settings", "/etc/tx/settings.ini"},
    };
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_CONFIG_HOME", c.configHome.toUtf8());
        const TIniEditor ini(TFileLocation::UserConfigDirectory, c.fileName);
        EXPECT_EQ(ini.fullPath(), c.expected);
    }
    // Without XDG_CONFIG_HOME, or with a relative one, the default directory is used.
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(TIniEditor::configurationDirectory(), QDir::homePath() + "/.config/");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TIniEditor::configurationDirectory(), QDir::homePath() + "/.config/");
    if (!saved.isEmpty()) {
        qputenv("XDG_CONFIG_HOME", saved);
    }

    TIniEditor ini;
    EXPECT_EQ(ini.fileLocation(), TFileLocation::ApplicationPath);
    ini.setFileName("Tandemix.ini");
    EXPECT_EQ(ini.fullPath(), "Tandemix.ini");  // the prefix is empty until the location is set
    ini.setFileLocation(TFileLocation::ApplicationPath);
    const QString appDir = TIniEditor::applicationDirectory();
    ASSERT_TRUE(appDir.endsWith('/'));
    EXPECT_TRUE(QDir(appDir).exists());
    EXPECT_EQ(ini.fullPath(), appDir + "Tandemix.ini");
    ini.setFileLocation(TFileLocation::PathInFileName);
    EXPECT_EQ(ini.fullPath(), "Tandemix.ini");
    EXPECT_EQ(TIniEditor::Version(), "2.01 - 04/07/2011");
}

TEST(SettingsPath, ConfigurationDirectoryIsCreatedOnFirstWrite) {
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.filePath("fresh/config").toUtf8());
    TIniEditor ini(TFileLocation::UserConfigDirectory, kIniFileName);
    ini.WriteStr("General", "Ver", kVersion);
    EXPECT_EQ(ReadBytes(home.filePath("fresh/config/Tandemix.ini")), "[General]\r\nVer=5.7.1\r\n");
    if (saved.isEmpty()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", saved);
    }
}

#endif

TEST(StationDirectories, SeparatorRule) {
    struct Case {
        const char* name;
        QString stored;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"empty stays empty", "", ""},
        {"bare drive", "D:", "D:/"},
        {"windows directory", "M:\\MUSIC", "M:\\MUSIC/"},
        {"ends in backslash", "M:\\MUSIC\\", "M:\\MUSIC\\"},
        {"single character", "X", "X"},
        {"two characters, not a drive", "ab", "ab"},
        {"root keeps its separator", "/", "/"},
        {"short absolute directory", "/m", "/m/"},
        {"directory", "/srv/music", "/srv/music/"},
        {"ends in separator", "/srv/music/", "/srv/music/"},
        {"a long directory is not cut", QString(300, 'a'), QString(300, 'a') + "/"},
        {"separator beyond 255 kept", QString(255, 'a') + "/", QString(255, 'a') + "/"},
        {"separator at 255 kept", QString(254, 'a') + "/", QString(254, 'a') + "/"},
        {"as long as the settings file holds", QString(2047, 'a'), QString(2047, 'a') + "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyDirectoryRule(c.stored), c.expected) << c.name;
    }
}

TEST_F(SettingsFile, StationConfigFromItsSection) {
    put("[Station 03]\r\n"
        "UseTRLog=True\r\n"
        "ChkInv=yes\r\n"
        "MacroConvert=1\r\n"
        "KeepLogNotes=True\r\n"
        "SkipOpenAvails=\r\n"
        "KeepLogDesc=True\r\n"
        "Source Stn=12\r\n"
        "Target Stn=7\r\n"
        "Music Path=/srv/music\r\n"
        "Traffic Path=D:\r\n"
        "Work Directory=/srv/work/\r\n"
        "Output Directory=X\r\n"
        "DCS Inventory File=/srv/dcs/CMINV01.DAT\r\n"
        "Music System=3.7\r\n");
    StationConfig config;
    config.StationNumber = 3;
    config.StationName = "WXYZ";
    ReadStationConfig(ini, 3, config);
    EXPECT_EQ(config.StationNumber, 3);  // left to the caller
    EXPECT_EQ(config.StationName, "WXYZ");
    EXPECT_TRUE(config.UseTRLog);
    EXPECT_TRUE(config.ChkInv);
    EXPECT_TRUE(config.MacroConvert);
    EXPECT_TRUE(config.KeepLogNotes);
    EXPECT_FALSE(config.SkipOpenAvails);  // present but empty: false
    EXPECT_TRUE(config.KeepLogDesc);
    EXPECT_EQ(config.SourceStn, "1");
    EXPECT_EQ(config.TargetStn, "7");
    EXPECT_EQ(config.MusicPath, "/srv/music/");
    EXPECT_EQ(config.TrafficPath, "D:/");
    EXPECT_EQ(config.WorkDirectory, "/srv/work/");
    EXPECT_EQ(config.OutputDirectory, "X");
    EXPECT_EQ(config.DCSInventoryFile, "/srv/dcs/CMINV01.DAT");
    EXPECT_EQ(config.MusicSystem, 3);

    // A missing section gives the merge-run defaults.
    StationConfig missing;
    missing.UseTRLog = true;
    missing.SkipOpenAvails = false;
    missing.MusicSystem = 4;
    missing.MusicPath = "old";
    ReadStationConfig(ini, 4, missing);
    EXPECT_FALSE(missing.UseTRLog);
    EXPECT_TRUE(missing.SkipOpenAvails);
    EXPECT_EQ(missing.MusicSystem, -1);
    EXPECT_EQ(missing.MusicPath, "");
    EXPECT_EQ(missing.SourceStn, "");

    put("[Station 03]\r\nMusic System=abc\r\n");
    ReadStationConfig(ini, 3, config);
    EXPECT_EQ(config.MusicSystem, -1);

    // The spellings older files and the version-4 conversion write are the same keys.
    put("[Station 03]\r\nKeepLognotes=True\r\nOutPut Directory=/srv/out\r\n");
    ReadStationConfig(ini, 3, config);
    EXPECT_TRUE(config.KeepLogNotes);
    EXPECT_EQ(config.OutputDirectory, "/srv/out/");
}

TEST_F(SettingsFile, StationList) {
    put("[Stations]\r\n"
        "Calls 02=KABC\r\n"
        "Calls 05=ABC-FM\r\n"
        "Calls 07=\r\n"
        "Calls 17=NEVER\r\n"
        "[Station 01]\r\n"
        "UseTRLog=True\r\n");
    const QStringList list = BuildStationList(ini);
    EXPECT_EQ(list, QStringList({"KABC\t02", "ABC-FM\t05"}));

    EXPECT_EQ(FindStation(list, "kabc"), 2);
    EXPECT_EQ(FindStation(list, "ABC-FM"), 5);
    EXPECT_EQ(FindStation(list, "ABC"), -1);
    EXPECT_EQ(FindStation(list, ""), -1);
    EXPECT_EQ(FindStation({"no tab", "WXYZ\t1x"}, "WXYZ"), -1);

    // Saving a station with empty call letters takes it off the list; its section stays.
    ini.WriteStr("Stations", "Calls 02", "");
    EXPECT_EQ(BuildStationList(ini), QStringList({"ABC-FM\t05"}));
    ini.WriteStr("Stations", "Calls 01", "WXYZ");
    EXPECT_EQ(BuildStationList(ini), QStringList({"WXYZ\t01", "ABC-FM\t05"}));
    EXPECT_TRUE(ini.SectionExists("Station 01"));
}

TEST(MusicSystems, ItemTexts) {
    EXPECT_EQ(MusicSystemName(Selector), "Selector (tm)");
    EXPECT_EQ(MusicSystemName(MusicMasterType2), "Music Master Type 2");
    EXPECT_EQ(MusicSystemName(PowerGold), "POWERGOLD");
    EXPECT_EQ(MusicSystemName(Results98), "Results 98");
    EXPECT_EQ(MusicSystemName(-1), "");
    EXPECT_EQ(MusicSystemName(7), "");
}

TEST_F(SettingsFile, FailedWritesSayWhy) {
    EXPECT_TRUE(ini.WriteStr("General", "Ver", "5.7.1"));
    EXPECT_TRUE(ini.lastWriteError().isEmpty());
    EXPECT_TRUE(ini.WriteStr("General", "Ver", "5.7.1"));  // no change is no failure

    // A settings "file" that is a directory is never replaced.
    const QString folder = dir.filePath(QStringLiteral("Folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TIniEditor onDirectory(TFileLocation::PathInFileName, folder);
    EXPECT_FALSE(onDirectory.WriteStr("General", "Ver", "5.7.1"));
    EXPECT_FALSE(onDirectory.lastWriteError().isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    EXPECT_FALSE(ini.WriteStr("", "Ver", "5.7.1"));
    EXPECT_FALSE(ini.lastWriteError().isEmpty());
}
