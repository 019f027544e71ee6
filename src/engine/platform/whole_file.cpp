#include "whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/huge_pages.h"
#include "platform/shared_read.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tx {

namespace {

constexpr qint64 kGrowth = qint64{1} << 20;

// Reads into data until the end: read(into, room) returns the bytes read, 0 at the end, or a
// negative value when the read failed. data starts with room for the expected size and one
// byte more, so that the read that finds the end of a file that has not grown needs no growth;
// fresh bytes are not cleared first.
template <typename ReadFn>
WholeFileRead ReadToEnd(QByteArray& data, qint64 expectedSize, BufferUse use, ReadFn read) {
    data.resize(expectedSize > 0 ? expectedSize + 1 : kGrowth);
    if (use == BufferUse::DaySized) {
        AdviseHugePages(data.data(), static_cast<std::size_t>(data.size()));
    }
    qint64 used = 0;
    for (;;) {
        if (used == data.size()) {
            data.resize(used + kGrowth);
        }
        const qint64 n = read(data.data() + used, data.size() - used);
        if (n <= 0) {
            data.truncate(used);
            return n == 0 ? WholeFileRead::Read : WholeFileRead::ReadFailed;
        }
        used += n;
    }
}

}  // namespace

#ifdef Q_OS_UNIX

InputFile::InputFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        return;
    }
    // Non-blocking, so that a FIFO without a writer is refused below instead of waited for; it
    // changes nothing for a regular file.
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    descriptor_ = fd;
    size_ = static_cast<qint64>(st.st_size);
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool InputFile::isOpen() const {
    return descriptor_ >= 0;
}

WholeFileRead InputFile::readAll(QByteArray& data, BufferUse use) {
    data.clear();
    if (descriptor_ < 0) {
        return WholeFileRead::CannotOpen;
    }
    const int fd = descriptor_;
    try {
        return ReadToEnd(data, size_, use, [this, fd](char* into, qint64 room) -> qint64 {
            for (;;) {
                const ssize_t n = ::read(fd, into, static_cast<std::size_t>(room));
                if (n >= 0 || errno != EINTR) {
                    if (n < 0) {
                        error_ = errno;
                    }
                    return n;
                }
            }
        });
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    data = QByteArray();
    error_ = ENOMEM;
    return WholeFileRead::OutOfMemory;
}

QString InputFile::errorText() const {
    return error_ == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error_));
}

#else

InputFile::InputFile(const QString& path) : file_(path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        error_ = ENOENT;
    } else if (info.isFile() && !platform::OpenForSharedReading(
                                    file_, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error_ = EACCES;
    }
}

InputFile::~InputFile() = default;

bool InputFile::isOpen() const {
    return file_.isOpen();
}

WholeFileRead InputFile::readAll(QByteArray& data, BufferUse use) {
    data.clear();
    if (!file_.isOpen()) {
        return WholeFileRead::CannotOpen;
    }
    try {
        return ReadToEnd(data, file_.size() - file_.pos(), use, [this](char* into, qint64 room) {
            const qint64 n = file_.read(into, room);
            if (n < 0) {
                error_ = EIO;
            }
            return n;
        });
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    data = QByteArray();
    error_ = ENOMEM;
    return WholeFileRead::OutOfMemory;
}

QString InputFile::errorText() const {
    if (error_ == EIO && !file_.errorString().isEmpty()) {
        return file_.errorString();
    }
    return error_ == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error_));
}

#endif

WholeFileRead ReadRegularFile(const QString& path, QByteArray& data, BufferUse use) {
    return InputFile(path).readAll(data, use);
}

}  // namespace tx
