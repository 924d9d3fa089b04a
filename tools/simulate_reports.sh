#!/usr/bin/env bash
# The recorded `berm simulate` reports (seed 1, autopilot) of every built-in
# race: racing levels in the four race types, championship cups at each stage,
# leagues and stunt levels. `record` writes them, `check` runs each race again
# and compares its report byte for byte with the recorded one, apart from
# "wall_seconds" (the only field that depends on the machine). berm_tests
# checks a representative few of them; this script checks them all.
#
#   tools/simulate_reports.sh record|check BERM [DIR]
#
# BERM is the berm executable; DIR defaults to tests/app/data/simulate_reports.
# SIM_JOBS: parallel runs (default 6). Exit status: 0 when every report matches
# (or was written), 1 when any differs or a run fails, 2 on bad arguments.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# One race: --one BERM DIR OUT NAME ARGS... writes OUT/NAME.json.
if [ "${1:-}" = --one ]; then
  berm=$2 out=$3 name=$4
  shift 4
  "$berm" simulate --json "$@" --seed 1 >"$out/$name.json" 2>"$out/$name.err" || echo "exit $?" >"$out/$name.failed"
  exit 0
fi

if [ $# -lt 2 ] || [ $# -gt 3 ] || { [ "$1" != record ] && [ "$1" != check ]; }; then
  sed -n '2,13s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
action=$1 berm=$2 dir=${3:-$here/../tests/app/data/simulate_reports}
if [ ! -x "$berm" ]; then
  echo "simulate_reports: no berm executable at '$berm'" >&2
  exit 2
fi
berm=$(realpath "$berm")
mkdir -p "$dir"
dir=$(realpath "$dir")

configs=()
for mode in curcuit elimination timeattack lapelimination; do
  for l in 1 2 3 4 5 6 7 8 9 10; do
    configs+=("$(printf '%s-%02d' "$mode" "$l") --mode $mode --level $l --player autopilot")
  done
done
for c in 1 2 3 4; do
  for s in 1 2 3; do
    configs+=("championship-c${c}s${s} --mode championship --cup $c --stage $s --player autopilot")
  done
done
for l in 1 2 3 4 5 6; do
  configs+=("$(printf 'league-%02d' "$l") --mode league --league $l --player autopilot")
done
for l in 1 2 3 4 5 6 7 8 9 10; do
  configs+=("$(printf 'stunt-%02d' "$l") --mode stunt --level $l --player autopilot")
done

out=$(mktemp -d /tmp/simulate_reports.XXXXXX)
trap 'rm -rf "$out"' EXIT
printf '%s\n' "${configs[@]}" |
  xargs -P "${SIM_JOBS:-6}" -L 1 "$0" --one "$berm" "$out"

# The report without its wall time.
steady() { sed -E 's/"wall_seconds":[-0-9.eE+]+,//' "$1"; }

failed=0
for entry in "${configs[@]}"; do
  name=${entry%% *}
  if [ -f "$out/$name.failed" ]; then
    echo "simulate_reports: $name: berm simulate failed ($(cat "$out/$name.failed")): $(head -3 "$out/$name.err")"
    failed=1
    continue
  fi
  if [ "$action" = record ]; then
    steady "$out/$name.json" >"$dir/$name.json"
  elif [ ! -f "$dir/$name.json" ]; then
    echo "simulate_reports: $name: no recorded report in $dir"
    failed=1
  elif ! cmp -s <(steady "$out/$name.json") "$dir/$name.json"; then
    echo "simulate_reports: $name: the report differs from the recorded one"
    diff <(steady "$out/$name.json" | tr ',' '\n') <(tr ',' '\n' <"$dir/$name.json") | head -8
    failed=1
  fi
done
if [ "$failed" -eq 0 ]; then
  if [ "$action" = record ]; then
    echo "simulate_reports: ${#configs[@]} reports recorded in $dir"
  else
    echo "simulate_reports: ${#configs[@]} reports match the recorded ones"
  fi
fi
exit "$failed"
