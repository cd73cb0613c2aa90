#!/bin/bash
# Resizing: the board is drawn again at once, centred, one column a cell below
# 80 columns and two from 80 on; below 40 x 23 a short message says the size
# needed and the game waits, taking no keys; nothing of the game is lost.
source "$(dirname "$0")/lib.sh"

resize() { tm resize-window -t game -x "$1" -y "$2"; }
# line_has ROW COLUMN TEXT: the text stands on that terminal row from that
# column (both 1-based).
line_has() {
  local line
  line=$(screen | sed -n "$1p")
  [ "${line:$(($2 - 1)):${#3}}" = "$3" ]
}
wait_at() { wait_until "\"$3\" at row $1, column $2" line_has "$@"; }

start_game
wait_placement
keys Right
wait_cell 9 14 "▒▒"

# 60 columns: one column a cell, the 40 columns centred from column 11.
resize 60 25
wait_at 2 26 "TORVENHALD"
wait_at 16 19 "ABCDEFGHIJ"
wait_at 16 33 "ABCDEFGHIJ"
wait_at 9 24 "▒"
keys Right
wait_at 9 25 "▒"

# The smallest size that shows the board: 40 x 23.
resize 40 23
wait_at 2 16 "TORVENHALD"
wait_at 23 7 "╚══════"
wait_at 9 15 "▒"

# Too small: the message, centred, and keys typed now are not taken.
resize 30 20
wait_at 10 7 "Terminal too small"
wait_at 11 9 "needs 40 x 23"
lacks_text "TORVENHALD" || fail "the board is still drawn in a terminal too small"
pid=$(game_pid)
read_so_far() { awk '/^rchar:/ { print $2 }' "/proc/$pid/io"; }
read_before=$(read_so_far)
keys Right Right Space
resize 39 30
wait_at 15 11 "Terminal too small"
# The keys' seven bytes reach the game, which drops them.
keys_read() { (($(read_so_far) - read_before >= 7)); }
wait_until "the game to read the keys" keys_read

# Large again: two columns a cell, centred in 100 x 30, everything as it stood.
resize 100 30
wait_at 4 41 "$(wide TORVENHALD)"
wait_at 18 27 "$(wide ABCDEFGHIJ)"
wait_at 11 39 "▒▒"
[ -z "$(screen | sed -n 7,16p | grep -o "█")" ] || fail "a ship was set while the terminal was too small"
screen_colours | head -1 | grep -q $'\e\\[[0-9;]*44m' || fail "the terminal outside the board is not blue"
keys Space
wait_at 14 39 "██"
keys End
wait_battle
keys Escape
wait_exit 0
