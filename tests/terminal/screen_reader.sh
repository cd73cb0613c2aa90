#!/bin/bash
# The cursor and the narration, as a screen reader or a braille display
# finds them.
#   parked   without --screen-reader: the hidden cursor stands on the active
#            cell (the first cell of the ship being placed, the battle
#            cursor, the banner) and rows 24 and 25 stay blank
#   game     with --screen-reader in a terminal of 40 x 24: the cursor shows
#            and follows the game, and a whole game is played, the fleet
#            placed by hand and every shot aimed, by reading the narration
#            row alone
#   small    with --screen-reader, 23 rows are too few, and the game says so
source "$(dirname "$0")/lib.sh"

# The pane's cursor is at screen cell (row, col) of a board whose cells are
# CELL columns wide, with the board's first row at the pane's top.
cursor_at() {
  local want="$(((${3:-1}) * ($2 - 1))) $(($1 - 1))"
  [ "$(pane_flag cursor_x) $(pane_flag cursor_y)" = "$want" ]
}
wait_cursor() {
  wait_until "the cursor at row $1, column $2 (it is at $(pane_flag cursor_x), $(pane_flag cursor_y))" \
    cursor_at "$@"
}
blank_below_board() { [ -z "$(screen | sed -n '24,25p' | tr -d ' \n')" ]; }
check_blank_below() { blank_below_board || fail "rows 24 and 25 are not blank"; }

case_parked() {
  start_game
  wait_placement
  # The first ship stands from column 5, row 5: screen cell (9, 13).
  wait_cursor 9 13 2
  keys Right
  wait_cursor 9 14 2
  keys Down
  wait_cursor 10 14 2
  [ "$(pane_flag cursor_flag)" = 0 ] || fail "the cursor shows without --screen-reader"
  check_blank_below
  keys End
  wait_battle
  wait_cursor 9 27 2
  keys Up
  wait_cursor 8 27 2
  keys Left
  wait_cursor 8 26 2
  check_blank_below
  play_whole_game
  wait_cursor 20 17 2
  [ "$(pane_flag cursor_flag)" = 0 ] || fail "the cursor shows at the end of the game"
  check_blank_below
  keys Escape
  wait_exit 0
}

# ---- Playing from the narration row ------------------------------------------

told() { screen | sed -n 24p | sed 's/ *$//'; }
told_matches() { [[ $(told) =~ $1 ]]; }
wait_told() { wait_until "the narration to match /$1/ (it says \"$(told)\")" told_matches "$1"; }
letter() { printf "\\x$(printf %x $((64 + $1)))"; }

# The ship as the narration names it: SHIP_LENGTH, SHIP_X, SHIP_Y.
read_ship() {
  local pattern='Ship of ([0-9]), (across, |down, )?([A-J]) ([0-9]+)'
  [[ $(told) =~ $pattern ]] || fail "no ship in the narration: \"$(told)\""
  SHIP_LENGTH=${BASH_REMATCH[1]}
  SHIP_X=$(($(printf %d "'${BASH_REMATCH[3]}") - 64))
  SHIP_Y=${BASH_REMATCH[4]}
}
# KEY, then the narration names the ship's first cell at (x, y).
ship_key() {
  keys "$1"
  wait_told "Ship of $SHIP_LENGTH, (across, )?$(letter "$2") $3[ :]"
  SHIP_X=$2 SHIP_Y=$3
}
# The ship being placed moved to (x, y) with the arrows, and set there once
# the narration says it fits.
place_at() {
  read_ship
  while ((SHIP_X > $1)); do ship_key Left $((SHIP_X - 1)) "$SHIP_Y"; done
  while ((SHIP_X < $1)); do ship_key Right $((SHIP_X + 1)) "$SHIP_Y"; done
  while ((SHIP_Y > $2)); do ship_key Up "$SHIP_X" $((SHIP_Y - 1)); done
  while ((SHIP_Y < $2)); do ship_key Down "$SHIP_X" $((SHIP_Y + 1)); done
  told_matches ": fits\.$" || fail "the ship of $SHIP_LENGTH does not fit at ($1, $2): $(told)"
  keys Space
}

# The battle cursor as the narration names it: AIM_X, AIM_Y.
aim_key() {
  keys "$1"
  wait_told "^$(letter "$2") $3, not shot\.$"
  AIM_X=$2 AIM_Y=$3
}
aim_at() {
  while ((AIM_X > $1)); do aim_key Left $((AIM_X - 1)) "$AIM_Y"; done
  while ((AIM_X < $1)); do aim_key Right $((AIM_X + 1)) "$AIM_Y"; done
  while ((AIM_Y > $2)); do aim_key Up "$AIM_X" $((AIM_Y - 1)); done
  while ((AIM_Y < $2)); do aim_key Down "$AIM_X" $((AIM_Y + 1)); done
}

case_game() {
  # A whole game is up to 100 shots, each aimed and fired a pass apart.
  local TIMEOUT=$((TIMEOUT > 60 ? TIMEOUT : 60))
  start_game -s 40x24 -- "$GAME" --screen-reader
  wait_told "^Ship of 4, down, E 5 to E 8: fits\.$"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "the cursor is hidden with --screen-reader"
  cursor_at 9 13 || fail "the cursor is not on the ship's first cell"
  keys Enter
  wait_told "^Ship of 4, across, E 5 to H 5: fits\.$"
  SHIP_LENGTH=4
  # Across, with a blank row and a blank column between the ships.
  local places=("1 1" "1 3" "5 3" "1 5" "4 5" "7 5" "1 7" "3 7" "5 7" "7 7")
  local lengths=(4 3 3 2 2 2 1 1 1 1) i
  for ((i = 0; i < 10; i++)); do
    place_at ${places[i]}
    if ((i < 9)); then
      wait_told "Ship of ${lengths[i + 1]}, "
    fi
  done
  wait_told "^(Battle: fire at the computer's grid\. )?E 5, not shot\.$"
  wait_cursor 9 27
  AIM_X=5 AIM_Y=5
  local x y shots=0
  for ((y = 1; y <= 10; y++)); do
    for ((x = 1; x <= 10; x++)); do
      local col=$x
      ((y % 2 == 0)) && col=$((11 - x))
      aim_at "$col" "$y"
      cursor_at $((y + 4)) $((col + 22)) || fail "the cursor is not on the aimed cell"
      keys Space
      wait_told "^Hits: you [0-9]+, the computer [0-9]+\.( YOU  ?(WIN|LOSS)!)?$|^YOU  ?(WIN|LOSS)!$"
      shots=$((shots + 1))
      if told_matches "YOU  ?(WIN|LOSS)!"; then break 2; fi
    done
  done
  told_matches "YOU  ?(WIN|LOSS)!" || fail "no banner after $shots shots: $(told)"
  has_text "YOU  WIN!" || has_text "YOU LOSS!" ||
    fail "the narration told the end, the screen shows no banner"
  wait_cursor 20 17
  echo "a whole game from the narration: $shots shots, $(told)"
  keys Escape
  wait_exit 0
}

case_small() {
  start_game -s 40x23 -- "$GAME" --screen-reader
  wait_for "needs 40 x 24"
  tm resize-window -t game -x 40 -y 24
  wait_told "Ship of 4, down, E 5 to E 8: fits\."
  keys Escape End
  wait_for "[SPACE] - Fire"
  keys Escape
  wait_exit 0
}

run_case "${2:-}"
