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
exit $status
