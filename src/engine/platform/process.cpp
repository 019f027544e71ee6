#include "process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>

#include <cerrno>
#endif

namespace tx::platform {

#ifdef _WIN32

bool ProcessIsAlive(qint64 processId) {
    if (processId <= 0 || processId > 0xFFFFFFFFll) {
        return false;
    }
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) {
        // A process of another user may refuse to be opened; one that does not exist cannot be.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD exitCode = 0;
    const bool running = ::GetExitCodeProcess(process, &exitCode) != 0 && exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

#else

bool ProcessIsAlive(qint64 processId) {
    if (processId <= 0 || processId != static_cast<pid_t>(processId)) {
        return false;
    }
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

#endif

}  // namespace tx::platform
