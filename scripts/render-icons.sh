#!/usr/bin/env bash
# Renders the PNG icons in the hicolor sizes from the SVG icon (needs rsvg-convert, package
# librsvg2-bin). The PNGs are kept in the repository, so building needs neither; run this after
# a change of data/icons/hicolor/scalable/apps/org.flarecal.Flarecal.svg.
set -euo pipefail
icons=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons/hicolor" && pwd)
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/org.flarecal.Flarecal.svg" \
        -o "$icons/${size}x${size}/apps/org.flarecal.Flarecal.png"
done
