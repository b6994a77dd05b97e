#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

if [[ -x build/release/src/app/dvorlavka ]]; then
    exec build/release/src/app/dvorlavka "$@"
fi
if [[ -x build/release/tools/sim/dvorlavka-sim ]]; then
    echo "The phone interface is not built yet; starting the headless console instead."
    echo "Type one JSON command per line, for example {\"cmd\":\"new_game\",\"seed\":42}."
    exec build/release/tools/sim/dvorlavka-sim "$@"
fi
echo "The game core is built, but neither the interface nor the headless console exists yet."
echo "Run scripts/test.sh to check the core."
exit 1
