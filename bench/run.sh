#!/bin/bash
# bench/run.sh BUILD OUT: the kvl71 benchmark (make bench runs it).
#
# BUILD is an optimised build with the benchmark tools (KVL71_BENCH=ON); OUT
# (build/bench) receives the generated data and results.txt. Three data sets,
# generated with fixed seeds: a collection of 241 listings of about 40 MB in
# all, one listing of about 200 MB, and one of about 1 MB (for memory only).
# On the first two it times, one data set after the other, each round by
# round after one warm-up round: kvl71, the 512-byte floor reader, the awk
# script a user would write instead, dd bs=512, the floor reader making as
# well the file traffic the job prescribes for each listing (a count file
# written and read back, a header written), and the floor reader doing the
# least a whole run can do: that traffic, the simplest fast count-and-total
# scan of each listing, and the further system calls the job's rules take for
# it (the rule for a replaced file among them), its files opened with the
# flags kvl71 uses (no access-time update). The floor itself opens its files
# plainly.
# It reports the medians, the ratios (each the median over the rounds of the
# ratio within a round) and the peak resident memory of kvl71, then runs the
# microbenchmarks. The runs are timed by kvl71_bench_timer, which starts each
# contender itself, so no shell work is in any time.
#
# KVL71_BENCH_RUNS sets the number of rounds (11); KVL71_BENCH_SETS the data
# sets timed ("coll big", or one of them); KVL71_BENCH_MICRO=0 leaves out the
# microbenchmarks; KVL71_BENCH_CPU the processor every timed run is bound to
# (the last one the bench may run on), so that no run is moved between
# processors while it runs.
set -euo pipefail

BUILD=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/common.sh
source "$HERE/common.sh"
KVL71=$(cd "$BUILD" && pwd)/kvl71
FLOOR=$(cd "$BUILD" && pwd)/kvl71_floor_reader
TIMER=$BUILD/kvl71_bench_timer
AWK_SCRIPT=$HERE/listing_totals.awk

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

# --- data ------------------------------------------------------------------
generate() {  # data set $1, made afresh
  rm -rf "${OUT:?}/$1"
  # shellcheck disable=SC2086
  "$BUILD/kvl71_make_listings" "$OUT/$1" ${SET_MAKE[$1]}
}
echo "bench: generating the listings in $OUT"
case " $SETS " in *" coll "*) generate coll ;; esac
case " $SETS " in *" big "*) generate big ;; esac
generate small

# The listing files of each data set, in order, one a line. They are listed
# once here, so a timed run starts its contender and nothing else.
declare -A LISTINGS
for s in $SETS; do
  n=$(head -n 1 "$OUT/$s/KVL.CFG" | tr -d '\r')
  LISTINGS[$s]=$(for ((i = 1; i <= n; i++)); do echo "$OUT/$s/LISTS/DIR$i"; done)
done
bytes_of() { (IFS=$'\n'; cat ${LISTINGS[$1]}) | wc -c; }

# --- the contenders ----------------------------------------------------------
# The timer's words for contender $2 on data set $1, one a line: its name, the
# folder it runs in, where its output goes, the program and its arguments.
MAWK=$(command -v mawk)
contender() {
  local s=$1 c=$2
  echo "$s.$c"
  echo "$OUT/$s"
  case $c in
    kvl71) printf '%s\n' /dev/null "$KVL71" ;;
    floor) printf '%s\n' /dev/null "$FLOOR" "${LISTINGS[$s]}" ;;
    files) printf '%s\n' /dev/null "$FLOOR" --with-files "${LISTINGS[$s]}" ;;
    least) printf '%s\n' /dev/null "$FLOOR" --with-files --scan --with-calls --noatime "${LISTINGS[$s]}" ;;
    awk) printf '%s\n' "$OUT/$s/awk.txt" "$MAWK" -f "$AWK_SCRIPT" "${LISTINGS[$s]}" ;;
    dd) printf '%s\n' /dev/null /bin/sh -c \
      'for f; do dd if="$f" of=/dev/null bs=512 status=none || exit; done' dd "${LISTINGS[$s]}" ;;
  esac
}
CONTENDERS="kvl71 floor awk dd files least"

# --- sanity: every contender does the whole job --------------------------------
for s in $SETS; do
  (cd "$OUT/$s" && exec "$KVL71" </dev/null >/dev/null)
  while IFS= read -r f; do
    size=$(wc -c <"$f.HED")
    [ "$size" -eq 750 ] || { echo "bench: $f.HED has $size bytes, not 750" >&2; exit 1; }
  done <<<"${LISTINGS[$s]}"
  (IFS=$'\n'; exec "$MAWK" -f "$AWK_SCRIPT" ${LISTINGS[$s]}) >"$OUT/$s/awk.txt"
  if ! paste -d ' ' "$OUT/$s/expected.txt" "$OUT/$s/awk.txt" |
      awk '$2 != $5 || $3 != $6 { bad = 1 } END { exit bad }'; then
    echo "bench: awk totals differ from the generator's for $s" >&2; exit 1
  fi
  if ! (IFS=$'\n'; exec "$FLOOR" --scan ${LISTINGS[$s]}) | tail -n +2 |
      paste -d ' ' "$OUT/$s/expected.txt" - | awk '$2 != $4 || $3 != $5 { bad = 1 } END { exit bad }'; then
    echo "bench: the floor reader's scan differs from the generator's totals for $s" >&2; exit 1
  fi
done

# --- timing: per data set, one warm-up round, then RUNS rounds -----------------
# The data sets are timed one after the other: a run just after the large
# listing's runs is slower here, and rounds that mixed the sets would charge
# that to whichever collection run came next.
echo "bench: per data set a warm-up, then $RUNS rounds"
declare -A times
for s in $SETS; do
  timer_words=()
  for c in $CONTENDERS; do
    mapfile -t words < <(contender "$s" "$c")
    timer_words+=("${words[@]}" ";;")
  done
  while read -r name run_times; do
    times[$name]=$run_times
  done < <(taskset -c "$CPU" "$TIMER" "$RUNS" "${timer_words[@]}")
  for c in $CONTENDERS; do
    [ "$(wc -w <<<"${times[$s.$c]:-}")" -eq "$RUNS" ] ||
      { echo "bench: the timer did not give $RUNS times for $s.$c" >&2; exit 1; }
  done
done

# --- memory ---------------------------------------------------------------------
peak_kib() {  # median peak resident set of three kvl71 runs on data set $1
  local v=""
  for _ in 1 2 3; do
    v+=" $(cd "$OUT/$1" && /usr/bin/time -f %M "$KVL71" </dev/null 2>&1 >/dev/null | tail -n 1)"
  done
  echo "$v" | median
}
rss_small=$(peak_kib small)
rss_big=0
case " $SETS " in *" big "*) rss_big=$(peak_kib big) ;; esac

# --- the table --------------------------------------------------------------------
# measures.txt: one measure a line for the guard (bench/check.sh), the data
# set, the measure, its value and its bound.
: >"$OUT/measures.txt"
echo "small memory $rss_small $MEMORY_LIMIT_KIB" >>"$OUT/measures.txt"
[ "$rss_big" -gt 0 ] && echo "big memory $rss_big $MEMORY_LIMIT_KIB" >>"$OUT/measures.txt"
ratios=()
{
  echo "kvl71 benchmark: median wall time of $RUNS rounds after a warm-up, each round in a shuffled order"
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), Linux $(uname -r); runs bound to processor $CPU"
  echo
  printf '%-15s %10s | %-20s | %-20s | %-20s | %-20s | %-20s | %-20s\n' "data set" "size" \
    "kvl71" "floor (read 512)" "awk (mawk)" "dd bs=512" "floor + its files" "least whole run"
  for s in $SETS; do
    label=${SET_LABEL[$s]}
    b=$(bytes_of "$s")
    line=$(printf '%-15s %7.1f MB' "$label" "$(awk -v b="$b" 'BEGIN { print b / 1e6 }')")
    for c in $CONTENDERS; do
      m=$(echo "${times[$s.$c]}" | median)
      line+=$(awk -v us="$m" -v b="$b" 'BEGIN { printf " | %7.3f s %5.0f MB/s", us / 1e6, b / us }')
    done
    echo "$line"
    floor_ratio=$(round_ratio "$s" kvl71 floor)
    least_ratio=$(round_ratio "$s" kvl71 least)
    echo "$s floor $floor_ratio ${FLOOR_TARGET[$s]}" >>"$OUT/measures.txt"
    echo "$s least $least_ratio $LEAST_TARGET" >>"$OUT/measures.txt"
    ratios+=("$(awk -v f="$floor_ratio" -v t="${FLOOR_TARGET[$s]}" -v k="$least_ratio" \
      -v u="$LEAST_TARGET" -v l="$label" \
      'BEGIN { printf "%-15s kvl71/floor %.2f (target <= %.2f)   kvl71/(least whole run) %.2f (target <= %.2f)", l, f, t, k, u }')")
    ratios+=("$(awk -v w="$(round_ratio "$s" kvl71 files)" -v m="$(round_ratio "$s" least floor)" \
      -v a="$(round_ratio "$s" kvl71 awk)" -v d="$(round_ratio "$s" kvl71 dd)" \
      'BEGIN { printf "%-15s kvl71/(floor + its files) %.2f   (least whole run)/floor %.2f   kvl71/awk %.2f   kvl71/dd-512 %.2f", "", w, m, a, d }')")
  done
  echo
  echo "ratios: the median over the rounds of the ratio within each round"
  for r in "${ratios[@]}"; do echo "$r"; done
  echo
  awk -v s="$rss_small" -v b="$rss_big" -v spread="$MEMORY_SPREAD" -v limit="$MEMORY_LIMIT_KIB" 'BEGIN {
    printf "kvl71 peak resident memory: 1 MB listing %d KiB, 200 MB listing %d KiB (%+.1f%%; targets: within %d%%, below %d KiB)\n",
      s, b, (b - s) * 100 / s, spread, limit }'
} | tee "$OUT/results.txt"

# --- microbenchmarks ------------------------------------------------------------------
[ "${KVL71_BENCH_MICRO:-1}" = 0 ] && exit 0
echo
echo "bench: microbenchmarks"
taskset -c "$CPU" "$BUILD/kvl71_micro_bench" --benchmark_min_time=0.2 2>/dev/null | tee -a "$OUT/results.txt"
