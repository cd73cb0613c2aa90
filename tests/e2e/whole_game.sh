#!/bin/bash
# A whole game to its banner: a random fleet, then a shot at every cell of the
# computer's grid, row by row, until one fleet is sunk. The game then ends by
# the way given (esc: status 0; ctrl-c: status 130) from the game-over state.
source "$(dirname "$0")/lib.sh"
WAY_OUT=${2:?usage: $0 game esc|ctrl-c}
TIMEOUT=120  # a batch may give the computer long turns full of flashes

over() { has_text "$WON" || has_text "$LOST"; }
done_or_marked() { over || is_marked "$@"; }

start_game
wait_placement
keys End
wait_battle

# Keys go in batches that the queue of typed keys holds whole; each batch ends
# with a shot whose mark shows that all of it was taken.
batch=(Up Up Up Up Left Left Left Left)
for ((y = 1; y <= 10; y++)); do
  for ((i = 0; i < 10; i++)); do
    if ((y % 2)); then x=$((1 + i)); step=Right; else x=$((10 - i)); step=Left; fi
    ((i > 0)) && batch+=("$step")
    batch+=(Space)
    if ((${#batch[@]} >= 14 || (y == 10 && i == 9))); then
      keys "${batch[@]}"
      batch=()
      wait_until "the shot at ($x, $y) or the end of the game" done_or_marked "$x" "$y"
      over && break 2
    fi
  done
  batch+=(Down)
done
wait_until "the game-over banner" over
wait_gone "$BATTLE_LEGEND"
# The banner's frame replaces the legend's, whose bottom edge is wiped.
row_blank() { [ -z "$(screen | sed -n "$1p" | tr -d ' ')" ]; }
wait_until "row 23 wiped" row_blank 23
[[ $(screen | sed -n 22p) == *╚════*╝* ]] || fail "no bottom edge on row 22"

case $WAY_OUT in
  esc) keys Escape; wait_exit 0 ;;
  ctrl-c) keys C-c; wait_exit 130 ;;
esac
