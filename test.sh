#!/usr/bin/env bash
# Builds both build variants (portrait and landscape) and a sanitizer build, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh test
jobs=$(nproc)
status=0
phases=()
failed=()  # what failed, repeated at the end where a short log shows it
phase_start=$SECONDS
# CPU time (user + system, in ms) of the finished child processes so far; `times` reports them
# only in this shell, not in a pipe's or substitution's subshell.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_ms() {  # into $cpu
  times >"$times_file"
  cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } printf "%d", t * 1000 }' "$times_file")
}
cpu_ms
phase_cpu=$cpu
phase() {  # name: the wall and CPU time since the last phase ends under this name, printed again at the end
  cpu_ms
  phases+=("$(printf '%-22s %5d s %7d CPU-s' "$1" $((SECONDS - phase_start)) $(((cpu - phase_cpu) / 1000)))")
  phase_start=$SECONDS
  phase_cpu=$cpu
}
# ci-both builds the portrait and landscape variants in one tree (the landscape ones below
# landscape/), compiling once what is the same in both. Both presets run each test program as
# sixteen processes of many tests, not one process a test.
for preset in ci-both ci-sanitize; do
  echo "=== $preset ==="
  options=()
  # The data generator is built without the sanitizers anyway: the release build's serves both.
  [ "$preset" = ci-sanitize ] && options+=(-DVORN_DATA_GEN_FROM="$PWD/build/ci-both")
  cmake --preset "$preset" "${options[@]}" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  phase "$preset build"
  if ! ASAN_OPTIONS=allow_user_segv_handler=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       ctest --test-dir "build/$preset" -j"$jobs" --output-on-failure --timeout 300; then
    status=1
    failed+=("$preset tests: $(tr '\n' ' ' <"build/$preset/Testing/Temporary/LastTestsFailed.log" 2>/dev/null)")
    # A shard runs many tests: name the ones that failed in it.
    names=$(grep -hE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "build/$preset/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true)
    [ -z "$names" ] || failed+=("$names")
  fi
  phase "$preset tests"
  # The real desktop program of each variant the preset builds, each in a virtual X server of its
  # own. The runs go side by side: they spend most of their time waiting for the program's pages.
  windows=()
  for build in "build/$preset" "build/$preset/landscape"; do
    [ -x "$build/bin/vorn" ] && windows+=("$build")
  done
  server=99
  for build in "${windows[@]}"; do
    # -n before -a: each run looks for a free server number from its own start.
    (rc=0
     xvfb-run -n $server -a -s "-screen 0 640x800x24" tools/sdl_smoke.sh "$build" >"$build/sdl-smoke.log" 2>&1 || rc=$?
     echo $rc >"$build/sdl-smoke.rc") &
    server=$((server + 50))
  done
  wait
  for build in "${windows[@]}"; do
    echo "--- ${build#build/} window ---"
    cat "$build/sdl-smoke.log"
    if [ "$(cat "$build/sdl-smoke.rc")" != 0 ]; then
      status=1
      failed+=("${build#build/} window")
    fi
  done
  [ ${#windows[@]} -eq 0 ] || phase "$preset windows"
done
# --- fuzz replay: every fuzz target runs once over its seed corpus and saved findings ---
# Not a fuzzing session: it keeps the targets building and a fixed crash fixed.
echo "=== fuzz replay ==="
# Built lighter than for a fuzzing session: each input runs once, so optimising buys nothing, and
# line tables are enough for a readable report. The game targets' data set comes from the release
# build's generator.
if fuzz/build.sh build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
     -DVORN_DATA_GEN_FROM="$PWD/build/ci-both" >build/fuzz-build.log 2>&1; then
  phase "fuzz build"
  replay() {  # target: runs its inputs given by name, once each; the result in <target>.replay.rc
    local target=$1 name folder f inputs=()
    name=$(basename "$target")
    for folder in "build/fuzz/corpus/$name" "fuzz/findings/$name"; do
      [ -d "$folder" ] && while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$folder" -type f -print0)
    done
    if [ ${#inputs[@]} -eq 0 ]; then echo "no inputs" >"$target.replay.log"; echo 1 >"$target.replay.rc"; return; fi
    "$target" -timeout=30 "${inputs[@]}" >"$target.replay.log" 2>&1 && echo 0 >"$target.replay.rc" || echo 1 >"$target.replay.rc"
    echo "${#inputs[@]}" >"$target.replay.count"
  }
  for target in build/fuzz/*_fuzz; do replay "$target" & done
  wait
  for target in build/fuzz/*_fuzz; do
    if [ "$(cat "$target.replay.rc")" = 0 ]; then
      echo "$(basename "$target"): $(cat "$target.replay.count") inputs"
    else
      echo "$(basename "$target"): FAILED ($target.replay.log)"; tail -30 "$target.replay.log"; status=1
      failed+=("fuzz replay: $(basename "$target")")
    fi
  done
else
  echo "fuzz build failed (build/fuzz-build.log)"; tail -30 build/fuzz-build.log; status=1
  failed+=("fuzz build")
fi
phase "fuzz replay"
# --- end of fuzz replay ---
echo "=== times ($(nproc) cores) ==="
printf '%s\n' "${phases[@]}"
cpu_ms
printf '%-22s %5d s %7d CPU-s\n' total "$SECONDS" $((cpu / 1000))
if [ ${#failed[@]} -gt 0 ]; then
  echo "=== failed ==="
  printf '%s\n' "${failed[@]}"
fi
exit $status
