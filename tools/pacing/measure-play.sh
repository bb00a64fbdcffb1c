#!/usr/bin/env bash
# The game's cost while a level plays, in one command: starts a local Xvfb (1280 x 1024) unless
# --display is given, runs tovrin-pacing-game on it and prints its figures (frame period, CPU of
# the game and of the Xvfb, wake-ups and CPU per thread).
#
#   tools/pacing/measure-play.sh [--seconds N] [--runs K] [--peer xgalaga++|xgalaga]
#                                [--sound effects|midi|off] [--against BIN] [--wm]
#                                [--shots DIR] [--display [:N] | --xvfb :N] [--startup N]
#                                [--zoom N] [--fullscreen] [--screen WxH]
#                                [--latency [--sound-output pulse|sdl|disk|all] [--fire-every MS]]
#
#   --runs K   measures the game K times (a fresh process each, the same X server) and ends with
#              the smallest, the median and the largest CPU share of the game and of game + Xvfb.
#   --peer P   after each run of the game measures the peer game P on the same X server for as
#              long: it is started, put under the pointer, a game is begun, and after 2 s its CPU
#              (with its children's) and the servers' are taken.
#   --shots D  keeps screenshots in D: the game halfway through its first run, the peer when its
#              measurement starts and when it ends.
#   --sound S  plays with sound effects (midi: and the bundled tune), the fire key pressed four
#              times a second, through a PulseAudio server of the run's own with a null sink, and
#              reports the sound server's CPU share and wake-ups beside the game's and the X
#              server's, and in the summary the wake-ups of the game's audio thread (ours on the
#              server, "tovrin-audio", or SDL's, "SDLAudioP<n>"). A peer then plays with its sound through the same server (xgalaga's OSS
#              output through PulseAudio's libpulsedsp.so, its fire key held down).
#   --against B  measures the pacing binary B as well, run for run alternating with this build's
#              (B is a copy of an older build's tools/pacing/tovrin-pacing-game): before and after
#              side by side in the same minutes.
#   --wm       starts openbox on the private Xvfb, as a desktop has a window manager.
#   --display  measures on $DISPLAY as it is (or on the display given) instead of a private Xvfb.
#   --xvfb :N  the private Xvfb's display number (default: a free one).
#   --startup N  instead of playing: from the exec to the window's mapping and to its first
#              content (the first image or drawing the X server takes into a window of the
#              program once one is mapped), and the peak memory (VmHWM) half a second later, told
#              by tovrin-startup-probe through the server's RECORD extension; for the game
#              (build/release/tovrin, its settings kept between starts as a player's are), the
#              older game --against names (a copy of an earlier build/release/tovrin) and the
#              peer if one is given, started in turn N times, with a session bus as on a desktop
#              (a private one unless one is set); prints each and the medians.
#   --latency  instead of the costs: the delay from each fire press to its effect's first sample at
#              the output, and from the effect's write to it (effect-latency.sh), median, 90th
#              percentile and largest per run and the medians of the runs; --sound-output picks
#              the outputs (default all): pulse, our own stream on the run's PulseAudio (its null
#              sink's monitor recorded by parec, the recording's start on the monotonic clock told
#              by tovrin-audio-stamp); sdl, SDL's device through the same server (TOVRIN_AUDIO=sdl),
#              recorded the same way; disk, SDL's disk driver writing into a FIFO, each period
#              stamped as it comes. --against B is measured the same way after each run (a build
#              without a stream of its own plays through SDL's device with pulse as well).
#              --fire-every MS presses fire every MS ms instead of 250 (also for B, which must
#              know the option). Presses the weapon's shot limit holds back are logged as "held"
#              and not counted, so the figure is the way from a key to its sound alone.
#   --zoom N   the window at zoom N (1 to 4); --fullscreen the game in fullscreen (at the
#              largest zoom the screen takes); --screen WxH the private Xvfb's size.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
usage="usage: $0 [--seconds N] [--runs K] [--peer xgalaga++|xgalaga] [--sound effects|midi|off]
       [--against BIN] [--wm] [--shots DIR] [--display [:N] | --xvfb :N] [--startup N]
       [--zoom N] [--fullscreen] [--screen WxH] [--latency [--sound-output pulse|sdl|disk|all] [--fire-every MS]]"
seconds=15
runs=1
peer=
shots=
own=1
sound=off
against=
wm=
xvfbDisplay=
startups=
zoom=1
fullscreen=0
screen=1280x1024
latency=
fireEvery=()
outputs=all
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=${2:?$usage}; shift 2 ;;
    --runs) runs=${2:?$usage}; shift 2 ;;
    --peer) peer=${2:?$usage}; shift 2 ;;
    --shots) shots=${2:?$usage}; shift 2 ;;
    --sound) sound=${2:?$usage}; shift 2 ;;
    --against) against=${2:?$usage}; shift 2 ;;
    --wm) wm=1; shift ;;
    --xvfb) xvfbDisplay=${2:?$usage}; shift 2 ;;
    --startup) startups=${2:?$usage}; shift 2 ;;
    --display)
      own=
      case "${2:-}" in :*) export DISPLAY=$2; shift ;; esac
      shift ;;
    --zoom) zoom=${2:?$usage}; shift 2 ;;
    --fullscreen) fullscreen=1; shift ;;
    --screen) screen=${2:?$usage}; shift 2 ;;
    --latency) latency=1; shift ;;
    --sound-output) outputs=${2:?$usage}; shift 2 ;;
    --fire-every) fireEvery=(--fire-every "${2:?$usage}"); shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
case "$seconds$runs$startups" in *[!0-9]*) echo "$usage" >&2; exit 2 ;; esac
case "$zoom" in [1-4]) ;; *) echo "$usage" >&2; exit 2 ;; esac
case "$screen" in [0-9]*x[0-9]*) ;; *) echo "$usage" >&2; exit 2 ;; esac
[ "$runs" -ge 1 ] || { echo "$usage" >&2; exit 2; }
case "$sound" in effects|midi|off) ;; *) echo "$usage" >&2; exit 2 ;; esac
case "$xvfbDisplay" in ''|:[0-9]*) ;; *) echo "$usage" >&2; exit 2 ;; esac
case "$outputs" in pulse|sdl|disk|all) ;; *) echo "$usage" >&2; exit 2 ;; esac
[ "$outputs" != all ] || outputs="pulse sdl disk"
[ -z "$latency" ] || sound=effects
[ -z "$against" ] || [ -x "$against" ] || { echo "--against $against: no such program" >&2; exit 1; }
if [ -z "$own" ] && ! xdpyinfo >/dev/null 2>&1; then
  echo "--display: no X server answers on DISPLAY=${DISPLAY:-(unset)}" >&2
  exit 1
fi

# The peers: binary, Debian package, arguments, window name, the key that begins a game.
case "$peer" in
  '') ;;
  xgalaga++) peerBin=/usr/games/xgalaga++ peerArgs=() peerWindow='^XGalaga\+\+$' peerKey=s ;;
  xgalaga) peerBin=/usr/games/xgalaga peerArgs=(-window) peerWindow='^XGalaga$' peerKey=k ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
if [ -n "$peer" ] && [ ! -x "$peerBin" ]; then
  how="scripts/deps.sh --peers"
  echo "peer $peer is not installed ($peerBin): $how installs it" >&2
  exit 1
fi
game=$top/build/release/tools/pacing/tovrin-pacing-game
[ -x "$game" ] || { echo "$game is missing: make build" >&2; exit 1; }
[ -z "$shots" ] || mkdir -p "$shots"

work=$(mktemp -d)
cleanup() {
  [ -z "${peerPid:-}" ] || kill "$peerPid" 2>/dev/null || true
  [ -z "${wmPid:-}" ] || kill "$wmPid" 2>/dev/null || true
  [ -z "${pulse:-}" ] || kill "$pulse" 2>/dev/null || true
  [ -z "${busPid:-}" ] || kill "$busPid" 2>/dev/null || true
  [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "$own" ]; then
  if [ -n "$xvfbDisplay" ]; then
    export DISPLAY=$xvfbDisplay
    if [ -e "/tmp/.X${xvfbDisplay#:}-lock" ]; then
      echo "--xvfb $xvfbDisplay: an X server already runs there" >&2
      exit 1
    fi
  else
    n=$((200 + RANDOM % 300))
    while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done  # someone else's server
    export DISPLAY=:$n
  fi
  Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY did not start" >&2; exit 1; }
  if [ -n "$wm" ]; then
    openbox >/dev/null 2>&1 &
    wmPid=$!
    sleep 0.5
  fi
fi

# A PulseAudio server of our own with a null sink: what a desktop's sound server does, minus the
# sound card. Nobody else's server is touched.
gameEnv=()
if [ "$sound" != off ]; then
  command -v pulseaudio >/dev/null || { echo "pulseaudio is missing: scripts/deps.sh" >&2; exit 1; }
  mkdir -m 700 "$work/pulse"
  HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse PULSE_RUNTIME_PATH=$work/pulse \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=no \
    -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=null" --log-target=file:"$work/pulse/log" >/dev/null 2>&1 &
  pulse=$!
  export PULSE_SERVER=unix:$work/pulse/native
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start:" >&2; cat "$work/pulse/log" >&2; exit 1; }
  gameEnv=(SDL_AUDIODRIVER=pulseaudio)
fi

# The default settings (speed 48 ms, resolution high), whatever the player has chosen.
mkdir -m 700 "$work/config"
printf '[Tovrin]\nQuickHelp=0\nZoom=%s\nFullscreen=%s\n' "$zoom" "$fullscreen" \
  >"$work/config/Quenmar.ini"

# ns on a CPU of every thread of the processes given.
cpuNs() {
  local p
  for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done |
    awk '{ s += $1 } END { printf "%.0f", s }'
}
# Context switches of every thread of the processes given.
switches() {
  local p
  for p in "$@"; do cat /proc/"$p"/task/*/status 2>/dev/null; done |
    awk '/^(non)?voluntary_ctxt_switches:/ { s += $2 } END { printf "%.0f", s }'
}
# Smallest, median and largest of a list of numbers.
spread() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "min %.2f%%  median %.2f%%  max %.2f%%", v[1], m, v[NR] }'
}
median() { spread "$@" | sed 's/.*median \([0-9.]*\)%.*/\1/'; }

# The Xvfb that serves DISPLAY, found by its display argument.
serverPid=${xvfb:-}
if [ -z "$serverPid" ]; then
  for p in /proc/[0-9]*; do
    args=$(tr '\0' '\n' <"$p/cmdline" 2>/dev/null | head -2 | paste -sd ' ') || continue
    case "$args" in *Xvfb" ${DISPLAY%%.*}") serverPid=${p#/proc/}; break ;; esac
  done
fi

# From the exec of "$@": "mapped MS content MS vmhwm KiB" (tovrin-startup-probe).
startupOnce() {
  local line
  line=$("$probe" -- "$@" 2>/dev/null) || { echo "no window was shown: $*" >&2; exit 1; }
  echo "$line"
}
if [ -n "$startups" ]; then
  tovrin=$top/build/release/tovrin
  probe=$top/build/release/tools/pacing/tovrin-startup-probe
  [ -x "$tovrin" ] || { echo "$tovrin is missing: make build" >&2; exit 1; }
  [ -x "$probe" ] || { echo "$probe is missing: make build" >&2; exit 1; }
  mkdir -p "$work/home"
  # A desktop has a session bus; without one Qt and SDL each start dbus-launch to look for one,
  # a cost no player's start has (about 3.6 ms here).
  bus="the session bus"
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    bus="no session bus"
    if command -v dbus-daemon >/dev/null; then
      { read -r busAddress && read -r busPid; } \
        < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
      export DBUS_SESSION_BUS_ADDRESS=$busAddress
      bus="a session bus of its own"
    fi
  fi
  # An older game beside the same data, so both read the same files from the same place.
  if [ -n "$against" ]; then
    mkdir "$work/against"
    cp "$against" "$work/against/tovrin"
    ln -s "$top/build/release/data" "$work/against/data"
  fi
  names=(tovrin) games=("$tovrin")
  [ -z "$against" ] || { names+=("$against"); games+=("$work/against/tovrin"); }
  declare -A mappedOf contentOf peakOf
  [ "$peer" != xgalaga ] || peerArgs+=(-nosound)
  for i in $(seq "$startups"); do
    line="start $i:"
    for k in "${!games[@]}"; do
      read -r _ m _ c _ h < <(startupOnce env XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/config" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "${games[k]}")
      mappedOf[$k]+=" $m" contentOf[$k]+=" $c" peakOf[$k]+=" $h"
      line+="  ${names[k]} $m / $c ms $h KiB"
    done
    if [ -n "$peer" ]; then
      read -r _ m _ c _ h < <(startupOnce env HOME="$work/home" "$peerBin" "${peerArgs[@]}")
      mappedOf[peer]+=" $m" contentOf[peer]+=" $c" peakOf[peer]+=" $h"
      line+="  $peer $m / $c ms $h KiB"
    fi
    echo "$line"
  done
  med() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  [ -z "$peer" ] || names+=("$peer")
  echo "medians of $startups: exec to mapped / to first content, peak memory  ($bus; uptime:$(uptime | sed 's/.*load average//'))"
  for k in "${!games[@]}" ${peer:+peer}; do
    name=${names[-1]}
    [ "$k" = peer ] || name=${names[k]}
    # shellcheck disable=SC2086
    echo "  $name: $(med ${mappedOf[$k]}) ms / $(med ${contentOf[$k]}) ms, $(med ${peakOf[$k]}) KiB"
  done
  exit 0
fi

if [ -n "$latency" ]; then
  stamp=$top/build/release/tools/pacing/tovrin-audio-stamp
  [ -x "$stamp" ] || { echo "$stamp is missing: make build" >&2; exit 1; }
  command -v parec >/dev/null || { echo "parec is missing: scripts/deps.sh" >&2; exit 1; }
  sinkRate=$(pactl list short sinks | awk '$2 == "null"' | sed -n 's/.* \([0-9]*\)Hz.*/\1/p')
  [ -n "$sinkRate" ] || { echo "the null sink has no rate" >&2; exit 1; }
  declare -A keyMedians keyP90s keyMost writeMedians writeP90s writeMost
  # One run of pacing binary $1 with output $2; prints effect-latency.sh's figures and keeps them.
  latencyOnce() {
    local bin=$1 how=$2 rate=$sinkRate recorder parecPid='' status=0 env=()
    rm -f "$work/out.raw" "$work/times.txt" "$work/keys.txt" "$work/out.fifo"
    mkfifo "$work/out.fifo"
    case "$how" in
      pulse) env=(SDL_AUDIODRIVER=pulseaudio) ;;
      sdl) env=(TOVRIN_AUDIO=sdl SDL_AUDIODRIVER=pulseaudio) ;;
      disk) env=(TOVRIN_AUDIO=sdl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.fifo") rate=48000 ;;
    esac
    if [ "$how" = disk ]; then
      "$stamp" "$work/out.fifo" "$work/out.raw" "$work/times.txt" &
      recorder=$!
    else
      # A short latency for the monitor makes the null sink render in blocks as short: a sample
      # reaches the recording no more than that after the sink played it.
      "$stamp" "$work/out.fifo" "$work/out.raw" "$work/times.txt" --recording "$sinkRate" &
      recorder=$!
      parec -d null.monitor --raw --format=float32le --channels=2 --rate="$sinkRate" \
        --latency-msec=2 >"$work/out.fifo" &
      parecPid=$!
    fi
    env "${env[@]}" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/config" \
      QT_QPA_PLATFORM=xcb "$bin" --seconds "$seconds" --sound effects --keys "$work/keys.txt" "${fireEvery[@]}" \
      >"$work/run.txt" 2>"$work/run.err" || status=$?
    if [ -n "$parecPid" ]; then kill "$parecPid" 2>/dev/null || true; wait "$parecPid" 2>/dev/null || true
    else kill "$recorder" 2>/dev/null || true; fi
    wait "$recorder" || true
    if [ "$status" -ne 0 ]; then
      echo "$bin ended with $status" >&2
      cat "$work/run.txt" "$work/run.err" >&2
      exit 1
    fi
    local figures name=$how key write
    [ "$bin" = "$game" ] || name="$against $how"
    figures=$("$top/tools/pacing/effect-latency.sh" "$work/out.raw" "$work/keys.txt" --rate "$rate" \
      --times "$work/times.txt") || { echo "$name: $figures" >&2; exit 1; }
    key=$(sed -n 's/^key to sound: \(.*\)/\1/p' <<<"$figures")
    write=$(sed -n 's/^write to sound: \(.*\)/\1/p' <<<"$figures")
    echo "  $name: key to sound ${key:-none}; write to sound $write"
    read -r _ _ _ km _ _ kp _ _ kl _ <<<"${key:-x x x - x x - x x - x}"
    read -r _ _ _ wm _ _ wp _ _ wl _ <<<"$write"
    keyMedians[$name]+=" $km" keyP90s[$name]+=" $kp" keyMost[$name]+=" $kl"
    writeMedians[$name]+=" $wm" writeP90s[$name]+=" $wp" writeMost[$name]+=" $wl"
  }
  names=()
  for how in $outputs; do names+=("$how"); done
  if [ -n "$against" ]; then
    for how in $outputs; do names+=("$against $how"); done
  fi
  for run in $(seq "$runs"); do
    echo "run $run of $runs"
    for how in $outputs; do latencyOnce "$game" "$how"; done
    if [ -n "$against" ]; then
      for how in $outputs; do latencyOnce "$against" "$how"; done
    fi
  done
  med() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  most() { printf '%s\n' "$@" | sort -g | tail -1; }
  echo "medians of $runs runs, ms: key to sound median / p90 / largest of the runs; write to sound the same  (sink rate $sinkRate Hz; uptime:$(uptime | sed 's/.*load average//'))"
  for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    echo "  $name: key to sound $(med ${keyMedians[$name]}) / $(med ${keyP90s[$name]}) / $(most ${keyMost[$name]});" \
      "write to sound $(med ${writeMedians[$name]}) / $(med ${writeP90s[$name]}) / $(most ${writeMost[$name]})"
  done
  exit 0
fi

# The game's own lines; keeps its CPU share, that of game + Xvfb (+ sound server) for the summary.
gameCpu=() gameAndX=() gameAll=() serverWake=() gameAudio=()
againstCpu=() againstAndX=() againstAll=() againstWake=() againstAudio=()
peerCpu=() peerAndX=() peerAll=() peerWake=()
# One run of pacing binary $1; its figures go to the arrays named $2..$6 (the last: the wake-ups of
# the game's audio thread, ours on a sound server, "tovrin-audio", or SDL's, "SDLAudioP<n>").
measureOnce() {
  local bin=$1 args=(--seconds "$seconds") status=0
  [ "$sound" = off ] || args+=(--sound "$sound" --sound-server "$pulse")
  env "${gameEnv[@]}" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/config" \
    QT_QPA_PLATFORM=xcb "$bin" "${args[@]}" >"$work/run.txt" 2>"$work/run.err" &
  local pid=$!
  if [ -n "$shots" ] && [ "$run" -eq 1 ] && [ "$bin" = "$game" ]; then
    sleep $((3 + seconds / 2))  # its start, the intro skipped and 2 s of the first wave
    import -window root "$shots/game.png" 2>/dev/null || true
  fi
  wait "$pid" || status=$?
  cat "$work/run.txt"
  if [ "$status" -ne 0 ]; then
    echo "$bin ended with $status" >&2
    cat "$work/run.err" >&2
    exit 1
  fi
  local -n c=$2 x=$3 a=$4 w=$5 t=$6
  c+=("$(sed -n 's/^cpu .* = \([0-9.]*\)%.*/\1/p' "$work/run.txt")")
  t+=("$(awk '/^thread / && ($3 == "tovrin-audio" || $3 ~ /^SDLAudioP/) { s += $4; n++ }
    END { if (n) printf "%.1f", s }' "$work/run.txt")")
  x+=("$(sed -n 's/^xvfb .* game + xvfb \([0-9.]*\)%.*/\1/p' "$work/run.txt")")
  a+=("$(sed -n 's/^sound server .* server \([0-9.]*\)%.*/\1/p' "$work/run.txt")")
  w+=("$(sed -n 's/^sound server [0-9.]*%  \([0-9.]*\) wake-ups.*/\1/p' "$work/run.txt")")
}

# The peer and its children (xgalaga's sound server is a process of its own).
peerTree() { echo "$peerPid" $(pgrep -P "$peerPid" 2>/dev/null || true); }
mkdir "$work/home"
peerEnv=()
if [ -n "$peer" ] && [ "$sound" = off ]; then
  [ "$peer" != xgalaga ] || peerArgs+=(-nosound)
elif [ -n "$peer" ]; then
  # Debian's padsp sets an LD_PRELOAD that does not load; the library itself does.
  dsp=$(ls /usr/lib/*/pulseaudio/libpulsedsp.so 2>/dev/null | head -1) || true
  [ -n "$dsp" ] || { echo "libpulsedsp.so is missing: scripts/deps.sh --peers" >&2; exit 1; }
  peerEnv=(LD_PRELOAD="$dsp")
fi
# One run of the peer: started with a home of its own (it keeps its scores there), under the
# pointer for the focus, a game begun, and after 2 s its CPU (with its children's) and the
# servers' taken for as long as the game's.
measurePeer() {
  env "${peerEnv[@]}" HOME="$work/home" "$peerBin" "${peerArgs[@]}" >"$work/peer.txt" 2>&1 &
  peerPid=$!
  local window=
  for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name "$peerWindow" 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "peer $peer: no window appeared" >&2; cat "$work/peer.txt" >&2; exit 1; }
  sleep 0.5
  xdotool mousemove --window "$window" 100 100
  sleep 0.3
  xdotool key "$peerKey"
  sleep 2
  # Fire held down for the whole measurement, as the game's runs with sound fire.
  [ "$sound" = off ] || xdotool keydown space
  [ -z "$shots" ] || [ "$run" -ne 1 ] || import -window root "$shots/peer-start.png" 2>/dev/null || true
  local peerStart xStart soundStart soundSwitchesStart wallStart
  peerStart=$(cpuNs $(peerTree))
  xStart=$([ -z "$serverPid" ] || cpuNs "$serverPid")
  soundStart=$([ -z "${pulse:-}" ] || cpuNs "$pulse")
  soundSwitchesStart=$([ -z "${pulse:-}" ] || switches "$pulse")
  wallStart=$(date +%s%N)
  sleep "$seconds"
  local peerEnd xEnd soundEnd soundSwitchesEnd wallEnd
  peerEnd=$(cpuNs $(peerTree))
  xEnd=$([ -z "$serverPid" ] || cpuNs "$serverPid")
  soundEnd=$([ -z "${pulse:-}" ] || cpuNs "$pulse")
  soundSwitchesEnd=$([ -z "${pulse:-}" ] || switches "$pulse")
  wallEnd=$(date +%s%N)
  [ "$sound" = off ] || xdotool keyup space
  [ -z "$shots" ] || [ "$run" -ne 1 ] || import -window root "$shots/peer-end.png" 2>/dev/null || true
  for p in $(peerTree); do kill "$p" 2>/dev/null || true; done
  wait "$peerPid" 2>/dev/null || true
  peerPid=
  local line
  line=$(awk -v p=$((peerEnd - peerStart)) -v x=$((xEnd - xStart)) -v s=$((soundEnd - soundStart)) \
    -v c=$((soundSwitchesEnd - soundSwitchesStart)) -v w=$((wallEnd - wallStart)) -v n="$peer" \
    -v hasX="$serverPid" -v hasSound="${pulse:-}" 'BEGIN {
      printf "peer %s %.2f%%", n, 100 * p / w
      if (hasX != "") printf "  xvfb %.2f%%  peer + xvfb %.2f%%", 100 * x / w, 100 * (p + x) / w
      else printf "  xvfb -  (DISPLAY is no local Xvfb)"
      if (hasSound != "")
        printf "  sound server %.2f%%  %.1f wake-ups/s  peer + xvfb + sound server %.2f%%",
          100 * s / w, c * 1e9 / w, 100 * (p + x + s) / w
      printf "\n" }')
  echo "$line"
  peerCpu+=("$(sed -n 's/^peer [^ ]* \([0-9.]*\)%.*/\1/p' <<<"$line")")
  peerAndX+=("$(sed -n 's/.*peer + xvfb \([0-9.]*\)%.*/\1/p' <<<"$line")")
  peerAll+=("$(sed -n 's/.*sound server \([0-9.]*\)%$/\1/p' <<<"$line")")
  peerWake+=("$(sed -n 's/.*  \([0-9.]*\) wake-ups.*/\1/p' <<<"$line")")
}

for run in $(seq "$runs"); do
  [ "$runs" -eq 1 ] && [ -z "$against$peer" ] || echo "run $run of $runs"
  measureOnce "$game" gameCpu gameAndX gameAll serverWake gameAudio
  if [ -n "$against" ]; then
    echo "-- $against"
    measureOnce "$against" againstCpu againstAndX againstAll againstWake againstAudio
  fi
  [ -z "$peer" ] || measurePeer
done

# summary NAME CPU[] X[] ALL[] WAKE[] [AUDIO[]]
summary() {
  local -n c=$2 x=$3 a=$4 w=$5
  local line="$1: cpu $(spread "${c[@]}")"
  [ -z "${x[0]}" ] || line+="  + xvfb $(spread "${x[@]}")"
  if [ -n "${a[0]:-}" ]; then
    line+="  + sound server $(spread "${a[@]}")"
    line+="  server wake-ups/s median $(median "${w[@]}")"
  fi
  if [ -n "${6:-}" ]; then
    local -n t=$6
    [ -z "${t[0]:-}" ] || line+="  audio thread wake-ups/s median $(printf '%s\n' "${t[@]}" |
      sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
  fi
  echo "$line"
}
[ "$runs" -gt 1 ] || [ -n "$against$peer" ] || exit 0
echo "summary of $runs runs (uptime:$(uptime | sed 's/.*load average//'))"
summary "this build" gameCpu gameAndX gameAll serverWake gameAudio
[ -z "$against" ] || summary "$against" againstCpu againstAndX againstAll againstWake againstAudio
[ -z "$peer" ] || summary "peer $peer" peerCpu peerAndX peerAll peerWake
if [ -n "$peer" ] && [ -n "${gameAndX[0]}" ] && [ -n "${peerAndX[0]}" ]; then
  awk -v g="$(median "${gameAndX[@]}")" -v p="$(median "${peerAndX[@]}")" \
    'BEGIN { printf "game + xvfb = %.2f × (peer + xvfb) (medians)\n", g / p }'
  if [ -n "${gameAll[0]:-}" ] && [ -n "${peerAll[0]:-}" ]; then
    awk -v g="$(median "${gameAll[@]}")" -v p="$(median "${peerAll[@]}")" \
      'BEGIN { printf "game + xvfb + sound server = %.2f × the peer'"'"'s (medians)\n", g / p }'
  fi
fi
