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

# The Windows icons: each size's PNG packed into one .ico (PNG entries, read by Windows Vista and
# later), for the programs' resources and the installer.
mkdir -p packaging/icons/windows
for svg in packaging/icons/*.svg; do
    name=$(basename "$svg" .svg)
    python3 - "$name" <<'PY'
import struct, sys
name = sys.argv[1]
sizes = [16, 24, 32, 48, 64, 128, 256]
images = [open(f"packaging/icons/{s}x{s}/{name}.png", "rb").read() for s in sizes]
out = bytearray(struct.pack("<HHH", 0, 1, len(sizes)))
offset = 6 + 16 * len(sizes)
for size, data in zip(sizes, images):
    side = 0 if size == 256 else size  # 0 means 256 in an icon directory
    out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
for data in images:
    out += data
open(f"packaging/icons/windows/{name}.ico", "wb").write(out)
PY
done
