#pragma once
// The desktop notification of a failed unattended merge (org.freedesktop.Notifications over the
// session D-Bus), on Linux desktops. Built only with Qt's D-Bus module: the Windows build has
// QtCore alone, and there the OnFailure hook tells somebody instead.

#include <QDBusConnection>
#include <optional>

#include "run/failure_notice.h"

namespace tx {

class DesktopNoticeSender : public NoticeSender {
  public:
    // Whether a notification service is on the session bus now (or the bus can start one). The
    // bus is looked for here, not before: most calls of the program never need it. Without a
    // session bus (a server, the timer of a user not logged in) there is nobody to show it to.
    bool available() override;
    bool send(const FailureNotice& notice, QString& problem) override;

  private:
    std::optional<QDBusConnection> bus_;
};

}  // namespace tx
