#!/bin/bash
# bench/run.sh BUILD OUT: the kvl71 benchmark (make bench runs it).
#
# BUILD is an optimised build with the benchmark tools (KVL71_BENCH=ON); OUT
# (build/bench) receives the generated data and results.txt. Three data sets,
# generated with fixed seeds: a collection of 241 listings of about 40 MB in
# all, one listing of about 200 MB, and one of about 1 MB (for memory only).
# On the first two it times, interleaved round by round after one warm-up
# round, kvl71, the 512-byte floor reader, the awk script a user would write
# instead, dd bs=512, and the floor reader making as well the file traffic the
# job prescribes for each listing (a count file written and read back, a
# header written); it reports the medians, the ratios and the peak resident
# memory of kvl71, then runs the microbenchmarks.
#
# KVL71_BENCH_RUNS sets the number of rounds (7); KVL71_BENCH_SETS the data
# sets timed ("coll big", or one of them); KVL71_BENCH_MICRO=0 leaves out the
# microbenchmarks.
set -euo pipefail

BUILD=$1
OUT=$2
RUNS=${KVL71_BENCH_RUNS:-7}
HERE=$(cd "$(dirname "$0")" && pwd)
KVL71=$(cd "$BUILD" && pwd)/kvl71
FLOOR=$BUILD/kvl71_floor_reader
AWK_SCRIPT=$HERE/listing_totals.awk

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

# --- data ------------------------------------------------------------------
generate() {  # name count bytes seed
  rm -rf "${OUT:?}/$1"
  "$BUILD/kvl71_make_listings" "$OUT/$1" "$2" "$3" "$4"
}
echo "bench: generating the listings in $OUT"
SETS=${KVL71_BENCH_SETS:-coll big}
case " $SETS " in *" coll "*) generate coll 241 40000000 1 ;; esac
case " $SETS " in *" big "*) generate big 1 200000000 2 ;; esac
generate small 1 1000000 3

listings() {  # the listing files of data set $1, in order
  local n
  n=$(head -n 1 "$OUT/$1/KVL.CFG" | tr -d '\r')
  for ((i = 1; i <= n; i++)); do echo "$OUT/$1/LISTS/DIR$i"; done
}
bytes_of() { cat $(listings "$1") | wc -c; }

# --- the contenders ----------------------------------------------------------
run_kvl71() { (cd "$OUT/$1" && exec "$KVL71" </dev/null >/dev/null); }
run_floor() { "$FLOOR" $(listings "$1") >/dev/null; }
run_files() { "$FLOOR" --with-files $(listings "$1") >/dev/null; }
run_awk() { mawk -f "$AWK_SCRIPT" $(listings "$1") >"$OUT/$1/awk.txt"; }
run_dd() {
  local f
  for f in $(listings "$1"); do dd if="$f" of=/dev/null bs=512 status=none; done
}
CONTENDERS="kvl71 floor awk dd files"

# Wall time of one call in microseconds (bash's own clock: no extra process).
time_us() {
  local t0 t1
  t0=${EPOCHREALTIME/./}
  "$@"
  t1=${EPOCHREALTIME/./}
  echo $((t1 - t0))
}

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# --- sanity: every contender does the whole job --------------------------------
for s in $SETS; do
  run_kvl71 "$s"
  for f in $(listings "$s"); do
    size=$(wc -c <"$f.HED")
    [ "$size" -eq 750 ] || { echo "bench: $f.HED has $size bytes, not 750" >&2; exit 1; }
  done
  run_awk "$s"
  if ! paste -d ' ' "$OUT/$s/expected.txt" "$OUT/$s/awk.txt" |
      awk '$2 != $5 || $3 != $6 { bad = 1 } END { exit bad }'; then
    echo "bench: awk totals differ from the generator's for $s" >&2; exit 1
  fi
done

# --- timing: one warm-up round, then RUNS interleaved rounds -------------------
declare -A times
echo "bench: warm-up, then $RUNS rounds"
for s in $SETS; do for c in $CONTENDERS; do "run_$c" "$s"; done; done
for ((r = 1; r <= RUNS; r++)); do
  for s in $SETS; do
    for c in $CONTENDERS; do
      times[$s.$c]+=" $(time_us "run_$c" "$s")"
    done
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
ratios=()
{
  echo "kvl71 benchmark: median wall time of $RUNS interleaved runs after a warm-up"
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), Linux $(uname -r)"
  echo
  printf '%-15s %10s | %-20s | %-20s | %-20s | %-20s | %-20s\n' "data set" "size" \
    "kvl71" "floor (read 512)" "awk (mawk)" "dd bs=512" "floor + its files"
  for s in $SETS; do
    case $s in
      coll) label="241 listings" ;;
      big) label="1 listing" ;;
    esac
    b=$(bytes_of "$s")
    line=$(printf '%-15s %7.1f MB' "$label" "$(awk -v b="$b" 'BEGIN { print b / 1e6 }')")
    for c in $CONTENDERS; do
      m=$(echo "${times[$s.$c]}" | median)
      eval "med_$c=$m"
      line+=$(awk -v us="$m" -v b="$b" 'BEGIN { printf " | %7.3f s %5.0f MB/s", us / 1e6, b / us }')
    done
    echo "$line"
    ratios+=("$(awk -v k="$med_kvl71" -v f="$med_floor" -v a="$med_awk" -v d="$med_dd" -v w="$med_files" -v l="$label" \
      'BEGIN { printf "%-15s kvl71/floor %.2f (target <= 1.20)   kvl71/awk %.2f (<= 0.62)   kvl71/dd-512 %.2f (<= 0.75)   kvl71/(floor + its files) %.2f", l, k / f, k / a, k / d, k / w }')")
  done
  echo
  for r in "${ratios[@]}"; do echo "$r"; done
  echo
  awk -v s="$rss_small" -v b="$rss_big" 'BEGIN {
    printf "kvl71 peak resident memory: 1 MB listing %d KiB, 200 MB listing %d KiB (%+.1f%%; targets: within 10%%, below 4096 KiB)\n",
      s, b, (b - s) * 100 / s }'
} | tee "$OUT/results.txt"

# --- microbenchmarks ------------------------------------------------------------------
[ "${KVL71_BENCH_MICRO:-1}" = 0 ] && exit 0
echo
echo "bench: microbenchmarks"
"$BUILD/kvl71_micro_bench" --benchmark_min_time=0.2 2>/dev/null | tee -a "$OUT/results.txt"
