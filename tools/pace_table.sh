#!/usr/bin/env bash
# The racing levels' pace table: for each of the ten racing levels (circuit
# races), `berm simulate` once with the autopilot and once with an idle player,
# and the race times (from the start signal to the last lap's end) of the
# autopilot and of the fastest and slowest computer rider, as a markdown table.
#
#   tools/pace_table.sh BERM [SEED]      (the table of content/tracks/pace.md)
#
# A rider's time is the sum of its first LAPS lap times (computer riders ride
# on past the line); "-" is a rider that had not finished when the race ended.
set -euo pipefail
berm=${1:?usage: tools/pace_table.sh BERM [SEED]}
seed=${2:-1}
command -v jq >/dev/null || { echo "pace_table: needs jq" >&2; exit 2; }

levels="$(cd "$(dirname "$0")/.." && pwd)/content/tracks/levels.json"

# times JSON LAPS PLAYER(true|false) -> one time per rider, a line each
times() {
  jq -r --argjson laps "$2" --argjson player "$3" '
    .riders[] | select(.player == $player)
    | if (.lap_times | length) >= $laps then (.lap_times[0:$laps] | add) else "-" end' "$1"
}
pct() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-") print "-"; else printf "%+.1f%%", (a / b - 1) * 100 }'; }
fmt() { [ "$1" = - ] && echo - || printf '%.1f' "$1"; }
fastest() { sort -g | grep -v '^-$' | head -1 || true; }
slowest() { if grep -q '^-$' "$1"; then echo -; else sort -g "$1" | tail -1; fi; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "| level | track | laps | autopilot | place | rivals with the autopilot: fastest / slowest | rivals with an idle player: fastest / slowest | fastest rival against the autopilot |"
echo "|---|---|---|---|---|---|---|---|"
for level in 1 2 3 4 5 6 7 8 9 10; do
  "$berm" simulate --level "$level" --seed "$seed" --json >"$tmp/a.json"
  "$berm" simulate --level "$level" --seed "$seed" --player idle --max-seconds 600 --json >"$tmp/i.json"
  name=$(jq -r '.level_name' "$tmp/a.json")
  track=$(jq -r '.track' "$tmp/a.json")
  laps=$(jq -r --argjson k "$((level - 1))" '.racing[$k].laps // 1' "$levels")
  ap=$(times "$tmp/a.json" "$laps" true | head -1)
  place=$(jq -r '[.riders[] | select(.player) | .place] | first' "$tmp/a.json")
  times "$tmp/a.json" "$laps" false >"$tmp/ar"
  times "$tmp/i.json" "$laps" false >"$tmp/ir"
  af=$(fastest <"$tmp/ar"); [ -n "$af" ] || af=-
  as=$(slowest "$tmp/ar")
  if="$(fastest <"$tmp/ir")"; [ -n "$if" ] || if=-
  is=$(slowest "$tmp/ir")
  echo "| $level $name | $track | $laps | $(fmt "$ap") | $place | $(fmt "$af") / $(fmt "$as") | $(fmt "$if") / $(fmt "$is") | $(pct "$if" "$ap") |"
done
