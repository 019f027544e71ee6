#!/usr/bin/env bash
# Installs the Windows package silently into a fresh Wine prefix and checks that the installed
# tx32.exe and skim32.exe open their windows on a virtual display (Xvfb, 1280x900): the main
# window, the merge date dialog, the Week-Ahead Board and skim32 showing a demo log, each
# photographed into build-windows/screens/. Run by tools/test_windows.sh --gui.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo="$(pwd)"

bash tools/install_deps.sh xvfb xdotool imagemagick wine64 wine

version="$(sed -n 's/^project(Tandemix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
installer="build-windows/package/Tandemix-$version-win64-setup.exe"
[[ -f "$installer" ]] || bash tools/build_windows.sh

screens="$repo/build-windows/screens"
rm -rf "$screens"
mkdir -p "$screens"
export TX_WINE_PREFIX="${XDG_CACHE_HOME:-$HOME/.cache}/tandemix-windows/wine-gui"
rm -rf "$TX_WINE_PREFIX"
wine_run="$repo/tools/windows/wine_run.sh"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
programs=()
finish() {
    for pid in "${programs[@]}"; do kill "$pid" 2>/dev/null || true; done
    WINEPREFIX="$TX_WINE_PREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
sleep 1

echo "== Installing $installer for the current user (silent)"
"$wine_run" "$repo/$installer" /S /CurrentUser </dev/null >/dev/null 2>&1
tx32="$(find "$TX_WINE_PREFIX/drive_c" -iname tx32.exe -print -quit)"
skim32="$(find "$TX_WINE_PREFIX/drive_c" -iname skim32.exe -print -quit)"
if [[ -z "$tx32" || -z "$skim32" ]]; then
    echo "The installer did not install tx32.exe and skim32.exe." >&2
    exit 1
fi
installed="$(dirname "$tx32")"
echo "   installed in $installed"
for f in Uninstall.exe help/tx32.html sample/Tandemix.ini.in platforms/qwindows.dll; do
    [[ -f "$installed/$f" ]] || { echo "missing from the install: $f" >&2; exit 1; }
done
shortcuts="$(find "$TX_WINE_PREFIX/drive_c" -path '*Start Menu*' -iname '*.lnk' | wc -l)"
echo "   $shortcuts Start-menu shortcuts"

# The demo settings, with the demo's folders as Windows sees them.
demo="$(mktemp -d)"
sample="$installed/sample"
sed -e "s|@SAMPLE@|Z:$sample|g" -e "s|@OUT@|Z:$demo|g" "$sample/Tandemix.ini.in" |
    sed 's/$/\r/' >"$demo/Tandemix.ini"
grep -o "Z:$demo/[A-Z0-9]*/\(work\|output\)" "$demo/Tandemix.ini" | sed 's/^Z://' | sort -u |
    xargs mkdir -p

failed=0
wait_for() { # title, seconds
    xdotool search --sync --onlyvisible --name "$1" >/dev/null 2>&1 &
    local searcher=$!
    local waited=0
    while kill -0 "$searcher" 2>/dev/null; do
        if ((waited >= $2)); then
            kill "$searcher" 2>/dev/null || true
            return 1
        fi
        sleep 1
        waited=$((waited + 1))
    done
    return 0
}
shoot() { # name, title
    if wait_for "$2" 60; then
        sleep 2
        import -window root "$screens/$1.png"
        echo "   $1: window \"$2\" open ($screens/$1.png)"
    else
        echo "   $1: no window \"$2\" within 60 s" >&2
        import -window root "$screens/$1-missing.png" || true
        failed=1
    fi
}

echo "== tx32.exe"
TANDEMIX_INI="Z:$demo/Tandemix.ini" "$wine_run" "$tx32" </dev/null >/dev/null 2>&1 &
programs+=($!)
shoot tx32-main "Tandemix for DCS/Maestro"
xdotool search --onlyvisible --name "Tandemix for DCS/Maestro" windowactivate --sync 2>/dev/null || true
xdotool key --clearmodifiers ctrl+b
shoot tx32-board "Week-Ahead Board"
xdotool key --clearmodifiers Escape
sleep 1
xdotool search --onlyvisible --name "Tandemix for DCS/Maestro" windowactivate --sync 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 1
xdotool key --clearmodifiers Return
# The date dialog opens inside the main window, which stays the only top-level window.
sleep 5
import -window root "$screens/tx32-date-dialog.png"
echo "   tx32-date-dialog: photographed ($screens/tx32-date-dialog.png)"
xdotool key --clearmodifiers Escape
kill "${programs[0]}" 2>/dev/null || true
sleep 2

echo "== skim32.exe"
log="$sample/traffic/030711S1.LOG"
"$wine_run" "$skim32" "/MZ:$log" </dev/null >/dev/null 2>&1 &
programs+=($!)
sleep 5
shoot skim32 "File Viewer"

if ((failed)); then
    echo "Windows GUI check FAILED." >&2
    exit 1
fi
echo "Windows GUI check passed."
