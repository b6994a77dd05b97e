#!/usr/bin/env bash
# Cold start to the first painted frame of the game against a bare Qt Widgets window of the
# same size, started the same way on the same display, turn about; prints each one's median in
# milliseconds and their ratio. Without a display it starts itself again under xvfb-run.
#   bench/ui/first_frame.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-21}
build=${2:-build/release}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$runs" "$build"
fi
bare="$build/bench/dvl_first_frame_bare"
game="$build/bench/dvl_first_frame_game"
# The game starts from an empty data directory of its own, never the player's saves.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"

one() {
  local start end
  start=$(date +%s%N)
  end=$("$1")
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A first run of each warms the disk cache and fontconfig's caches on disk.
"$bare" >/dev/null
"$game" >/dev/null
b=() g=()
for ((i = 0; i < runs; i++)); do
  b+=("$(one "$bare")")
  g+=("$(one "$game")")
done
mb=$(printf '%s\n' "${b[@]}" | median)
mg=$(printf '%s\n' "${g[@]}" | median)
awk -v b="$mb" -v g="$mg" -v n="$runs" 'BEGIN {
  printf "first frame, median of %d: bare Qt window %.1f ms, game %.1f ms, ratio %.2f\n", n, b / 1000, g / 1000, g / b }'
