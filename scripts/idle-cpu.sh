#!/usr/bin/env bash
# The game's CPU use and wake-ups where nothing sounds: paused during a level, then on the title
# screen after the level is lost. Plays a few seconds with effects first, so the sound output has
# been opened. Output goes to SDL's disk driver (OUT/out.raw), or to the PulseAudio server that
# PULSE_SERVER names; a MIDI file may be given for music; SILENT=1 turns effects and music off
# (then no audio starts at all). XVFB_DISPLAY=:N picks the virtual screen's display. Needs the
# packages of scripts/deps.sh.
#
#   [PULSE_SERVER=unix:PATH] [SILENT=1] scripts/idle-cpu.sh OUT [SECONDS] [MIDIFILE]
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?output folder}
secs=${2:-15}
midi=${3:-}
mkdir -p "$out/config"
rm -f "$out/out.raw"
{
  echo '[Tovrin]'
  echo 'QuickHelp=0'
  # The fastest speed, so that a level is lost in a minute or two.
  echo 'GameSpeed=30'
  echo 'GameSpeedUT=1'
  echo 'GameSpeedMS=30'
  if [ -n "$midi" ]; then
    echo 'Music=1'
    echo "MidiFile=$midi"
  fi
  if [ -n "${SILENT:-}" ]; then
    echo 'SoundEffects=0'
    echo 'Music=0'
  fi
} >"$out/config/Quenmar.ini"

trap 'kill "${xvfb:-}" 2>/dev/null; [ -n "${game:-}" ] && kill "$game" 2>/dev/null; true' EXIT
. "$top/scripts/game-on-xvfb.sh"
start_game_on_xvfb

threads() { ls "/proc/$game/task" | wc -l; }
# The threads by name, e.g. "1 QXcbEventQueue, 2 tovrin": an audio thread of SDL's shows here.
threadNames() { cat /proc/"$game"/task/*/comm | sort | uniq -c | awk '{ $1 = $1; print }' | paste -sd ','; }
# CPU (user + system) of the whole game and its voluntary context switches over SECONDS.
measure() { # label
  local c0 c1 t0 t1 w0 w1 hz
  c0=$(awk '{print $14 + $15}' "/proc/$game/stat")
  w0=$(cat /proc/"$game"/task/*/status | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}')
  t0=$(date +%s.%N)
  sleep "$secs"
  c1=$(awk '{print $14 + $15}' "/proc/$game/stat")
  w1=$(cat /proc/"$game"/task/*/status | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}')
  t1=$(date +%s.%N)
  hz=$(getconf CLK_TCK)
  awk -v l="$1" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v w0="$w0" -v w1="$w1" \
    -v th="$(threads)" -v names="$(threadNames)" 'BEGIN {
      printf "%s: cpu %.1f %% of one core, %.0f wake-ups/s, %d threads (%s) over %.1f s\n",
      l, 100 * (c1 - c0) / hz / (t1 - t0), (w1 - w0) / (t1 - t0), th, names, t1 - t0 }'
}

measure "title at start"
start_new_game || exit 1
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
  xdotool keydown space
  sleep 0.1
  xdotool keyup space
  sleep 0.1
done
measure "playing"
xdotool key p
sleep 0.5
measure "paused"
xdotool key p
wait_window 'GAME OVER' 240 || exit 1
sleep 0.5
xdotool key alt+t
if wait_window '^In die Bestenliste' 5; then
  xdotool key Return
  wait_window '^Bestenliste$' 5 && xdotool key Return
fi
sleep 1
measure "title after a game"
