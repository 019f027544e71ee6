// What Windows does differently: replacing a file another program holds open, telling a live
// lock holder from a dead one, network-share and drive-letter paths, and where settings live.
// Built only for Windows (run under Wine when cross-built).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "file_helpers.h"
#include "merge/station_lock.h"
#include "platform/atomic_file.h"
#include "platform/process.h"
#include "platform/shared_read.h"
#include "platform/user_folders.h"
#include "platform/whole_file.h"
#include "settings/display_path.h"
#include "settings/ini_editor.h"

#include <windows.h>

namespace tx {
namespace {

using test::ReadBytes;
using test::WriteBytes;

bool RunningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

HANDLE OpenShared(const QString& path, DWORD sharing) {
    return ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                         GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

bool Replace(const std::string& content, platform::AtomicFile& file) {
    return file.open() && file.write(content.data(), content.size()) && file.commit();
}

QStringList LeftoverFiles(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.removeAll(QStringLiteral("030711S2.LOG"));
    return names;
}

TEST(WindowsReplaceTest, AFileHeldWithoutDeleteSharingKeepsTheOldLogAndSaysWhy) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("030711S2.LOG"));
    WriteBytes(log, "old log\r\n");
    HANDLE holder = OpenShared(log, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    platform::AtomicFile file(log);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(Replace("new log\r\n", file));
    const auto waited = std::chrono::steady_clock::now() - started;
    ::CloseHandle(holder);

    EXPECT_EQ(file.failedStep(), platform::AtomicFile::Step::Replace);
    EXPECT_TRUE(file.errorString().contains(QStringLiteral("open in")))
        << file.errorString().toStdString();
    EXPECT_GE(waited, std::chrono::seconds(2)) << "the replacement waits for the holder first";
    EXPECT_EQ(ReadBytes(log), "old log\r\n");
    EXPECT_TRUE(LeftoverFiles(dir.path()).isEmpty())
        << LeftoverFiles(dir.path()).join(' ').toStdString();

    // Once the other program has let go, the same replacement succeeds.
    platform::AtomicFile again(log);
    EXPECT_TRUE(Replace("new log\r\n", again)) << again.errorString().toStdString();
    EXPECT_EQ(ReadBytes(log), "new log\r\n");
}

TEST(WindowsReplaceTest, AReaderThatSharesDeleteOrLetsGoSoonDoesNotStopTheReplacement) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("030711S2.LOG"));

    // How our own programs read (the viewer included): every kind of sharing. Windows 10 and
    // later replace the name under such a reader; Wine does not yet.
    WriteBytes(log, "old\r\n");
    if (!RunningUnderWine()) {
        HANDLE sharing = OpenShared(log, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
        platform::AtomicFile whileShared(log);
        EXPECT_TRUE(Replace("shared\r\n", whileShared)) << whileShared.errorString().toStdString();
        ::CloseHandle(sharing);
        EXPECT_EQ(ReadBytes(log), "shared\r\n");
    }

    // A program that holds the file for a moment: the replacement waits for it.
    HANDLE brief = OpenShared(log, FILE_SHARE_READ);
    ASSERT_NE(brief, INVALID_HANDLE_VALUE);
    std::thread closer([brief] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::CloseHandle(brief);
    });
    platform::AtomicFile afterWait(log);
    EXPECT_TRUE(Replace("waited\r\n", afterWait)) << afterWait.errorString().toStdString();
    closer.join();
    EXPECT_EQ(ReadBytes(log), "waited\r\n");
    EXPECT_TRUE(LeftoverFiles(dir.path()).isEmpty());
}

// What we read (input files, a log in Log Edit, the old log before a re-merge, the settings) is
// opened with delete sharing, so another program may delete or rename it while we read.
TEST(WindowsSharingTest, OurReadersLetAnotherProgramDeleteTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("030711S1.LOG"));
    WriteBytes(path, "C0015:00\r\n");
    const auto deletableNow = [&path] {
        HANDLE deleter =
            ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                          DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (deleter == INVALID_HANDLE_VALUE) {
            return false;
        }
        ::CloseHandle(deleter);
        return true;
    };
    {
        InputFile input(path);
        ASSERT_TRUE(input.isOpen());
        EXPECT_TRUE(deletableNow());
        QByteArray data;
        EXPECT_EQ(input.readAll(data), WholeFileRead::Read);
        EXPECT_EQ(data, QByteArray("C0015:00\r\n"));
    }
    {
        QFile file(path);
        ASSERT_TRUE(platform::OpenForSharedReading(file));
        EXPECT_TRUE(deletableNow());
        EXPECT_EQ(file.readAll(), QByteArray("C0015:00\r\n"));
    }
    {
        // A plain QFile shares reading and writing only: the check tells the two apart.
        QFile plain(path);
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_FALSE(deletableNow());
    }
    QFile missing(dir.filePath(QStringLiteral("missing.LOG")));
    EXPECT_FALSE(platform::OpenForSharedReading(missing));
    EXPECT_FALSE(missing.errorString().isEmpty());
}

TEST(WindowsProcessTest, ALiveProcessIsToldFromOneThatHasEnded) {
    EXPECT_TRUE(platform::ProcessIsAlive(::GetCurrentProcessId()));
    EXPECT_FALSE(platform::ProcessIsAlive(0));
    EXPECT_FALSE(platform::ProcessIsAlive(-5));

    // A child that has ended, its handles closed, as a lock's dead owner would be.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    wchar_t command[] = L"cmd.exe /c exit 0";
    ASSERT_TRUE(::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &child));
    ::WaitForSingleObject(child.hProcess, 30000);
    const qint64 childId = child.dwProcessId;
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    EXPECT_FALSE(platform::ProcessIsAlive(childId));
}

TEST(WindowsStationLockTest, StatusNamesALiveHolderAndNotADeadOne) {
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("Error01.txt"));
    const QString lockPath = StationLock::PathFor(report);
    const QString host = QSysInfo::machineHostName();
    struct Case {
        qint64 pid;
        bool live;
    };
    for (const Case& c : {Case{qint64(::GetCurrentProcessId()), true}, Case{999999, false}}) {
        SCOPED_TRACE(c.pid);
        // As QLockFile writes it on Windows: the computer name in capitals.
        WriteBytes(lockPath, std::to_string(c.pid) + "\ntx32merge.exe\n" +
                                 host.toUpper().toStdString() + "\n");
        const QString holder = StationLock::LiveHolder(report);
        EXPECT_EQ(!holder.isEmpty(), c.live) << holder.toStdString();
        QFile::remove(lockPath);
    }
}

TEST(WindowsPathTest, PathsAreShownTheWindowsWayAndSharesAreKept) {
    EXPECT_EQ(DisplayPath(QStringLiteral("Z:/tmp/Out/030711s2.log")),
              QStringLiteral("Z:\\TMP\\OUT\\030711S2.LOG"));
    EXPECT_EQ(DisplayPath(QStringLiteral("\\\\server\\share/logs/x.log")),
              QStringLiteral("\\\\SERVER\\SHARE\\LOGS\\X.LOG"));

    // A settings file named by its network path is used as it stands, wherever the settings
    // would otherwise be looked for.
    for (const TFileLocation location :
         {TFileLocation::ApplicationPath, TFileLocation::UserConfigDirectory}) {
        TIniEditor ini;
        ini.setFileLocation(location);
        ini.setFileName(QStringLiteral("\\\\server\\share\\Tandemix.ini"));
        EXPECT_EQ(ini.fullPath(), QStringLiteral("\\\\server\\share\\Tandemix.ini"));
        ini.setFileName(QStringLiteral("D:\\Stations\\Tandemix.ini"));
        EXPECT_EQ(ini.fullPath(), QStringLiteral("D:\\Stations\\Tandemix.ini"));
    }
}

TEST(WindowsPathTest, SettingsLiveInTheRoamingProfile) {
    const QByteArray saved = qgetenv("APPDATA");
    qputenv("APPDATA", "C:\\Users\\op\\AppData\\Roaming");
    EXPECT_EQ(platform::UserConfigurationFolder(),
              QStringLiteral("C:/Users/op/AppData/Roaming/Tandemix/"));

    // The folder is made by the first write.
    QTemporaryDir profile;
    qputenv("APPDATA", QDir::toNativeSeparators(profile.filePath("Roaming")).toUtf8());
    TIniEditor ini(TFileLocation::UserConfigDirectory, QStringLiteral("Tandemix.ini"));
    EXPECT_TRUE(ini.WriteStr("General", "Ver", "5.7.1"));
    EXPECT_EQ(ReadBytes(profile.filePath("Roaming/Tandemix/Tandemix.ini")),
              "[General]\r\nVer=5.7.1\r\n");
    qputenv("APPDATA", saved);
}

}  // namespace
}  // namespace tx
