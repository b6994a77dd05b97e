#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the release build with the
# interface and its Debian package (installed, started and removed where this runs as root with
# apt), then the core and then the interface again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# The package is installed into the system, so only root with apt checks it.
if [[ ! -f build/release/CPackConfig.cmake ]]; then
    echo "test.sh: skipping the package check: the release build has no game to package (no Qt 6)"
elif [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null 2>&1; then
    echo "test.sh: skipping the package check (scripts/check_package.sh): it needs root and apt-get"
else
    scripts/check_package.sh
fi

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

cmake --preset ui-asan
cmake --build --preset ui-asan -j "$jobs"
ctest --preset ui-asan -j "$jobs"
