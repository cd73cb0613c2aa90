#!/bin/bash
# --level reaches the game, as the level's first shots tell
# (tests/support/first_shots.sh). The computer's first turn is read when it
# ended in a miss at once: then its one mark on the player's grid is that
# shot.
# Usage: level.sh GAME LEVEL (easy or normal)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../support/first_shots.sh"
LEVEL=${2:?usage: $0 path/to/torvenhald easy|normal}

# The marks on the player's grid, one "x,y glyph" a line.
player_marks() {
  local now x y line
  now=$(screen)
  for ((y = 1; y <= 10; y++)); do
    line=$(sed -n "$((y + 4))p" <<<"$now")
    for ((x = 1; x <= 10; x++)); do
      case "${line:$((2 * (x + 8) - 2)):2}" in
        "· ") echo "$x,$y miss" ;;
        "X ") echo "$x,$y hit" ;;
      esac
    done
  done
}
marked() { [ -n "$(player_marks)" ]; }

# Fires at the computer's grid from the cursor's first cell, (5, 5), along
# its rows to and fro, until the computer has fired back; FIRST is then its
# first shot, "x,y", or "" when that shot hit.
first_shot() {
  local x=5 y=5 step=1
  while ((y <= 10)); do
    keys Space
    wait_until "the shot at ($x, $y) shown" computer_cell_marked "$x" "$y"
    if marked; then break; fi
    if ((x + step >= 1 && x + step <= 10)); then
      x=$((x + step))
      keys "$( ((step > 0)) && echo Right || echo Left)"
    else
      y=$((y + 1)) step=$((-step))
      keys Down
    fi
  done
  wait_until "the computer's mark" marked
  local marks
  marks=$(player_marks)
  FIRST=""
  [ "$(wc -l <<<"$marks")" = 1 ] && [[ $marks == *" miss" ]] && FIRST=${marks% miss}
  return 0
}
computer_cell_marked() {
  local mark
  mark=$(computer_cell "$1" "$2")
  [ "$mark" = "· " ] || [ "$mark" = "X " ] || marked
}

new_game() { keys End; wait_placement; keys End; wait_battle; }

start_battle -- "$GAME" --level "$LEVEL"
judge_first_shots "$LEVEL"
keys Escape
wait_exit 0
