#!/usr/bin/env bash
# CPU time of the desktop program at rest: it starts on the generated data in a virtual X server,
# settles on the pilots page, and its user and system time over SECONDS (default 20) of nothing
# changing is read from /proc, as a share of one core. Usage:
#   xvfb-run -a -s "-screen 0 640x800x24" bench/window_idle.sh BUILD_DIR [SECONDS]
set -euo pipefail
bin=$(cd "$1" && pwd)/bin
seconds=${2:-20}
scratch=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$scratch"' EXIT
# A program folder of its own (the save game is written there), a private instance lock.
mkdir "$scratch/program"
cp "$bin/data.zip" "$bin/QLkeymap.txt" "$scratch/program/"
XDG_RUNTIME_DIR="$scratch" SDL_AUDIODRIVER=dummy "$bin/vorn" --data "$scratch/program" --root "$scratch/root" &
pid=$!
for _ in $(seq 200); do
  xdotool search --name '^Vorn Vivaviraz$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 10  # the loading slides and the page's fade-in
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }  # utime + stime in clock ticks
hz=$(getconf CLK_TCK)
a=$(ticks)
sleep "$seconds"
b=$(ticks)
awk -v t=$((b - a)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "window at rest: %.0f ms of CPU over %d s, %.2f %% of one core\n", t * 1000 / hz, s, t * 100 / hz / s }'
