#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. the sanitizer build (ASan + UBSan) runs every suite that reads files or drives the play
#     frame, and every suite named "Robust" (the whole suite under ASan, about five times slower
#     than the optimised one, would take CI past its 30 minutes on 2 cores; ZUVO_ASAN_ALL=1 runs it);
#  2. the optimised build runs the whole suite;
#  3. every libFuzzer target (clang, scripts/fuzz.sh) runs for a few seconds on its seeds, so each
#     stays buildable and green.
# ZUVO_SKIP_ASAN=1 / ZUVO_SKIP_FUZZ=1 leave a step out; ZUVO_FUZZ_SECONDS sets the fuzzing time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
asan_tests='Robust|^(Archive[A-Za-z]*|Tvlpack|PlainFiles|KitFiles|GameFolder|DataSet|SettingsFile|HighScore[A-Za-z]*|Replay[A-Za-z]*|Launcher|LauncherFiles|BonusText|StoredFiles|PngDecoder|WavDecoder|OggDecoder|PlayFrame|PlayRun|Timeline|StageStart|TitleRun|MainLoop|StartGame)\.'
if [ "${ZUVO_ASAN_ALL:-0}" = "1" ]; then asan_tests='.'; fi

if [ "${ZUVO_SKIP_ASAN:-0}" != "1" ]; then
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 -R "$asan_tests"
fi

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

if [ "${ZUVO_SKIP_FUZZ:-0}" != "1" ]; then
  bash scripts/fuzz.sh "${ZUVO_FUZZ_SECONDS:-3}" "$jobs"
fi
