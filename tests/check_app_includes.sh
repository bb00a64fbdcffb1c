#!/usr/bin/env bash
# The program above the platform talks to Qt, SDL and the system only through the layer's
# headers: files in the rooms of src/ other than the core (game, gfx) and the layer (platform),
# such as app, config, clock, dialogs, res, audio and store, include the standard library and
# the program's own headers (src/...), never a library's nor an implementation of the layer.
set -u
top=${1:?source directory}
# Standard headers by name: <QWidget> has neither a directory nor an extension either.
standard=" $(grep -v '^#' "$(dirname "$0")/standard_headers.txt" | tr '\n' ' ') "
status=0
dirs=()
for d in "$top"/src/*/; do
  case "$(basename "$d")" in game | gfx | platform) ;; *) dirs+=("${d%/}") ;; esac
done
while IFS= read -r -d '' file; do
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"].*/\1\2/' <<<"$line")
    kind=${inc:0:1}
    path=${inc:1}
    if [ "$kind" = '"' ]; then
      [ -f "$top/src/$path" ] || [ -f "$(dirname "$file")/$path" ] || {
        echo "$file: includes \"$path\", which is not one of the program's headers"
        status=1
      }
      case "$path" in
        platform/*/*)
          echo "$file: includes \"$path\", an implementation of the layer, not its interface"
          status=1 ;;
      esac
    elif [ "$kind" = '<' ]; then
      [[ "$standard" == *" $path "* ]] || {
        echo "$file: includes <$path>, which is not a standard header"
        status=1
      }
    else
      echo "$file: $line: an include not written as <...> or \"...\""
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0)
exit $status
