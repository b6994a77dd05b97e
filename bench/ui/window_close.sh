#!/usr/bin/env bash
# Closing the game's window to the end of its process: the median of RUNS closes, each of a game
# started from DATA_DIR's save (copied, so every run closes the same game) or from no save.
# Without a display it starts itself again under xvfb-run.
#   bench/ui/window_close.sh [RUNS] [BUILD_DIR] [DATA_DIR]
set -euo pipefail
runs=${1:-9}
build=${2:-build/release}
saves=${3:-}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$runs" "$build" "$saves"
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/dvl-close.XXXXXX")
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"
times=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$data/Dvorlavka"
  mkdir -p "$data/Dvorlavka/dvorlavka"
  if [[ -n $saves ]]; then cp "$saves"/dvorlavka_*.json "$data/Dvorlavka/dvorlavka/" 2>/dev/null || true; fi
  closed=$("$build/bench/dvl_window_close")
  ended=$(date +%s%N)
  times+=($(((ended - closed) / 1000)))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" '{ v[NR] = $1 } END {
  printf "window closed to the process gone, median of %d: %.1f ms\n", n, v[int((NR + 1) / 2)] / 1000 }'
