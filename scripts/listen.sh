#!/usr/bin/env bash
# Plays the game on a virtual screen for SECONDS, steering and firing as a player does, records
# everything it sends to the sound output (SDL's disk driver) as OUT/out.wav and prints the
# whole game's CPU use (from /proc/PID/stat) over the playing time. Extra lines for [Tovrin] in
# Quenmar.ini may follow, e.g. 'Music=1' 'MidiFile=/path/tovrin.mid'. Needs the packages of scripts/deps.sh.
#
#   scripts/listen.sh OUT SECONDS [KEY=VALUE ...]
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?output folder}
secs=${2:?seconds}
shift 2
mkdir -p "$out/config"
rm -f "$out/out.raw"
{
  echo '[Tovrin]'
  echo 'QuickHelp=0'
  for line in "$@"; do echo "$line"; done
} >"$out/config/Quenmar.ini"

trap 'kill "${xvfb:-}" 2>/dev/null || true' EXIT
. "$top/scripts/game-on-xvfb.sh"
start_game_on_xvfb
start_new_game || exit 1

cpu() { awk '{print $14 + $15}' "/proc/$game/stat"; }
c0=$(cpu)
t0=$(date +%s.%N)
end=$((SECONDS + secs))
while [ $SECONDS -lt $end ]; do
  for dir in Left Right; do
    xdotool keydown $dir
    for _ in 1 2 3 4 5; do xdotool keydown space; sleep 0.1; xdotool keyup space; sleep 0.1; done
    xdotool keyup $dir
  done
done
c1=$(cpu)
t1=$(date +%s.%N)
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "cpu: %.1f %% of one core over %.1f s\n", 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0 }'
kill -TERM "$game"
wait "$game" 2>/dev/null
# The output is stereo 32-bit float at 48 kHz.
sox -t raw -r 48000 -e floating-point -b 32 -c 2 "$out/out.raw" "$out/out.wav"
sox "$out/out.wav" -n stat 2>&1 | grep -E 'Length|Maximum amplitude|RMS +amplitude'
