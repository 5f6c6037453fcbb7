#!/usr/bin/env bash
# Builds both build variants (portrait and landscape) and a sanitizer build, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh test
jobs=$(nproc)
status=0
for preset in ci-portrait ci-landscape ci-sanitize; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  if ! ASAN_OPTIONS=allow_user_segv_handler=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       ctest --test-dir "build/$preset" -j"$jobs" --output-on-failure --timeout 300; then
    status=1
  fi
  # The real desktop program, where the preset builds it, in a virtual X server.
  if [ -x "build/$preset/bin/vorn" ] && ! xvfb-run -a -s "-screen 0 640x800x24" tools/sdl_smoke.sh "build/$preset"; then
    status=1
  fi
done
# --- fuzz replay: every fuzz target runs once over its seed corpus and saved findings ---
# Not a fuzzing session: it keeps the targets building and a fixed crash fixed.
echo "=== fuzz replay ==="
if fuzz/build.sh build/fuzz >build/fuzz-build.log 2>&1; then
  for target in build/fuzz/*_fuzz; do
    name=$(basename "$target")
    inputs=()
    for folder in "build/fuzz/corpus/$name" "fuzz/findings/$name"; do
      [ -d "$folder" ] && while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$folder" -type f -print0)
    done
    [ ${#inputs[@]} -eq 0 ] && { echo "$name: no inputs"; status=1; continue; }
    if "$target" -timeout=30 "${inputs[@]}" >"build/fuzz/$name.replay.log" 2>&1; then
      echo "$name: ${#inputs[@]} inputs"
    else
      echo "$name: FAILED (build/fuzz/$name.replay.log)"; tail -30 "build/fuzz/$name.replay.log"; status=1
    fi
  done
else
  echo "fuzz build failed (build/fuzz-build.log)"; tail -30 build/fuzz-build.log; status=1
fi
# --- end of fuzz replay ---
exit $status
