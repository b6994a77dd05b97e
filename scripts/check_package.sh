#!/usr/bin/env bash
# Builds the game's Debian package from the release build, installs it with apt (which brings
# in what it declares it depends on), starts the installed game as its desktop entry does, and
# removes the package again. Needs root and apt; scripts/test.sh runs it where it has both.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "check_package: $*"; }
fail() {
    echo "check_package: FAILED: $*" >&2
    exit 1
}

[[ $(id -u) -eq 0 ]] || fail "needs root, to install the package"
command -v apt-get >/dev/null 2>&1 || fail "needs apt-get"
if dpkg-query -W -f='${Status}' dvorlavka 2>/dev/null | grep -q "install ok installed"; then
    fail "dvorlavka is installed already; remove it first (apt-get remove dvorlavka)"
fi

build=build/release
[[ -f $build/CPackConfig.cmake ]] || cmake --preset release
cmake --build --preset release --target dvorlavka dvl_icons
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $build/CMakeCache.txt)
[[ -n $version ]] || fail "no project version in $build/CMakeCache.txt"

work=$(mktemp -d)
# apt reads a local package as its own unprivileged user.
chmod 755 "$work"
installed=0
cleanup() {
    if [[ $installed -eq 1 ]]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=300 dvorlavka \
            >/dev/null || echo "check_package: could not remove dvorlavka" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cpack --config $build/CPackConfig.cmake -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/dvorlavka_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no dvorlavka_*.deb"
deb=${debs[0]}
say "built $(basename "$deb")"

deb_version=$(dpkg-deb -f "$deb" Version)
[[ $deb_version == "$version" ]] || fail "the package says $deb_version, the project $version"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "the package does not declare Qt: $depends"
say "Version: $deb_version"
say "Depends: $depends"

install_deb() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1
}
# A list of packages older than a dependency's current version is read again once.
if ! install_deb; then
    apt-get update -qq -o DPkg::Lock::Timeout=300 || true
    install_deb || { cat "$work/apt.log" >&2; fail "apt-get install $deb"; }
fi
installed=1
say "installed with apt-get install $deb"

owned() { dpkg -S "$1" 2>/dev/null | grep -q "^dvorlavka:"; }

# The desktop entry, and the files its Exec and Icon lines name.
entry=/usr/share/applications/dvorlavka.desktop
[[ -f $entry ]] || fail "no $entry"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
    say "desktop-file-validate: no complaint"
fi
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
icon=$(sed -n 's/^Icon=//p' "$entry" | head -n 1)
# Field codes (%f, %U and the like) stand for what a launcher passes; the game takes none.
read -ra command <<<"$(sed 's/%[fFuUdDnNickvm]//g' <<<"$exec_line")"
[[ ${#command[@]} -ge 1 ]] || fail "the desktop entry has no Exec"
program=$(command -v "${command[0]}") || fail "Exec=${command[0]} is not on the PATH"
owned "$program" || fail "$program does not come from the package"
say "Exec=$exec_line -> $program"

png_size() {
    # Width and height, big-endian at bytes 16 to 23 of a PNG.
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x$h"
}
for side in 48 128 256 512; do
    png=/usr/share/icons/hicolor/${side}x$side/apps/$icon.png
    [[ -f $png ]] && owned "$png" || fail "no icon $png from the package"
    [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is no PNG"
    [[ $(png_size "$png") == "${side}x$side" ]] || fail "$png is $(png_size "$png"), not ${side}x$side"
done
svg=/usr/share/icons/hicolor/scalable/apps/$icon.svg
[[ -f $svg ]] && owned "$svg" || fail "no icon $svg from the package"
grep -q "<svg" "$svg" || fail "$svg is no SVG"
say "Icon=$icon -> 48, 128, 256 and 512 px PNGs and the scalable SVG under /usr/share/icons/hicolor"

# The installed game, started as the entry starts it, with a home of its own.
home="$work/home"
mkdir -p "$home"
run_game() {
    env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
        timeout 120 "${command[@]}" "$@"
}
printed=$(cd / && run_game --version) || fail "$exec_line --version"
[[ $printed == "dvorlavka $version" ]] || fail "--version printed '$printed', not 'dvorlavka $version'"
say "$exec_line --version: $printed"

status=0
printed=$(cd / && run_game --quit-after-splash 2>"$work/game.err") || status=$?
if [[ $status -ne 0 ]]; then
    cat "$work/game.err" >&2
    fail "$exec_line --quit-after-splash exited with $status"
fi
[[ $printed == *"the splash and the main menu were shown"* ]] ||
    fail "the game closed without showing the splash and the menu: '$printed'"
say "$exec_line --quit-after-splash (offscreen): $printed"

say "ok: dvorlavka $version built, installed, started and removed"
