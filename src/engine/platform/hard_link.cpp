/*
 * Gives a file a second name through each platform's own system call; on failure it puts the
 * system's error into reason when the caller passes one.
 */
#include "hard_link.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace tx::platform {

#ifdef _WIN32

bool MakeHardLink(const QString& existing, const QString& newName, QString* reason) {
    const QString from = QDir::toNativeSeparators(existing);
    const QString to = QDir::toNativeSeparators(newName);
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of the
    // order link() uses.
    if (::CreateHardLinkW(reinterpret_cast<const wchar_t*>(to.utf16()),
                          reinterpret_cast<const wchar_t*>(from.utf16()), nullptr)) {
        return true;
    }
    if (reason != nullptr) {
        *reason = QStringLiteral("system error %1").arg(::GetLastError());
    }
    return false;
}

#else

bool MakeHardLink(const QString& existing, const QString& newName, QString* reason) {
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) ==
        0) {
        return true;
    }
    if (reason != nullptr) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    return false;
}

#endif

}  // namespace tx::platform
