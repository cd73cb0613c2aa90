#!/bin/bash
# Every link of README.md and doc/*.md to a file of the tree leads to one, and
# every link to a section leads to a heading of that file.
# Usage: doc_links_test.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
source=$1

# A heading's anchor as Markdown renderers make it: lower case, spaces as
# hyphens, other punctuation dropped.
anchors() {
  sed -n 's/^#\{1,6\} //p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/ /-/g; s/[^a-z0-9_-]//g'
}

checked=0
for page in "$source/README.md" "$source"/doc/*.md; do
  for target in $(grep -o '\]([^)]*)' "$page" | sed 's/^](\(.*\))$/\1/'); do
    case $target in http://* | https://*) continue ;; esac
    file=${target%%#*} anchor=""
    [[ $target == *'#'* ]] && anchor=${target#*#}
    [ -n "$file" ] && path=$(dirname "$page")/$file || path=$page
    [ -e "$path" ] || fail "${page#"$source"/} links to $target, which is not in the tree"
    if [ -n "$anchor" ]; then
      anchors "$path" | grep -qx -- "$anchor" ||
        fail "${page#"$source"/} links to $target, which names no heading of ${path#"$source"/}"
    fi
    checked=$((checked + 1))
  done
done
[ "$checked" -gt 0 ] || fail "no link found to check"
echo "$checked links of README.md and doc/*.md lead where they say"
