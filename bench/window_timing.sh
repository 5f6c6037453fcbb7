#!/usr/bin/env bash
# When the desktop program's clocks step while it rests on the pilots page: the moments of every
# update step of the page (MenuScreen::Update) and of every frame drawn (RenderFrame), taken with
# uprobes (perf probe, needs root) over SECONDS (default 20), 10 s after the start. Prints the count
# of each, the mean and spread of the time between update steps, how many of those intervals
# round to each whole millisecond, and the mean time from the main thread's wake (the return of
# its wait call, poll or epoll_wait) to the update step. The program runs from a copy of the
# build's folder, so the probes touch no other run of it. Usage:
#   xvfb-run -a -s "-screen 0 640x800x24" bench/window_timing.sh BUILD_DIR [SECONDS]
set -euo pipefail
bin=$(cd "$1" && pwd)/bin
seconds=${2:-20}
scratch=$(mktemp -d)
group=vorn_timing_$$
pid=
cleanup() {
  # Ended before the X server goes with the script.
  [ -n "$pid" ] && { kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; }
  perf probe -q -d "$group:*" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/program" "$scratch/bin"
cp "$bin/vorn" "$scratch/bin/"
cp "$bin/data.zip" "$bin/QLkeymap.txt" "$scratch/program/"
at() { nm "$scratch/bin/vorn" | awk -v s="$1" '$3 == s { print "0x" $1 }'; }
perf probe -q -x "$scratch/bin/vorn" -a "$group:update=$(at _ZN10MenuScreen6UpdateEv)"
perf probe -q -x "$scratch/bin/vorn" -a "$group:frame=$(at _Z11RenderFramev)"

XDG_RUNTIME_DIR="$scratch" SDL_AUDIODRIVER=dummy "$scratch/bin/vorn" --data "$scratch/program" --root "$scratch/root" &
pid=$!
sleep 10  # the loading slides and the page's fade-in
# The main thread's returns from its wait (poll or epoll_wait) too: the wake before a step.
perf record -q -e "$group:update" -e "$group:frame" -e raw_syscalls:sys_exit --filter "id == 7 || id == 232" \
  -t "$pid" -o "$scratch/perf.data" -- sleep "$seconds" >/dev/null 2>&1
perf script -i "$scratch/perf.data" -F time,event 2>/dev/null | awk -v g="$group" '
  { t = $1 + 0; e = $2 }
  e == g ":update:" {
    if (lu) { d = (t - lu) * 1000; n++; s += d; ss += d * d; h[int(d + 0.5)]++ }
    lu = t; u++
    if (ls) { w = (t - ls) * 1e6; nw++; sw += w }
    ls = 0
    next
  }
  e == g ":frame:" { f++; next }
  e == "raw_syscalls:sys_exit:" { ls = t }
  END {
    m = s / n
    printf "update steps %d, frames %d in the run; between update steps: mean %.3f ms, sd %.3f ms\n", u, f, m, sqrt(ss / n - m * m)
    printf "intervals by whole ms:"
    for (k = 0; k <= 60; k++) if (k in h) printf " %d:%d", k, h[k]
    print ""
    if (nw) printf "wake to update step: mean %.1f us over %d steps\n", sw / nw, nw
  }'
