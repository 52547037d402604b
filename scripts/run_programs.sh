#!/usr/bin/env bash
# Runs test programs whole, each in one process per shard (GoogleTest's sharding), their tests in a
# shuffled order, the shards of every program side by side. One process runs many tests, so a
# program pays its start (the mesh and 3D libraries it loads, the sanitizers' set-up) once a
# shard instead of once a test, and a test that leans on what another left behind fails.
#
# Usage: scripts/run_programs.sh [options] PROGRAM...
#   --seed N       the shuffle seed (default: from the clock; printed)
#   --jobs N       processes at a time (default: nproc)
#   --shards N     shards of each program (default: 1)
#   --filter F     GoogleTest filter, as --gtest_filter takes it (default: every test)
#   --dir D        the folder the programs run in (default: the current one)
#   --timeout S    seconds one shard may take (default: 3600)
# Every failing shard is named with its failures and the command that replays it; the exit status
# is 0 only when every shard passed. The programs run with the suite's LeakSanitizer settings
# (scripts/lsan_options.sh), as scripts/test.sh sets them, unless the caller sets LSAN_OPTIONS
# itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lsan_options.sh"
export LSAN_OPTIONS=${LSAN_OPTIONS:-$lsan_options}

seed=$(( $(date +%s) % 99999 + 1 ))
jobs=$(nproc)
shards=1
filter='*'
dir=.
limit=3600
while [ $# -gt 0 ]; do
  case $1 in
    --seed) seed=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --shards) shards=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "run_programs.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: run_programs.sh [options] PROGRAM..." >&2; exit 2; }

programs=()
for p in "$@"; do programs+=("$(cd "$(dirname "$p")" && pwd)/$(basename "$p")"); done
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

echo "running ${#programs[@]} programs in $shards shard(s) each, shuffled with seed $seed"
status=0
for p in "${programs[@]}"; do
  for ((s = 0; s < shards; s++)); do printf '%s %s\n' "$p" "$s"; done
done | (cd "$dir" && SEED=$seed SHARDS=$shards FILTER=$filter LOGS=$logs LIMIT=$limit \
  xargs -P "$jobs" -L 1 sh -c '
    prog=$1 shard=$2
    log="$LOGS/$(basename "$prog").$shard.log"
    if ! GTEST_TOTAL_SHARDS=$SHARDS GTEST_SHARD_INDEX=$shard timeout "$LIMIT" "$prog" \
        --gtest_shuffle --gtest_random_seed="$SEED" --gtest_filter="$FILTER" > "$log" 2>&1; then
      {
        echo "---- $(basename "$prog") shard $shard of $SHARDS fails (seed $SEED):"
        if grep -q "^\[  FAILED  \]" "$log"; then
          grep -E "^\[  FAILED  \]|Failure$" "$log" | head -40
        else
          tail -40 "$log"  # a crash, a sanitizer report or the time limit: the end says which
        fi
        echo "replay: GTEST_TOTAL_SHARDS=$SHARDS GTEST_SHARD_INDEX=$shard $prog --gtest_shuffle" \
             "--gtest_random_seed=$SEED --gtest_filter=\"$FILTER\""
      } >&2
      exit 1
    fi' sh) || status=1
if [ $status -ne 0 ]; then
  echo "some test programs failed (seed $seed)" >&2
  exit 1
fi
echo "every program passed (seed $seed)"
