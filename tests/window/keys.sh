#!/bin/bash
# Keys as the machine's PollKey gives them: a capital M typed is the right
# arrow's code, the keypad's arrows and End act with Num Lock off, and Space
# comes as typed text. In the placement: M, M, keypad left, Space sets the
# first ship one cell right of where it starts; keypad End takes a random
# fleet for the rest and starts the battle.
source "$(dirname "$0")/lib.sh"

start_display
start_window_game
wait_shows placement
# A tenth of a second apart: the same key again sooner counts as the
# keyboard's repeat.
window_keys --delay 100 M M KP_Left space
# The four-cell ship stands upright from grid cell (6, 5) to (6, 8): screen
# rows 9 to 12, column 14. Row 12 is clear of the next ship's blink.
ship=$'\xdb'
ship_at() { shoot && "$CHECK" text "$WORK/shot.ppm" "$1" "$2" "$ship"; }
wait_until "the first ship set at column 14" ship_at 12 14
ship_at 12 13 && fail "a ship at column 13: M or the keypad's left was not taken as such"
window_keys KP_End
wait_shows battle
close_window
wait_status 0
