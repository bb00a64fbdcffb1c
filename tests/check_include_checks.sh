#!/usr/bin/env bash
# The include checks themselves: each runs on a small source tree holding one include and must
# pass or fail as the table says.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check  folder  include line  expected (pass|fail)
cases=(
  "core game <vector> pass"
  "core gfx <cstdint> pass"
  "core game \"gfx/palette.h\" pass"
  "core game <QWidget> fail"
  "core gfx <SDL.h> fail"
  "core game <sys/stat.h> fail"
  "core game <stdio.h> fail"
  "core game \"app/shell.h\" fail"
  "core game TOVRIN_HEADER fail"
  "app clock <algorithm> pass"
  "app dialogs \"platform/profile.h\" pass"
  "app app <QWidget> fail"
  "app audio <fluidsynth> fail"
  "app config <unistd.h> fail"
  "app res \"platform/qt/qt_window.h\" fail"
  "app audio \"platform/fluid/fluid_midi.h\" fail"
  "app store \"no_such_header.h\" fail"
  "app help <QTextBrowser> fail"
)

for c in "${cases[@]}"; do
  read -r check folder include expected <<<"$c"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/src/game" "$tree/src/gfx" "$tree/src/$folder" "$tree/src/platform/qt" \
    "$tree/src/platform/fluid" "$tree/src/app"
  touch "$tree/src/gfx/palette.h" "$tree/src/platform/profile.h" "$tree/src/platform/qt/qt_window.h" \
    "$tree/src/platform/fluid/fluid_midi.h" "$tree/src/app/shell.h"
  printf '#include %s\n' "$include" >"$tree/src/$folder/probe.cpp"
  if bash "$here/check_${check}_includes.sh" "$tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "check_${check}_includes.sh with '#include $include' in src/$folder: $got, expected $expected"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "all ${#cases[@]} cases as expected"
[ "$failures" -eq 0 ]
