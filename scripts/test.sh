#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. the sanitizer build (clang, ASan + UBSan; the game's libraries also carry libFuzzer's
#     coverage, so the fuzz targets link in the same build) runs the whole suite but the long
#     whole-run determinism tests and the real-window tests under Xvfb (tests/xvfb: SDL unloads
#     the X libraries it loaded, so LeakSanitizer cannot name, nor be told to pass over, what
#     those keep for good);
#  2. the optimised build runs the whole suite, then each test program again whole in one process
#     with its tests in a shuffled order;
#  3. every libFuzzer target of the sanitizer build runs for a few seconds on its seeds
#     (scripts/fuzz.sh; run it alone for long runs, in an optimised fuzzing build of its own);
#  4. replays recorded by one compiler's build play back to the same digests in the other's.
# ZUVO_SKIP_ASAN=1 leaves the sanitizer steps (and fuzzing) out; ZUVO_FUZZ_SECONDS is each fuzz
# target's time (default 5; 0 leaves fuzzing out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
shuffle_seed=${ZUVO_SHUFFLE_SEED:-$(( $(date +%s) % 99999 + 1 ))}
# The whole-run determinism tests, which ctest runs one to a process in the optimised build.
long_tests='ReplayRoundTrip.*:ReplayEvents.*:StoryRun.*:StageScriptRun.*'
# Every test program of a build but the real-window one (tests/xvfb runs under ctest only).
test_programs() { printf '%s\n' "$1"/bin/test_* | grep -v '/test_xvfb$'; }

if [ "${ZUVO_SKIP_ASAN:-0}" != "1" ]; then
  root=$PWD
  source scripts/lsan_options.sh
  export LSAN_OPTIONS=$lsan_options
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  # Every sanitizer program ends in LeakSanitizer's check: it must get through a thread whose
  # dynamic TLS block starts 16 bytes past a page (scripts/lsan_options.sh says why it can fail).
  build-asan/bin/lsan_tls_probe
  # Each test program runs whole under the sanitizers, in shards side by side, its tests shuffled:
  # a process per test would spend most of this step starting processes under the sanitizers.
  # (The optimised build's ctest below runs every test in a process of its own.) The long
  # whole-run determinism tests (replay round trips, event replays, the story run, stage runs
  # played twice) and the long walks through the ending's staff roll and the configuration
  # screen's pictures run ten times slower here and add no path the shorter tests and the replay
  # step below do not already take under the sanitizers: they run in the optimised build only.
  bash scripts/run_programs.sh --dir build-asan --jobs "$jobs" --shards 4 --seed "$shuffle_seed" \
    --filter "-$long_tests:Ending.*:ConfigManual.*" $(test_programs build-asan)
fi

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# --- Tests in any order --------------------------------------------------------------------------
# ctest runs every test in a process of its own; here each test program runs whole in one process
# (a shard of it), its tests shuffled, so that a test that leans on what another left behind fails.
# The seed is printed (set ZUVO_SHUFFLE_SEED to replay an order; scripts/shuffle_sweep.sh tries
# many). The long whole-run tests stay with ctest, and the real-window tests need Xvfb.
bash scripts/run_programs.sh --dir build --jobs "$jobs" --shards 2 --seed "$shuffle_seed" \
  --filter "-$long_tests" $(test_programs build)

# Seeds come from the optimised build's game folder, so fuzzing follows its build.
fuzz_seconds=${ZUVO_FUZZ_SECONDS:-5}
if [ "${ZUVO_SKIP_ASAN:-0}" != "1" ] && [ "$fuzz_seconds" != "0" ]; then
  bash scripts/fuzz.sh "$fuzz_seconds" "$jobs" build-asan
fi

# --- Replays across compilers --------------------------------------------------------------------
# The same input must replay to the same state whatever compiled the game: runs recorded by the
# optimised gcc build are played by the clang sanitizer build (and one the other way), and the
# simulation digest of every frame must agree. Both read the gcc build's game folder.
if [ "${ZUVO_SKIP_ASAN:-0}" != "1" ]; then
  replays=$(mktemp -d)
  trap 'rm -rf "$replays"' EXIT
  data="$PWD/build/game"
  check_replay() {  # recorder player stage pilot equipment difficulty seed
    local rec=$1 play=$2 name="$replays/s$3-$7"
    "$rec/bin/replaytool" record --stage "$3" --pilot "$4" --equipment "$5" --difficulty "$6" --seed "$7" \
      --frames 300 --every-frame --data "$data" "$name.rpl" > "$name.recorded"
    "$play/bin/replaytool" play "$name.rpl" --every-frame --data "$data" > "$name.played"
    if ! cmp -s "$name.recorded" "$name.played"; then
      echo "replay of stage $3 (seed $7) differs between $rec and $play:" >&2
      diff "$name.recorded" "$name.played" | head -5 >&2
      exit 1
    fi
  }
  check_replay build build-asan 1 0 0 1 101
  check_replay build build-asan 3 1 63 2 102
  check_replay build build-asan 6 0 21 0 103
  check_replay build-asan build 2 1 42 1 104
  check_replay build build-asan 7 1 56 2 105
  echo "replays agree between gcc and clang builds"
fi
