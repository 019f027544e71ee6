/*
 * Sends a critical desktop notification for a failed merge through the freedesktop Notifications
 * service on the session D-Bus. available() first checks that a session bus is named, then
 * connects once and keeps the connection in bus_. It reports true when the service is running or
 * the bus daemon lists it as activatable. send() uses only that kept connection, so it fails with
 * "no session bus" unless available() has connected first. It builds an escaped summary and body,
 * makes a blocking Notify call, and turns any error reply into the problem text.
 */
#include "desktop_notice.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace tx {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
// Upper limit for the blocking Notify call, so an unresponsive notification server stalls the
// caller for at most ten seconds.
constexpr int kCallTimeoutMs = 10000;

// A session bus is named in the environment or sits at its usual place; without either, asking
// Qt for one would try to start a bus of its own.
bool SessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    // Fallback for the usual per-user bus socket: XDG_RUNTIME_DIR must be set and hold a "bus"
    // entry; an empty variable counts as no bus.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace

bool DesktopNoticeSender::available() {
    if (!SessionBusNamed()) {
        return false;
    }
    // The connection is made at most once; later calls reuse it, and send() depends on it being
    // filled here.
    if (!bus_) {
        bus_ = QDBusConnection::sessionBus();
    }
    if (!bus_->isConnected() || bus_->interface() == nullptr) {
        return false;
    }
    // A service already owning the name is enough; otherwise the bus daemon is asked whether it
    // could start one on demand.
    if (bus_->interface()->isServiceRegistered(kService).value()) {
        return true;
    }
    const QDBusReply<QStringList> activatable = bus_->call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    // A failed or invalid ListActivatableNames reply counts as no service.
    return activatable.isValid() && activatable.value().contains(kService);
}

bool DesktopNoticeSender::send(const FailureNotice& notice, QString& problem) {
    // bus_ is only ever filled by available(), so calling send() without it always reports no
    // session bus.
    if (!bus_ || !bus_->isConnected()) {
        problem = QStringLiteral("The desktop notification was not shown: no session bus.");
        return false;
    }
    const FailureRecord& r = notice.record;
    const QString summary = QStringLiteral("Tandemix: %1 %2 was not merged")
                                .arg(r.station, r.date.toString(Qt::ISODate));
    // The body may hold markup for the notification server: the texts are escaped.
    QString body = r.reason.toHtmlEscaped();
    body += QStringLiteral("\nOutput log: ") +
            QDir::toNativeSeparators(notice.outputLog).toHtmlEscaped();
    if (!notice.report.isEmpty()) {
        body += QStringLiteral("\nError report: ") +
                QDir::toNativeSeparators(notice.report).toHtmlEscaped();
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));  // critical
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.tandemix.Tandemix"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                       kService, QStringLiteral("Notify"));
    // Notify arguments in the order the notification spec gives: application name, replaces-id 0
    // for a new notification, icon, summary, body, no actions, hints, and -1 to leave the expiry
    // to the server.
    call << QStringLiteral("Tandemix") << uint(0) << QStringLiteral("org.tandemix.Tandemix")
         << summary << body << QStringList() << hints << int(-1);
    const QDBusMessage reply = bus_->call(call, QDBus::Block, kCallTimeoutMs);
    // Only an error reply is a failure; the notification id a normal reply carries is not used.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        problem =
            QStringLiteral("The desktop notification was not shown: %1").arg(reply.errorMessage());
        return false;
    }
    return true;
}

}  // namespace tx
