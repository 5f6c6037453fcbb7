#!/usr/bin/env bash
# Builds the game and starts it in a desktop window. Options go to the program (see --help);
# set VORN_VARIANT=landscape for the landscape build.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh run
variant=${VORN_VARIANT:-portrait}
# A configured build folder configures itself again when a CMake file changes.
[ -f "build/$variant/CMakeCache.txt" ] || cmake --preset "$variant" >/dev/null
cmake --build "build/$variant" -j"$(nproc)" --target vorn
exec "build/$variant/bin/vorn" "$@"
