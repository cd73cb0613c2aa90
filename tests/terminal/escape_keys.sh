#!/bin/bash
# Esc and the escape sequences, as a terminal over a slow link sends them:
#   esc-report       Esc and a mouse report in one write: Esc ends the game
#   slow-arrow       an arrow whose bytes come two blinks of the cursor apart
#                    (ten times the wait of old) still moves the cursor
#   slow-report      a mouse report whose last byte comes two blinks late
#                    moves the cursor to its cell, not one cell right (M)
#   cut-off          with ESCDELAY=25, a sequence cut off by the wait, then
#                    its last byte (M, which alone moves right) later: the
#                    byte is dropped with it
#   long-escdelay    an arrow whose bytes come more than a second apart (the
#                    wait without ESCDELAY) still moves the cursor
#   esc-after-last-ship  Space that sets the last ship, and Esc, in one
#                    write: the placement takes the Space, the battle the Esc
# Where the bytes come a few blinks apart, ESCDELAY is a minute: a loaded
# machine may take seconds to see the blinks, and the wait must outlast them
# all, and Ctrl-C ends the game, as an Esc would wait out the minute. The
# default wait's own figure is the decoder's unit tests' to check.
source "$(dirname "$0")/lib.sh"
SLOW_LINK=ESCDELAY=60000

# The battle's cursor starts at computer cell (5, 5): screen row 9, column 27.
cursor_at() { [ "$(computer_cell "$1" "$2")" = "▒▒" ]; }
wait_cursor() { wait_until "the cursor at computer cell ($1, $2)" cursor_at "$@"; }
# The bytes the game has read so far.
read_so_far() { awk '/^rchar:/ { print $2 }' "/proc/$PID/io"; }
read_more_than() { (($(read_so_far) > $1)); }
# send_slowly HEX... -- HEX...: the first bytes, and once the game has read
# them and its cursor has blinked N times (each blink 125 ms after the one
# before), the rest. BLINKS is N.
send_slowly() {
  local before first=() n shown
  while [ "$1" != -- ]; do
    first+=("$1")
    shift
  done
  shift
  before=$(read_so_far)
  hex_keys "${first[@]}"
  wait_until "the game to read the first bytes" read_more_than "$before"
  for ((n = 0; n < BLINKS; n++)); do
    shown=$(computer_cell 5 5)
    blinked() { [ "$(computer_cell 5 5)" != "$shown" ]; }
    wait_until "the cursor to blink" blinked
  done
  ended && fail "the game ended between the bytes"
  hex_keys "$@"
}
battle() {
  start_battle "$@"
  PID=$(game_pid)
  wait_cursor 5 5
}

case_esc_report() {
  battle
  pointer_bytes move 6 30
  keys -l $'\e'"$POINTER_BYTES"
  wait_exit 0
}

case_slow_arrow() {
  battle $SLOW_LINK
  BLINKS=2 send_slowly 1b -- 5b 43
  wait_cursor 6 5
  ended && fail "the arrow ended the game"
  keys C-c
  wait_exit 130
}

case_slow_report() {
  battle $SLOW_LINK
  # A move to computer cell (8, 2): SGR 35 at terminal column 30 * 2 - 1 = 59,
  # row 6.
  BLINKS=2 send_slowly 1b 5b 3c 33 35 3b 35 39 3b 36 -- 4d
  wait_cursor 8 2
  keys C-c
  wait_exit 130
}

case_cut_off() {
  battle ESCDELAY=25
  BLINKS=2 send_slowly 1b 5b 31 3b -- 4d
  # Then Down: the cursor at (5, 6); had the M moved it, at (6, 6).
  keys Down
  wait_cursor 5 6
  keys Escape
  wait_exit 0
}

case_long_escdelay() {
  battle $SLOW_LINK
  # Ten blinks: more than a second, the wait without ESCDELAY.
  BLINKS=10 send_slowly 1b -- 5b 43
  wait_cursor 6 5
  ended && fail "the arrow ended the game"
  keys C-c
  wait_exit 130
}

ship_at() { [ "$(player_cell "$1" "$2")" = "██" ]; }
case_esc_after_last_ship() {
  # No wait after a lone Esc: it is a key as soon as it is read.
  start_game ESCDELAY=0
  wait_placement
  # Upright ships, two columns apart: lengths 4, 3, 3, 2, 2 from row 1 and
  # 2, 1, 1, 1, 1 from row 6. Each shows as a ship once set.
  local ships=("1 1" "3 1" "5 1" "7 1" "9 1" "1 6" "3 6" "5 6" "7 6") ship
  for ship in "${ships[@]}"; do
    set -- $ship
    pointer left $(($2 + 4)) $(($1 + 8))
    wait_until "a ship at player cell ($1, $2)" ship_at "$1" "$2"
  done
  # The last ship, a single cell, moved to (9, 6); then Space and Esc.
  pointer move 10 17
  wait_until "the last ship at player cell (9, 6)" preview_moved_right 9 6 0
  hex_keys 20 1b
  wait_exit 0
}

run_case "${2:-}"
