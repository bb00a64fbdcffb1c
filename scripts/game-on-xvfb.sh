# Sourced by the measuring scripts: starts a virtual screen on a free display (or on
# $XVFB_DISPLAY, e.g. :17) and the built game on it, with its settings in $out/config and its
# sound going to SDL's disk driver ($out/out.raw), or to the PulseAudio server $PULSE_SERVER names
# when it is set. Sets DISPLAY, xvfb, game and wid; the caller's EXIT trap ends both.
start_game_on_xvfb() {
  local n=$((100 + RANDOM % 300))
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  [ -z "${XVFB_DISPLAY:-}" ] || n=${XVFB_DISPLAY#:}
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
