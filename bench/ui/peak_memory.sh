#!/usr/bin/env bash
# Peak resident memory of the game against a bare Qt Widgets window of the same size, started
# the same way on the same display, turn about: the game at its first painted frame
# (dvl_first_frame_game), and the game taken through every tab and the settings of the save of
# a ten-year game (dvl_peak_memory; the console's autoplay makes the save first). Prints each
# one's median in MiB and their ratios to the bare window. Without a display it starts itself
# again under xvfb-run.
#   bench/ui/peak_memory.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-5}
build=${2:-build/release}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$runs" "$build"
fi
bare="$build/bench/dvl_first_frame_bare"
first="$build/bench/dvl_first_frame_game"
played="$build/bench/dvl_peak_memory"
sim="$build/tools/sim/dvorlavka-sim"
data=$(mktemp -d "${TMPDIR:-/tmp}/dvl-peak.XXXXXX")
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data/first"
mkdir -p "$XDG_DATA_HOME"

# The save of ten years of the seed the benchmarks grow their late stores from, where the game
# looks for it.
saves="$data/played/Dvorlavka/dvorlavka"
mkdir -p "$saves"
printf '%s\n' '{"cmd":"new_game","seed":20240611}' '{"cmd":"autoplay","days":3650}' \
  '{"cmd":"call","service":"SaveManager","op":"save_game","args":[""]}' |
  "$sim" --data-dir "$saves" >/dev/null
if [[ ! -f $saves/dvorlavka_save.json ]]; then
  echo "peak_memory.sh: the console made no save in $saves" >&2
  exit 1
fi

# Peak resident set of one run, in KiB.
peak() {
  local file="$data/peak"
  /usr/bin/time -f '%M' -o "$file" "$@" >/dev/null
  cat "$file"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

b=() f=() p=()
for ((i = 0; i < runs; i++)); do
  b+=("$(peak "$bare")")
  f+=("$(peak "$first")")
  p+=("$(XDG_DATA_HOME="$data/played" peak "$played")")
done
mb=$(printf '%s\n' "${b[@]}" | median)
mf=$(printf '%s\n' "${f[@]}" | median)
mp=$(printf '%s\n' "${p[@]}" | median)
awk -v b="$mb" -v f="$mf" -v p="$mp" -v n="$runs" 'BEGIN {
  printf "peak memory, median of %d: bare Qt window %.1f MiB, game at its first frame %.1f MiB, ratio %.2f, game through every tab of a ten-year game %.1f MiB, ratio %.2f\n", n, b / 1024, f / 1024, f / b, p / 1024, p / b }'
