#!/usr/bin/env bash
# Renders the README's gallery: every screen of the game, and the sheets a player meets, in both
# themes at a 412 × 915 phone, with the screenshot tool from a release build.
#   scripts/gallery.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$root/docs/gallery}
shots="$build/tools/shots/dvorlavka-shots"
data="$root/tests/app/data"
if [[ ! -x $shots ]]; then
  echo "gallery: $shots is missing; build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$out"

# name | arguments of the screenshot tool
shots_list() {
  cat <<'LIST'
splash|--scene scenes/splash --at 1.2
menu-first-game|--scene scenes/main_menu
menu-saved-game|--scene scenes/main_menu --script DATA/menu_day12.jsonl
store|--scene scenes/store --script DATA/store_event_branch.jsonl
store-product-card|--scene scenes/store --overlay product_card
store-day-report|--scene scenes/store --script DATA/report_spoilage.jsonl --overlay report
suppliers|--scene scenes/suppliers --script DATA/suppliers_developed.jsonl
suppliers-order-form|--scene scenes/suppliers --script DATA/suppliers_developed.jsonl --overlay order_form --scroll 2600
staff|--scene scenes/staff --script DATA/staff_developed.jsonl
research|--scene scenes/research --script DATA/research_developed.jsonl
competitors|--scene scenes/competitors --script DATA/market_week.jsonl
competitors-chart|--scene scenes/competitors --script DATA/market_week.jsonl --scroll 1000
stats|--scene scenes/stats --script DATA/stats_week.jsonl
stats-table|--scene scenes/stats --script DATA/stats_week.jsonl --scroll 800
settings|--scene scenes/settings
LIST
}

failed=0
while IFS='|' read -r name args; do
  [[ -z $name ]] && continue
  for theme in dark light; do
    # shellcheck disable=SC2086  # the arguments are words of the list above
    if ! "$shots" ${args//DATA/$data} --theme "$theme" --size 412x915 \
        --out "$out/$name-$theme.png" >/dev/null 2>"$out/.err"; then
      echo "gallery: $name ($theme) failed: $(cat "$out/.err")" >&2
      failed=1
    fi
  done
done < <(shots_list)
rm -f "$out/.err"
[[ $failed == 0 ]] && echo "gallery: $(find "$out" -name '*.png' | wc -l) pictures in $out"
exit $failed
