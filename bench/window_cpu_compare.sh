#!/usr/bin/env bash
# bench/window_cpu.sh for several builds in one session, RUNS times each, the builds taking turns
# so that a change in the machine's load falls on all of them alike; each run has an X server of
# its own (xvfb-run, 640x800x24). Prints every run's lines, then a table per figure with each
# build's values and their median. Usage:
#   bench/window_cpu_compare.sh RUNS SECONDS NAME=BUILD_DIR[,VAR=VALUE...] ... [-- PROGRAM_ARGS...]
# VAR=VALUE pairs go into that build's environment (SDL_RENDER_DRIVER=software, say). A BUILD_DIR
# is any folder with bin/vorn, bin/data.zip and bin/QLkeymap.txt (a base commit built beside).
# With FLOOR=1 a last column gives the same machine's cost of waking alone: a process that only
# sleeps and wakes as often as the main thread did on the pilots page.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=$1
seconds=$2
shift 2
builds=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  builds+=("$1")
  shift
done
[ "${1:-}" = -- ] && shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ "${FLOOR:-}" = 1 ]; then
  # Sleeps of 1000/RATE ms in poll, as the program's wait does; CPU read as the script reads it.
  cat >"$scratch/floor.c" <<'EOF'
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
int main(int argc, char** argv) {
  int period = 1000 / atoi(argv[1]);
  struct pollfd p = {eventfd(0, 0), POLLIN, 0};
  for (;;) poll(&p, 1, period);
}
EOF
  cc -O2 -o "$scratch/floor" "$scratch/floor.c"
fi
hz=$(getconf CLK_TCK)

for run in $(seq "$runs"); do
  for build in "${builds[@]}"; do
    name=${build%%=*}
    setting=${build#*=}
    dir=${setting%%,*}
    envs=()
    [ "$setting" != "$dir" ] && IFS=, read -r -a envs <<<"${setting#*,}"
    echo "== $name, run $run"
    env ${envs[@]+"${envs[@]}"} xvfb-run -a -s "-screen 0 640x800x24" "$here/window_cpu.sh" "$dir" "$seconds" "$@" \
      >"$scratch/run" 2>&1 || true
    cat "$scratch/run"
    # Only the figures: the program's own messages stay in the printed run.
    grep -E '^(CPU from the start|[a-z ]+: [0-9.]+ % of one core)' "$scratch/run" | sed "s/^/$name\t/" >>"$scratch/lines" || true
  done
  if [ "${FLOOR:-}" = 1 ]; then
    # As many wakes a second as the last build's main thread had at rest.
    rate=$(awk -F'\t' '$2 ~ /^pilots page/ { split($2, a, "; "); r = a[2] + 0 } END { print (r > 0 ? r : 50) }' "$scratch/lines")
    "$scratch/floor" "$rate" &
    fpid=$!
    sleep 1
    a=$(awk '{ print $14 + $15 }' /proc/$fpid/stat)
    sleep "$seconds"
    b=$(awk '{ print $14 + $15 }' /proc/$fpid/stat)
    kill $fpid
    wait $fpid 2>/dev/null || true
    line=$(awk -v t=$((b - a)) -v hz="$hz" -v s="$seconds" -v r="$rate" \
      'BEGIN { printf "pilots page at rest: %.2f %% of one core (main %.2f, sound 0.00, other threads 0.00); %d wakes, 0.0 frames shown a second", t * 100 / hz / s, t * 100 / hz / s, r }')
    echo "== waking alone, run $run"
    echo "$line"
    printf 'waking alone\t%s\n' "$line" >>"$scratch/lines"
  fi
done

# One row per figure, one column per build: the runs' values and their median.
echo
awk -F'\t' -v order="$(for b in "${builds[@]}"; do printf '%s\t' "${b%%=*}"; done; [ "${FLOOR:-}" = 1 ] && printf 'waking alone\t')" '
  function put(fig, v) { if (!(fig in seen)) { seen[fig] = 1; figs[++nf] = fig } vals[fig, $1] = vals[fig, $1] (vals[fig, $1] == "" ? "" : " ") v }
  $2 ~ /^CPU from the start/ { split($2, a, ": "); put("start to first frame, s of CPU", a[2] + 0); next }
  {
    stage = $2; sub(/:.*/, "", stage)
    rest = $2; sub(/^[^:]*: /, "", rest)
    put(stage ", % of one core", rest + 0)
    m = rest; sub(/.*\(main /, "", m); put(stage ": main thread, %", m + 0)
    so = rest; sub(/.*sound /, "", so); put(stage ": sound thread, %", so + 0)
    w = rest; sub(/.*\); /, "", w); put(stage ": main thread wakes a second", w + 0)
    f = rest; sub(/.* wakes, /, "", f); put(stage ": frames shown a second", f + 0)
  }
  function median(s,   n, x, i, j, t) {
    n = split(s, x, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (x[j] + 0 < x[i] + 0) { t = x[i]; x[i] = x[j]; x[j] = t }
    return n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
  }
  END {
    nb = split(order, names, "\t") - 1
    printf "| figure |"; for (b = 1; b <= nb; b++) printf " %s |", names[b]; print ""
    printf "|---|"; for (b = 1; b <= nb; b++) printf "---|"; print ""
    for (i = 1; i <= nf; i++) {
      printf "| %s |", figs[i]
      for (b = 1; b <= nb; b++) {
        s = vals[figs[i], names[b]]
        if (s == "") printf " - |"; else { t = s; gsub(/ /, " / ", t); printf " %s (median %s) |", t, median(s) }
      }
      print ""
    }
  }' "$scratch/lines"
