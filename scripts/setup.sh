#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent; prints nothing when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the kit and the tools link
  libsdl2-dev libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev libharfbuzz-dev fonts-ipafont-gothic fonts-dejavu-core
  libopenal-dev libopenal-data libvorbis-dev libogg-dev libcairo2-dev libassimp-dev libosmesa6-dev
  # the X core fonts SDL's own message boxes draw with on X11 (the data-load failure, the
  # damaged replay, the missing font): an X server started without them shows no box at all
  xfonts-base
  # tools the tests use
  imagemagick sox vorbis-tools xvfb x11-utils xdotool assimp-testmodels
  # a small window manager: full screen under Xvfb needs one
  evilwm
  # benchmark-only comparison library
  libpixman-1-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  if ! { $SUDO apt-get update -qq && \
         $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
