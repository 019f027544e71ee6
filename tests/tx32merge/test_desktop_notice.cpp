// The desktop notification of a failed unattended merge, sent to a notification service of the
// test's own on a private session bus (dbus-daemon): nothing without a bus, nothing without the
// service, and with it one Notify call naming the station, the day and the reason.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "desktop_notice.h"

namespace tx {
namespace {

// One recorded Notify call: the summary and body, which are the fourth and fifth of its eight
// arguments in the freedesktop notification interface.
struct Call {
    QString summary;
    QString body;
};

// org.freedesktop.Notifications on the bus at address, answering on a thread of its own while
// the test's thread waits for the sender's call.
class FakeNotifications : public QThread {
  public:
    explicit FakeNotifications(QString address) : address_(std::move(address)) {}

    // Returns a copy taken under the mutex, since handleMessage appends to calls_ on the fake's
    // own thread.
    QList<Call> calls() const {
        const QMutexLocker lock(&mutex_);
        return calls_;
    }
    // False while registered_ is still -1 (before run() has tried) and after a failed
    // registration; the acquire load pairs with the release store in run().
    bool registered() const { return registered_.loadAcquire() == 1; }

  protected:
    // The object lives on this thread's stack through exec(), so it stays registered for as long
    // as the event loop serves calls, and is unregistered before the named connection is dropped.
    void run() override {
        class Object : public QDBusVirtualObject {
          public:
            explicit Object(FakeNotifications& fake) : fake_(fake) {}
            QString introspect(const QString&) const override { return {}; }
            bool handleMessage(const QDBusMessage& message,
                               const QDBusConnection& connection) override {
                const QVariantList a = message.arguments();
                // Only a Notify with all eight arguments is recorded, but every message gets a
                // reply holding one uint, so a caller waiting for an answer always receives one.
                if (message.member() == QLatin1String("Notify") && a.size() == 8) {
                    const QMutexLocker lock(&fake_.mutex_);
                    fake_.calls_.push_back({a[3].toString(), a[4].toString()});
                }
                connection.send(message.createReply(QVariantList{uint(1)}));
                return true;
            }

          private:
            FakeNotifications& fake_;
        } object(*this);
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("fake"));
        const bool ok =
            bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &object) &&
            bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
        registered_.storeRelease(ok ? 1 : 0);
        exec();
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }

  private:
    QString address_;
    mutable QMutex mutex_;
    QList<Call> calls_;
    QAtomicInt registered_{-1};
};

TEST(DesktopNotice, ShownThroughTheSessionBusNotificationService) {
    // No bus named: not available, and no bus of its own is started.
    const QTemporaryDir runtime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_FALSE(DesktopNoticeSender().available());

    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon to make a session bus with";
    }
    QProcess bus;
    // --print-address=1 writes the new bus's address to standard output, which is read here as the
    // first line.
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted(10000));
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromLocal8Bit(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());

    DesktopNoticeSender sender;
    EXPECT_FALSE(sender.available()) << "a bus without a notification service";

    FakeNotifications fake(address);
    fake.start();
    // Polls up to 100 times at 50 ms, about five seconds, for the fake's thread to register.
    for (int i = 0; i < 100 && !fake.registered(); ++i) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(fake.registered());
    // The same sender that reported unavailable now reports available, so availability is checked
    // at each call, not fixed when the sender is built.
    ASSERT_TRUE(sender.available());
    FailureNotice notice;
    notice.record.station = QStringLiteral("WSEL");
    notice.record.date = QDate(2011, 3, 6);
    notice.record.reason = QStringLiteral("The source <traffic> log does not exist!");
    notice.outputLog = QStringLiteral("/srv/out/030611S2.LOG");
    QString problem;
    EXPECT_TRUE(sender.send(notice, problem)) << problem.toStdString();
    const QList<Call> calls = fake.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].summary, QStringLiteral("Tandemix: WSEL 2011-03-06 was not merged"));
    // The summary joins the station and the day; in the body the reason's angle brackets are
    // escaped as markup entities, and the output log follows on its own line.
    EXPECT_EQ(calls[0].body, QStringLiteral("The source &lt;traffic&gt; log does not exist!\n"
                                            "Output log: /srv/out/030611S2.LOG"));

    // quit() ends the fake's exec(), wait() lets run() unregister and disconnect, and only then is
    // the bus daemon stopped.
    fake.quit();
    fake.wait();
    bus.terminate();
    bus.waitForFinished(10000);
}

}  // namespace
}  // namespace tx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
