#!/bin/bash
# A game from its first screen: the placement legend and the first preview,
# a ship placed by hand, a fleet taken at random with End, the battle legend,
# the cursor moved and a shot fired at the computer's grid, then Esc.
source "$(dirname "$0")/lib.sh"

# Every cell of a ship shows the glyph at once (in one blink of the preview).
ship_shows() {
  local glyph=$1 x=$2 first=$3 last=$4 y
  local now
  now=$(screen)
  for ((y = first; y <= last; y++)); do
    local line
    line=$(sed -n "$((y + 4))p" <<<"$now")
    [ "${line:$((2 * (x + 8) - 2)):2}" = "$glyph" ] || return 1
  done
}
wait_ship() { wait_until "\"$1\" on column $2, rows $3 to $4 of the left grid" ship_shows "$@"; }
# The shade of the preview on row y of the left grid, in light red (all the
# rest is white).
preview_red() { screen_colours | sed -n "$(($1 + 4))p" | grep -qF $'\e[91m▒▒'; }
preview_white() {
  local line
  line=$(screen_colours | sed -n "$(($1 + 4))p")
  [[ $line == *▒▒* && $line != *$'\e[91m'* ]]
}

start_game
wait_placement
wait_for "$(wide "[ARROWS] - Move cursor")"
wait_for "$(wide "[SPACE] - Set ship")"
wait_for "$(wide "  [END] - Random set ship")"
wait_for "$(wide "TORVENHALD")"
# The first ship: four cells down from column 5, row 5, in white.
wait_ship "▒▒" 5 5 8
wait_until "a white preview" preview_white 5

# Esc and lower-case letters do nothing here; set the ship where it stands.
# The next one starts on it, and shows red there.
keys Escape m p h k o
keys Space
wait_ship "██" 5 5 8
wait_until "a red preview over the ship just set" preview_red 5
wait_ship "▒▒" 5 5 7
# Three cells to the right it fits again (white), and Space sets it.
press_each Right 3 preview_moved_right 5 5
wait_ship "▒▒" 8 5 7
wait_until "a white preview clear of the first ship" preview_white 5
keys Space
wait_ship "██" 8 5 7
[ "$(player_cell 5 9)" = "  " ] || fail "the first ship grew"

# End: a random fleet, the battle legend, the cursor on column 5, row 5.
keys End
wait_battle
wait_for "$(wide "  [END] - Restart game")"
wait_for "$(wide "  [ESC] - Exit")"
wait_gone "$PLACEMENT_LEGEND"
wait_cell 9 27 "▒▒"
blocks=$(screen | sed -n 5,14p | grep -o "█" | wc -l)
[ "$blocks" -eq 40 ] || fail "the random fleet shows $((blocks / 2)) cells, not 20"

# The cursor moves right (capital M acts as the arrow) and down, and Space
# fires at its cell.
keys M Down
wait_cell 10 28 "▒▒"
keys Space
wait_marked 6 6
wait_for "$(wide "ABCDEFGHIJ")"

keys Escape
wait_exit 0
