#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

app=build/release/src/app/dvorlavka
sim=build/release/tools/sim/dvorlavka-sim

if [[ -x "$app" ]]; then
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
        # Without a display the window would have nowhere to go; say how to play instead.
        echo "No display here (DISPLAY and WAYLAND_DISPLAY are empty), so the game window cannot open."
        echo "  On a virtual display:  xvfb-run -a -s '-screen 0 1280x1024x24' $app"
        echo "  In the terminal:       $sim --help   (the headless console)"
        echo "  As a picture:          build/release/tools/shots/dvorlavka-shots --scene scenes/store --out store.png"
        exit 0
    fi
    exec "$app" "$@"
fi
if [[ -x "$sim" ]]; then
    echo "The phone interface is not built (Qt 6 is missing); starting the headless console instead."
    echo "Type one JSON command per line, for example {\"cmd\":\"new_game\",\"seed\":42}."
    exec "$sim" "$@"
fi
echo "The game core is built, but neither the interface nor the headless console exists yet."
echo "Run scripts/test.sh to check the core."
exit 1
