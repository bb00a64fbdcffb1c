#!/usr/bin/env bash
# The rooms under src/ include each other in one direction only: a loop between two folders
# means neither can be built, tested or understood without the other. Prints the folder include
# graph (from, to, number of includes) and fails when it has a loop.
#
# Each folder of src/ is one room, with two refinements: the layer's interfaces (src/platform/*.h)
# and each of its implementations (src/platform/qt, ...) are rooms of their own, since an
# implementation may call up into the program while the interfaces may not; src/game and
# src/gfx are the one core library, where the drawing reads the play state and the game step
# asks the drawing what the ship touches, so they count as one room.
set -u
top=${1:?source directory}

room_of() {  # path below src/ -> room
  case "$1" in
    game/* | gfx/*) echo core ;;
    platform/*/*) local rest=${1#platform/}; echo "platform/${rest%%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo main ;;
  esac
}

edges=$(
  cd "$top/src" || exit 1
  find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | sed 's#^\./##' | sort |
    while IFS= read -r file; do
      from=$(room_of "$file")
      sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" |
        while IFS= read -r inc; do
          [ -f "$inc" ] || continue  # a header beside the file, or not the program's
          to=$(room_of "$inc")
          [ "$from" != "$to" ] && echo "$from $to"
        done
    done | sort | uniq -c | awk '{ print $2, $3, $1 }'
)
echo "folder include graph (from to includes):"
sed 's/^/  /' <<<"$edges"
if ! loop=$(awk '{ print $1, $2 }' <<<"$edges" | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
  echo "the folders include each other in a loop:"
  echo "$loop"
  exit 1
fi
echo "no loop"
