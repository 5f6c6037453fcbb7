#!/bin/sh
# Instructions per menu-like frame (the sprite moves and RenderFrame: layer updates, drawing and
# present), counted by callgrind over 16 frames, against the same frame redrawn whole.
# Usage: bench/compositor_callgrind.sh [path/to/vorn_bench]   (an optimised build, e.g. RelWithDebInfo)
set -e
bench=${1:-build/rel/vorn_bench}
out=$(mktemp -d)
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" \
    "$bench" --benchmark_filter='^MenuFrame/' --benchmark_min_time=0.000001 >/dev/null 2>"$out/log"
whole=0
for f in "$out"/cg.out.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    [ "$name" = whole_frame ] && whole=$(sed -n 's/^summary: //p; s/^totals: //p' "$f" | head -n 1)
done
for f in "$out"/cg.out.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    [ -n "$name" ] || continue
    ir=$(sed -n 's/^summary: //p; s/^totals: //p' "$f" | head -n 1)
    awk -v n="$name" -v ir="$ir" -v w="$whole" \
        'BEGIN { printf "%-12s %10d Ir per frame  %6.2f %% of a whole-frame redraw\n", n, ir / 16, w ? 100 * ir / w : 0 }'
done
rm -rf "$out"
