#!/usr/bin/env bash
# Renders the committed PNG icons from vodaris.svg (run after editing the SVG).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  convert -background none vodaris.svg -resize "${size}x${size}" -depth 8 -strip \
    -define png:exclude-chunks=date,time "PNG32:vodaris-${size}.png"
done
