#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. the sanitizer build (ASan + UBSan) runs the whole suite but the real-window tests under
#     Xvfb (tests/xvfb: SDL unloads the X libraries it loaded, so LeakSanitizer cannot name, nor
#     be told to pass over, what those keep for good);
#  2. the optimised build runs the whole suite;
#  3. every libFuzzer target (clang, scripts/fuzz.sh) runs for a few seconds on its seeds, so each
#     stays buildable and green.
# ZUVO_SKIP_ASAN=1 / ZUVO_SKIP_FUZZ=1 leave a step out; ZUVO_FUZZ_SECONDS sets the fuzzing time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

if [ "${ZUVO_SKIP_ASAN:-0}" != "1" ]; then
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 -LE xvfb
fi

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

if [ "${ZUVO_SKIP_FUZZ:-0}" != "1" ]; then
  bash scripts/fuzz.sh "${ZUVO_FUZZ_SECONDS:-3}" "$jobs"
fi
