#!/usr/bin/env bash
# Installs what is missing, builds the game and its data set, lays out the game folder
# build/game/ and starts the game there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)"

game=build/game
mkdir -p "$game/Replay" "$game/TD/porigon" "$game/UDT"
cp -f build/bin/zuvo "$game/zuvo"
cd "$game"
exec ./zuvo "$@"
