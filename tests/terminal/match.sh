#!/bin/bash
# Two players, each in a terminal game of its own, in a match over a relay
# that the test starts on a free loopback port.
#   relay     a whole match through torvenhald-server, both with
#             --screen-reader: one places by End, both fire at every cell in
#             order until a fleet is sunk; both screens and both narrations
#             give the invitation, the waits, and the end as each side sees it
#   embedded  --host without --server runs the relay inside the game, whose
#             invitation the other player types; Esc resigns, and the other
#             side wins
#   cheat-hit, cheat-miss
#             a scripted player that answers a hit as a miss (or a miss as a
#             hit) is caught at the cell it lied about, on the screen and in
#             the narration
#   cheat-garbage, cheat-replay
#             one that sends words of no message, or its hello twice, is
#             caught before the battle, and the fault named
#   drop      the guest's connection, through a proxy, is cut mid-match and
#             refused for a while: each screen says so, the guest comes back
#             by itself and the match is played to its end
#   forfeit   the guest gone past the relay's grace (one second) loses by
#             forfeit, told to both, the guest once it comes back
#   relay-killed
#             the relay stopped mid-match is told to both, who leave by Esc,
#             and nothing is left running
#   unknown-code
#             a code that names no room is told, and the game left by Esc
# Usage: match.sh GAME CASE RELAY PROXY PEER
source "$(dirname "$0")/lib.sh"

CASE=${2:?case}
RELAY=${3:?torvenhald-server}
PROXY=${4:?torvenhald-test-proxy}
PEER=${5:?torvenhald-cheating-peer}
TIMEOUT=30
CHILDREN=()

# The relay, the proxy and the scripted player, started here, end with the
# test however it ends; then the panes and the work directory.
end_children() {
  local pid
  for pid in "${CHILDREN[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${CHILDREN[@]}"; do wait "$pid" 2>/dev/null; done
  CHILDREN=()
}
trap 'end_children; cleanup' EXIT

# start_listener NAME COMMAND...: a program that prints "listening on
# ADDR:PORT" first, in the background; its port into PORT.
start_listener() {
  local name=$1
  shift
  "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  CHILDREN+=($!)
  listening() { grep -q '^listening on ' "$WORK/$name.out"; }
  wait_until "$name to listen" listening
  PORT=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$WORK/$name.out")
}
start_relay() {
  start_listener relay "$RELAY" --listen 127.0.0.1:0 "$@"
  RELAY_PORT=$PORT
  RELAY_PID=${CHILDREN[-1]}
}

# start_player NAME ARGS...: the game with ARGS in pane NAME, 80 x 25, its
# end recorded in $WORK/NAME.
start_player() {
  local name=$1
  shift
  mkdir -p "$WORK/$name"
  tm has-session -t keep 2>/dev/null || tm new-session -d -s keep \
    "$(printf 'tail --pid=%d -f /dev/null; tmux -S %q kill-server; rm -rf %q' $$ "$SOCKET" "$WORK")"
  tm new-session -d -s "$name" -x 80 -y 25 \
    env LANG=C.UTF-8 LC_ALL= "$HERE/run_game.sh" "$WORK/$name" $$ "$GAME" "$@" ||
    fail "tmux did not start $name"
  touch "$WORK/$name/go"
}

# Row N of the board in pane PANE, one character a cell, without the blanks
# at its ends.
row_text() { screen | sed -n "$1p" | sed 's/\(.\)./\1/g; s/^ *//; s/ *$//'; }
row_is() { [ "$(row_text "$1")" = "$2" ]; }
# wait_row N TEXT: row N of the board shows TEXT.
wait_row() { wait_until "\"$2\" on row $1 (it shows \"$(row_text "$1")\")" row_is "$@"; }
STATUS=17
BANNER=20
lacks_status() { ! row_is $STATUS "$1"; }
wait_status_row() { wait_row $STATUS "$1"; }
# The narration rows below the board, as --screen-reader writes them.
told() { screen | sed -n '24,25p' | tr '\n' ' ' | grep -qF -- "$1"; }
wait_told() { wait_until "\"$1\" told" told "$1"; }
# The banner's words, inside its box.
banner_text() { row_text $BANNER | sed 's/^║ *//; s/ *║$//'; }
banner_is() { [ "$(banner_text)" = "$1" ]; }
wait_banner() { wait_until "the banner \"$1\" (it shows \"$(banner_text)\")" banner_is "$1"; }
over() { [ -n "$(row_text $BANNER | grep -E 'YOU  WIN!|YOU LOSS!|MATCH ENDED')" ]; }

# on NAME COMMAND...: the command with pane NAME as the one read and typed at.
on() {
  local PANE=$1
  shift
  "$@"
}

invitation() { on a row_text 1; }

# host_room ARGS...: player A hosts with ARGS; its invitation into INVITE,
# the room's code into CODE.
host_room() {
  start_player a --host "$@"
  on a wait_status_row "Waiting for the other player to join."
  INVITE=$(invitation)
  CODE=${INVITE##*/}
}

# join_room JOIN ARGS...: player B joins JOIN with ARGS; both place by End
# and come to the battle, their cursors at (1, 1), where their shots begin.
join_room() {
  local join=$1
  shift
  start_player b --join "$join" "$@"
  on b wait_placement
  on b keys End
  on b wait_battle
  on b wait_status_row "The other player is placing the fleet."
  ((${TOLD:-0})) && on b wait_told "The other player is placing the fleet."
  on a wait_placement
  on a keys End
  on a wait_battle
  NEXT_a=0 NEXT_b=0
}

# step NAME KEY X Y: one move of the cursor, to (X, Y), seen made before the
# next: keys typed ahead during a flash are taken for a held key.
step() {
  on "$1" keys "$2"
  on "$1" wait_until "$1's cursor at ($3, $4)" on "$1" shade_at "$3" "$4"
}
# The cursor from (5, 5), where a battle starts, to (1, 1): each player's
# cursor blinks, and so shows the move, only in that player's turn.
to_origin() {
  local i
  for i in 4 3 2 1; do step "$1" Left "$i" 5; done
  for i in 4 3 2 1; do step "$1" Up 1 "$i"; done
}

# The player's turn, told by the status row: nothing awaited of the other.
my_turn() {
  local status
  status=$(row_text $STATUS)
  [ -z "$status" ] || [ "$status" = "The coin says: you fire first." ]
}
shade_at() { [ "$(computer_cell "$1" "$2")" = "▒▒" ]; }
# After a shot's mark, the screen brought up to date: the cursor blinks
# again after a hit, the status row says the other player aims after a miss.
settled() { over || shade_at "$1" "$2" || row_is $STATUS "The other player is aiming."; }
# snake N: the cell "X Y" of a player's N-th shot, row by row, each row the
# other way.
snake() {
  local x=$(($1 % 10 + 1)) y=$(($1 / 10 + 1))
  ((y % 2 == 0)) && x=$((11 - x))
  echo "$x $y"
}
# fire NAME: player NAME fires at its next cell, snaking row by row, once its
# turn has come (the cursor moved there first, one step seen at a time), and
# waits for the mark and for the screen to settle after it. False once the
# match is over for it.
fire() {
  local name=$1 next x y px py
  next=$((NEXT_$name))
  read -r x y <<<"$(snake "$next")"
  on "$name" over && return 1
  on "$name" my_turn || return 0
  if ((next == 0)); then
    to_origin "$name"
  else
    read -r px py <<<"$(snake $((next - 1)))"
    if ((py != y)); then
      step "$name" Down "$x" "$y"
    elif ((px < x)); then
      step "$name" Right "$x" "$y"
    else
      step "$name" Left "$x" "$y"
    fi
  fi
  on "$name" keys Space
  on "$name" wait_until "$name's mark at ($x, $y)" on "$name" over_or_marked "$x" "$y"
  on "$name" over && return 1
  on "$name" wait_until "$name's turn after ($x, $y)" on "$name" settled "$x" "$y"
  eval "NEXT_$name=$((next + 1))"
  return 0
}

# Both fire until the match is over for both, or until SHOTS shots (when
# given) have been fired between them.
play() {
  local limit=${1:-1000} playing=1
  local TIMEOUT=60
  while ((playing && NEXT_a + NEXT_b < limit)); do
    playing=0
    fire a && playing=1
    fire b && playing=1
    sleep "$POLL"
  done
}

# A's targets: every ship cell of B's fleet as B's screen shows it, after
# one cell that holds none, so that B has its turns too; "X Y" each.
aim_at_b() {
  TARGETS=()
  local x y miss=
  for y in 1 2 3 4 5 6 7 8 9 10; do
    for x in 1 2 3 4 5 6 7 8 9 10; do
      if [ "$(on b player_cell "$x" "$y")" = "██" ]; then
        TARGETS+=("$x $y")
      elif [ -z "$miss" ]; then
        miss="$x $y"
      fi
    done
  done
  ((${#TARGETS[@]} == 20)) || on b fail "${#TARGETS[@]} ship cells seen on b's grid"
  TARGETS=("$miss" "${TARGETS[@]}")
}
# A fires at its next target with the mouse, once its turn has come.
hunt() {
  local x y
  on a over && return 1
  on a my_turn || return 0
  read -r x y <<<"${TARGETS[NEXT_a]}"
  on a pointer left $((y + 4)) $((x + 22))
  on a wait_until "a's mark at ($x, $y)" on a over_or_marked "$x" "$y"
  on a over && return 1
  on a wait_until "a's turn after ($x, $y)" on a settled "$x" "$y"
  NEXT_a=$((NEXT_a + 1))
}
# A hunts B's fleet, B fires in order, until the match is over for both.
play_to_end() {
  local TIMEOUT=60 playing=1
  while ((playing)); do
    playing=0
    hunt && playing=1
    fire b && playing=1
    sleep "$POLL"
  done
}

# The end of a whole match: one won, the other lost, each told so.
check_end() {
  on a wait_until "a's banner" on a over
  on b wait_until "b's banner" on b over
  local winner=a loser=b
  on b banner_is "YOU  WIN!" && winner=b loser=a
  on $winner wait_banner "YOU  WIN!"
  on $loser wait_banner "YOU LOSS!"
  on $winner wait_status_row "Their fleet is sunk, and found fair."
  on $loser wait_status_row "Your fleet is sunk."
  WINNER=$winner LOSER=$loser
}

leave() {
  local name
  for name in "$@"; do
    on "$name" keys Escape
    WORK=$WORK/$name on "$name" wait_exit 0
  done
}

case "$CASE" in
  relay)
    start_relay
    host_room --screen-reader --server "ws://127.0.0.1:$RELAY_PORT"
    [[ $INVITE =~ ^torvenhald\ --join\ 127\.0\.0\.1:$RELAY_PORT/[2-9A-HJKMNP-Z]{6}$ ]] ||
      on a fail "invitation \"$INVITE\""
    on a wait_told "Waiting for the other player to join."
    on a wait_told "$INVITE"
    TOLD=1 join_room "$CODE" --screen-reader --server "ws://127.0.0.1:$RELAY_PORT"
    aim_at_b
    play_to_end
    check_end
    [ $WINNER = a ] || fail "b won, firing in order against a's aim"
    ((NEXT_b > 0)) || fail "b never fired"
    on $WINNER wait_told "Their fleet is sunk, and found fair."
    on $WINNER wait_told "YOU WIN!"
    on $LOSER wait_told "Your fleet is sunk."
    on $LOSER wait_told "YOU LOSS!"
    leave a b
    ;;
  embedded)
    host_room
    [[ $INVITE =~ ^torvenhald\ --join\ 127\.0\.0\.1:[0-9]+/$CODE$ ]] || on a fail "invitation \"$INVITE\""
    join_room "${INVITE#torvenhald --join }"
    play 6
    on a keys Escape
    WORK=$WORK/a on a wait_exit 0
    on b wait_status_row "The other player resigned."
    on b wait_banner "YOU  WIN!"
    leave b
    ;;
  cheat-hit | cheat-miss)
    host_room --screen-reader
    port=${INVITE#torvenhald --join 127.0.0.1:}
    "$PEER" "${port%%/*}" "$CODE" "lie-${CASE#cheat-}" >"$WORK/peer.out" 2>&1 &
    CHILDREN+=($!)
    on a wait_placement
    on a keys End
    on a wait_battle
    NEXT_a=0
    # The scripted player's ship lies on A 1 to D 1, the cells fired first:
    # the lie about a hit comes at A 1, about a miss at E 1.
    cell="A 1"
    [ "$CASE" = cheat-miss ] && cell="E 1"
    while fire a; do
      ((NEXT_a > 5)) && on a fail "no cheat caught by the 5th shot"
      sleep "$POLL"
    done
    on a wait_banner "YOU  WIN!"
    on a wait_status_row "Cheat at $cell: a false answer."
    on a wait_told "Cheat at $cell: a false answer."
    leave a
    ;;
  cheat-garbage | cheat-replay)
    host_room --screen-reader
    port=${INVITE#torvenhald --join 127.0.0.1:}
    "$PEER" "${port%%/*}" "$CODE" "${CASE#cheat-}" >"$WORK/peer.out" 2>&1 &
    CHILDREN+=($!)
    on a wait_placement
    on a keys End
    fault="a malformed message"
    [ "$CASE" = cheat-replay ] && fault="a second hello"
    on a wait_banner "YOU  WIN!"
    on a wait_status_row "Cheat: $fault."
    on a wait_told "Cheat: $fault."
    leave a
    ;;
  drop | forfeit)
    if [ "$CASE" = forfeit ]; then start_relay --grace 1; else start_relay; fi
    start_listener proxy "$PROXY" "$RELAY_PORT"
    PROXY_PID=${CHILDREN[-1]}
    host_room --server "ws://127.0.0.1:$RELAY_PORT"
    join_room "127.0.0.1:$PORT/$CODE"
    play 6
    kill -USR1 "$PROXY_PID"
    on b wait_status_row "Connection lost: trying again."
    if [ "$CASE" = drop ]; then
      on a wait_status_row "The other player dropped; waiting 60 s."
      kill -USR2 "$PROXY_PID"
      on a wait_until "the other player back" on a lacks_status "The other player dropped; waiting 60 s."
      on b wait_until "b back" on b lacks_status "Connection lost: trying again."
      # Each shot now crosses the link that came back, both ways.
      play $((NEXT_a + NEXT_b + 6))
      leave a b
    else
      on a wait_status_row "The other player left: a win by forfeit."
      on a wait_banner "YOU  WIN!"
      kill -USR2 "$PROXY_PID"
      on b wait_status_row "You were gone too long: lost by forfeit."
      on b wait_banner "YOU LOSS!"
      leave a b
    fi
    ;;
  relay-killed)
    start_relay
    host_room --server "ws://127.0.0.1:$RELAY_PORT"
    join_room "$CODE" --server "ws://127.0.0.1:$RELAY_PORT"
    play 4
    kill -TERM "$RELAY_PID"
    wait "$RELAY_PID"
    for name in a b; do
      on $name wait_status_row "The relay has stopped."
      on $name wait_banner "MATCH ENDED"
    done
    leave a b
    left=$(pgrep -f -- "--server ws://127.0.0.1:$RELAY_PORT")
    [ -z "$left" ] || fail "left running: $left"
    ;;
  unknown-code)
    start_relay
    start_player b --join 222222 --server "ws://127.0.0.1:$RELAY_PORT"
    on b wait_status_row "The relay refused: unknown-code."
    on b wait_banner "MATCH ENDED"
    leave b
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
