#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the release build with the
# interface, then the core and then the interface again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

cmake --preset ui-asan
cmake --build --preset ui-asan -j "$jobs"
ctest --preset ui-asan -j "$jobs"
