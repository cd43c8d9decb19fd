#!/usr/bin/env bash
# Takes a screenshot under Xvfb of a terminal view fed with a byte stream (default: colourful
# device output), with line numbers, a selection and the cursor.
#   tools/pentrel_shot/shot.sh [STREAM_FILE] [OUT.png]     (BUILD_DIR defaults to build-asan)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-asan}"
out="${2:-$PWD/pentrel_shot.png}"
args=(--output "$out")
if [ $# -ge 1 ] && [ -n "$1" ]; then
  args+=(--input "$1")
fi
cmake --build "$build" --target pentrel_shot >/dev/null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tools/pentrel_shot/pentrel_shot" "${args[@]}"
