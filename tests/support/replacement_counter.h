#pragma once
// Counts how many times a file is replaced while the counter lives: each rename that puts a new
// file under its name (how a whole-file save lands). Linux only (inotify); elsewhere
// supported() is false and the count stays 0. The renames away from the temporary names are
// watched too: the system merges an event into the one queued just before when they are alike,
// so back-to-back renames onto the file would otherwise count once.

#include <QFileInfo>
#include <QString>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <cstring>
#endif

namespace tx::test {

class ReplacementCounter {
  public:
    explicit ReplacementCounter(const QString& path) : name_(QFileInfo(path).fileName()) {
#ifdef __linux__
        descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor_ >= 0 &&
            ::inotify_add_watch(descriptor_,
                                QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
#endif
    }
    ~ReplacementCounter() {
#ifdef __linux__
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
#endif
    }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    bool supported() const {
        return descriptor_ >= 0;
    }

    // The replacements so far.
    int count() {
#ifdef __linux__
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(descriptor_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            for (ssize_t at = 0; at < n;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof(inotify_event);
                if ((event.mask & IN_MOVED_TO) != 0 && event.len > 0 &&
                    QFile::decodeName(name) == name_) {
                    ++count_;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            }
        }
#endif
        return count_;
    }

  private:
    QString name_;
    int descriptor_ = -1;
    int count_ = 0;
};

}  // namespace tx::test
