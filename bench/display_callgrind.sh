#!/bin/sh
# Instructions per pixel of one whole-frame present, counted by callgrind.
# Usage: bench/display_callgrind.sh [path/to/vorn_bench]   (an optimised build, e.g. RelWithDebInfo)
set -e
bench=${1:-build/rel/vorn_bench}
out=$(mktemp -d)
# Each case zeroes the counters, presents once and dumps them under its own name; only those
# dumps are read.
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" \
    "$bench" --benchmark_filter='^Present/' --benchmark_min_time=0.000001 >/dev/null 2>"$out/log"
for f in "$out"/cg.out.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    [ -n "$name" ] || continue
    ir=$(sed -n 's/^summary: //p; s/^totals: //p' "$f" | head -n 1)
    case "$name" in
        raw_*) device=$((480 * 640)) ;;
        *) device=$((240 * 320)) ;;
    esac
    awk -v n="$name" -v ir="$ir" -v d="$device" \
        'BEGIN { printf "%-36s %10d Ir  %5.2f per frame pixel  %5.2f per device pixel\n", n, ir, ir / 76800, ir / d }'
done
rm -rf "$out"
