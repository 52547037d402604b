#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang) and runs each one for a while on seeds from the data
# set (the game folder laid out by the ci build, or by the given build) and the small seeds under
# fuzz/seeds/.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [JOBS] [BUILD_DIR]   (default 5 s, nproc jobs)
# Without BUILD_DIR the targets come from their own optimised build (the "fuzz" preset,
# build-fuzz/), the one for long runs; with it, from that configured build, e.g. build-asan (the
# "asan" preset links them beside the tests), which is how scripts/test.sh runs them briefly.
# A crash stops the script with the fuzzer's report; its input is left in BUILD_DIR/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
jobs=${2:-$(nproc)}
dir=${3:-}

# The largest input the fuzzers make.
max_len=262144
# The X mesh target loads each input under the budget of a mesh load (kit::XMeshBudget), so no
# single allocation of it may pass the budget of the largest input, in MiB rounded up
# (tests/kit/x_mesh_import_test.cpp keeps the number to the budget); and a process that holds
# at most one load's memory at a time needs far less than the other targets' 2 GiB.
x_mesh_malloc_limit_mb=32
x_mesh_rss_limit_mb=1024

if [ -z "$dir" ]; then
  dir=build-fuzz
  cmake --preset fuzz >/dev/null
fi
cmake --build "$dir" -j "$jobs" --target fuzz_all

# Absolute paths: the targets that read the game's files work in a folder of their own.
dir=$(cd "$dir" && pwd)
corpus=$dir/corpus
crashes=$dir/crashes
mkdir -p "$corpus" "$crashes"
tvlpack=
archive=
game=
for from in build "$dir"; do
  if [ -x "$from/bin/tvlpack" ] && [ -f "$from/game/RES.tvl" ]; then
    tvlpack=$from/bin/tvlpack archive=$from/game/RES.tvl game=$from/game
    break
  fi
done

# The smallest members of the archive with the given extension, up to n of them. (awk, not head,
# keeps the first n: head leaves early, and sort, still writing a longer list, would then end on
# SIGPIPE, which pipefail takes for a failure.)
seed_from_archive() {
  local target=$1 ext=$2 n=$3
  [ -n "$tvlpack" ] || return 0
  "$tvlpack" list "$archive" | awk -v ext="$ext" '{ size = $NF; $NF = ""; sub(/ $/, ""); if (tolower($0) ~ "\\." ext "$") print size "\t" $0 }' |
    sort -n | awk -v n="$n" 'NR <= n' | while IFS=$'\t' read -r _ member; do
      "$tvlpack" extract "$archive" "$member" "$corpus/$target/$(echo "$member" | tr '/\\' '__')" >/dev/null
    done
}

for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  mkdir -p "$corpus/$name"
  if [ -d "fuzz/seeds/$name" ]; then cp -n fuzz/seeds/"$name"/* "$corpus/$name/" 2>/dev/null || true; fi
done
seed_from_archive png_decoder png 4
seed_from_archive bmp_decoder bmp 3
seed_from_archive wav_decoder wav 4
seed_from_archive ogg_decoder ogg 1
seed_from_archive replay_files rpl 1
# The shield meshes (members without an extension) and the mesh library's small test cubes.
if [ -n "$tvlpack" ]; then
  for member in 'TD\seb' 'TD\procs' 'TD\TallowBrook'; do
    "$tvlpack" extract "$archive" "$member" "$corpus/x_mesh/$(echo "$member" | tr '/\\' '__')" >/dev/null || true
  done
fi
for cube in test_cube_text.x test_cube_binary.x test_cube_compressed.x; do
  [ ! -f "/usr/share/assimp/models/X/$cube" ] || cp -n "/usr/share/assimp/models/X/$cube" "$corpus/x_mesh/"
done
# Frames nested as deep as the largest input holds (too big to keep among the seeds).
[ -f "$corpus/x_mesh/nested_frames.x" ] ||
  awk -v n=$(( (max_len - 17) / 6 )) 'BEGIN { printf "xof 0303txt 0032\n"; for (i = 0; i < n; i++) printf "Frame{" }' \
    >"$corpus/x_mesh/nested_frames.x"
[ -z "$game" ] || find "$game/UDT" -maxdepth 1 -name '*.png' -size -20k -exec cp -n {} "$corpus/png_decoder/" \; 2>/dev/null || true

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  echo "== fuzz_$name: ${seconds}s"
  log=$dir/fuzz_$name.log
  status=0
  limits=(-rss_limit_mb=2048)
  timeout=(-timeout=30)
  if [ "$name" = x_mesh ]; then
    limits=(-malloc_limit_mb="$x_mesh_malloc_limit_mb" -rss_limit_mb="$x_mesh_rss_limit_mb")
    # A mesh file loads in about a second and draws in a frame whatever it holds: one that takes
    # ten seconds through both loaders and a picture each is a finding.
    timeout=(-timeout=10)
  fi
  "$dir/bin/fuzz_$name" "$corpus/$name" -max_total_time="$seconds" -max_len="$max_len" "${limits[@]}" \
    "${timeout[@]}" -artifact_prefix="$crashes/$name"- -print_final_stats=1 >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$name failed (status $status); the input is in $crashes"
    exit 1
  fi
done
