#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix, with the MinGW runtime and the Windows
# Qt on its DLL path; used as the test emulator of the Windows build.
# Usage: tools/windows/wine_run.sh PROGRAM.exe [ARG ...]
# Environment: TX_WINE_PREFIX (default ${XDG_CACHE_HOME:-~/.cache}/tandemix-windows/wine),
#              TX_WINDOWS_QT (the Windows Qt prefix; its bin/ is added to the DLL path).
set -euo pipefail

wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine="$(command -v wine64 || command -v wine)"

export WINEPREFIX="${TX_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tandemix-windows/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
dll_path="Z:${gcc_dir};Z:/usr/x86_64-w64-mingw32/lib"
if [[ -n "${TX_WINDOWS_QT:-}" ]]; then
    dll_path="Z:${TX_WINDOWS_QT}/bin;$dll_path"
fi
export WINEPATH="$dll_path${WINEPATH:+;$WINEPATH}"

# The first start makes the prefix. Its services keep the caller's output open, so that start
# is made on its own with every output closed.
if [[ ! -f "$WINEPREFIX/.tandemix-ready" ]]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.tandemix-ready"
fi

# A server already running for the prefix keeps running; otherwise one is started here, away from
# the caller's output, and kept: were it to end between two programs, the next one would start
# Wine's services again, holding that program's output open (a test runner would wait for ever).
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true

exec "$wine" "$@"
