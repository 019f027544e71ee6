#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "file_helpers.h"
#include "settings/program_paths.h"

namespace tx {
namespace {

// Where a program writes its own files: beside itself only in a build tree or with /LAN; an
// installed program (any other directory, the prefixes /usr, /usr/local and /opt included)
// writes to the user's data directory, whoever runs it.
TEST(ProgramPaths, InstalledProgramsWriteToTheUsersDataDirectory) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QCoreApplication::setApplicationName(QStringLiteral("Tandemix"));
    const QString dataDir = home.filePath(QStringLiteral("data/Tandemix/"));

    const QString build = home.filePath(QStringLiteral("build/bin/"));
    QDir().mkpath(build);
    ASSERT_TRUE(test::WriteBytes(home.filePath(QStringLiteral("build/CMakeCache.txt")), "#\n"));
    const QString copied = home.filePath(QStringLiteral("opt/tandemix/bin/"));
    QDir().mkpath(copied);

    const struct {
        const char* name;
        QString programDir;
        bool lan;
        QString expected;
    } cases[] = {
        {"installed in /usr/bin", QStringLiteral("/usr/bin/"), false, dataDir},
        {"installed in /usr/local/bin", QStringLiteral("/usr/local/bin/"), false, dataDir},
        {"installed under /opt", QStringLiteral("/opt/tandemix/bin/"), false, dataDir},
        {"a writable install directory", copied, false, dataDir},
        {"the build tree", build, false, build},
        {"a shared network install (/LAN)", copied, true, copied},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WritableProgramDir(c.programDir, c.lan), c.expected) << c.name;
    }
    EXPECT_TRUE(QFileInfo(dataDir).isDir());

    if (savedDataHome.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", savedDataHome);
    }
}

}  // namespace
}  // namespace tx
