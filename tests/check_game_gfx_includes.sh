#!/usr/bin/env bash
# The rules know the drawing only where the drawing is the touch test: a file under src/game
# may include gfx/play_screen.h and no other header of src/gfx. Sizes or places the rules need
# live in src/game, and the drawing takes them from there.
set -u
top=${1:?source directory}
status=0
while IFS= read -r -d '' file; do
  while IFS= read -r inc; do
    [ "$inc" = gfx/play_screen.h ] && continue
    echo "$file: includes \"$inc\"; of src/gfx the rules may include only gfx/play_screen.h"
    status=1
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*gfx\/[^>"]*)[>"].*/\1/p' "$file")
done < <(find "$top/src/game" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0)
exit $status
