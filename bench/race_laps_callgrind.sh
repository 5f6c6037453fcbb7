#!/usr/bin/env bash
# Instructions of the race frames of every track under callgrind: the player's first lap of a free
# race (the computer driving) on each of the 24 tracks, one valgrind process per track, with a
# profile dumped after every frame. Prints per track the lap average and the costliest frame, each
# with its breakdown (race update, 3D view, HUD, flash layer, present, the rest; the lap average
# also gives the colour and depth clear, part of the 3D view), and the frames
# over 2 M instructions.
# Usage: bench/race_laps_callgrind.sh [vorn_bench built with optimisation] [parallel jobs] [tracks]
#   e.g. bench/race_laps_callgrind.sh build/ci-portrait/vorn_bench 3 "1 8 14"
# With DOUBLED=1 the laps run on the 480 x 640 raw screen (every frame pixel doubled), and each
# track also prints the doubled writes (`WriteDoubledRect`) and the whole present per frame pixel
# the presents changed.
set -euo pipefail
bench=$(realpath "${1:-build/ci-portrait/vorn_bench}")
jobs=${2:-3}
tracks=${3:-$(seq 1 24)}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One track: run it, reduce its per-frame profiles to one line per frame, drop the profiles.
# A frame runs from the end of one RenderFrame to the end of the next (the updates it draws
# included), so the frames' sum is the whole lap.
one_track() {
  local bench=$1 out=$2 t=$3 dir="$2/$3" lap=ProgramRaceLap
  [ "${DOUBLED:-0}" = 1 ] && lap=ProgramRaceLapDoubled
  mkdir -p "$dir"
  valgrind --tool=callgrind --collect-atstart=no --dump-after='RenderFrame()' --dump-instr=no --dump-line=no \
    --callgrind-out-file="$dir/cg.%p" "$bench" --benchmark_filter="^$lap/$t/" \
    --benchmark_counters_tabular=false >"$dir/stdout" 2>"$dir/log" || { cat "$dir/log" >&2; return 1; }
  if grep -q 'ERROR OCCURRED' "$dir/stdout"; then cat "$dir/stdout" >&2; return 1; fi
  # Inclusive cost of a function: its own cost lines plus the calls it makes (not to itself).
  # Names are compressed per file ("fn=(id) name" once, then "fn=(id)").
  ls "$dir" | grep '^cg\.[0-9]*\.[0-9]*$' | sort -t. -k3 -n | sed "s|^|$dir/|" | xargs awk '
    BEGIN {
      group["RaceScreen::Update"] = 1
      group["SceneLayer::Draw"] = 2; group["CallbackLayer::Draw"] = 2
      group["SpriteLayer::Draw"] = 3
      group["FilterLayer::Draw"] = 4
      group["Display::Present"] = 5
      group["Camera::ClearBuffers"] = 6
      group["WriteDoubledRect"] = 7
    }
    function flush() { if (started) printf "%d %d %d %d %d %d %d %d\n", tot, g[1], g[2], g[3], g[4], g[5], g[6], g[7] }
    function named(entry,   id, name) {
      id = entry; sub(/\).*/, "", id); sub(/^\(/, "", id)
      if (entry ~ /\) /) { name = entry; sub(/^[^)]*\) /, "", name); sub(/\(.*/, "", name); sub(/'"'"'.*/, "", name); names[id] = name }
      return id
    }
    FNR == 1 { flush(); started = 1; tot = 0; for (i = 1; i <= 7; ++i) g[i] = 0; split("", names); call = 0 }
    /^totals: / { tot = $2; next }
    /^fn=/ { fn = named(substr($0, 4)); next }
    /^cfn=/ { cfn = named(substr($0, 5)); next }
    /^calls=/ { call = 1; next }
    /^[0-9+*-]/ {
      k = group[names[fn]]
      if (k && !(call && cfn == fn)) g[k] += $NF
      call = 0
      next
    }
    END { flush() }' >"$dir/frames"
  for counter in frames changed_pixels; do
    sed -n "s/.*$lap\/$t\/.*$counter=\([0-9.kM]*\).*/\1/p" "$dir/stdout" |
      awk '{ v = $1; m = 1; if (v ~ /k$/) { m = 1000; sub(/k$/, "", v) } if (v ~ /M$/) { m = 1000000; sub(/M$/, "", v) }
             printf "%d\n", v * m }' >"$dir/count_$counter"
  done
  rm -f "$dir"/cg.*
}
export -f one_track
printf '%s\n' $tracks | xargs -P "$jobs" -I{} bash -c 'one_track "$@"' _ "$bench" "$out" {}

printf '%-5s %6s | %9s %7s %9s %7s %7s %7s %7s %7s | %9s %5s %7s %9s %7s %7s %7s %7s | %s\n' \
  track frames "lap avg" update 3D HUD flash present rest "clear" "worst" at update 3D HUD flash present rest "> 2 M"
for t in $tracks; do
  awk -v t="$t" -v n="$(cat "$out/$t/count_frames")" '
    { for (i = 1; i <= 7; ++i) s[i] += $i
      if ($1 > 0) ++seen
      if ($1 > worst[1]) { for (i = 1; i <= 6; ++i) worst[i] = $i; at = seen }
      if ($1 > 2000000) ++over }
    END {
      printf "%-5d %6d | %9d %7d %9d %7d %7d %7d %7d %7d | %9d %5d %7d %9d %7d %7d %7d %7d | %d\n", t, n,
        s[1] / n, s[2] / n, s[3] / n, s[4] / n, s[5] / n, s[6] / n, (s[1] - s[2] - s[3] - s[4] - s[5] - s[6]) / n, s[7] / n,
        worst[1], at, worst[2], worst[3], worst[4], worst[5], worst[6],
        worst[1] - worst[2] - worst[3] - worst[4] - worst[5] - worst[6], over }' "$out/$t/frames"
done | tee "$out/table"
awk '{ if (min == "" || $4 < min) min = $4; if ($4 > max) { max = $4; maxt = $1 }
       if ($13 > worst) { worst = $13; wt = $1 } over += $NF; frames += $2 }
     END { printf "lap averages %d to %d (track %d); costliest frame %d (track %d); %d of %d frames over 2 M\n",
           min, max, maxt, worst, wt, over, frames }' "$out/table"
if [ "${DOUBLED:-0}" = 1 ]; then
  printf '%-5s %12s | %12s %8s | %12s %8s\n' track "changed px" "doubled Ir" "per px" "present Ir" "per px"
  for t in $tracks; do
    awk -v t="$t" -v c="$(cat "$out/$t/count_changed_pixels")" '
      { w += $8; p += $6 }
      END { printf "%-5d %12d | %12d %8.2f | %12d %8.2f\n", t, c, w, w / c, p, p / c }' "$out/$t/frames"
  done
fi
