#!/bin/bash
# A whole game to its banner: a random fleet, then a shot at every cell of the
# computer's grid, row by row, until one fleet is sunk. The game then ends by
# the way given (esc: status 0; ctrl-c: status 130) from the game-over state.
source "$(dirname "$0")/lib.sh"

case_esc() { keys Escape; wait_exit 0; }
case_ctrl_c() { keys C-c; wait_exit 130; }
known_case "${2:-}"

start_battle
play_whole_game
wait_gone "$BATTLE_LEGEND"
# The banner's frame replaces the legend's, whose bottom edge is wiped.
row_blank() { [ -z "$(screen | sed -n "$1p" | tr -d ' ')" ]; }
wait_until "row 23 wiped" row_blank 23
[[ $(screen | sed -n 22p) == *╚════*╝* ]] || fail "no bottom edge on row 22"

run_case "$2"
