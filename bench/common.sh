# bench/common.sh: what bench/run.sh and bench/check.sh share (both source
# it): the settings taken from the environment, the data sets, and the
# medians of the times.
# The variables set here are the sourcing script's, as is `times`.
# shellcheck shell=bash disable=SC2034,SC2154

# The number of rounds, the data sets timed and the processor every timed
# run is bound to (bench/run.sh tells more): by default the last one the
# bench may run on, so that `taskset -c 10-14 make bench` times on 14.
RUNS=${KVL71_BENCH_RUNS:-11}
SETS=${KVL71_BENCH_SETS:-coll big}
CPU=${KVL71_BENCH_CPU:-$(sed -n 's/^Cpus_allowed_list:.*[-,\t]//p' /proc/self/status)}

# The data sets: the arguments kvl71_make_listings makes each with (the
# number of listings, their bytes in all, the seed), and the label of each
# timed one in the tables. small is for the memory measure alone.
declare -A SET_MAKE=([coll]="241 40000000 1" [big]="1 200000000 2" [small]="1 1000000 3")
declare -A SET_LABEL=([coll]="241 listings" [big]="1 listing")

# The targets the guard holds kvl71 to (bench/check.sh): its time at most
# LEAST_TARGET times the least whole run's and FLOOR_TARGET times the
# floor's, on each data set; kvl71 --check at most CHECK_TARGET times a run;
# the peak resident memory below MEMORY_LIMIT_KIB on the 1 MB and the 200 MB
# listing, the two within MEMORY_SPREAD percent of each other.
LEAST_TARGET=1.10
declare -A FLOOR_TARGET=([coll]=1.30 [big]=1.15)
CHECK_TARGET=1.10
MEMORY_LIMIT_KIB=4096
MEMORY_SPREAD=10

# The median of the numbers on standard input, separated by spaces or lines.
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The median over the rounds of contender $2's time over contender $3's in the
# same round, on data set $1, from the times of the array `times` (keyed
# "set.contender", the times of the rounds separated by spaces). Runs of one
# round lie close together in time, so a machine that is slower for a while
# slows both sides of each quotient.
round_ratio() {
  paste -d ' ' <(tr ' ' '\n' <<<"${times[$1.$2]}") <(tr ' ' '\n' <<<"${times[$1.$3]}") |
    awk '{ printf "%.6f ", $1 / $2 }' | median
}
