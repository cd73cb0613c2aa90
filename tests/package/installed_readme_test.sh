#!/bin/bash
# The README that the torvenhald package installs (doc/installed_readme.md)
# promises only what that package holds: the commands it shows to start a
# game are the package's own programs, and a game of another package that
# it names, it names with that package.
# Usage: installed_readme_test.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
source=$1
readme=$source/$INSTALLED_README

programs_of() { package_layout "$1" "$source" | sed -n 's|^usr/games/||p'; }
own=$(programs_of torvenhald)
[ -n "$own" ] || fail "the torvenhald package holds no program"

# The commands shown: the first word of each line indented as code.
shown=$(sed -n 's/^    \([^ ]*\).*/\1/p' "$readme")
[ -n "$shown" ] || fail "$INSTALLED_README shows no command"
for command in $shown; do
  grep -qx -- "$command" <<<"$own" ||
    fail "$INSTALLED_README shows '$command', which the torvenhald package does not hold"
done

for package in torvenhald-sdl torvenhald-data; do
  for program in $(programs_of "$package"); do
    grep -q "\b$program\b" "$readme" || continue
    grep -q "package $package\b\|$package package" "$readme" ||
      fail "$INSTALLED_README names $program without saying that it is in the package $package"
  done
done
echo "$INSTALLED_README shows only the torvenhald package's $(wc -w <<<"$own") program(s), and names the others' packages"
