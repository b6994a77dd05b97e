#!/usr/bin/env bash
# The monkey on the whole application under AddressSanitizer and UndefinedBehaviorSanitizer
# (the ui-asan preset, built here when needed). Without arguments: the short run the tests play.
#   scripts/monkey.sh --long            several seeds side by side, 100,000 events in all
#   scripts/monkey.sh [dvl_monkey arguments]   e.g. --seeds 7 --events 2000, or a --keep to replay
# The long run's size: MONKEY_SEEDS (default 101,102,103,104,105), MONKEY_EVENTS per seed
# (default 20000), MONKEY_JOBS seeds at a time (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/ui/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

monkey=build/ui-asan/tests/ui/monkey/dvl_monkey
cmake --preset ui-asan >/dev/null
cmake --build build/ui-asan --target dvl_monkey -j "${MONKEY_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"

if [[ "${1:-}" != "--long" ]]; then
    exec "$monkey" --seeds 1,2,3 --events 700 "$@"
fi

IFS=, read -r -a seeds <<<"${MONKEY_SEEDS:-101,102,103,104,105}"
events=${MONKEY_EVENTS:-20000}
jobs=${MONKEY_JOBS:-5}
logs=$(mktemp -d)
started=$(date +%s)
echo "monkey.sh: ${#seeds[@]} seeds × $events events, $jobs at a time; logs in $logs"
pids=()
for seed in "${seeds[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do sleep 1; done
    "$monkey" --seeds "$seed" --events "$events" >"$logs/seed-$seed.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then failed=$((failed + 1)); fi
done
grep -h "^monkey: seed" "$logs"/seed-*.log || true
echo "monkey.sh: $((${#seeds[@]} * events)) events over ${#seeds[@]} seeds in $(($(date +%s) - started)) s, $failed failed"
((failed == 0))
