#include "station_lock.h"

#include <QDir>
#include <chrono>

#include "ansi_text.h"

namespace tx {

namespace {

// A merge takes minutes. A lock this old comes from a run that died on another machine (on
// the same machine the dead process is recognised at once).
constexpr std::chrono::hours kStaleAfter{12};

}  // namespace

QString StationLock::PathFor(const QString& reportPath) {
    return reportPath + QStringLiteral(".lock");
}

StationLock::StationLock(const QString& reportPath)
    : path_(PathFor(reportPath)), file_(std::make_unique<QLockFile>(path_)) {
    file_->setStaleLockTime(kStaleAfter);
    if (file_->tryLock(0)) {
        outcome_ = Outcome::Locked;
        return;
    }
    error_ = file_->error();
    outcome_ = error_ == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

StationLock::~StationLock() = default;  // QLockFile removes the file it holds

std::string StationLock::holder() const {
    qint64 pid = 0;
    QString host;
    QString app;
    if (!file_->getLockInfo(&pid, &host, &app)) {
        return "another process";
    }
    std::string text = "process " + std::to_string(pid);
    if (!app.isEmpty()) {
        text += " (" + toAnsi(app) + ")";
    }
    if (!host.isEmpty()) {
        text += " on " + toAnsi(host);
    }
    return text;
}

std::string StationLock::unavailableReason() const {
    if (error_ == QLockFile::PermissionError) {
        return "the folder cannot be written";
    }
    return "the folder may be full or unreachable";
}

}  // namespace tx
