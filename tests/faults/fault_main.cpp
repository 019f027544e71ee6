// Entry point of the fault test programs: the private mount namespace must be entered while the
// program is still single-threaded, before Qt or the tests start anything.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "fault_fs.h"

int main(int argc, char** argv) {
    std::string why;
    // A failure is reported by each test that needs a mount, not here.
    tx::test::EnterPrivateMountNamespace(why);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
