/*
 * Opens a file for reading without stopping other programs from writing, renaming or deleting it.
 * On Windows a fully shared handle is turned into a C runtime descriptor and handed to QFile; when
 * that fails, and on every other system, QFile's plain open is used.
 */
#include "shared_read.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <QDir>
#endif

namespace tx::platform {

bool OpenForSharedReading(QFile& file, QIODevice::OpenMode mode) {
    // ReadOnly is added so that a mode such as Unbuffered alone still opens for reading.
    mode |= QIODevice::ReadOnly;
#ifdef _WIN32
    const QString native = QDir::toNativeSeparators(file.fileName());
    HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        // From here the descriptor owns the handle, so once it exists only _close is needed to
        // release both.
        const int descriptor =
            ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
        if (descriptor < 0) {
            ::CloseHandle(handle);
        } else if (file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
            return true;
        } else {
            ::_close(descriptor);
        }
    }
    // QFile's own open tells why (and opens what the call above could not, if anything).
#endif
    return file.open(mode);
}

}  // namespace tx::platform
