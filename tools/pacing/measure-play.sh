#!/usr/bin/env bash
# The game's cost while a level plays, in one command: starts a local Xvfb (1280 x 1024) unless
# --display is given, runs tovrin-pacing-game on it and prints its figures (frame period, CPU of
# the game and of the Xvfb, wake-ups and CPU per thread).
#
#   tools/pacing/measure-play.sh [--seconds N] [--runs K] [--peer xgalaga++|xgalaga]
#                                [--shots DIR] [--display] [--zoom N] [--fullscreen]
#                                [--screen WxH]
#
#   --runs K   measures the game K times (a fresh process each, the same X server) and ends with
#              the smallest, the median and the largest CPU share of the game and of game + Xvfb.
#   --peer P   then measures the peer game P on the same X server for as long: it is started, put
#              under the pointer, a game is begun, and after 2 s its CPU and the server's are taken.
#   --shots D  keeps screenshots in D: the game halfway through its first run, the peer when its
#              measurement starts and when it ends.
#   --display  measures on $DISPLAY as it is instead of a private Xvfb.
#   --zoom N   the window at zoom N (1 to 4); --fullscreen the game in fullscreen (at the
#              largest zoom the screen takes); --screen WxH the private Xvfb's size.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
usage="usage: $0 [--seconds N] [--runs K] [--peer xgalaga++|xgalaga] [--shots DIR] [--display]
       [--zoom N] [--fullscreen] [--screen WxH]"
seconds=15
runs=1
peer=
shots=
own=1
zoom=1
fullscreen=0
screen=1280x1024
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=${2:?$usage}; shift 2 ;;
    --runs) runs=${2:?$usage}; shift 2 ;;
    --peer) peer=${2:?$usage}; shift 2 ;;
    --shots) shots=${2:?$usage}; shift 2 ;;
    --display) own=; shift ;;
    --zoom) zoom=${2:?$usage}; shift 2 ;;
    --fullscreen) fullscreen=1; shift ;;
    --screen) screen=${2:?$usage}; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
case "$seconds$runs" in *[!0-9]*) echo "$usage" >&2; exit 2 ;; esac
case "$zoom" in [1-4]) ;; *) echo "$usage" >&2; exit 2 ;; esac
case "$screen" in [0-9]*x[0-9]*) ;; *) echo "$usage" >&2; exit 2 ;; esac
[ "$runs" -ge 1 ] || { echo "$usage" >&2; exit 2; }

# The peers: binary, Debian package, arguments, window name, the key that begins a game.
case "$peer" in
  '') ;;
  xgalaga++) peerBin=/usr/games/xgalaga++ peerArgs=() peerWindow='^XGalaga\+\+$' peerKey=s ;;
  xgalaga) peerBin=/usr/games/xgalaga peerArgs=(-window -nosound) peerWindow='^XGalaga$' peerKey=k ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
if [ -n "$peer" ] && [ ! -x "$peerBin" ]; then
  how="apt-get install $peer"
  [ "$peer" != xgalaga++ ] || how="scripts/deps.sh --peers"
  echo "peer $peer is not installed ($peerBin): $how installs it" >&2
  exit 1
fi
game=$top/build/release/tools/pacing/tovrin-pacing-game
[ -x "$game" ] || { echo "$game is missing: make build" >&2; exit 1; }
[ -z "$shots" ] || mkdir -p "$shots"

work=$(mktemp -d)
cleanup() {
  [ -z "${peerPid:-}" ] || kill "$peerPid" 2>/dev/null || true
  [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "$own" ]; then
  n=$((200 + RANDOM % 300))
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done  # someone else's server
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

# The default settings (speed 48 ms, resolution high), whatever the player has chosen.
mkdir -m 700 "$work/config"
printf '[Tovrin]\nQuickHelp=0\nZoom=%s\nFullscreen=%s\n' "$zoom" "$fullscreen" \
  >"$work/config/Quenmar.ini"

# The game's own lines; keeps its CPU share and that of game + Xvfb for the summary.
gameCpu=()
gameAndX=()
for run in $(seq "$runs"); do
  [ "$runs" -eq 1 ] || echo "run $run of $runs"
  XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/config QT_QPA_PLATFORM=xcb \
    "$game" --seconds "$seconds" >"$work/run.txt" &
  pid=$!
  if [ -n "$shots" ] && [ "$run" -eq 1 ]; then
    sleep $((3 + seconds / 2))  # its start, the intro skipped and 2 s of the first wave
    import -window root "$shots/game.png" 2>/dev/null || true
  fi
  wait "$pid"
  cat "$work/run.txt"
  gameCpu+=("$(sed -n 's/^cpu .* = \([0-9.]*\)%.*/\1/p' "$work/run.txt")")
  gameAndX+=("$(sed -n 's/^xvfb .* game + xvfb \([0-9.]*\)%.*/\1/p' "$work/run.txt")")
done

# Smallest, median and largest of a list of numbers.
spread() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "min %.2f%%  median %.2f%%  max %.2f%%", v[1], m, v[NR] }'
}
median() { spread "$@" | sed 's/.*median \([0-9.]*\)%.*/\1/'; }
if [ "$runs" -gt 1 ]; then
  line="summary of $runs runs: game cpu $(spread "${gameCpu[@]}")"
  [ -z "${gameAndX[0]}" ] || line+="  game + xvfb $(spread "${gameAndX[@]}")"
  echo "$line"
fi
[ -n "$peer" ] || exit 0

# The Xvfb that serves DISPLAY, found by its display argument.
serverPid=${xvfb:-}
if [ -z "$serverPid" ]; then
  for p in /proc/[0-9]*; do
    args=$(tr '\0' '\n' <"$p/cmdline" 2>/dev/null | head -2 | paste -sd ' ') || continue
    case "$args" in *Xvfb" ${DISPLAY%%.*}") serverPid=${p#/proc/}; break ;; esac
  done
fi
# ns on a CPU of every thread of a process.
cpuNs() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }

# Started with a home of its own (it keeps its scores there), under the pointer for the focus.
mkdir "$work/home"
HOME=$work/home "$peerBin" "${peerArgs[@]}" >"$work/peer.txt" 2>&1 &
peerPid=$!
window=
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --name "$peerWindow" 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "peer $peer: no window appeared" >&2; exit 1; }
sleep 0.5
xdotool mousemove --window "$window" 100 100
sleep 0.3
xdotool key "$peerKey"
sleep 2
[ -z "$shots" ] || import -window root "$shots/peer-start.png" 2>/dev/null || true
peerStart=$(cpuNs "$peerPid")
xStart=$([ -z "$serverPid" ] || cpuNs "$serverPid")
wallStart=$(date +%s%N)
sleep "$seconds"
peerEnd=$(cpuNs "$peerPid")
xEnd=$([ -z "$serverPid" ] || cpuNs "$serverPid")
wallEnd=$(date +%s%N)
[ -z "$shots" ] || import -window root "$shots/peer-end.png" 2>/dev/null || true
kill "$peerPid" 2>/dev/null || true
wait "$peerPid" 2>/dev/null || true
peerPid=

if [ -z "$serverPid" ]; then
  awk -v p=$((peerEnd - peerStart)) -v w=$((wallEnd - wallStart)) -v n="$peer" \
    'BEGIN { printf "peer %s %.2f%%  xvfb -  (DISPLAY is no local Xvfb)\n", n, 100 * p / w }'
  exit 0
fi
awk -v p=$((peerEnd - peerStart)) -v x=$((xEnd - xStart)) -v w=$((wallEnd - wallStart)) \
  -v n="$peer" -v g="$(median "${gameAndX[@]}")" -v k="$runs" 'BEGIN {
    both = 100 * (p + x) / w
    printf "peer %s %.2f%%  xvfb %.2f%%  peer + xvfb %.2f%%\n", n, 100 * p / w, 100 * x / w, both
    printf "game + xvfb%s = %.2f × (peer + xvfb)\n", (k > 1 ? " (median)" : ""), g / both }'
