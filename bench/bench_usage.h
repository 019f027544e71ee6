#pragma once
// Every benchmark program answers --help (or -h) with its usage and measures nothing.

#include <cstdio>
#include <cstring>

namespace tx::bench {

inline bool PrintUsageIfAsked(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}

}  // namespace tx::bench
