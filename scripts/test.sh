#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# The sanitizer build (ASan + UBSan) first reruns the tests that feed damaged or hostile input
# (suite names with "Robust"); then the full suite runs on the optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

if [ "${ZUVO_SKIP_ASAN:-0}" != "1" ]; then
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 -R 'Robust' --no-tests=ignore
fi

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
