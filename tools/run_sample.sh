#!/usr/bin/env bash
# Builds the programs and merges a bundled demo station's day.
# Usage: tools/run_sample.sh [STATION|all] [YYYY-MM-DD]
#   stations: WSEL (Selector, default), WMM1 and WMM2 (Music Master types 1 and 2),
#             WPGD (POWERGOLD), WPRO (Music Pro), WMU1 (Music 1), WR98 (Results 98)
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target tx32merge

station=${1:-WSEL}
date=${2:-2011-03-07}
if [[ $station == all ]]; then
    for s in WSEL WMM1 WMM2 WPGD WPRO WMU1 WR98; do
        bash data/sample/merge_sample.sh build/bin/tx32merge "$s" "$date"
    done
else
    bash data/sample/merge_sample.sh build/bin/tx32merge "$station" "$date"
fi
