#!/usr/bin/env bash
# Instructions of one race update of five computer-driven ships, under callgrind (the mean of
# 100 updates at racing speed). Usage: bench/race_update_callgrind.sh [vorn_bench built RelWithDebInfo]
set -euo pipefail
bench=${1:-build/rel/vorn_bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
  "$bench" --benchmark_filter='^RaceUpdateInstructionCounts' >/dev/null 2>"$out/log" || { cat "$out/log"; exit 1; }
for f in "$out"/cg.*; do
  if grep -q '^desc: Trigger: Client Request: race updates' "$f"; then
    ir=$(sed -n 's/^totals: //p;s/^summary: //p' "$f" | head -1)
    echo "one race update, five ships: $((ir / 100)) instructions (100 updates: $ir)"
  fi
done
