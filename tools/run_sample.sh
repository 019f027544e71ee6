#!/usr/bin/env bash
# Builds the programs and merges the bundled sample station's day.
# Usage: tools/run_sample.sh [STATION] [YYYY-MM-DD]
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target tx32merge

station=${1:-WSEL}
date=${2:-2011-03-07}
exec bash data/sample/merge_sample.sh build/src/tx32merge/tx32merge "$station" "$date"
