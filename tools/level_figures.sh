#!/bin/bash
# The computer's levels as the simulator measures them, written into a
# markdown file between its two marks (README.md's "The computer's levels"):
# each level's shots against the game's own random fleets, with their
# histogram, and against fleets drawn alike from every legal fleet; the
# matches of hard and normal, on the game's fleets and each hiding its own
# fleet its way; the hard computer against fleets hidden as it hides its
# own; and the hard computer's time per shot on one worker. The
# hard computer plays tens of thousands of games: this takes a while.
#
#   tools/level_figures.sh SIM FILE [GAMES [HARD_GAMES]]
set -euo pipefail
SIM=${1:?usage: $0 path/to/torvenhald-sim FILE [GAMES [HARD_GAMES]]}
FILE=${2:?usage: $0 path/to/torvenhald-sim FILE [GAMES [HARD_GAMES]]}
GAMES=${3:-20000} HARD_GAMES=${4:-10000}
BEGIN='<!-- The figures below are written by tools/level_figures.sh. -->'
END='<!-- The end of the figures. -->'
grep -qxF "$BEGIN" "$FILE" && grep -qxF "$END" "$FILE" || {
  echo "$0: $FILE has not the two marks" >&2
  exit 1
}
block=$(mktemp)
trap 'rm -f "$block" "$FILE.new"' EXIT

# show ARGS...: the command, then what it printed but the speed line, whose
# figures belong to the machine and its load of the moment.
show() {
  echo "\$ torvenhald-sim $*"
  "$SIM" "$@" | grep -v '^speed: '
  echo
}
games_of() { [ "$1" = hard ] && echo "$HARD_GAMES" || echo "$GAMES"; }

{
  model=$(sed -n 's/^model name[[:space:]]*: //p; T; q' /proc/cpuinfo)
  echo "Made by \`tools/level_figures.sh\` on $(date -u +%Y-%m-%d) ($model, load average $(cut -d ' ' -f 1 /proc/loadavg))."
  echo
  echo '```'
  for level in easy normal hard; do
    show --games "$(games_of $level)" --seed 1 --level $level --histogram
  done
  for level in easy normal hard; do
    show --games "$(games_of $level)" --seed 2 --level $level --fleets uniform
  done
  show --games "$HARD_GAMES" --seed 3 --level hard --versus normal --fleets game
  show --games "$HARD_GAMES" --seed 4 --level normal --versus hard
  show --games "$HARD_GAMES" --seed 6 --level hard --fleets hidden
  show --games 1000 --seed 5 --level hard --jobs 1 --times
  echo '```'
} >"$block"
awk -v begin="$BEGIN" -v end="$END" -v block="$block" '
  $0 == begin { print; while ((getline line < block) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip' "$FILE" >"$FILE.new"
mv "$FILE.new" "$FILE"
