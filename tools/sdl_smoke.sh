#!/usr/bin/env bash
# Smoke run of the desktop program as a person starts it, on the X display in $DISPLAY (the test
# command gives it a virtual one with xvfb-run): with a silent sound card it starts, draws for a
# while, gets its window closed and must end with exit code 0. Usage: tools/sdl_smoke.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$1" && pwd)/bin/vorn
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The instance lock lives in the runtime folder: a private one, so a running game does not turn
# this run into a "bring the other one to the front".
XDG_RUNTIME_DIR="$scratch" SDL_AUDIODRIVER=dummy "$program" --root "$scratch/root" &
pid=$!
sleep 2
if ! python3 "$here/close_window.py" "Vorn Vivaviraz" 20; then
  kill $pid 2>/dev/null || true
  exit 1
fi
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  echo "SDL smoke run: the program did not end after its window was closed" >&2
  kill $pid
  exit 1
fi
code=0
wait $pid || code=$?
if [ $code -ne 0 ]; then
  echo "SDL smoke run: exit code $code" >&2
  exit 1
fi
echo "SDL smoke run: the window opened, drew and closed with exit code 0"
