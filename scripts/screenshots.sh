#!/usr/bin/env bash
# Starts the game on a virtual screen, plays through the title screen, the new-game dialog, the
# intro, a busy field, the pause, a lost level with its high-score entry and list, the speed
# dialog, an open menu, two help pages, the sound, music and volume dialogs, the title screen in
# fullscreen, the save and load dialogs and the cheats dialog, and saves a PNG of each into OUT
# (default build/screenshots). Needs the packages of scripts/deps.sh.
#
#   scripts/screenshots.sh [--no-build] [OUT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=1
if [ "${1:-}" = --no-build ]; then
  build=
  shift
fi
out=${1:-$top/build/screenshots}
mkdir -p "$out"
[ -z "$build" ] || make -C "$top" build >/dev/null

work=$(mktemp -d)
n=$((90 + RANDOM % 100))
while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done # a display nobody else's server holds
display=:$n
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$top/scripts/game-on-xvfb.sh"

# A fresh settings file: no quick help, the fastest speed so that a level is lost in a minute.
mkdir -p "$work/config"
cat >"$work/config/Quenmar.ini" <<'INI'
[Tovrin]
QuickHelp=0
GameSpeed=30
GameSpeedUT=1
GameSpeedMS=30
HS01Name=Anna Ölmüller
HS01Date=24.12.25
HS01Score=900
HS01Level=3
HS02Name=Bert
HS02Date=01.01.26
HS02Score=500
HS02Level=2
HS03Score=3
HS04Score=2
HS05Score=1
HS06Score=1
HS07Score=1
HS08Score=1
HS09Score=1
HS10Score=1
INI

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display XDG_CONFIG_HOME=$work/config
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$top/build/release/tovrin" >"$work/game.log" 2>&1 &
game=$!
wid=$(xdotool search --sync --onlyvisible --name '^Tovrin$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
menu=$((HEIGHT - 388))
cx=$X
cy=$((Y + menu))
panel=$((cx + 346))
xdotool windowfocus "$wid" 2>/dev/null || true

shot() { import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/$1.png"; }
shot_window() { # name file
  local w
  w=$(xdotool search --sync --onlyvisible --name "$1" | tail -1)
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/D/')"
  import -window root -crop "${DWIDTH}x${DHEIGHT}+$DX+$DY" +repage "$out/$2.png"
}

shot 01-title
xdotool mousemove $((panel + 98)) $((cy + 135))
sleep 0.3
shot 02-title-hover
xdotool mousemove $((panel + 98)) $((cy + 40)) mousedown 1
sleep 0.3
shot 03-title-pressed
xdotool mouseup 1
wait_window 'Neues Spiel' 5
shot_window 'Neues Spiel' 04-new-game
accept_new_game
shot 05-intro
skip_intro
fire() { # seconds: taps Space, as a player does with a weapon without autofire
  local i
  for i in $(seq $(($1 * 5))); do xdotool keydown space; sleep 0.1; xdotool keyup space; sleep 0.1; done
}
for _ in 1 2 3; do
  xdotool keydown Left; fire 1; xdotool keyup Left
  xdotool keydown Right; fire 1; xdotool keyup Right
done
shot 06-play
xdotool key p
sleep 0.5
shot 07-pause
xdotool key p
wait_window 'GAME OVER' 180
sleep 0.5
shot 08-gameover-window
shot_window 'GAME OVER' 09-gameover
xdotool key alt+t
# Any points beat the seeded list's last place: the entry dialog, then the list.
if wait_window '^In die Bestenliste' 5; then
  xdotool type --delay 50 'Spielerin'
  shot_window '^In die Bestenliste' 09a-high-score-entry
  xdotool key Return
  wait_window '^Bestenliste$' 5
  shot_window '^Bestenliste$' 09b-high-scores
  xdotool key Return
fi
sleep 1
xdotool key alt+o
sleep 0.5
shot 10-menu-open
xdotool key g
wait_window 'Geschwindigkeit' 5
shot_window 'Geschwindigkeit' 11-speed
# The dialog's help, then the power-ups from the help menu, each in the one help window.
xdotool key alt+h
wait_window 'Hilfe$' 5
shot_window 'Hilfe$' 12-help-speed
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name 'Geschwindigkeit' windowfocus 2>/dev/null || true
xdotool key Escape
sleep 0.5
xdotool key alt+h p
wait_window 'Hilfe$' 5
shot_window 'Hilfe$' 13-help-power-ups
xdotool key Escape
sleep 0.5
xdotool windowfocus "$wid" 2>/dev/null || true
# The sound and music dialogs, left with Esc.
xdotool key alt+o o
wait_window 'Soundeffekte' 5
shot_window 'Soundeffekte' 14-sound
xdotool key Escape
sleep 0.5
xdotool key alt+o m
wait_window '^Musik$' 5
shot_window '^Musik$' 15-music
xdotool key Escape
sleep 0.5
xdotool windowfocus "$wid" 2>/dev/null || true
# The volume dialog, left with Esc; then the title screen in fullscreen (F11) and back.
xdotool key alt+o l
wait_window '^Lautstärke$' 5
shot_window '^Lautstärke$' 15a-volume
xdotool key Escape
sleep 0.5
xdotool windowfocus "$wid" 2>/dev/null || true
xdotool key F11
sleep 1
import -window root "$out/15b-fullscreen.png"
xdotool key F11
sleep 1
# A new game saved, loaded back over the question, and the cheats dialog.
start_new_game
xdotool key alt+s s Return
wait_window '^Spielstand speichern' 5
xdotool type --delay 20 "$work/spiel"
shot_window '^Spielstand speichern' 16-save
xdotool key Return
sleep 1
xdotool key alt+s l
sleep 1
xdotool key Return  # "Ja": abandon the level
wait_window '^Spielstand laden' 5
shot_window '^Spielstand laden' 17-load
xdotool key Return
sleep 1.5
[ -f "$work/spiel.tvs" ] || echo "no saved game written" >&2
xdotool key alt+s s s Return
wait_window '^Schummeltricks' 5
shot_window '^Schummeltricks' 18-cheats
xdotool key Escape
sleep 0.5
xdotool key alt+s e
sleep 0.5
xdotool key Return
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
game=
echo "settings written:"
cat "$work/config/Quenmar.ini"
echo "screenshots in $out"
