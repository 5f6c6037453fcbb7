#!/usr/bin/env bash
# Instruction counts of the 3D renderer under callgrind: instructions per covered pixel for every
# render mode on textures of side 32 and 256, one frame of the tube scene with its breakdown, and
# the two face sorts. Usage: bench/render3d_callgrind.sh [vorn_bench built RelWithDebInfo]
set -euo pipefail
bench=${1:-build/rel/vorn_bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
  "$bench" --benchmark_filter='^Render3dInstructionCounts' >/dev/null 2>"$out/log" || { cat "$out/log"; exit 1; }

label() { sed -n 's/^desc: Trigger: Client Request: //p' "$1"; }
total() { sed -n 's/^totals: //p;s/^summary: //p' "$1" | head -1; }

printf '%-6s %-6s %12s %12s %8s\n' mode side instructions pixels 'Ir/px'
for f in "$out"/cg.*; do
  l=$(label "$f")
  case "$l" in
    spans*)
      set -- $l  # spans mode M side S pixels N
      ir=$(total "$f")
      printf '%-6s %-6s %12s %12s %8.2f\n' "$3" "$5" "$ir" "$7" "$(echo "$ir / $7" | bc -l)" ;;
  esac
done | sort -k2,2n -k1,1n
echo
for f in "$out"/cg.*; do
  l=$(label "$f")
  case "$l" in
    "scene frame"*)
      echo "$l: $(total "$f") instructions"
      # Inclusive counts of the functions each stage runs in. callgrind_annotate lists a
      # function once per source file its code came from, so each takes its largest entry.
      callgrind_annotate --inclusive=yes --threshold=100 "$f" 2>/dev/null | awk '
        $1 ~ /^[0-9,]+$/ && $0 !~ /=>/ {
          n = $1; gsub(",", "", n)
          line = $0; sub(/^[^:]*:/, "", line); name = line; sub(/\(.*/, "", name)
          stage = ""
          if (name == "Camera::ClearBuffers") stage = "clear"
          else if (name == "Object3D::TransformVertices") stage = "transform"
          else if (name == "ProjectPointClamped" || name == "ProjectInsideVertices" || name == "ProjectPoolVertices") stage = "project"
          else if (name == "ClipPolygon" || name == "ClassifyPoolVertices") stage = "clip"
          else if (name == "SortFacesBackToFront") stage = "sort"
          else if (name ~ /^Raster(Affine|Perspective|Tint|Flat)[A-Za-z]*$/) stage = "walk and spans"
          if (stage != "" && n + 0 > best[name]) { best[name] = n + 0; stageOf[name] = stage }
        }
        END {
          for (name in best) sum[stageOf[name]] += best[name]
          split("clear,transform,project,clip,sort,walk and spans", order, ",")
          for (i = 1; i <= 6; ++i) printf "  %-15s %9d\n", order[i], sum[order[i]]
        }' ;;
    sort*) echo "$l: $(total "$f") instructions" ;;
  esac
done
