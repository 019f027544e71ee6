#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own qt6-base source (the version of the host's moc,
# rcc and uic), once, into a cache that later builds reuse while the version matches.
#
# Usage: tools/windows/build_qt.sh [--core-only]
#   --core-only  build only QtCore (enough for the engine, tx32merge and their tests); a later
#                run without it adds Gui, Widgets, PrintSupport and the windows platform plugin
#                in the same folder without rebuilding QtCore.
# Prints the Qt prefix (for CMAKE_PREFIX_PATH) as its last line.
# The cache is $TX_WINDOWS_CACHE, default ${XDG_CACHE_HOME:-~/.cache}/tandemix-windows.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

core_only=0
for arg in "$@"; do
    case "$arg" in
    --core-only) core_only=1 ;;
    *)
        echo "usage: $0 [--core-only]" >&2
        exit 2
        ;;
    esac
done

bash "$repo/tools/install_deps.sh" g++-mingw-w64-x86-64-posix dpkg-dev perl patch >&2

cache="${TX_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tandemix-windows}"
version="$(dpkg-query -W -f='${source:Version}' libqt6core6)"
upstream="${version%%+*}"
upstream="${upstream%%-*}"
top="$cache/qt-$version"
src="$top/source"
build="$top/build"
mkdir -p "$top"

# The source, with Debian's patches applied, through a private apt configuration that adds
# deb-src entries for the archives the machine already uses.
if [[ ! -f "$src/.complete" ]]; then
    apt_dir="$top/apt"
    rm -rf "$apt_dir" "$src"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$top/download"
    : >"$apt_dir/sources.list"
    if [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list | grep -i debian >>"$apt_dir/sources.list" || true
    fi
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] || continue
        grep -qi 'debian\.org' "$f" || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    done
    apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
        -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "APT::Sandbox::User=root")
    echo "Fetching the source of qt6-base $version ..." >&2
    apt-get "${apt_opts[@]}" update -q >&2 || true
    (cd "$top/download" && apt-get "${apt_opts[@]}" source --download-only "qt6-base=$version" >&2)
    dsc="$(ls "$top/download"/qt6-base_*.dsc | head -n 1)"
    dpkg-source --no-check -x "$dsc" "$src" >&2
    # Our own patches on top of Debian's: the windows platform plugin of 6.4.2 does not build
    # without OpenGL as it stands.
    for patch in "$here"/qt-*.patch; do
        patch -d "$src" -p1 --forward <"$patch" >&2
    done
    touch "$src/.complete"
fi

# One configure for every module we use (a second configure of the folder rebuilds QtCore).
# The install prefix is the build folder itself, so the build is used in place and can grow
# from QtCore alone to the GUI modules later.
if [[ ! -f "$build/.configured" ]]; then
    rm -rf "$build"
    mkdir -p "$build"
    echo "Configuring Qt $upstream for Windows in $build ..." >&2
    cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/windows/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$build" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_pkg_config=OFF \
        -DFEATURE_icu=OFF -DFEATURE_zstd=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_testlib=ON \
        >"$top/configure.log" 2>&1 || {
        tail -n 40 "$top/configure.log" >&2
        echo "Qt configure failed; the whole log is $top/configure.log" >&2
        exit 1
    }
    touch "$build/.configured"
fi

core_targets=(Core EntryPointImplementation)
if [[ ! -f "$build/.core-built" ]]; then
    echo "Building QtCore for Windows (about 20 minutes on 2 cores) ..." >&2
    cmake --build "$build" --target "${core_targets[@]}" -j "$(nproc)" >"$top/build-core.log" 2>&1 || {
        tail -n 40 "$top/build-core.log" >&2
        echo "QtCore build failed; the whole log is $top/build-core.log" >&2
        exit 1
    }
    touch "$build/.core-built"
fi

if ((!core_only)) && [[ ! -f "$build/.gui-built" ]]; then
    echo "Building Qt Gui, Widgets, PrintSupport and the windows plugin (about an hour on 2 cores) ..." >&2
    cmake --build "$build" -j "$(nproc)" >"$top/build-gui.log" 2>&1 || {
        tail -n 40 "$top/build-gui.log" >&2
        echo "Qt build failed; the whole log is $top/build-gui.log" >&2
        exit 1
    }
    touch "$build/.gui-built"
fi

echo "$build"
