#!/bin/bash
# bench/check.sh BUILD OUT: what kvl71 --check costs beside a run, and the
# guard on every target of the benchmark (make bench runs it after
# bench/run.sh).
#
# BUILD is the optimised build of bench/run.sh; OUT (build/bench) holds the
# data sets it generated, the collection of 241 listings and the listing of
# 200 MB (made here with the same generator and seeds when missing). On each,
# after one warm-up round, kvl71_bench_timer times kvl71 --check and kvl71
# side by side for RUNS rounds, each round in a shuffled order; the check
# reads every listing once, as the run does, and writes nothing. It reports
# the medians and the ratio check/run, the median over the rounds of the
# ratio within a round, and appends them to OUT/results.txt.
#
# The guard then reads every measure of OUT/measures.txt (bench/run.sh wrote
# the ratios and the memory there, this script the check's ratio) against
# the targets of bench/common.sh, says each one missed and ends with status
# 1 when any is. KVL71_BENCH_RUNS, KVL71_BENCH_SETS and KVL71_BENCH_CPU are
# those of bench/run.sh.
set -euo pipefail

BUILD=$1
OUT=$2
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
KVL71=$(cd "$BUILD" && pwd)/kvl71
TIMER=$BUILD/kvl71_bench_timer
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

# The guard reads bench/run.sh's measures; the check's, from an earlier run
# of this script alone, are made anew.
grep -q ' memory ' "$OUT/measures.txt" 2>/dev/null ||
  { echo "bench: no measures of bench/run.sh in $OUT/measures.txt: run it first" >&2; exit 1; }
sed -i '/^[a-z]* check /d' "$OUT/measures.txt"

declare -A times
{
  echo
  echo "kvl71 --check beside a run: median wall time of $RUNS rounds after a warm-up"
  for s in $SETS; do
    # shellcheck disable=SC2086
    [ -f "$OUT/$s/KVL.CFG" ] || "$BUILD/kvl71_make_listings" "$OUT/$s" ${SET_MAKE[$s]} >&2
    # The check must find that the run completes. The timer takes status 0
    # alone, so a check with warnings (status 1) and the run are both timed
    # through a shell that turns 1 into 0.
    status=0
    (cd "$OUT/$s" && exec "$KVL71" --check </dev/null >"$OUT/$s/check.txt") || status=$?
    case $status in
      0) check=("$KVL71" --check) run=("$KVL71") ;;
      1) check=(/bin/sh -c '"$@"; [ $? -le 1 ]' sh "$KVL71" --check)
         run=(/bin/sh -c '"$@"; [ $? -le 1 ]' sh "$KVL71") ;;
      *) echo "bench: kvl71 --check gives $status on $s" >&2; exit 1 ;;
    esac
    while read -r name run_times; do
      times[$name]=$run_times
    done < <(taskset -c "$CPU" "$TIMER" "$RUNS" \
      "$s.check" "$OUT/$s" /dev/null "${check[@]}" ";;" \
      "$s.run" "$OUT/$s" /dev/null "${run[@]}")
    check_ratio=$(round_ratio "$s" check run)
    echo "$s check $check_ratio $CHECK_TARGET" >>"$OUT/measures.txt"
    awk -v l="${SET_LABEL[$s]}" -v c="$(median <<<"${times[$s.check]}")" -v r="$(median <<<"${times[$s.run]}")" \
      -v q="$check_ratio" -v t="$CHECK_TARGET" 'BEGIN {
        printf "%-15s check %7.3f s   run %7.3f s   check/run %.2f (target <= %.2f)\n", l, c / 1e6, r / 1e6, q, t }'
  done
} | tee -a "$OUT/results.txt"

# --- the guard --------------------------------------------------------------------
# Each measure at most its bound (as the table shows it, to two places; the
# memory in whole KiB), and the two peaks within MEMORY_SPREAD percent.
awk -v spread="$MEMORY_SPREAD" '
  { shown = $2 == "memory" ? $3 : sprintf("%.2f", $3) }
  $2 == "memory" { peak[$1] = $3 }
  shown + 0 > $4 + 0 { printf "guard: %s %s %s is above %s\n", $1, $2, shown, $4; missed++ }
  END {
    if (("small" in peak) && ("big" in peak)) {
      change = (peak["big"] - peak["small"]) * 100 / peak["small"]
      if (change > spread || change < -spread) {
        printf "guard: memory from 1 MB to 200 MB %+.1f%%, beyond %d%%\n", change, spread; missed++
      }
    }
    if (missed) { printf "guard: %d target(s) missed\n", missed; exit 1 }
    print "guard: every target met"
  }' "$OUT/measures.txt" | tee -a "$OUT/results.txt"
