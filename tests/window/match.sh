#!/bin/bash
# The window game hosting a match, with the relay inside the game, against
# a scripted player that joins the room the window's top row names:
#   shot      an honest player: the window shows the invitation and the
#             waits, the other player's shots reach the window's grid and
#             are heard, and Esc resigns, which the other side is told
#   calm-mute with --calm and F2 pressed, the same shots neither flash the
#             background nor sound
#   cheat     a player that answers a hit as a miss is caught at the cell it
#             lied about, told on the status row, and the window wins
# Usage: match.sh GAME CHECK CASE PEER
source "$(dirname "$0")/lib.sh"
CASE=${3:?case}
PEER=${4:?torvenhald-cheating-peer}
TIMEOUT=30
PEER_PID=
end_peer() {
  [ -n "$PEER_PID" ] && kill "$PEER_PID" 2>/dev/null && wait "$PEER_PID" 2>/dev/null
  PEER_PID=
}
trap 'end_peer; cleanup' EXIT
# What fail prints: the window's, then what the other player wrote.
eval "window_$(declare -f screen)"
screen() {
  window_screen
  [ -s "$WORK/peer.out" ] && { echo "--- the other player ---"; cat "$WORK/peer.out"; }
  return 0
}

INVITE_ROW=1
STATUS_ROW=17
LEGEND_LAST_ROW=22
# The text of row N of the window, without the blanks at its ends.
row_text() { shoot && "$CHECK" row "$WORK/shot.ppm" "$1"; }
row_is() { [ "$(row_text "$1")" = "$2" ]; }
wait_row() { wait_until "\"$2\" on row $1 (it shows \"$(row_text "$1")\")" row_is "$@"; }
wait_status_row() { wait_row $STATUS_ROW "$1"; }
# The legend's last line, inside its box: what the board is at.
legend_is() { shoot && "$CHECK" text "$WORK/shot.ppm" $LEGEND_LAST_ROW 8 "$1"; }
wait_legend() { wait_until "the legend's line \"$1\"" legend_is "$1"; }

# The window's turn: the battle's legend, and nothing awaited of the other.
my_turn() {
  local status
  legend_is "   [ESC] - Resign and exit" || return 1
  status=$(row_text $STATUS_ROW)
  [ -z "$status" ] || [ "$status" = "The coin says: you fire first." ]
}
# click_when_my_turn X Y: a click on cell (X, Y) of the other player's grid
# in the window's turn; a click on a cell already shot asks nothing of the
# other side, and one in the other's turn is not taken.
click_when_my_turn() { ! my_turn || click_cell $(($2 + 4)) $(($1 + 22)); }

start_display
host_args=(--host)
[ "$CASE" = calm-mute ] && host_args+=(--calm)
start_window_game "${host_args[@]}"
wait_status_row "Waiting for the other player to join."
invite=$(row_text $INVITE_ROW)
[[ $invite =~ ^torvenhald\ --join\ 127\.0\.0\.1:([0-9]+)/([2-9A-HJKMNP-Z]{6})$ ]] ||
  fail "invitation \"$invite\""
port=${BASH_REMATCH[1]} code=${BASH_REMATCH[2]}
wait_legend "   [END] - Random set ship"

peer_mode=honest
[ "$CASE" = cheat ] && peer_mode=lie-hit
"$PEER" "$port" "$code" "$peer_mode" >"$WORK/peer.out" 2>&1 &
PEER_PID=$!
window_keys End
wait_legend "   [ESC] - Resign and exit"

# The window fires once, at A 2, where the other player's fleet has no
# ship, when its turn comes before any shot of the other player's; the other
# player fires along row 1 from A 1 until it misses, and then the turn is
# the window's. EXPECTED then holds the cues of those shots.
fire_once() {
  [ -e "$WORK/fired" ] || ! my_turn && return 0
  [ -n "$(player_marks)" ] && return 0
  touch "$WORK/fired"
  click_cell 6 23
}
shots_reached() { fire_once; player_marks | grep -q '^1,1 ' && my_turn; }
take_shots() {
  wait_until "the other player's shots from A 1 on the window's grid ($(player_marks))" shots_reached
  EXPECTED=()
  [ -e "$WORK/fired" ] && EXPECTED+=(PlayerMiss)
  while read -r cell result; do
    [[ $cell == *,1 ]] || fail "a mark off row 1: $cell $result"
    [ "$result" = hit ] && EXPECTED+=(ComputerHit) || EXPECTED+=(ComputerMiss)
  done < <(player_marks | sort -t, -k1n)
  [ "${EXPECTED[-1]}" = ComputerMiss ] || fail "the other player's turn ended on a hit"
}
heard() { "$CHECK" heard "$SDL_DISKAUDIOFILE" "$@" >"$WORK/check.log" 2>&1; }
resign() {
  window_keys Escape
  wait_status 0
  wait_until "the other player told of the end" grep -qx 'match over' "$WORK/peer.out"
}

case "$CASE" in
  shot)
    take_shots
    wait_until "the sound of RandomFleet - ${EXPECTED[*]}" heard RandomFleet - "${EXPECTED[@]}"
    resign
    ;;
  calm-mute)
    # F2 once the random fleet's cue is over: the shots after it are silent,
    # and in calm mode the background never flashes.
    wait_until "the sound of RandomFleet" heard RandomFleet
    window_keys F2
    "$CHECK" wait-flash "$WID" $((TIMEOUT * 1000)) >"$WORK/flash" &
    WATCHER=$!
    wait_until "the watch on the background" watching
    take_shots
    kill -0 "$WATCHER" 2>/dev/null || fail "the background flashed: $(cat "$WORK/flash")"
    kill "$WATCHER"
    wait "$WATCHER"
    heard RandomFleet || fail "sound after F2: $(cat "$WORK/check.log")"
    resign
    ;;
  cheat)
    caught() { click_when_my_turn 1 1; row_is $STATUS_ROW "Cheat at A 1: a false answer."; }
    wait_until "the cheat caught at A 1 (the status row shows \"$(row_text $STATUS_ROW)\")" caught
    won() { shoot && [ "$("$CHECK" banner "$WORK/shot.ppm")" = Won ]; }
    wait_until "the winner's banner" won
    window_keys Escape
    wait_status 0
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
