#!/usr/bin/env bash
# Instructions of the whole program on the headless host and the generated data, under callgrind:
# start-up to the first menu frame, a main-menu frame at rest and drawn whole, and a race frame on the first track
# over the player's first lap with its breakdown (race update, 3D view, HUD and the other layers,
# present). Usage: bench/program_callgrind.sh [vorn_bench built RelWithDebInfo] [folder to keep the profiles]
set -euo pipefail
bench=${1:-build/rel/vorn_bench}
out=${2:-}
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
  "$bench" --benchmark_filter='^Program' --benchmark_counters_tabular=false >"$out/stdout" 2>"$out/log" || { cat "$out/log"; exit 1; }

label() { sed -n 's/^desc: Trigger: Client Request: //p' "$1"; }
total() { sed -n 's/^totals: //p;s/^summary: //p' "$1" | head -1; }
# A counter of one benchmark's line in the run's output.
counter() { grep "^$1" "$out/stdout" | tr ' ' '\n' | sed -n "s/^$2=//p" | head -1; }
frames() {  # the counter as printed (e.g. 619 or 1.2k) as a number
  awk -v v="$(counter "$1" frames)" 'BEGIN { m = 1; if (v ~ /k$/) { m = 1000; sub(/k$/, "", v) } printf "%d", v * m }'
}
# Inclusive instructions of the named functions (callgrind_annotate lists a function once per
# source file its code came from, so each takes its largest entry), summed.
inclusive() {
  local file=$1
  shift
  callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null | awk -v names="$*" '
    BEGIN { n = split(names, want, " "); for (i = 1; i <= n; ++i) wanted[want[i]] = 1 }
    $1 ~ /^[0-9,]+$/ && $0 !~ /=>/ {
      v = $1; gsub(",", "", v)
      line = $0; sub(/^[^:]*:/, "", line); name = line; sub(/ .*/, "", name); sub(/\(.*/, "", name)
      if ((name in wanted) && v + 0 > best[name]) best[name] = v + 0
    }
    END { s = 0; for (k in best) s += best[k]; printf "%d", s }'
}

for f in "$out"/cg.*; do
  l=$(label "$f")
  ir=$(total "$f")
  case "$l" in
    "program start-up"*)
      echo "start-up to the first menu frame: $ir instructions" ;;
    "main menu frames")
      n=$(frames ProgramMainMenuFrames)
      echo "main menu at rest: $((ir / n)) instructions per frame ($n frames)" ;;
    "main menu whole redraw")
      echo "main menu drawn whole: $ir instructions" ;;
    "race frames"*)
      n=$(frames ProgramRaceFramesTrack1)
      echo "race frame, track 1, first lap: $((ir / n)) instructions per frame ($n frames)"
      update=$(inclusive "$f" RaceScreen::Update)
      view3d=$(inclusive "$f" SceneLayer::Draw CallbackLayer::Draw)
      hud=$(inclusive "$f" SpriteLayer::Draw FilterLayer::Draw)
      views=$(inclusive "$f" View::Render)
      present=$(inclusive "$f" Display::Present)
      printf '  %-40s %9d\n' "race update (ships, camera, sound, HUD values)" $((update / n)) \
        "3D view (scene and callback layers)" $((view3d / n)) "HUD (sprite and flash layers)" $((hud / n)) \
        "views' own work (dirty grids)" $(((views - view3d - hud) / n)) "present" $((present / n)) \
        "rest (tick, messages, mixing)" $(((ir - update - views - present) / n)) ;;
  esac
done
