#!/usr/bin/env bash
# Builds what the benchmarks need in the release preset, runs them and writes
# docs/PERFORMANCE.md from what they print: run it again and the file takes the new numbers.
# It runs unattended, in about five minutes; the programs it times are pinned to one core.
#
#   scripts/performance.sh
#
# PERF_CPU: the core to pin to (default: the last one); PERF_REPS: repetitions of every
# benchmark, whose median is reported (default 5); JOBS: build jobs (default 6). The work
# files of a run stay in build/release/performance.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
reps=${PERF_REPS:-5}
cpu=${PERF_CPU:-$(($(nproc) - 1))}
jobs=${JOBS:-6}
out=$build/performance
started=$(date +%s)

# Each tool with the Debian package it comes in.
for need in valgrind:valgrind xvfb-run:xvfb taskset:util-linux /usr/bin/time:time python3:python3; do
  if ! command -v "${need%%:*}" >/dev/null 2>&1; then
    echo "performance.sh: needs ${need%%:*} (Debian package ${need#*:})" >&2
    exit 1
  fi
done

if [[ ! -f $build/build.ninja ]]; then cmake --preset release; fi
cmake --build --preset release -j "$jobs" --target dvl_bench dvl_ui_bench dvl_idle_bench \
  dvl_first_frame_bare dvl_first_frame_game dvl_peak_memory dvorlavka-sim

rm -rf "$out"
mkdir -p "$out"
# Qt wants a private runtime directory; a run from cron or ssh may have none.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  export XDG_RUNTIME_DIR=$out/runtime
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
fi
log=$out/log.txt
: >"$log"
steps=()
step() {
  local name=$1 t0
  shift
  t0=$(date +%s)
  echo "performance.sh: $name" >&2
  "$@" >>"$log" 2>&1 || {
    echo "performance.sh: $name failed; the end of $log:" >&2
    tail -20 "$log" >&2
    exit 1
  }
  steps+=("$name=$(($(date +%s) - t0))")
}

# Medians of repetitions; a shorter minimum time per repetition than the library's half a
# second keeps the run short, and still times every case hundreds of times.
gbench=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true
  --benchmark_min_time=0.2 --benchmark_out_format=json)
pin=(taskset -c "$cpu")

load_before=$(cut -d' ' -f1-3 /proc/loadavg)

step "the day, the autoplay, the saves" "${pin[@]}" "$build/bench/dvl_bench" "${gbench[@]}" \
  --benchmark_filter='^BM_(SimulateDay_|Autoplay_TenYears|SaveTenYearGame(OnInterface|Writer)Thread|LoadTenYearGameFromDisk|SynthesiseEveryCue)' \
  --benchmark_out="$out/core.json"

# Instructions are steady where times are not: a short run of each store's day under
# callgrind, its calls of simulate_day from the benchmark's loop counted apart from those of
# the setup.
for store in NewGame Typical LateGame Long; do
  step "instructions of a day, $store" valgrind --tool=callgrind \
    --callgrind-out-file="$out/callgrind.$store.out" "$build/bench/dvl_bench" \
    --benchmark_filter="^BM_SimulateDay_$store\$" --benchmark_min_time=0.01
done

step "the screens" env QT_QPA_PLATFORM=offscreen "${pin[@]}" "$build/bench/dvl_ui_bench" \
  "${gbench[@]}" --benchmark_filter='-^BM_(Kit|PlainPage|StoreRefreshOnly|CueLatency|FrameWithCues)' \
  --benchmark_out="$out/ui.json"

# The sounds need an audio output. Where the machine has the PulseAudio server but no device
# (a build machine), one with a null output is started for this step alone; without either the
# step's benchmarks say there is nothing to measure, and the report says so.
sound_env=()
if command -v pulseaudio >/dev/null 2>&1; then
  snd=$PWD/$out/pulse
  mkdir -p "$snd"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no -L module-null-sink \
    -L "module-native-protocol-unix socket=$snd/native auth-anonymous=1" >"$snd/log" 2>&1 &
  pulse_pid=$!
  trap 'kill "$pulse_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [[ -S $snd/native ]] && break
    sleep 0.1
  done
  sound_env=(PULSE_SERVER="unix:$snd/native")
fi
# The mixer has a thread of its own, as it has a core of its own on a phone: two cores here.
step "the sounds" env QT_QPA_PLATFORM=offscreen "${sound_env[@]}" taskset -c "$((cpu > 0 ? cpu - 1 : 1)),$cpu" \
  "$build/bench/dvl_ui_bench" "${gbench[@]}" --benchmark_filter='^BM_(CueLatency|FrameWithCues)' \
  --benchmark_out="$out/sound.json"
if [[ -n ${pulse_pid:-} ]]; then
  kill "$pulse_pid" 2>/dev/null || true
  wait "$pulse_pid" 2>/dev/null || true
fi

step "cold start" bash -c "bench/ui/first_frame.sh 21 $build > $out/first_frame.txt"
step "peak memory" bash -c "bench/ui/peak_memory.sh 5 $build > $out/peak_memory.txt"
step "idle CPU" xvfb-run -a -s '-screen 0 1280x1024x24' "$build/bench/dvl_idle_bench" \
  --benchmark_out="$out/idle.json" --benchmark_out_format=json

load_after=$(cut -d' ' -f1-3 /proc/loadavg)
python3 - "$out/meta.json" "$reps" "$cpu" "$load_before" "$load_after" "$started" "${steps[@]}" <<'EOF'
import json, platform, sys, time
path, reps, cpu, before, after, started, *steps = sys.argv[1:]
model = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
json.dump({
    "date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(int(started))),
    "minutes": round((time.time() - int(started)) / 60, 1),
    "repetitions": int(reps), "cpu": int(cpu), "load_before": before, "load_after": after,
    "cores": __import__("os").cpu_count(), "model": model, "kernel": platform.release(),
    "steps": dict(s.split("=", 1) for s in steps),
}, open(path, "w"), indent=1)
EOF
python3 scripts/performance_report.py "$out" docs/PERFORMANCE.md
echo "performance.sh: docs/PERFORMANCE.md written in $((($(date +%s) - started) / 60)) minutes" >&2
