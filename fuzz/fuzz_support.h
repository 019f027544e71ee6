#pragma once
// What the fuzz targets share: a scratch file per process and a check that stops the run when
// a property of the engine does not hold.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tx::fuzz {

// A property the engine promises did not hold: reported like a crash, so that the fuzzer keeps
// the input.
#define TX_FUZZ_CHECK(cond)                                                               \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A file of this process in a fast temporary directory (/dev/shm when there is one), removed
// when the process ends normally. Every input rewrites it, so nothing piles up however long
// the fuzzer runs.
class ScratchFile {
  public:
    explicit ScratchFile(const char* tag) {
        const QString dir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                ? QStringLiteral("/dev/shm")
                                : QDir::tempPath();
        path_ = QStringLiteral("%1/tx_fuzz_%2_%3_%4.txt")
                    .arg(dir, QString::fromLatin1(tag))
                    .arg(QCoreApplication::applicationPid())
                    .arg(reinterpret_cast<quintptr>(this), 0, 16);
    }
    ~ScratchFile() { QFile::remove(path_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const QString& path() const { return path_; }

    void write(std::string_view bytes) const {
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
    }

  private:
    QString path_;
};

}  // namespace tx::fuzz
