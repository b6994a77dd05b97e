#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    nlohmann-json3-dev libfmt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev
    # Qt SVG draws the scalable icon in its test against the painted one.
    qt6-svg-dev
    # Qt Multimedia plays the game's cues.
    qt6-multimedia-dev
    # The package: dpkg-shlibdeps names the libraries it depends on, and the desktop entry is
    # checked by the freedesktop validator.
    dpkg-dev desktop-file-utils
    fonts-roboto fonts-noto-core fonts-dejavu-core
    # The game's signs (＋ and the like) are full-width forms, which only a fallback font has.
    fonts-droid-fallback
)
# The fuzz targets need clang and its runtime; install them only when asked.
if [[ "${DVL_WITH_FUZZ:-0}" == "1" ]]; then
    packages+=(clang libclang-rt-14-dev)
fi

# Without apt (another distribution, macOS) nothing is installed: say what the build needs and
# go on, so that the build itself says clearly which one is missing.
if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
    echo "deps.sh: no apt-get here; install these (Debian names) or their equivalents yourself:" >&2
    echo "  ${packages[*]}" >&2
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
