#!/usr/bin/env bash
# Installs what is missing, builds the game and its data set, lays out the game folder
# build/game/ and starts the game there. Only what the game needs is built: the program and
# game_folder (the data set generator, the demo's recorder, the packer and what they make); the
# tests and benchmarks are left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)" --target zuvo game_folder

game=build/game
mkdir -p "$game/Replay" "$game/TD/porigon" "$game/UDT"
cp -f build/bin/zuvo "$game/zuvo"
cd "$game"
exec ./zuvo "$@"
