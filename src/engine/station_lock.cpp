#include "station_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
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
    // A lock file without its owner's details belongs to a run killed as it was making it (a
    // live run writes them at once): taken over after a short grace period.
    qint64 pid = 0;
    QString host;
    QString app;
    if (error_ == QLockFile::LockFailedError && !file_->getLockInfo(&pid, &host, &app) &&
        QFileInfo(path_).lastModified().secsTo(QDateTime::currentDateTime()) >= 10 &&
        file_->removeStaleLockFile() && file_->tryLock(0)) {
        outcome_ = Outcome::Locked;
        error_ = QLockFile::NoError;
        return;
    }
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
