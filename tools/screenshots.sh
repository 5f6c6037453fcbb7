#!/usr/bin/env bash
# Makes the README's screenshots: builds the screenshot tool of both variants, plays each
# headless on its generated data and keeps the pilots page, the main menu, the track page and a
# race as docs/screenshots/<variant>_<page>.png (the landscape ones turned upright; needs ImageMagick).
# Usage: tools/screenshots.sh [PORTRAIT_PRESET LANDSCAPE_PRESET]   (default: portrait landscape)
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/screenshots
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
presets=("${1:-portrait}" "${2:-landscape}")
for i in 0 1; do
  variant=$([ $i = 0 ] && echo portrait || echo landscape)
  preset=${presets[$i]}
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j2 --target vorn_screenshots
  mkdir -p "$scratch/$variant"
  "build/$preset/bin/vorn_screenshots" "$scratch/$variant"
  for page in pilots main track race; do
    if [ "$variant" = landscape ]; then
      # Upright, as the player holds the device; the window shows the screen as it lies.
      convert "$scratch/$variant/$page.png" -rotate -90 "$out/${variant}_$page.png"
    else
      cp "$scratch/$variant/$page.png" "$out/${variant}_$page.png"
    fi
  done
done
ls -l "$out"
