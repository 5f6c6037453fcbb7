#!/usr/bin/env bash
# Builds the fuzz targets with clang and writes every target's seed corpus.
# Usage: fuzz/build.sh [build folder [cmake options...]]   (default: build/fuzz; CXX/CC pick
# another clang, JOBS the parallel jobs, all cores by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/fuzz}
cxx=${CXX:-clang++-14}
cc=${CC:-clang-14}
command -v "$cxx" >/dev/null || { echo "$cxx not found: install clang-14 (apt-get install clang-14)" >&2; exit 1; }
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" "${@:2}"
cmake --build "$build" -j"${JOBS:-$(nproc)}"
for seeds in "$build"/*_seeds; do
  name=$(basename "$seeds" _seeds)
  mkdir -p "$build/corpus/${name}_fuzz"
  "$seeds" "$build/corpus/${name}_fuzz"
done
echo "Fuzzers in $build, seed corpora in $build/corpus/<target>"
