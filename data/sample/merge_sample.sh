#!/usr/bin/env bash
# Merges one bundled demo station's day with tx32merge.
# Usage: merge_sample.sh TX32MERGE STATION DATE
# The settings file is made from Tandemix.ini.in with this checkout's paths; the output log and
# the error report go to out/sample/STATION/ in the checkout.
set -euo pipefail
tx32merge=$(realpath "$1")
station=$2
date=$3
sample=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$sample/../.." && pwd)/out/sample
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
