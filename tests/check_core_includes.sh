#!/usr/bin/env bash
# The rules and the renderer build into one library that must stay free of any platform:
# a file under src/game or src/gfx may include the standard library and those two folders only.
set -u
top=${1:?source directory}
# Standard headers by name: <QWidget> has neither a directory nor an extension either.
standard=" $(grep -v '^#' "$(dirname "$0")/standard_headers.txt" | tr '\n' ' ') "
status=0
while IFS= read -r -d '' file; do
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"].*/\1\2/' <<<"$line")
    kind=${inc:0:1}
    path=${inc:1}
    if [ "$kind" = '"' ]; then
      case "$path" in
        game/*|gfx/*) [ -f "$top/src/$path" ] && continue ;;
        */*) ;;
        *) [ -f "$(dirname "$file")/$path" ] && continue ;;
      esac
      echo "$file: includes \"$path\", which is outside src/game and src/gfx"
      status=1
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
done < <(find "$top/src/game" "$top/src/gfx" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0)
exit $status
