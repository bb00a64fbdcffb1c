#!/usr/bin/env bash
# Records one real game in the real window on a virtual screen, played by xdotool as a player
# plays (held keys, quick taps, weapon keys, the menus), and keeps its recording:
#
#   scripts/record-game.sh GAME OUT.tvr [DISPLAY]
#
# GAME is one of: lost (keyboard, a retry, then the game lost), cheats-won (more weapons from the
# cheats, a level won, quit from the menu), restart-signal (pause, a resized window, the level
# restarted, ended by SIGTERM). The outcome depends on the timing of the virtual screen, so a
# re-recorded game is another game: check what it shows (tovrin-sim --play OUT.tvr --dump -).
set -euo pipefail

game=$1
target=$2
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
display=${3:-}
if [ -z "$display" ]; then
  n=$((100 + RANDOM % 300))
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  display=:$n
fi
mkdir -p "$work/config" "$work/state"
printf '[Tovrin]\nQuickHelp=0\n' >"$work/config/Quenmar.ini"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${game_pid:-} $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
  SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
"$top/build/release/tovrin" >"$work/game.log" 2>&1 &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tovrin$' | head -1)
[ -n "$wid" ] || { echo "the game's window did not show" >&2; exit 1; }
sleep 1
xdotool windowfocus "$wid" 2>/dev/null || true

showing() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
wait_window() { # name seconds
  local i
  for i in $(seq $(($2 * 10))); do
    showing "$1" && return 0
    sleep 0.1
  done
  return 1
}
tap() { xdotool keydown "$1"; sleep 0.03; xdotool keyup "$1"; }
# Holds a direction for about a second while tapping fire, as a player without autofire does.
sweep() { # key
  local i
  xdotool keydown "$1"
  for i in 1 2 3 4 5 6; do tap space; sleep 0.12; done
  xdotool keyup "$1"
}
new_game() {
  xdotool key alt+s; sleep 0.4; xdotool key n
  wait_window 'Neues Spiel' 5
  xdotool key Return
  sleep 1.5
  tap Escape # the intro
  sleep 0.5
}
# Plays until a dialog comes up or the time is over (seconds).
play() { # seconds [weapon keys ...]
  local until=$((SECONDS + $1)) round=0
  shift
  while [ $SECONDS -lt $until ] && ! showing 'GAME OVER'; do
    sweep Left
    sweep Right
    round=$((round + 1))
    if [ $((round % 4)) -eq 0 ]; then
      xdotool keydown Up; sleep 0.4; xdotool keyup Up
      xdotool keydown Down; sleep 0.4; xdotool keyup Down
    fi
    if [ $# -gt 0 ] && [ $((round % 3)) -eq 0 ]; then tap "${@:$(((round / 3) % $# + 1)):1}"; fi
  done
}
# Steers without firing but for a few quick taps: the objects get away and the level is lost.
drift() { # seconds
  local until=$((SECONDS + $1))
  while [ $SECONDS -lt $until ] && ! showing 'GAME OVER'; do
    xdotool keydown Left; sleep 0.7; xdotool keyup Left
    tap space
    xdotool keydown Right; sleep 0.7; xdotool keyup Right
    tap 1
  done
}
high_score_if_asked() {
  if wait_window '^In die Bestenliste' 3; then
    xdotool type --delay 50 'Aufnahme'
    xdotool key Return
    wait_window '^Bestenliste$' 5 && xdotool key Return
  fi
}
menu_cheats() { xdotool key alt+s; sleep 0.4; xdotool key s; sleep 0.3; xdotool key s; sleep 0.3; xdotool key Return; wait_window 'Schummeltricks' 5; }
set_field() { xdotool key "$1"; sleep 0.1; xdotool key ctrl+a; xdotool type "$2"; sleep 0.1; }

case "$game" in
  lost)
    new_game
    play 20 1 2
    drift 300
    if showing 'GAME OVER'; then
      xdotool key alt+n # once more
      sleep 1.5
      tap Escape
      drift 300
    fi
    if showing 'GAME OVER'; then
      xdotool key alt+t
      high_score_if_asked
    fi
    ;;
  cheats-won)
    new_game
    menu_cheats
    set_field alt+6 5
    set_field alt+4 3
    set_field alt+1 4
    xdotool key Return
    sleep 0.3
    tap p
    tap 6
    play 200 4 6 1
    if showing 'GAME OVER'; then xdotool key alt+t; high_score_if_asked; fi
    xdotool key alt+s; sleep 0.4; xdotool key e
    wait_window 'Tovrin' 3
    sleep 0.5
    xdotool key alt+j || true
    sleep 0.5
    xdotool key Return 2>/dev/null || true
    ;;
  restart-signal)
    new_game
    play 20
    tap p
    sleep 1
    tap p
    xdotool windowsize "$wid" 600 480
    sleep 1
    tap F3
    play 30
    xdotool key alt+s; sleep 0.4; xdotool key v
    sleep 0.5
    xdotool key alt+j; sleep 0.3; xdotool key Return 2>/dev/null || true
    sleep 1.5
    tap Escape
    play 40
    kill -TERM $game_pid
    ;;
  *)
    echo "unknown game '$game'" >&2
    exit 2
    ;;
esac
for _ in $(seq 50); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
kill -TERM $game_pid 2>/dev/null || true
wait $game_pid 2>/dev/null || true
cp "$work/state/tovrin/letztes-spiel.tvr" "$target"
ls "$work/state/tovrin/" >&2
cat "$work/game.log" >&2
