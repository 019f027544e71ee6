#!/usr/bin/env bash
# Renders the PNG sizes of the icons in packaging/icons/ from their SVG sources. The PNGs are
# committed; run this after changing an SVG.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh librsvg2-bin

for svg in packaging/icons/*.svg; do
    name=$(basename "$svg" .svg)
    for size in 16 24 32 48 64 128 256; do
        mkdir -p "packaging/icons/${size}x${size}"
        rsvg-convert -w "$size" -h "$size" -o "packaging/icons/${size}x${size}/$name.png" "$svg"
    done
done
