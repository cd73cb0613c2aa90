#!/bin/bash
# A left click on the computer's grid fires at the cell clicked: its mark
# shows there, and the background flashes.
source "$(dirname "$0")/lib.sh"

start_display
start_window_battle

# Grid cell (3, 7) of the computer's grid: rows from 4, columns from 22.
row=$((7 + 4)) col=$((3 + 22))
watching() { [ "$(head -1 "$WORK/flash" 2>/dev/null)" = watching ]; }
"$CHECK" wait-flash "$WID" $((TIMEOUT * 1000)) >"$WORK/flash" &
watcher=$!
wait_until "the watch on the background" watching
click_cell "$row" "$col"
wait_until "a mark at row $row, column $col" marked "$row" "$col"
wait "$watcher" || fail "no flash of the background after the click"
close_window
wait_status 0
