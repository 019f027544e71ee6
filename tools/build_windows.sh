#!/usr/bin/env bash
# Builds the Windows edition on Debian 12 with Debian's own tools: Qt for Windows from Debian's
# qt6-base source (once, cached), then tx32.exe, tx32merge.exe and skim32.exe, the NSIS
# installer and a zip of the same files.
#
# Usage: tools/build_windows.sh [--core-only] [--tests] [--no-package]
#   --core-only   only the engine, tx32merge.exe and their tests (needs only QtCore, ~20 min
#                 the first time); no package
#   --tests       also build the tests and run them under Wine (tools/test_windows.sh runs more)
#   --no-package  stop after building
# Outputs: build-windows/ (or build-windows-core/), and in build-windows/package/ the installer
# Tandemix-VERSION-win64-setup.exe and Tandemix-VERSION-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

core_only=0
tests=0
package=1
for arg in "$@"; do
    case "$arg" in
    --core-only) core_only=1 package=0 ;;
    --tests) tests=1 ;;
    --no-package) package=0 ;;
    -h | --help)
        sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "unknown option: $arg (see --help)" >&2
        exit 2
        ;;
    esac
done

deps=(g++-mingw-w64-x86-64-posix googletest ccache)
((package)) && deps+=(nsis zip)
((tests)) && deps+=(wine64 wine)
bash tools/install_deps.sh "${deps[@]}"

qt_args=()
((core_only)) && qt_args+=(--core-only)
qt="$(bash tools/windows/build_qt.sh "${qt_args[@]}" | tail -n 1)"

if ((core_only)); then
    build=build-windows-core
    gui=OFF
else
    build=build-windows
    gui=ON
fi

export CCACHE_BASEDIR="$repo" CCACHE_NOHASHDIR=1
# -O2, as the Linux build: GCC 12 at -O3 gives false warnings inside std::string.
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/tools/windows/wine_run.sh" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DTX_GUI="$gui" -DTX_BENCH=OFF -DTX_WERROR=ON >/dev/null

if ((tests)); then
    cmake --build "$build" -j "$(nproc)"
    bash tools/test_windows.sh --build "$build" --qt "$qt"
else
    cmake --build "$build" -j "$(nproc)" --target tandemix_install_set
fi

if ((package)); then
    version="$(sed -n 's/^project(Tandemix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
    out="$build/package"
    stage="$out/Tandemix-$version-win64"
    rm -rf "$out"
    cmake --install "$build" --prefix "$stage" >/dev/null
    makensis -V2 -DVERSION="$version" -DSTAGE="$(realpath "$stage")" \
        -DOUTFILE="$(realpath "$out")/Tandemix-$version-win64-setup.exe" \
        packaging/windows/tandemix.nsi
    (cd "$out" && zip -q -r -X "Tandemix-$version-win64.zip" "Tandemix-$version-win64")
    echo "Windows package:"
    echo "  $out/Tandemix-$version-win64-setup.exe"
    echo "  $out/Tandemix-$version-win64.zip"
else
    echo "Windows programs: $build/bin/"
fi
