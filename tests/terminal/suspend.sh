#!/bin/bash
# Ctrl-Z from an interactive shell: the game stops with the terminal given
# back to the shell, and `fg` brings it back as it stood, drawn in full.
source "$(dirname "$0")/lib.sh"

start_game -- bash --norc --noprofile -i
wait_until "the shell's prompt" has_text 'bash'
keys -l "PS1='shell> '; exec 2>&1; $(printf %q "$GAME")"
keys Enter
wait_placement
# The first ship two cells to the right: the preview on column 7.
press_each Right 2 preview_moved_right 5 5
wait_cell 9 15 "▒▒"

keys C-z
wait_for "Stopped"
wait_for "shell> "
[ "$(pane_flag alternate_on)" = 0 ] || fail "stopped on the alternate screen"
[ "$(pane_flag cursor_flag)" = 1 ] || fail "stopped with the cursor hidden"
[ "$(pane_flag keypad_cursor_flag)" = 0 ] || fail "stopped with the keypad in application mode"
keys -l "stty -a | grep -o ' icanon\| echo ' | tr -d ' ' | sort | tr '\n' +"
keys Enter
wait_for "echo+icanon+"
keys C-l
wait_gone "echo+icanon+"

keys -l "fg"
keys Enter
wait_placement
wait_for "$(wide "TORVENHALD")"
wait_for "$(wide "ABCDEFGHIJ")"
wait_for "║ 1 0 ║"
wait_cell 9 15 "▒▒"
[ "$(pane_flag alternate_on)" = 1 ] || fail "back without the alternate screen"
# The game goes on from there: the ship is set where it stood.
keys Space
wait_cell 12 15 "██"
keys End
wait_battle
keys Escape
main_screen() { [ "$(pane_flag alternate_on)" = 0 ]; }
wait_until "the main screen" main_screen
[ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor left hidden"
keys -l 'echo "status=$?"'
keys Enter
wait_for "status=0"
