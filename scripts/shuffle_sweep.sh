#!/usr/bin/env bash
# Runs test programs whole in one process with their tests shuffled, over many seeds, so that a
# test leaning on what another left behind shows up whatever order finds it.
#
#   scripts/shuffle_sweep.sh [-j JOBS] [-f FIRST] [-b BUILD] [PROGRAM...] [N]   (options first)
#
#   PROGRAM  a test program by name (test_world, in BUILD/bin) or path (x/bin/test_world);
#            default every BUILD/bin/test_* but test_xvfb (the real-window tests need Xvfb)
#   N        seeds per program: FIRST, FIRST+1, ... FIRST+N-1 (default 20)
#   -j JOBS  runs at a time (default: nproc)
#   -f FIRST the first seed (default 1; gtest seeds run 1..99999)
#   -b BUILD the build folder whose bin/ holds the programs (default the repository's build)
#
# Each run leaves out the long whole-run determinism tests, as scripts/test.sh's shuffled runs do
# (ctest runs those one by one), and runs with the suite's LeakSanitizer settings
# (scripts/lsan_options.sh: the suppressions of what OSMesa, fontconfig and assimp keep for good),
# as scripts/test.sh sets them, so a sanitizer build's sweep (-b build-asan) fails only on leaks of
# our own; an LSAN_OPTIONS of the caller's is used instead. Prints every failing program and seed
# with the tests that failed and the command that replays that order, then each program's seeds,
# failures and mean time of a run; exits 1 when a run failed.
#
# Leave BUILD alone while a sweep runs: some tests run its tools (bin/replaytool) and read the
# game folder it lays out (game/RES.tvl), found through the build folder's path compiled into
# them, so a rebuild part-way fails them for no fault of theirs. Build in another folder meanwhile.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lsan_options.sh
export LSAN_OPTIONS=${LSAN_OPTIONS:-$lsan_options}

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
}

jobs=$(nproc)
first=1
build=build
seeds=20
programs=()
while getopts 'j:f:b:h' opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    f) first=$OPTARG ;;
    b) build=$OPTARG; [[ $build == /* ]] || build=$caller/$build ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
for arg in "$@"; do
  if [[ $arg =~ ^[0-9]+$ ]]; then
    seeds=$arg
  elif [[ $arg == */* ]]; then
    [[ $arg == /* ]] || arg=$caller/$arg
    [ -x "$arg" ] || { echo "shuffle_sweep: no test program $arg" >&2; exit 2; }
    programs+=("$arg")
  elif [ -x "$build/bin/$arg" ]; then
    programs+=("$build/bin/$arg")
  else
    echo "shuffle_sweep: no test program $arg in $build/bin" >&2
    exit 2
  fi
done
for v in "$jobs" "$first" "$seeds"; do
  [[ $v =~ ^[0-9]+$ ]] || { echo "shuffle_sweep: $v is not a number" >&2; exit 2; }
done
if [ ${#programs[@]} -eq 0 ]; then
  for p in "$build"/bin/test_*; do
    [ -x "$p" ] && [ "$(basename "$p")" != test_xvfb ] && programs+=("$p")
  done
fi
if [ ${#programs[@]} -eq 0 ]; then
  echo "shuffle_sweep: no test programs in $build/bin (build them first)" >&2
  exit 2
fi
last=$((first + seeds - 1))
echo "shuffle_sweep: ${#programs[@]} programs x seeds $first..$last, $jobs at a time"

export SWEEP_FILTER='-ReplayRoundTrip.*:ReplayEvents.*:StoryRun.*:StageScriptRun.*'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SWEEP_WORK=$work

# One run: appends "program seed status seconds" to results, and keeps the log of a failure.
run_one() {
  local program=$1 seed=$2 name start end seconds status=0
  name=$(basename "$program")
  start=$EPOCHREALTIME
  "$program" --gtest_shuffle --gtest_random_seed="$seed" \
    --gtest_filter="$SWEEP_FILTER" > "$SWEEP_WORK/$name.$seed.log" 2>&1 || status=$?
  end=$EPOCHREALTIME
  if [ "$status" -eq 0 ]; then
    rm -f "$SWEEP_WORK/$name.$seed.log"
  else
    echo "FAIL $name seed $seed (status $status)" >&2
  fi
  # One short line per write: whole lines even with many runs appending at once.
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  echo "$program $seed $status $seconds" >> "$SWEEP_WORK/results"
}
export -f run_one

# Seed by seed, every program at each: a sweep cut short has covered the first seeds everywhere.
for ((s = first; s <= last; s++)); do
  for p in "${programs[@]}"; do printf '%s %s\n' "$p" "$s"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_one "$0" "$1"'

touch "$work/results"
failed=0
while read -r program seed status _; do
  [ "$status" -eq 0 ] && continue
  name=$(basename "$program")
  failed=1
  echo "--- $name seed $seed failed (status $status); replay it with"
  echo "    $program --gtest_shuffle --gtest_random_seed=$seed --gtest_filter='$SWEEP_FILTER'"
  log="$work/$name.$seed.log"
  tests=$(grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+' "$log" | awk '{print $4}' | sort -u || true)
  if [ -n "$tests" ]; then
    echo "$tests" | sed 's/^/    /'
    grep -E '^[^ ]+:[0-9]+: Failure' "$log" | sort -u | head -5 | sed 's/^/    at /' || true
  else
    echo "    (no test reported failing; the end of its output:)"
    tail -5 "$log" | sed 's/^/    /'
  fi
done < <(sort -k1,1 -k2,2n "$work/results")

if [ "$failed" -ne 0 ]; then
  echo "failing tests and the seeds that fail them:"
  for log in "$work"/*.log; do
    seed=${log%.log}
    seed=${seed##*.}
    grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+' "$log" | awk -v s="$seed" '{print $4, s}' || true
  done | sort -u | awk '{ seeds[$1] = seeds[$1] " " $2 } END { for (t in seeds) print "  " t ":" seeds[t] }' | sort
fi
echo "program            seeds  failed  mean s/run"
awk '{ k = split($1, part, "/"); p = part[k]; n[p]++; t[p] += $4; if ($3 != 0) f[p]++ }
     END { for (p in n) printf "%-18s %5d  %6d  %11.1f\n", p, n[p], f[p], t[p] / n[p] }' \
  "$work/results" | sort
if [ "$failed" -ne 0 ]; then
  echo "shuffle_sweep: failures above (seeds $first..$last)" >&2
  exit 1
fi
echo "shuffle_sweep: every run passed (seeds $first..$last)"
