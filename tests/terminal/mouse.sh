#!/bin/bash
# The mouse, its reports typed into the pane as the terminal would send them:
#   80x25, 40x25, 100x31  in each shape: motion moves the ship, the wheel and
#                         a right and a middle press turn it, a left press
#                         sets it; a press on the legend's End line takes a
#                         random fleet; in the battle a press on the
#                         computer's grid fires there (SGR and older form)
#                         and motion moves the cursor; Esc, and reporting is
#                         off again
#   no-mouse              --no-mouse: no reporting at all
#   suspend               off at the shell after Ctrl-Z, on again after fg
source "$(dirname "$0")/lib.sh"

reporting() {
  [ "$(pane_flag mouse_all_flag)" = 1 ] && [ "$(pane_flag mouse_sgr_flag)" = 1 ]
}
not_reporting() { [ "$(pane_flag mouse_any_flag)" = 0 ]; }

# Grid cells (x, y) as screen cells (row, column).
player() { echo $(($2 + 4)) $(($1 + 8)); }
computer() { echo $(($2 + 4)) $(($1 + 22)); }

# The ship under the cursor shows the shade on these cells of the left grid,
# and not on the cell after them.
preview_on() {
  local across=$1 x=$2 y=$3 length=$4 i now
  board_shape
  now=$(screen)
  for ((i = 0; i < length; i++)); do
    if ((across)); then
      [ "$(shape_cell $(player $((x + i)) "$y") "$now")" = "$SHADE" ] || return 1
    else
      [ "$(shape_cell $(player "$x" $((y + i))) "$now")" = "$SHADE" ] || return 1
    fi
  done
}
wait_preview() { wait_until "the preview ($*)" preview_on "$@"; }
shaped_text() {
  board_shape
  if ((SHAPE_CELL == 2)); then wide "$1"; else printf '%s' "$1"; fi
}
marked_at() {
  local shown
  shown=$(shape_cell $(computer "$1" "$2"))
  [ "$shown" = "$(shaped · " ")" ] || [ "$shown" = "$(shaped X " ")" ]
}

# In the shape of a pane of this size.
in_shape() {
  start_game -s "$1"
  SHADE=$(shaped ▒ ▒)
  SHIP=$(shaped █ █)
  wait_preview 0 5 5 4
  reporting || fail "mouse reporting is not on"

  # Motion over the left grid takes the ship of four there; near the
  # bottom it stops where the ship still fits.
  pointer move $(player 2 3)
  wait_preview 0 2 3 4
  pointer move $(player 3 10)
  wait_preview 0 3 7 4
  # The wheel, a right press and a middle press each turn it.
  pointer wheel $(player 3 10)
  wait_preview 1 3 7 4
  pointer right 1 1
  wait_preview 0 3 7 4
  pointer middle $(computer 5 5)
  wait_preview 1 3 7 4
  # A left press sets it where the pointer is: the ship from (6, 9) on.
  pointer left $(player 6 9)
  for x in 6 7 8 9; do wait_shape_cell $(player $x 9) "$SHIP"; done
  shape_cell_is $(player 5 9) "$(shaped " " " ")" || fail "the ship does not start at (6, 9)"
  # The legend's End line: a random fleet, and the battle.
  pointer left 22 20
  wait_for "$(shaped_text "[SPACE] - Fire")"

  # A press on the computer's grid fires there; motion moves the cursor.
  pointer left $(computer 3 7)
  wait_until "a mark at computer cell (3, 7)" marked_at 3 7
  pointer move $(computer 8 2)
  wait_shape_cell $(computer 8 2) "$SHADE"
  # The older report: ESC [ M, then button, column and row, each plus 32.
  board_shape
  read -r row col <<<"$(computer 9 9)"
  printf -v report '1b 5b 4d 20 %x %x' $((32 + SHAPE_LEFT + (col - 1) * SHAPE_CELL + 1)) \
    $((32 + SHAPE_TOP + row))
  hex_keys $report
  wait_until "a mark at computer cell (9, 9)" marked_at 9 9
  reporting || fail "mouse reporting went off"
  keys Escape
  wait_exit 0
}
case_80x25() { in_shape 80x25; }
case_40x25() { in_shape 40x25; }
case_100x31() { in_shape 100x31; }

case_no_mouse() {
  start_game -- "$GAME" --no-mouse
  wait_placement
  not_reporting || fail "mouse reporting is on with --no-mouse"
  keys End
  wait_battle
  not_reporting || fail "mouse reporting is on with --no-mouse"
  keys Escape
  wait_exit 0
}

case_suspend() {
  start_game -- bash --norc --noprofile -i
  wait_until "the shell's prompt" has_text 'bash'
  keys -l "PS1='shell> '; exec 2>&1; $(printf %q "$GAME")"
  keys Enter
  wait_placement
  wait_until "mouse reporting" reporting
  keys C-z
  wait_for "Stopped"
  wait_for "shell> "
  not_reporting || fail "mouse reporting left on at the shell"
  keys -l "fg"
  keys Enter
  wait_placement
  wait_until "mouse reporting again" reporting
  # It works again: a press on the legend's End line ends the placement.
  pointer left 22 20
  wait_battle
  keys Escape
  main_screen() { [ "$(pane_flag alternate_on)" = 0 ]; }
  wait_until "the main screen" main_screen
  not_reporting || fail "mouse reporting left on after the game"
}

run_case "${2:-}"
