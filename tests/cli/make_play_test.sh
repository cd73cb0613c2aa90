#!/bin/bash
# `make play` and `make window` start the game with the options ARGS holds,
# word by word, and none without it: in a table, and in every such command
# README gives, whose program is where README says the built games are.
# Nothing is built or run: `make -n` shows the commands.
# Usage: make_play_test.sh SOURCE_DIR
set -u
SOURCE=${1:?usage: $0 source-dir}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The command that `make TARGET ARGS=VALUE` would start the game with, its
# last; a make that runs this test passes on nothing of its own.
game_command() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -n -C "$SOURCE" "$1" ARGS="$2" |
    tail -n 1
}
# Checks that `make TARGET ARGS=VALUE` starts PROGRAM with VALUE's words.
check() {
  local target=$1 value=$2 program=$3 command words expected
  command=$(game_command "$target" "$value")
  read -ra words <<<"$command"
  read -ra expected <<<"$program $value"
  [ "${words[*]}" = "${expected[*]}" ] ||
    fail "make $target ARGS='$value' starts '$command', not '${expected[*]}'"
}

while IFS='|' read -r target value program; do
  check "$target" "$value" "$program"
done <<'CASES'
play||./build/game/torvenhald
play|--screen-reader|./build/game/torvenhald
play|--calm --level hard --no-mouse|./build/game/torvenhald
window||./build/window/torvenhald-sdl
window|--mute|./build/window/torvenhald-sdl
window|--level easy --mute|./build/window/torvenhald-sdl
CASES

readme=$SOURCE/README.md
commands=$(grep -o '`make \(play\|window\) ARGS=[^`]*`' "$readme" | tr -d '`' | sort -u)
[ "$(grep -c . <<<"$commands")" -ge 3 ] ||
  fail "README gives fewer than three make play or make window commands with ARGS: $commands"
while read -r _ target assignment; do
  [ -n "$target" ] || continue
  value=${assignment#ARGS=}
  value=${value#\'} value=${value%\'}
  program=$(game_command "$target" "")
  program=${program%% *}
  check "$target" "$value" "$program"
  grep -q "\(^\|[ (]\)${program#./}\([ ,.]\|$\)" "$readme" ||
    fail "README does not say that the game of make $target is ${program#./}"
done <<<"$commands"

[ $failures = 0 ] && echo "make play and make window: the game started with ARGS, as README says"
exit $((failures > 0))
