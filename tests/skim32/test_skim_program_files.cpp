#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "files/program_files.h"

namespace tx::skim {
namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The help page beside the program (build tree) wins over the installed one; the installed one
// is found from <prefix>/bin; with neither the path beside the program is named.
TEST(ProgramFiles, BesideTheProgramThenTheInstalledDataDirectory) {
    QTemporaryDir prefix;
    const QString bin = prefix.path() + "/bin";
    QDir().mkpath(bin);
    const QString beside = bin + "/help/skim32.html";
    const QString installed = prefix.path() + "/share/tandemix/help/skim32.html";

    EXPECT_EQ(ProgramFile(bin, "help/skim32.html"), beside);
    Touch(installed);
    EXPECT_EQ(ProgramFile(bin, "help/skim32.html"), installed);
    Touch(beside);
    EXPECT_EQ(ProgramFile(bin, "help/skim32.html"), beside);
}

}  // namespace
}  // namespace tx::skim
