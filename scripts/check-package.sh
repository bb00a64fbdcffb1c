#!/usr/bin/env bash
# Checks the Debian package as a distribution would, then starts the game from its unpacked
# files: builds it (`make package`), runs lintian (any error or warning fails), checks the
# Installed-Size and that the package holds only what belongs there, that the libraries loaded at
# first use are not linked but named in Depends, validates the metainfo, the
# desktop entry and the man page, and starts usr/games/tovrin under an Xvfb of its own with
# XDG_DATA_DIRS into the unpacked tree: the title screen must come up without a "Fehler" box,
# and --version must name the version. Keeps a screenshot of the title screen in
# build/package/check/title.png.
#   --no-build   check the package already in build/package
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

if [ "${1:-}" != --no-build ]; then
  log=$(make -s package 2>&1) || fail "make package failed:"$'\n'"$log"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
[ -n "$version" ] || fail "no project version in build/package"
deb=$(ls -t build/package/tovrin_"$version"-*_amd64.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no build/package/tovrin_${version}-*_amd64.deb"
echo "check-package: $deb"

# lintian: errors and warnings fail; informational tags and the package's own overrides do not.
status=0
report=$(lintian --fail-on error,warning --pedantic --info "$deb" 2>&1) || status=$?
report=$(grep -v 'running with root privileges' <<<"$report" || true)
[ -z "$report" ] || echo "$report"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

size=$(dpkg-deb -f "$deb" Installed-Size)
[ "$size" -lt 4096 ] || fail "Installed-Size ${size} KiB is not below 4 MiB"
echo "check-package: Installed-Size ${size} KiB"

# Only what belongs in the package: the program, its data, its documentation and the desktop's
# metadata.
id=invalid.tovrin.tovrin
stray=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E \
  -e '^\./$' -e '^\./usr/$' -e '^\./usr/games/(tovrin)?$' -e '^\./usr/share/$' \
  -e '^\./usr/share/games/(tovrin/((help/)?[A-Za-z0-9._-]*)?)?$' \
  -e '^\./usr/share/doc/(tovrin/(copyright|changelog\.Debian\.gz)?)?$' \
  -e '^\./usr/share/man/(man6/(tovrin\.6\.gz)?)?$' \
  -e "^\./usr/share/applications/(${id//./\\.}\.desktop)?$" \
  -e "^\./usr/share/metainfo/(${id//./\\.}\.metainfo\.xml)?$" \
  -e '^\./usr/share/icons/(hicolor/([0-9]+x[0-9]+/(apps/(tovrin\.png)?)?)?)?$' \
  -e '^\./usr/share/lintian/(overrides/(tovrin)?)?$' || true)
[ -z "$stray" ] || fail "files that do not belong in the package:"$'\n'"$stray"
! dpkg-deb -c "$deb" | grep -q 'sheet-preview' || fail "sheet-preview.png is packaged"

work=$(mktemp -d)
xvfb=''
game=''
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

# The libraries the program loads at first use: not linked (so loading them waits), and each
# named in Depends by hand, as shlibdeps cannot see them.
depends=$(dpkg-deb -f "$deb" Depends)
needed=$(objdump -p "$root/usr/games/tovrin" | awk '$1 == "NEEDED" { print $2 }')
# Each as the library's file name begins and its package's name.
for pair in 'libcdio.so libcdio[0-9]+' 'libSDL2-2.0.so libsdl2-2.0-0'; do
  read -r lib package <<<"$pair"
  ! grep -q -F "$lib" <<<"$needed" || fail "usr/games/tovrin links $lib, which it should load at first use"
  grep -q -E "(^|, )$package " <<<"$depends" || fail "Depends names no $package package: $depends"
done
echo "check-package: Depends: $depends"

# The metainfo, the desktop entry and the man page as installed.
report=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli: $report"
! grep -q -E '^[EW]:' <<<"$report" || fail "appstreamcli: $report"
report=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
zcat "$root/usr/share/man/man6/tovrin.6.gz" >"$work/tovrin.6"
report=$(LC_ALL=C.UTF-8 groff -ww -z -man -K utf8 "$work/tovrin.6" 2>&1)
[ -z "$report" ] || fail "groff: $report"
lexgrog "$work/tovrin.6" | grep -q ': "tovrin - ' || fail "lexgrog reads no NAME in the man page"

# --version needs no display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/games/tovrin" --version) ||
  fail "tovrin --version failed"
[ "$out" = "Tovrin $version" ] || fail "tovrin --version says '$out', not 'Tovrin $version'"

# The title screen on an X server of our own; its data from the unpacked tree only.
n=$((100 + RANDOM % 300))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$n
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -p "$work/config"
printf '[Tovrin]\nQuickHelp=0\n' >"$work/config/Quenmar.ini"
env -u TOVRIN_DATA_DIR XDG_DATA_DIRS="$root/usr/share" XDG_CONFIG_HOME="$work/config" \
  SDL_AUDIODRIVER=dummy "$root/usr/games/tovrin" >"$work/game.log" 2>&1 &
game=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tovrin$' 2>/dev/null | head -1) || true
[ -n "$wid" ] || fail "no Tovrin window came up: $(cat "$work/game.log")"
sleep 2
kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
if xdotool search --onlyvisible --name '^Fehler$' >/dev/null 2>&1; then
  fail "a \"Fehler\" box came up: $(cat "$work/game.log")"
fi
! grep -q 'keine Spieldaten' "$work/game.log" || fail "the data was not found: $(cat "$work/game.log")"
mkdir -p build/package/check
import -window root build/package/check/title.png 2>/dev/null || true
echo "check-package: the unpacked game shows its title screen (build/package/check/title.png)"
echo "check-package: all checks passed"
