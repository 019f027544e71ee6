#!/usr/bin/env bash
# Builds tx32 and the file viewer and starts tx32 on the bundled demo stations (WSEL, WMM1,
# WMM2, WPGD, WPRO, WMU1, WR98 in the File menu; pick 7 March 2011 in the date dialog).
# The demo's own settings file is out/demo/Tandemix.ini in the checkout; your own settings file
# is not read or written. Outputs and error reports go to out/demo/<station>/.
# Usage: tools/run_tx32_demo.sh [tx32 switches such as /DEBUG]
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh

if [[ ${TX_DEMO_NO_BUILD:-} != 1 ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$(nproc)" --target tx32 skim32
fi

sample=$(pwd)/data/sample
out=$(pwd)/out/demo
ini=$out/Tandemix.ini
mkdir -p "$out"
# A fresh settings file each time, with this checkout's paths and CR LF line ends.
sed -e "s|@SAMPLE@|$sample|g" -e "s|@OUT@|$out|g" "$sample/Tandemix.ini.in" | sed 's/$/\r/' > "$ini"
grep -o "$out/[A-Z0-9]*/\(work\|output\)" "$ini" | sort -u | xargs mkdir -p

echo "Starting tx32 on the demo settings $ini"
TANDEMIX_INI=$ini exec build/bin/tx32 "$@"
