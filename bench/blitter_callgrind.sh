#!/bin/sh
# Instructions per drawn pixel of every blit mode, counted by callgrind.
# Usage: bench/blitter_callgrind.sh [path/to/vorn_bench]   (an optimised build, e.g. RelWithDebInfo)
set -e
bench=${1:-build/rel/vorn_bench}
out=$(mktemp -d)
# Each case zeroes the counters, draws once and dumps them under "name:pixels"; only those dumps
# are read.
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" \
    "$bench" --benchmark_filter='^Blit/' --benchmark_min_time=0.000001 >/dev/null 2>"$out/log"
for f in "$out"/cg.out.*; do
    desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    [ -n "$desc" ] || continue
    ir=$(sed -n 's/^summary: //p; s/^totals: //p' "$f" | head -n 1)
    name=${desc%:*}
    pixels=${desc##*:}
    awk -v n="$name" -v ir="$ir" -v p="$pixels" \
        'BEGIN { printf "%-34s %9d px %10d Ir %6.2f per pixel\n", n, p, ir, ir / p }'
done
rm -rf "$out"
