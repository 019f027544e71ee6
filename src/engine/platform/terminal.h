#pragma once
// Whether a stream is an operator's terminal (a console on Windows), for the command line's
// choice between asking and taking the unattended answer, and for its colours.

#include <cstdio>

namespace tx::platform {

bool IsTerminal(std::FILE* stream);

}  // namespace tx::platform
