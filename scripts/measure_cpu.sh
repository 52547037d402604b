#!/usr/bin/env bash
# Measures the processor time the game takes on a real window under Xvfb: at the title, and in a
# quiet stage 1 (story mode, NORMAL, nobody playing). For each it prints the share of one core
# taken by the whole process (all threads) and by the main thread, and the busiest other threads,
# from /proc/PID/stat and /proc/PID/task/*/stat over the measuring time.
#
#   bash scripts/measure_cpu.sh [build-dir]        (default: build)
#
# ZUVO_MEASURE_SECONDS: length of each measurement (default 10). ZUVO_MEASURE_DISPLAY: the Xvfb
# display number (default 46). ZUVO_MEASURE_STAGE=0 measures the title only. ZUVO_MEASURE_SHOTS:
# a folder that gets a screenshot of the window as each measurement starts (to see what ran).
# ZUVO_MEASURE_STAGE_WAIT: seconds from the difficulty's click to the stage's measurement (12).
# The environment is passed to the game.
# Needs Xvfb and xdotool (scripts/setup.sh installs them) and a built game folder
# (build/game: `cmake --build --preset ci --target zuvo game_folder`).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${ZUVO_MEASURE_SECONDS:-10}
display=${ZUVO_MEASURE_DISPLAY:-46}
with_stage=${ZUVO_MEASURE_STAGE:-1}

[ -f "$build/game/RES.tvl" ] || { echo "no game folder in $build/game" >&2; exit 1; }
[ -x "$build/bin/zuvo" ] || { echo "no program $build/bin/zuvo" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
finish() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# A game folder of its own, so the measurement leaves the build's settings and scores alone.
mkdir -p "$work/game/Replay" "$work/game/TD/porigon"
cp "$build/game/RES.tvl" "$work/game/"
cp -r "$build/game/UDT" "$work/game/UDT"

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

(cd "$work/game" && exec "$build/bin/zuvo") >"$work/game.log" 2>&1 &
game_pid=$!

find_window() {  # title, seconds to wait
  for _ in $(seq $(($2 * 10))); do
    local id
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "no window \"$1\"; the game's output:" >&2
  cat "$work/game.log" >&2
  return 1
}

launcher=$(find_window "Zuvo T.Velmora" 20)
sleep 1
xdotool windowfocus --sync "$launcher"
xdotool key Return  # window mode
window=$(find_window "Zuvo T.Velmora ver1.04h" 30)

ticks=$(getconf CLK_TCK)
# Fields 14 and 15 of a stat line (user and system time, in ticks), after the name in brackets.
busy() { sed 's/^.*) //' "$1" 2>/dev/null | awk '{print $12 + $13}'; }
thread_name() { cat "/proc/$game_pid/task/$1/comm" 2>/dev/null || echo "?"; }

measure() {  # what
  if [ -n "${ZUVO_MEASURE_SHOTS:-}" ]; then
    mkdir -p "$ZUVO_MEASURE_SHOTS"
    import -window "$window" "$ZUVO_MEASURE_SHOTS/$1.png"
  fi
  declare -A before
  local tid
  for tid in $(ls "/proc/$game_pid/task"); do before[$tid]=$(busy "/proc/$game_pid/task/$tid/stat"); done
  local start_all start_time
  start_all=$(busy "/proc/$game_pid/stat")
  start_time=$(date +%s.%N)
  sleep "$seconds"
  local end_all end_time
  end_all=$(busy "/proc/$game_pid/stat")
  end_time=$(date +%s.%N)
  local span
  span=$(awk -v a="$start_time" -v b="$end_time" 'BEGIN { print b - a }')
  local others=""
  for tid in $(ls "/proc/$game_pid/task"); do
    local now
    now=$(busy "/proc/$game_pid/task/$tid/stat")
    [ -n "$now" ] || continue
    local used=$((now - ${before[$tid]:-0}))
    if [ "$tid" = "$game_pid" ]; then
      main=$used
    else
      others+="$used $tid $(thread_name "$tid")"$'\n'
    fi
  done
  pct() { awk -v u="$1" -v t="$ticks" -v s="$span" 'BEGIN { printf "%.1f", 100 * u / t / s }'; }
  printf '%-8s whole process %5s %%   main thread %5s %%   (%s threads, %.1f s)\n' "$1" \
    "$(pct $((end_all - start_all)))" "$(pct "$main")" "$(ls "/proc/$game_pid/task" | wc -l)" "$span"
  # The busiest other threads (the drawing threads are named after the program).
  echo "$others" | sort -rn | head -n 10 | while read -r used tid name; do
    if [ -n "$tid" ] && [ "$used" -gt 0 ]; then
      printf '         thread %-16s %5s %%\n' "$name" "$(pct "$used")"
    fi
  done
  return 0
}

# The title: let the logo fade in and the start-up work settle first.
sleep 4
measure title

if [ "$with_stage" != "0" ]; then
  click() {  # x y (game coordinates)
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
  }
  click 162 348  # STORY MODE
  sleep 2.5
  click 660 545  # start on the mode screen
  sleep 2
  click 400 300  # NORMAL
  sleep "${ZUVO_MEASURE_STAGE_WAIT:-12}"  # the wipe, the loading, the stage's first seconds
  xdotool mousemove --window "$window" 400 300
  measure stage1
fi
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early; its output:" >&2; cat "$work/game.log" >&2; exit 1; }
