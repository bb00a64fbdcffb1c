#!/usr/bin/env bash
# Installs the packages the build, the tests, the screenshots and the package checks need.
# Idempotent: apt-get runs only when something is missing.
# PulseAudio is for the tests and the measuring only (a server of their own with a null sink:
# test_pulse_output, measure-play.sh --sound); the game never needs one.
#   --peers   also what tools/pacing/measure-play.sh measures against: the peer games (xgalaga++,
#             xgalaga, whose sound goes through PulseAudio's libpulsedsp.so); the build and CI
#             never need them.
set -euo pipefail

packages=(
  g++ cmake ninja-build make
  clang clang-format clang-tidy libclang-rt-dev
  qt6-base-dev qt6-translations-l10n
  libsdl2-dev libpulse-dev
  libfluidsynth-dev timgm6mb-soundfont
  libcdio-dev
  libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  pkg-config libxcb1-dev libxcb-shm0-dev libxcb-record0-dev
  xvfb xdotool imagemagick openbox x11-utils sox
  zlib1g-dev pulseaudio pulseaudio-utils
  dpkg-dev file lintian appstream desktop-file-utils groff man-db
)
if [ "${1:-}" = --peers ]; then
  packages+=(xgalaga++ xgalaga)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
