#!/usr/bin/env bash
# Builds everything and runs every test twice: a normal build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer. Also checks the formatting.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh poppler-utils clang-format strace

# The validators and tools of the install and package tests.
bash tools/install_deps.sh desktop-file-utils appstream man-db systemd dpkg-dev file lintian

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

bash tools/check_format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTX_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTX_SANITIZE=ON -DTX_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "All tests passed (normal and sanitizer builds)."
