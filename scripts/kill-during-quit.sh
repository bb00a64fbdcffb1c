#!/usr/bin/env bash
# Quits the game through its menu and kills it with SIGKILL a random few milliseconds later, RUNS
# times (default 200). The quit writes the high-score list and the settings in one replacement of
# Quenmar.ini: after every kill the file must be the old one or the whole new one, never a part. A clean quit at the end must leave
# no temporary file of a killed save. Needs the packages of scripts/deps.sh and a built game.
#
#   scripts/kill-during-quit.sh [RUNS]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
game=$top/build/release/tovrin
[ -x "$game" ] || { echo "build the game first (make build)"; exit 2; }
runs=${1:-200}

work=$(mktemp -d)
display=:$((500 + RANDOM % 300))
cleanup() {
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 2

# The old file holds one key; the game's save adds the other settings and the list.
old=$'[Tovrin]\nQuickHelp=0'
quit() {  # starts the game, opens "Spiel" and chooses "Beenden"
  DISPLAY=$display XDG_CONFIG_HOME=$work SDL_AUDIODRIVER=dummy "$game" >/dev/null 2>&1 &
  pid=$!
  local win
  win=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Tovrin$' | head -1)
  sleep 0.3
  DISPLAY=$display xdotool windowfocus --sync "$win" key --window "$win" alt+s 2>/dev/null
  sleep 0.2
  DISPLAY=$display xdotool key e 2>/dev/null
}
settingKeys='^(GameSpeed|GameSpeedUT|GameSpeedMS|PerfDisplay|Shadows|BackText|QuickHelp|SoundEffects|SoundEffWhen|Joystick|Music|MidiFile|StartTrack|EndTrack|Zoom|Fullscreen|EffectsVolume|MusicVolume)='
settingCount=18
kept=0 saved=0 torn=0 left=0
for _ in $(seq "$runs"); do
  rm -f "$work"/.Quenmar.ini.*
  printf '%s\n' "$old" >"$work/Quenmar.ini"
  quit
  sleep "$(printf '0.%04d' $((RANDOM % 80)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  ls -A "$work" | grep -q '^\.Quenmar\.ini\.' && left=$((left + 1))
  file=$work/Quenmar.ini
  lines=$(grep -c . "$file")
  list=$(grep -cE '^HS(0[1-9]|10)(Name|Date|Score|Level)=' "$file")
  settings=$(grep -cE "$settingKeys" "$file")
  if [ "$(cat "$file")" = "$old" ]; then
    kept=$((kept + 1))
  elif [ "$list" = 40 ] && [ "$settings" = "$settingCount" ] &&
    [ "$lines" = $((1 + 40 + settingCount)) ]; then
    saved=$((saved + 1))
  else
    torn=$((torn + 1))
  fi
done
quit
wait "$pid"
pid=
rest=$(ls -A "$work" | tr '\n' ' ')
echo "$runs kills during quit: $kept left the old file, $saved the whole new one, $torn a torn one; $left left a temporary file;" \
  "after a clean quit the folder holds: $rest"
[ "$torn" = 0 ] && [ "$rest" = "Quenmar.ini " ]
