#!/usr/bin/env bash
# Tests the Windows build under Wine.
#
# Usage: tools/test_windows.sh [--build DIR] [--qt QTPREFIX] [--linux-build DIR] [--gui]
#   (default)  the Windows unit and command-line tests (ctest through Wine), then a merge of the
#              seven demo stations by tx32merge.exe whose output logs and exit statuses must be
#              byte-identical to the Linux build's
#   --gui      instead: installs the NSIS package silently into a fresh Wine prefix, starts the
#              installed tx32.exe and skim32.exe on a virtual display and checks that their main
#              windows open; screenshots go to build-windows/screens/
# Builds what is missing with tools/build_windows.sh (and the Linux tx32merge with CMake).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

build=""
qt=""
linux_build=build
gui=0
while (($#)); do
    case "$1" in
    --build) build="$2" && shift ;;
    --qt) qt="$2" && shift ;;
    --linux-build) linux_build="$2" && shift ;;
    --gui) gui=1 ;;
    -h | --help)
        sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "unknown option: $1 (see --help)" >&2
        exit 2
        ;;
    esac
    shift
done

bash tools/install_deps.sh wine64 wine
export TX_WINE_PREFIX="${TX_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tandemix-windows/wine-tests}"
wine_run="$repo/tools/windows/wine_run.sh"

if ((gui)); then
    bash tools/windows/test_gui.sh
    exit $?
fi

if [[ -z "$build" ]]; then
    build=build-windows-core
    [[ -d build-windows/bin ]] && build=build-windows
    if [[ ! -f "$build/bin/tx32merge.exe" ]]; then
        bash tools/build_windows.sh --core-only --no-package
    fi
fi
if [[ -z "$qt" ]]; then
    qt="$(sed -n 's/^Qt6_DIR:[A-Z]*=\(.*\)\/lib\/cmake\/Qt6$/\1/p' "$build/CMakeCache.txt")"
fi
export TX_WINDOWS_QT="$qt"

# Wine's first start makes the prefix; done here so that no test pays for it. Wine's server is
# kept running while the tests run (tools/windows/wine_run.sh) and ends with them, so that
# nothing of the run is left behind.
work=""
finish() {
    [[ -n "$work" ]] && rm -rf "$work"
    WINEPREFIX="$TX_WINE_PREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
}
trap finish EXIT
"$wine_run" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true

# Tests whose expectations are Linux's own, left out here:
# - the file system tells letter case apart: DayFilesTest, FolderNames, StationDay,
#   RunStateNames.DayFileLookupFallsBackToAnotherLetterCase;
# - Linux paths, host names and folders spelled in the expected texts: ProgramFiles,
#   ProgramPaths, ProvenanceTest.OutputAndReportAreTheSameWithoutIt, StationLockTest.LockIs*,
#   StationLockTest.LockHeldBy*, BatchTest, CommandLineTest.StationMergeWritesTheLogAndPrintsTheMemo
#   (the Windows forms are checked by test_platform_windows and the demo merge below);
# - Unix file semantics: a file named nul.log (a device on Windows), renaming a file held open;
# - Google Test's death tests start a new process on Windows, which writes its own report.
not_on_windows='^(DayFilesTest\.|FolderNames\.|StationDay\.EveryFile|RunStateNames\.DayFileLookupFallsBack'
not_on_windows+='|ProgramFiles\.|ProgramPaths\.|ProvenanceTest\.OutputAndReportAreTheSameWithoutIt'
not_on_windows+='|StationLockTest\.Lock(IsQLockFilesLock|HeldByQLockFile)|BatchTest\.|CommandLineTest\.StationMerge'
not_on_windows+='|DcsLogFiles\.RecordLoaderReadsNuls|ErrorReport\.RunHandleWritesItsLines|ErrorReportDeathTest\.)'

failed=0
echo "== Windows tests under Wine ($build)"
cmake --build "$build" -j "$(nproc)"
# Now and then Wine fails to start a test program at all (it ends at once, printing nothing);
# such a test is run once more. A test that fails in earnest fails both times.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E "$not_on_windows" \
    --repeat until-pass:2 || failed=1

echo "== The demo stations: tx32merge.exe against the Linux tx32merge"
if [[ ! -x "$linux_build/bin/tx32merge" ]]; then
    bash tools/install_deps.sh
    cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$linux_build" -j "$(nproc)" --target tx32merge
fi
work="$(mktemp -d)"
sample="$repo/data/sample"
stations=(WSEL WMM1 WMM2 WPGD WPRO WMU1 WR98)
for side in linux windows; do
    out="$work/$side"
    prefix=""
    [[ $side == windows ]] && prefix="Z:"
    mkdir -p "$out"
    sed -e "s|@SAMPLE@|$prefix$sample|g" -e "s|@OUT@|$prefix$out|g" "$sample/Tandemix.ini.in" |
        sed 's/$/\r/' >"$out/Tandemix.ini"
    for s in "${stations[@]}"; do mkdir -p "$out/$s/work" "$out/$s/output"; done
    for s in "${stations[@]}"; do
        status=0
        if [[ $side == linux ]]; then
            "$linux_build/bin/tx32merge" --ini "$out/Tandemix.ini" --station "$s" \
                --date 2011-03-07 --answer yes >"$out/$s.stdout" 2>&1 || status=$?
        else
            "$wine_run" "$build/bin/tx32merge.exe" --ini "Z:$out/Tandemix.ini" --station "$s" \
                --date 2011-03-07 --answer yes </dev/null >"$out/$s.stdout" 2>&1 || status=$?
        fi
        echo "$status" >"$out/$s.status"
    done
done
for s in "${stations[@]}"; do
    logs=("$work/linux/$s/output/"*)
    if ((${#logs[@]} == 0)) || [[ ! -f "${logs[0]}" ]]; then
        echo "  $s: the Linux merge wrote no output log" >&2
        failed=1
        continue
    fi
    for log in "${logs[@]}"; do
        name="$(basename "$log")"
        if cmp -s "$log" "$work/windows/$s/output/$name" &&
            cmp -s "$work/linux/$s.status" "$work/windows/$s.status"; then
            echo "  $s: $name identical (exit status $(cat "$work/linux/$s.status"))"
        else
            echo "  $s: $name DIFFERS or exit status differs" >&2
            diff <(od -c "$log" | head -n 20) <(od -c "$work/windows/$s/output/$name" 2>&1 | head -n 20) >&2 || true
            failed=1
        fi
    done
done

if ((failed)); then
    echo "Windows tests FAILED." >&2
    exit 1
fi
echo "Windows tests passed."
