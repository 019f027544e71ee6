#include "removed_file.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tx::platform {

#ifdef _WIN32

bool IsRemovedWhileOpen(int descriptor) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    // A file opened with delete sharing and deleted stays "delete pending" until its last
    // handle closes.
    FILE_STANDARD_INFO info{};
    return ::GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) != 0 &&
           info.DeletePending != FALSE;
}

#else

bool IsRemovedWhileOpen(int descriptor) {
    struct stat st {};
    return ::fstat(descriptor, &st) == 0 && st.st_nlink == 0;
}

#endif

}  // namespace tx::platform
