#!/usr/bin/env bash
# CPU time of the desktop program as a person sees it: started on the generated data in the X
# server of $DISPLAY with a silent sound card, it is measured from the start to its first
# presented frame, then at rest on the pilots page, on the main menu (a pilot named "A" by keys)
# and in a free race on the first track, each for SECONDS (default 30) of user and system time
# read from /proc, as a share of one core, with the share of the main thread, the sound thread
# and any other threads (a software GL's). Extra arguments go to the program (--vga). Usage:
#   xvfb-run -a -s "-screen 0 640x800x24" bench/window_cpu.sh BUILD_DIR [SECONDS] [ARGS...]
# SDL_RENDER_DRIVER=software or =opengl in the environment selects that SDL renderer instead of
# the window surface the program uses where no GPU is found. With SHOTS=DIR the window's picture
# at each stage is kept there (pilots.png, main.png, race.png). bench/window_cpu_compare.sh runs it
# for several builds in turn.
set -euo pipefail
bin=$(cd "$1" && pwd)/bin
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
scratch=$(mktemp -d)
pid=
# The program ends before the X server that xvfb-run stops after the script (else Xlib reports
# the lost connection).
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null && wait $pid 2>/dev/null || true; }; rm -rf "$scratch"' EXIT

# The first present, seen from inside the process: the CPU it has used by then, all threads.
cat >"$scratch/first_present.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
static int seen;
static void Note(void) {
  /* The count of frames shown, for the script to read now and then. */
  if (seen % 8 == 0 || seen < 8) {
    char part[4096];
    snprintf(part, sizeof part, "%s.part", getenv("PRESENTS_FILE"));
    FILE* c = fopen(part, "w");
    if (c) {
      fprintf(c, "%d\n", seen + 1);
      fclose(c);
      rename(part, getenv("PRESENTS_FILE"));  /* never read half written */
    }
  }
  if (seen++) return;
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  FILE* f = fopen(getenv("FIRST_PRESENT_FILE"), "w");
  if (!f) return;
  fprintf(f, "%.3f\n", u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6);
  fclose(f);
}
void SDL_RenderPresent(void* r) {
  Note();
  ((void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent"))(r);
}
int SDL_UpdateWindowSurfaceRects(void* w, const void* rects, int n) {
  Note();
  return ((int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"))(w, rects, n);
}
EOF
cc -shared -fPIC -O2 -o "$scratch/first_present.so" "$scratch/first_present.c" -ldl

mkdir "$scratch/program"
cp "$bin/data.zip" "$bin/QLkeymap.txt" "$scratch/program/"
set -m  # a job of its own, so Ctrl+C in the program's window is not the script's
FIRST_PRESENT_FILE="$scratch/first" PRESENTS_FILE="$scratch/presents" LD_PRELOAD="$scratch/first_present.so" XDG_RUNTIME_DIR="$scratch" \
  SDL_AUDIODRIVER=dummy "$bin/vorn" --data "$scratch/program" --root "$scratch/root" "$@" &
pid=$!
set +m
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Vorn Vivaviraz$' 2>/dev/null | tail -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
for _ in $(seq 100); do [ -s "$scratch/first" ] && break; sleep 0.1; done
echo "CPU from the start to the first frame: $(cat "$scratch/first" 2>/dev/null || echo none) s"

hz=$(getconf CLK_TCK)
# utime + stime of every thread, one "name ticks" line each.
threads() { for t in /proc/$pid/task/*; do awk '{ sub(/^[^(]*\(/, ""); n = $0; sub(/\).*/, "", n); gsub(/ /, "_", n); sub(/^[^)]*\) /, ""); print n, $12 + $13 }' "$t/stat" 2>/dev/null; done; }
# The main thread's sleeps that ended: its wakes.
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' /proc/$pid/task/$pid/status; }
presents() { cat "$scratch/presents" 2>/dev/null || echo 0; }
measure() {
  local a b wa wb pa pb
  [ -n "${SHOTS:-}" ] && import -window "$window" "$SHOTS/$2.png" 2>/dev/null
  wa=$(wakes)
  pa=$(presents)
  a=$(threads)
  sleep "$seconds"
  b=$(threads)
  wb=$(wakes)
  pb=$(presents)
  # The main thread carries the program's name; SDL names its sound thread SDLAudio...
  awk -v label="$1" -v hz="$hz" -v s="$seconds" -v main="$(awk '{ sub(/^[^(]*\(/, ""); sub(/\).*/, ""); print }' /proc/$pid/stat)" '
    FNR == NR { before[$1] += $2; next }
    { after[$1] += $2 }
    END {
      for (n in after) {
        d = after[n] - before[n]; total += d
        if (n == main) m += d; else if (n ~ /^SDLAudio/) a += d; else o += d
      }
      f = 100 / hz / s
      printf "%s: %.2f %% of one core (main %.2f, sound %.2f, other threads %.2f)", label, total * f, m * f, a * f, o * f
    }' <(echo "$a") <(echo "$b")
  awk -v w=$((wb - wa)) -v p=$((pb - pa)) -v s="$seconds" 'BEGIN { printf "; %.0f wakes, %.1f frames shown a second\n", w / s, p / s }'
}
keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 60 "$@"
}

sleep 10  # the loading slides and the page's fade-in
measure "pilots page at rest" pilots
keys Return
sleep 2
keys a F4
sleep 2
keys Return
sleep 5
measure "main menu" main
for _ in 1 2 3 4; do
  keys Return
  sleep 3
done
sleep 5
measure "race" race
