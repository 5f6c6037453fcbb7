#!/usr/bin/env bash
# The desktop program at rest on the pilots page, measured with the kernel's task clock (perf stat,
# exact to the scheduler's switches, where /proc's 10 ms ticks only sample): the CPU time of the
# main thread and of the whole process over SECONDS, 12 s after the start, with the main thread's
# context switches (its wakes), for several builds taking turns ROUNDS times, each run under an X
# server of its own (xvfb-run, 640x800x24, dummy sound). After every round a process that does
# nothing but wait in poll with a 20 ms timeout (as many wakes as the page's update steps) is
# measured the same way: what waking alone costs this machine at that moment. Prints every run
# with the load average at its start, then the medians. Usage:
#   bench/window_rest_compare.sh ROUNDS SECONDS NAME=BUILD_DIR[,VAR=VALUE...] ...
set -euo pipefail
rounds=$1
seconds=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat >"$scratch/floor.c" <<'EOF'
#include <poll.h>
#include <sys/eventfd.h>
int main(void) {
  struct pollfd p = {eventfd(0, 0), POLLIN, 0};
  for (;;) poll(&p, 1, 20);
}
EOF
cc -O2 -o "$scratch/floor" "$scratch/floor.c"

# One run: starts the build, waits, measures; prints "main_ms switches process_ms".
cat >"$scratch/run.sh" <<'EOF'
#!/usr/bin/env bash
set -u
bin=$1 seconds=$2 out=$3
home=$(mktemp -d -p "$out")
mkdir "$home/program"
cp "$bin/data.zip" "$bin/QLkeymap.txt" "$home/program/"
XDG_RUNTIME_DIR="$home" SDL_AUDIODRIVER=dummy "$bin/vorn" --data "$home/program" --root "$home/root" &
pid=$!
sleep 12  # the loading slides and the page's fade-in
perf stat -x, -e task-clock,context-switches -t "$pid" -o "$home/main" -- sleep "$seconds" &
stat=$!
perf stat -x, -e task-clock -p "$pid" -o "$home/all" -- sleep "$seconds"
wait "$stat"
kill "$pid" && wait "$pid" 2>/dev/null
awk -F, '/task-clock/ { t = $1 } /context-switches/ { c = $1 } END { printf "%.1f %d ", t, c }' "$home/main"
awk -F, '/task-clock/ { printf "%.1f\n", $1 }' "$home/all"
rm -rf "$home"
EOF
chmod +x "$scratch/run.sh"

names=()
for r in $(seq "$rounds"); do
  for build in "$@"; do
    name=${build%%=*}
    rest=${build#*=}
    dir=${rest%%,*}
    envs=()
    [ "$rest" != "$dir" ] && IFS=, read -r -a envs <<<"${rest#*,}"
    [ "$r" = 1 ] && names+=("$name")
    load=$(cut -d' ' -f1 /proc/loadavg)
    read -r main switches all < <(env ${envs[@]+"${envs[@]}"} xvfb-run -a -s "-screen 0 640x800x24" \
      "$scratch/run.sh" "$(cd "$dir" && pwd)/bin" "$seconds" "$scratch" 2>/dev/null)
    echo "$name, round $r, load $load: main thread $main ms ($switches switches), process $all ms"
    echo "$name $main $switches $all" >>"$scratch/figures"
  done
  load=$(cut -d' ' -f1 /proc/loadavg)
  "$scratch/floor" &
  floor=$!
  sleep 1
  perf stat -x, -e task-clock,context-switches -p "$floor" -o "$scratch/floor.out" -- sleep "$seconds"
  kill "$floor"
  wait "$floor" 2>/dev/null || true
  read -r main switches < <(awk -F, '/task-clock/ { t = $1 } /context-switches/ { c = $1 } END { printf "%.1f %d\n", t, c }' "$scratch/floor.out")
  echo "waking alone, round $r, load $load: $main ms ($switches switches)"
  echo "waking-alone $main $switches $main" >>"$scratch/figures"
done
[ "$rounds" -gt 0 ] && names+=("waking-alone")

echo
echo "| medians over $rounds rounds of $seconds s | main thread, % of one core | wakes a second | process, % of one core |"
echo "|---|---|---|---|"
for name in "${names[@]}"; do
  awk -v n="$name" -v s="$seconds" '
    function median(a, k,   i, j, t) { for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
                                       return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
    $1 == n { k++; m[k] = $2; c[k] = $3; p[k] = $4 }
    END { printf "| %s | %.2f | %.0f | %.2f |\n", n, median(m, k) / s / 10, median(c, k) / s, median(p, k) / s / 10 }' "$scratch/figures"
done
