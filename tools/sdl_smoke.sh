#!/usr/bin/env bash
# Smoke run of the desktop program as a person plays it, on the X display in $DISPLAY (the test
# command gives it a virtual one with xvfb-run): with a silent sound card it starts on the
# generated data and shows the pilots page; keys sent to its window (xdotool) name the first pilot
# "A" (Return, A, F4: no arrows, which turn with a landscape frame) and go on to the main menu;
# its window is closed and it must end with exit code 0. At each stage the window's picture is
# compared loosely (both shrunk to 60x80, mean difference of the grey levels) with the frame the
# headless host shows at the same moment (vorn_screenshots --to-grid). Two more runs end it from
# outside as kill and Ctrl+C do: SIGTERM on a fresh pilots page left at rest, SIGINT in a race
# entered by keys through the track and ship pages and the grid;
# each must end it as closing the window does, with exit code 0 and the save kept. The run prints
# how long that took; it fails only on a program that ignores the signal (10 s), so a busy machine
# does not fail it. A run on a folder where the save cannot be written finds the notice of it as
# a window of its own and ends the program by SIGTERM while it is up; another starts the
# program on a folder whose lock another program holds without answering, opens another
# program's window of the notice's title beside the notice and ends the program by SIGTERM: the
# notice goes, the other window stays. Both print how long the end took and fail past 5 s. Before
# them, box_closer_check tries the notice closer beside the rest of the program. Both
# notices are then shown once more with the program talking to the X server through a relay
# between two X sockets (tools/x_relay.py), as over ssh -X or from a container sharing the host's
# X socket, where the server takes the relay for the maker of the program's windows: SIGTERM must
# end the program with the notice up all the same, and leave the other program's window be.
# Usage: tools/sdl_smoke.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
bin=$build/bin
scratch=$(mktemp -d)
pid=
others=()  # helpers of the run: another program's window, a lock holder, the relay
program_env=()  # what the program is started with besides (the relay's display)
cleanup() {
  # A program that ignores signals must not outlive the run.
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  for other in "${others[@]}"; do kill "$other" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
# What the program last wrote to its error output (kept in a file: launch() reads it).
program_said() { [ ! -s "$scratch/vorn.err" ] || sed 's/^/  program: /' "$scratch/vorn.err" >&2; }
fail() {
  program_said
  echo "SDL smoke run: $*" >&2
  # The window's last picture stays beside the build to look at.
  [ -f "$scratch/window.png" ] && cp "$scratch/window.png" "$build/sdl-smoke-failed.png" || true
  exit 1
}

# Largest mean difference, in percent of full scale, for a page to count as the headless one:
# the two differ only where a clock or a blinking cursor shows. The main menu's icons turn, so
# its frames differ from moment to moment by up to about 2.3 %; it is still 10 % or more from
# the page before it. The track and ship pages turn their model likewise and lie 5 % apart.
# The grid's opponents are drawn at random, so it may be 10 % from the headless one: it counts
# when it is closer to that than to the ship page, about 15 % away.
limit=1
main_limit=3
grid_limit=15

"$bin/vorn_screenshots" --to-grid "$scratch" || fail "the headless frames could not be made"

# How long a stage may take before the run counts as hung: generous, since a busy machine runs
# the program and the X server slowly; a working program needs a second or two.
patience=60
# The shown window (SDL may make and drop another one while it starts).
find_window() { window=$(xdotool search --onlyvisible --name '^Vorn Vivaviraz$' 2>/dev/null | tail -1); [ -n "$window" ]; }
# Starts the program on the program folder $1 and waits for its window. An X server busy with
# many short connections (the grabs) now and then closes a new one at once; the program then
# ends, saying it has no display, and is started again, at most twice.
launch() {
  local tries=0 end
  window=
  while :; do
    # A background job of a script would start with SIGINT ignored; as a job of its own it does not.
    set -m
    env "${program_env[@]}" XDG_RUNTIME_DIR="$scratch" SDL_AUDIODRIVER=dummy "$bin/vorn" --data "$1" --root "$scratch/root" 2>"$scratch/vorn.err" &
    pid=$!
    set +m
    end=$((SECONDS + patience))
    while [ $SECONDS -lt $end ]; do
      find_window && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$window" ] && return
    kill -0 $pid 2>/dev/null && break
    local code=0
    wait $pid || code=$?
    pid=
    if [ $code -ne 0 ] && [ $tries -lt 2 ] && grep -q '^vorn: no display to open the window on' "$scratch/vorn.err"; then
      tries=$((tries + 1))
      program_said
      echo "SDL smoke run: the X server closed the program's connection; starting it again"
      continue
    fi
    fail "the program ended before its window opened (exit code $code)"
  done
  # What the program waits on and what the X server shows, for a failure seen only in a log.
  for task in /proc/$pid/task/*; do
    echo "  thread $(cat "$task/comm" 2>/dev/null): state $(cut -d' ' -f3 "$task/stat" 2>/dev/null), waits in $(cat "$task/wchan" 2>/dev/null)"
  done
  for w in $(xdotool search --name . 2>/dev/null); do echo "  window $w: $(xdotool getwindowname "$w" 2>/dev/null)"; done
  echo "  display $DISPLAY; the program's connections:"
  ss -xp 2>/dev/null | grep "pid=$pid," | sed 's/^/  /' || true
  fail "no window within $patience s"
}
# A program folder of its own, so the run starts without a save game and leaves none behind; the
# instance lock lives in the program folder, so a running game does not turn this run into a
# "bring the other one to the front".
mkdir "$scratch/program"
cp "$bin/data.zip" "$bin/QLkeymap.txt" "$scratch/program/"

# With no display to reach, the program says so and ends rather than run where nobody sees it.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch" SDL_AUDIODRIVER=dummy \
  timeout 30 "$bin/vorn" --data "$scratch/program" --root "$scratch/root" 2>"$scratch/vorn.err" || code=$?
[ $code -eq 1 ] && grep -q '^vorn: no display to open the window on' "$scratch/vorn.err" ||
  fail "without a display: exit code $code (1 and a message wanted)"
echo "SDL smoke run: without a display it ends with exit code 1 and says so"

launch "$scratch/program"

grab() {
  import -window "$window" "$scratch/window.png" 2>/dev/null ||
    { find_window && import -window "$window" "$scratch/window.png" 2>/dev/null; } || return 1
  small "$scratch/window.png" "$scratch/window.small.png"
}
small() { convert "$1" -resize '60x80!' -colorspace gray "$2"; }
# Mean difference of two shrunk pictures, in percent.
difference() { convert "$1" "$2" -compose difference -composite -format '%[fx:mean*100]' info:; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
for frame in "$scratch"/*.png; do small "$frame" "${frame%.png}.small.png"; done
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits until the window looks like headless frame $1 (within $3 %, else $limit), and closer to
# it than to $2, on grabs at least half a second apart: a page still fading in can pass one grab
# and then drop the keys sent to it.
wait_for() {
  local want=$scratch/$1.small.png other=${2:+$scratch/$2.small.png} most=${3:-$limit} d=none o since=
  local end=$((SECONDS + patience))
  while [ $SECONDS -lt $end ]; do
    if grab; then
      d=$(difference "$scratch/window.small.png" "$want")
      o=100
      [ -n "$other" ] && o=$(difference "$scratch/window.small.png" "$other")
      if below "$d" "$most" && below "$d" "$o"; then
        if [ -z "$since" ]; then
          since=$(now_ms)
        elif [ $(($(now_ms) - since)) -ge 500 ]; then
          echo "SDL smoke run: $1 reached (difference $d %)"
          return 0
        fi
      else
        since=
      fi
    fi
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for $1"
    sleep 0.1
  done
  fail "the window never looked like the headless $1 frame (last difference $d %)"
}
keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 60 "$@"
}

wait_for pilots
keys Return
wait_for naming pilots
keys a F4
wait_for named naming
keys Return
wait_for main named "$main_limit"

python3 "$here/close_window.py" "Vorn Vivaviraz" 20 || fail "could not close the window"
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "the program did not end after its window was closed"
code=0
wait $pid || code=$?
pid=
program_said
[ $code -eq 0 ] || fail "exit code $code"
echo "SDL smoke run: pilots page, a pilot named by keys, the main menu as the headless host draws it, closed with exit code 0"

# Sends signal $1 and waits for the program to end with exit code 0, within $2 ms; the time it
# took in $took.
end_with() {
  local start most=$2
  start=$(now_ms)
  kill -"$1" $pid
  while kill -0 $pid 2>/dev/null && [ $(($(now_ms) - start)) -lt "$most" ]; do sleep 0.02; done
  took=$(($(now_ms) - start))
  kill -0 $pid 2>/dev/null && fail "the program still runs $most ms after SIG$1"
  code=0
  wait $pid || code=$?
  pid=
  program_said
  [ $code -eq 0 ] || fail "exit code $code after SIG$1"
}
# Sends signal $1 and expects the end a closed window gives: exit code 0 (within $3 ms, else
# 10 s), and the save in program folder $2 in place (closing writes none of its own: the pages
# write it).
stop_with() {
  end_with "$1" "${3:-10000}"
  [ -s "$2/savegame.vrn" ] || fail "no save after SIG$1"
  echo "SDL smoke run: SIG$1 ended it in $took ms with exit code 0, the save in place"
}

# A fresh pilots page at rest: the loop waits on the window system with nothing coming.
mkdir "$scratch/fresh"
cp "$bin/data.zip" "$bin/QLkeymap.txt" "$scratch/fresh/"
launch "$scratch/fresh"
wait_for pilots
sleep 2
stop_with TERM "$scratch/fresh"

# The pilot named above into a free race: track page, ship page, the grid and the countdown.
launch "$scratch/program"
wait_for named pilots
keys Return
wait_for main named "$main_limit"
keys Return
wait_for track main "$main_limit"
keys Return
wait_for ship track "$main_limit"
keys Return
wait_for grid ship "$grid_limit"
# The countdown, and the race under way.
keys Return
sleep 3
grab || fail "no picture of the race"
d=$(difference "$scratch/window.small.png" "$scratch/main.small.png")
below "$d" 5 && fail "the race never started (the window still looks like the main menu)"
stop_with INT "$scratch/program"

# The notice closer beside the rest of the program: X errors of the program's own connection,
# made while the closer looks for its box, reach the program's handler; a closer without a thread
# to spare leaves nothing open and throws nothing.
"$bin/box_closer_check" || fail "the notice closer check failed"

# The save cannot be written (a folder with a file in it holds its temporary name), so entering
# the pilots page in program folder $scratch/$1 brings up a notice: it must show as a window of
# its own, drawn (more than the one colour of an empty window), and SIGTERM while it is up must
# end the program as closing does, the save of the runs above untouched. A sound program ends in
# well under a second; a busy machine may take longer, so only 5 s fail.
save_notice() {
  local folder=$scratch/$1 main_id notice= shown= end
  mkdir -p "$folder/savegame.vrn.tmp"
  touch "$folder/savegame.vrn.tmp/kept"
  cp "$bin/data.zip" "$bin/QLkeymap.txt" "$scratch/program/savegame.vrn" "$folder/"
  launch "$folder"
  main_id=$(printf '0x%x' "$window")
  end=$((SECONDS + patience))
  while [ -z "$shown" ] && [ $SECONDS -lt $end ]; do
    # xwininfo, not xdotool: the notice's name is stored as UTF-8, which xdotool does not read.
    notice=$(xwininfo -root -tree 2>/dev/null |
      awk -v main="$main_id" '$1 != main && index($0, "\"Vorn Vivaviraz\":") { print $1; exit }')
    [ -n "$notice" ] && import -window "$notice" "$scratch/notice.png" 2>/dev/null &&
      [ "$(convert "$scratch/notice.png" -format '%k' info:)" -gt 1 ] && shown=yes && break
    kill -0 $pid 2>/dev/null || fail "the program ended before its notice of the save showed"
    sleep 0.2
  done
  [ -n "$shown" ] || fail "no notice of the save within $patience s"
  grep -q 'the game cannot be saved' "$scratch/vorn.err" || fail "the notice is not that of the save"
  echo "SDL smoke run: the notice of a save that cannot be written shows as a window"
  stop_with TERM "$folder" 5000
  cmp -s "$scratch/program/savegame.vrn" "$folder/savegame.vrn" || fail "the save changed behind the notice"
}
save_notice unsaved

# Windows titled $1 (as xwininfo lists them), one id a line.
windows_named() { xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" 'index($0, t) { print $1 }' || true; }
# The first line of $2 that is not $1.
other_than() { awk -v n="$1" '$0 != n { print; exit }' <<<"$2"; }
# A second start on a folder whose lock another program holds (flock) without answering: its
# notice has no owner and comes before any window. Another program's window of the same title,
# opened while the notice is up, is not the program's: SIGTERM must close the notice and end the
# program with exit code 0, and leave that window be.
mkdir "$scratch/busy"
cp "$bin/data.zip" "$bin/QLkeymap.txt" "$scratch/busy/"
lock="$scratch/busy/.Vorn Vivaviraz.lock"
# One process holds the lock (the shell becomes the sleep), so stopping it lets the lock go.
(exec 9>>"$lock" && flock 9 && exec sleep $((patience * 3))) &
others+=($!)
end=$((SECONDS + patience))
while flock -n "$lock" true; do
  [ $SECONDS -lt $end ] || fail "the lock holder never took the lock"
  sleep 0.05
done
# Starts the program on the busy folder and waits for its notice, a window of the title other
# than $1; in $notice.
second_start() {
  local end
  set -m
  env "${program_env[@]}" XDG_RUNTIME_DIR="$scratch" SDL_AUDIODRIVER=dummy "$bin/vorn" --data "$scratch/busy" --root "$scratch/root" 2>"$scratch/vorn.err" &
  pid=$!
  set +m
  notice=
  end=$((SECONDS + patience))
  while [ -z "$notice" ] && [ $SECONDS -lt $end ]; do
    notice=$(other_than "$1" "$(windows_named "Vorn Vivaviraz")")
    kill -0 $pid 2>/dev/null || fail "the second start ended before its notice showed"
    [ -n "$notice" ] || sleep 0.1
  done
  [ -n "$notice" ] || fail "no notice of the second start within $patience s"
  grep -q 'The game is already running from this folder.' "$scratch/vorn.err" || fail "the notice is not that of a second start"
}
# After the end: the notice gone, the other program's window still there.
only_notice_closed() {
  local left
  sleep 0.5
  left=$(windows_named "Vorn Vivaviraz")
  grep -qx "$stranger" <<<"$left" || fail "another program's window of the notice's title was closed too"
  ! grep -qx "$notice" <<<"$left" || fail "the notice stayed up"
}
second_start ""
xmessage -title "Vorn Vivaviraz" "another program's window" &
stranger_pid=$!
others+=($stranger_pid)
stranger=
end=$((SECONDS + patience))
while [ -z "$stranger" ] && [ $SECONDS -lt $end ]; do
  stranger=$(other_than "$notice" "$(windows_named "Vorn Vivaviraz")")
  [ -n "$stranger" ] || sleep 0.1
done
[ -n "$stranger" ] || fail "the other program's window never showed"
end_with TERM 5000
echo "SDL smoke run: a second start's notice without an owner: SIGTERM ended it in $took ms with exit code 0"
only_notice_closed
echo "SDL smoke run: another program's window of the same title stays"

# The same two notices with the program behind a relay between two X sockets, as over ssh -X or
# from a container sharing the host's X socket: the server takes the relay for the maker of the
# program's windows and of its notices. The relay takes a display number of its own, free however
# many runs go at once; it passes the X server's cookie on, where there is one.
python3 "$here/x_relay.py" >"$scratch/relay.out" &
others+=($!)
end=$((SECONDS + patience))
until [ -s "$scratch/relay.out" ]; do
  kill -0 "${others[-1]}" 2>/dev/null && [ $SECONDS -lt $end ] || fail "the relay did not start"
  sleep 0.05
done
relay=:$(cat "$scratch/relay.out")
program_env=(DISPLAY="$relay")
read -r _ protocol cookie < <(xauth list "$DISPLAY" 2>/dev/null) || true
if [ -n "${cookie:-}" ]; then
  : >"$scratch/relay.auth"
  xauth -f "$scratch/relay.auth" add "$relay" "$protocol" "$cookie"
  program_env+=(XAUTHORITY="$scratch/relay.auth")
fi
echo "SDL smoke run: the program talks to the X server through a relay (display $relay)"
# The notice without an owner: the relay's windows cannot be told apart by their maker, so the
# notice is the window of the title that came with it; the other program's window, there before,
# stays.
second_start "$stranger"
end_with TERM 5000
echo "SDL smoke run: through the relay, a second start's notice: SIGTERM ended it in $took ms with exit code 0"
only_notice_closed
echo "SDL smoke run: through the relay, another program's window of the same title stays"
# The program's own window is found by its title.
kill "$stranger_pid"
end=$((SECONDS + patience))
while [ -n "$(windows_named "Vorn Vivaviraz")" ]; do
  [ $SECONDS -lt $end ] || fail "the other program's window stayed after it was stopped"
  sleep 0.05
done
save_notice relayed
