#!/usr/bin/env bash
# Runs `berm simulate` (autopilot) over every built-in race: racing levels in the
# four race types, championship cups at each stage, leagues and stunt levels, each
# with seeds 1..SEEDS, in parallel. A run fails when it exits non-zero, prints a
# sanitizer report, or the race does not end in the time allowed ("unfinished").
#
#   tools/sweep.sh BERM OUTDIR [SEEDS]
#
# BERM is the berm executable (an ASan+UBSan build, for the sanitizer checks),
# OUTDIR gets runs/ (each run's JSON and stderr) and sweep-report.txt.
# Environment:
#   SWEEP_JOBS     parallel runs (default: the number of cores)
#   SWEEP_TIMEOUT  wall seconds one run may take before it counts as hung (default 1800)
#   SWEEP_ONLY     extended regex: only the configurations whose name matches
#   SWEEP_LEVELS, SWEEP_CUPS, SWEEP_STAGES, SWEEP_LEAGUES, SWEEP_STUNTS: how many of each
#                  (defaults 10, 4, 3, 6, 10)
# Exit status: 0 when every run ended cleanly, 1 when any failed, 2 on bad arguments.
set -euo pipefail

# The sanitizers stop at the first report and abort, so any report fails its run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1:disable_coredump=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-}

sanitizer_pattern='ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: [A-Za-z]*Sanitizer|WARNING: [A-Za-z]*Sanitizer|LeakSanitizer has encountered'

# One run: --one BERM RUNDIR TIMEOUT NAME SEED SIMULATE-ARGS...
# Writes RUNDIR/NAME.sSEED.{json,err} and one result line to RUNDIR/NAME.sSEED.res:
#   NAME SEED EXIT RESULT SANITIZER(0|1) WALL_SECONDS SIM_SECONDS
if [ "${1:-}" = --one ]; then
  berm=$2 rundir=$3 limit=$4 name=$5 seed=$6
  shift 6
  case "$rundir" in /?*) [ -d "$rundir" ] || exit 1 ;; *) exit 1 ;; esac
  base="$rundir/$name.s$seed"
  # The shell's own notes (such as "Aborted") stay out of the sweep's output.
  exec 2>>"$rundir/workers.log"
  start=$(date +%s.%N)
  code=0
  timeout -k 10 "$limit" "$berm" simulate --json "$@" --seed "$seed" >"$base.json" 2>"$base.err" ||
    code=$?
  end=$(date +%s.%N)
  result=$(jq -r '.result // "none"' "$base.json" 2>/dev/null | head -1) || true
  sim=$(jq -r '.sim_seconds // "-"' "$base.json" 2>/dev/null | head -1) || true
  # timeout(1) exits 124 when the run took longer than allowed.
  if [ "$code" -eq 124 ]; then result=hung; fi
  [ -n "$result" ] || result=none
  [ -n "$sim" ] || sim=-
  sanitizer=0
  if grep -qE "$sanitizer_pattern" "$base.err"; then sanitizer=1; fi
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  echo "$name $seed $code $result $sanitizer $wall $sim" >"$base.res"
  exit 0
fi

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  sed -n '2,17s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
berm=$1 out=$2 seeds=${3:-20}
if ! [[ "$seeds" =~ ^[1-9][0-9]*$ ]]; then
  echo "sweep: SEEDS must be a positive whole number, not '$seeds'" >&2
  exit 2
fi
if [ ! -x "$berm" ]; then
  echo "sweep: no berm executable at '$berm'" >&2
  exit 2
fi
jobs=${SWEEP_JOBS:-$(nproc 2>/dev/null || echo 2)}
limit=${SWEEP_TIMEOUT:-1800}
only=${SWEEP_ONLY:-}
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# The configurations: NAME and its simulate options.
configs=()
add() {
  local name=$1
  shift
  if [ -z "$only" ] || [[ "$name" =~ $only ]]; then configs+=("$name $*"); fi
}
for mode in curcuit elimination timeattack lapelimination; do
  for ((l = 1; l <= ${SWEEP_LEVELS:-10}; l++)); do
    add "$(printf '%s-%02d' "$mode" "$l")" --mode "$mode" --level "$l" --player autopilot
  done
done
for ((c = 1; c <= ${SWEEP_CUPS:-4}; c++)); do
  for ((s = 1; s <= ${SWEEP_STAGES:-3}; s++)); do
    add "championship-c${c}s${s}" --mode championship --cup "$c" --stage "$s" --player autopilot
  done
done
for ((l = 1; l <= ${SWEEP_LEAGUES:-6}; l++)); do
  add "$(printf 'league-%02d' "$l")" --mode league --league "$l" --player autopilot
done
for ((l = 1; l <= ${SWEEP_STUNTS:-10}; l++)); do
  add "$(printf 'stunt-%02d' "$l")" --mode stunt --level "$l" --player autopilot
done
if [ ${#configs[@]} -eq 0 ]; then
  echo "sweep: no configuration matches SWEEP_ONLY='$only'" >&2
  exit 2
fi

rundir="$out/runs"
rm -rf "$rundir"
mkdir -p "$rundir"
berm_path=$(realpath "$berm") rundir_path=$(realpath "$rundir")
total=$((${#configs[@]} * seeds))
echo "sweep: ${#configs[@]} configurations x $seeds seeds = $total runs on $jobs jobs ($berm)"
start=$(date +%s)

# Each line for xargs: NAME SEED OPTIONS...; longest-running kinds are not known
# up front, so the order is simply configuration by configuration.
for entry in "${configs[@]}"; do
  name=${entry%% *} opts=${entry#* }
  for ((seed = 1; seed <= seeds; seed++)); do
    echo "$name $seed $opts"
  done
done | (cd "$out" && xargs -P "$jobs" -L 1 "$self" --one "$berm_path" "$rundir_path" "$limit") ||
  true

wall=$(($(date +%s) - start))

# The report: one row per configuration, then every failure with its command.
report="$out/sweep-report.txt"
env_prefix="ASAN_OPTIONS=$ASAN_OPTIONS UBSAN_OPTIONS=$UBSAN_OPTIONS"
{
  echo "berm simulate sweep: ${#configs[@]} configurations x $seeds seeds, $jobs jobs, ${wall}s wall"
  echo "executable: $berm"
  echo
  printf '%-22s %5s %5s  %-52s %7s %7s\n' configuration runs fails results "wall/s" "max/s"
  for entry in "${configs[@]}"; do
    name=${entry%% *}
    cat "$rundir/$name".s*.res 2>/dev/null | awk -v name="$name" -v want="$seeds" '
      { runs++; hist[$4]++; w += $6; if ($6 > mx) mx = $6
        if ($3 != 0 || $5 != 0 || $4 == "unfinished" || $4 == "none" || $4 == "hung") fails++ }
      END {
        h = ""; n = split("won failed time_up knockout unfinished hung none", order, " ")
        for (i = 1; i <= n; i++) if (order[i] in hist) { h = h order[i] ":" hist[order[i]] " "; delete hist[order[i]] }
        for (k in hist) h = h k ":" hist[k] " "
        if (runs < want) fails += want - runs
        printf "%-22s %5d %5d  %-52s %7.1f %7.1f\n", name, runs, fails, h, runs ? w / runs : 0, mx
      }'
  done
  echo
  echo "failures (reproduce from the repository root):"
} >"$report"

failures=0 crashes=0 sanitized=0 unfinished=0 missing=0
for entry in "${configs[@]}"; do
  name=${entry%% *} opts=${entry#* }
  for ((seed = 1; seed <= seeds; seed++)); do
    res="$rundir/$name.s$seed.res"
    if [ ! -f "$res" ]; then
      missing=$((missing + 1)) failures=$((failures + 1))
      echo "  $name seed $seed: did not run" >>"$report"
      continue
    fi
    read -r _ _ code result sanitizer run_wall sim <"$res"
    why=()
    [ "$code" -ne 0 ] && why+=("exit $code") && crashes=$((crashes + 1))
    [ "$sanitizer" -ne 0 ] && why+=("sanitizer report") && sanitized=$((sanitized + 1))
    case "$result" in
      unfinished | hung | none) why+=("result $result") && unfinished=$((unfinished + 1)) ;;
    esac
    [ ${#why[@]} -eq 0 ] && continue
    failures=$((failures + 1))
    {
      joined=$(IFS=,; echo "${why[*]}")
      echo "  $name seed $seed: ${joined//,/, } (${run_wall}s wall, ${sim}s simulated)"
      detail=$(jq -r '(.riders[]? | select(.player) |
          "player place \(.place), laps \(.laps), finished \(.finished_at // "no")"),
        ([.events[]? | select(.kind != "race_end")] | last |
          if . then "last event \(.kind) at \(.t) s" else empty end)' \
        "$rundir/$name.s$seed.json" 2>/dev/null | paste -sd ';' | sed 's/;/; /g') || true
      [ -n "$detail" ] && echo "    $detail"
      echo "    $env_prefix $berm simulate --json $opts --seed $seed"
      grep -m3 -E "$sanitizer_pattern|berm simulate:" "$rundir/$name.s$seed.err" | sed 's/^/    | /' || true
    } >>"$report"
  done
done
[ "$failures" -eq 0 ] && echo "  none" >>"$report"
{
  echo
  cat "$rundir"/*.res 2>/dev/null | awk '{ hist[$4]++ } END {
    h = ""; for (k in hist) h = h " " k ":" hist[k]; print "results:" h }'
  echo "totals: $total runs, ${wall}s wall, $failures failed runs" \
    "(non-zero exit $crashes, sanitizer $sanitized, unfinished/hung/no result $unfinished, not run $missing)"
} | tee -a "$report"
echo "sweep: report in $report"
[ "$failures" -eq 0 ]
