#!/usr/bin/env bash
# Merges one bundled demo station's day with tx32merge.
# Usage: merge_sample.sh TX32MERGE STATION DATE
#   STATION: call letters, a comma list or ALL; DATE: a day or FROM..TO (see tx32merge --help)
# The settings file is made from Tandemix.ini.in with the demo's paths; the output logs and the
# error reports go to out/sample/STATION/ in a source checkout, or, for the installed demo
# (/usr/share/tandemix/sample), to ~/.local/share/Tandemix/demo/STATION/.
set -euo pipefail
tx32merge=$(command -v "$1" || realpath "$1")
station=$2
date=$3
sample=$(cd "$(dirname "$0")" && pwd)
if [[ -f $sample/../../CMakeLists.txt && -w $sample/../.. ]]; then
    out=$(cd "$sample/../.." && pwd)/out/sample
else
    out=${TANDEMIX_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Tandemix/demo}
fi
ini="$out/Tandemix.ini"

mkdir -p "$out"
sed -e "s|@SAMPLE@|$sample|g" -e "s|@OUT@|$out|g" "$sample/Tandemix.ini.in" | sed 's/$/\r/' > "$ini"
# Every station's work and output directories.
grep -o "$out/[A-Z0-9]*/\(work\|output\)" "$ini" | sort -u | xargs mkdir -p

echo "Merging $station for $date (settings: $ini)"
status=0
"$tx32merge" --ini "$ini" --station "$station" --date "$date" --answer yes || status=$?
echo "tx32merge exit status: $status"
exit $status
