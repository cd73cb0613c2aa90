#!/bin/bash
# A whole game to its banner: a random fleet, then a shot at every cell of the
# computer's grid, row by row, until one fleet is sunk. The game then ends by
# the way given (esc: status 0; ctrl-c: status 130) from the game-over state;
# calm: the game with --calm, its colours as it sent them from the battle's
# start to the banner, no cell changing more than three times in any second,
# then Esc.
source "$(dirname "$0")/lib.sh"

case_esc() { keys Escape; wait_exit 0; }
case_ctrl_c() { keys C-c; wait_exit 130; }
case_calm() {
  stop_counting
  count_colour_changes "calm mode, a whole game"
  check_calm
  keys Escape
  wait_exit 0
}
known_case "${2:-}"

if [ "$2" = calm ]; then
  start_battle -- "$GAME" --calm
  start_counting
else
  start_battle
fi
play_whole_game
wait_gone "$BATTLE_LEGEND"
# The banner's frame replaces the legend's, whose bottom edge is wiped.
row_blank() { [ -z "$(screen | sed -n "$1p" | tr -d ' ')" ]; }
wait_until "row 23 wiped" row_blank 23
[[ $(screen | sed -n 22p) == *╚════*╝* ]] || fail "no bottom edge on row 22"

run_case "$2"
