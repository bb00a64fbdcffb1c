# Sourced by the scripts that play the game on a virtual screen (idle-cpu.sh, listen.sh,
# screenshots.sh and the measuring scripts): starting it, waiting for its windows and the
# keystrokes of a new game.

# Starts a virtual screen on a free display (or on $XVFB_DISPLAY, e.g. :17) and the built game on
# it, with its settings in $out/config and its sound going to SDL's disk driver ($out/out.raw), or
# to the PulseAudio server $PULSE_SERVER names when it is set. Sets DISPLAY, xvfb, game and wid;
# the caller's EXIT trap ends both.
start_game_on_xvfb() {
  local n=$((100 + RANDOM % 300))
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  if [ -n "${XVFB_DISPLAY:-}" ]; then
    n=${XVFB_DISPLAY#:}
    # Never the game on somebody else's server.
    [ ! -e "/tmp/.X$n-lock" ] || { echo "$XVFB_DISPLAY: an X server already runs there" >&2; return 1; }
  fi
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  local driver=disk
  [ -z "${PULSE_SERVER:-}" ] || driver=pulseaudio
  export DISPLAY=:$n XDG_CONFIG_HOME=$out/config SDL_AUDIODRIVER=$driver \
    SDL_DISKAUDIOFILE=$out/out.raw
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  "$top/build/release/tovrin" >"$out/game.log" 2>&1 &
  game=$!
  wid=$(xdotool search --sync --onlyvisible --name '^Tovrin$' | head -1)
  sleep 1
  xdotool windowfocus "$wid" 2>/dev/null || true
}

# Waits until a window whose name matches shows; fails after the seconds given.
wait_window() { # name seconds
  local i
  for i in $(seq $(($2 * 10))); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no window '$1' after $2 s" >&2
  return 1
}

# "Spiel > Neu" from the menu bar, up to the difficulty dialog.
open_new_game() {
  xdotool key alt+s
  sleep 0.2
  xdotool key n
  wait_window 'Neues Spiel' 5 && sleep 0.3
}

# The difficulty dialog's default; returns while the intro shows.
accept_new_game() {
  xdotool key Return
  sleep 1.5
}

# The game reads keys as held state: a tap held for a few frames skips the intro once.
skip_intro() {
  xdotool keydown Escape
  sleep 0.2
  xdotool keyup Escape
}

# A new game at the default difficulty, past its intro.
start_new_game() {
  open_new_game && accept_new_game && skip_intro
}
