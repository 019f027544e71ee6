#!/usr/bin/env bash
# Builds everything and runs every test twice: a normal build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer. Also checks the formatting.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh poppler-utils clang-format strace ccache

# The validators and tools of the install and package tests.
bash tools/install_deps.sh desktop-file-utils appstream man-db systemd dpkg-dev file lintian

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Compiler results are cached across runs and clones: a second run rebuilds only what changed.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

bash tools/check_format.sh

# Both halves run even when the first fails, so that one run of this script shows every failure;
# the script fails at the end if either did.
failed=()

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTX_WERROR=ON "${cache[@]}"
if ! { cmake --build build -j "$jobs" && ctest --test-dir build --output-on-failure -j "$jobs"; }; then
    failed+=("normal build")
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTX_SANITIZE=ON -DTX_BENCH=OFF "${cache[@]}"
if ! { cmake --build build-asan -j "$jobs" &&
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure -j "$jobs"; }; then
    failed+=("sanitizer build")
fi

if ((${#failed[@]} > 0)); then
    echo "Tests FAILED in: ${failed[*]} (the failures are listed above)." >&2
    exit 1
fi
echo "All tests passed (normal and sanitizer builds)."
