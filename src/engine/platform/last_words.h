#pragma once
// The last thing a process does when it is made to end: a crash, abort(), or a request to stop
// (Ctrl+C, a terminal or console window closed, a stop from another process). The function
// given runs in a signal handler on Unix and on the console's handler thread on Windows, so it
// may only read atomics and write to open descriptors with WriteToDescriptor; afterwards the
// process ends as it would have without it.

#include <cstddef>

namespace tx::platform {

using LastWords = void (*)();

// Installs lastWords once per process; later calls change nothing.
void InstallLastWords(LastWords lastWords);

// Writes size bytes to an open file descriptor (a C runtime descriptor on Windows), as much as
// the system takes; returns the number written, or a negative number on failure.
long long WriteToDescriptor(int descriptor, const char* data, std::size_t size);

}  // namespace tx::platform
