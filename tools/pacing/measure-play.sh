#!/usr/bin/env bash
# The game's cost while a level plays, in one command: starts a local Xvfb (1280 x 1024) unless
# --display is given, runs tovrin-pacing-game on it and prints its figures (frame period, CPU of
# the game and of the Xvfb, wake-ups per thread).
#
#   tools/pacing/measure-play.sh [--seconds N] [--display]   (--display: use $DISPLAY as it is)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=15
own=1
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --display) own=; shift ;;
    *) echo "usage: $0 [--seconds N] [--display]" >&2; exit 2 ;;
  esac
done
if [ -n "$own" ]; then
  n=$((200 + RANDOM % 300))
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done  # someone else's server
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
# The default settings (speed 48 ms, resolution high), whatever the player has chosen.
config=$(mktemp -d)
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$config"' EXIT
printf '[Tovrin]\nQuickHelp=0\n' >"$config/Quenmar.ini"
XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb \
  "$top/build/release/tools/pacing/tovrin-pacing-game" --seconds "$seconds"
