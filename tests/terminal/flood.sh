#!/bin/bash
# Floods and junk on the keyboard:
#   paste  100 kB of random bytes pasted into the battle (all but the
#          terminal's own interrupt, quit and suspend characters): the game
#          stays responsive, its memory flat, and Esc still ends it
#   held   a key held down for a few seconds, as if every repeat counted:
#          the same, and the moves it leaves behind are the few the queue
#          of typed keys holds
#   junk   unknown escape sequences, partial ones, mouse reports, terminal
#          strings and non-ASCII characters are dropped, never taken as keys
source "$(dirname "$0")/lib.sh"
TIMEOUT=30

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
check_memory() {
  local before=$1 after
  after=$(rss_kb "$pid")
  echo "resident memory: $before kB before, $after kB after"
  ((after - before < 1024)) || fail "memory grew from $before kB to $after kB"
}
# The player's grid as it shows, left of the row numbers.
player_grid() { screen | sed -n 5,14p | while IFS= read -r line; do echo "${line:0:40}"; done; }

# The battle, with the game's process and its memory noted.
measured_battle() {
  start_battle "$@"
  pid=$(game_pid)
  before=$(rss_kb "$pid")
}

case_paste() {
  measured_battle
  RANDOM=20261220
  for ((i = 0; i < 102400; i++)); do
    byte=$((RANDOM % 256))
    case $byte in 3 | 26 | 28) byte=120 ;; esac
    printf -v octal '\\%03o' "$byte"
    printf "$octal"
  done >"$WORK/flood"
  read_so_far() { awk '/^rchar:/ { print $2 }' "/proc/$pid/io"; }
  read_before=$(read_so_far)
  tm load-buffer -b flood "$WORK/flood"
  tm paste-buffer -r -d -b flood -t game
  # The flood is over once the game has read all of it.
  flood_read() { (($(read_so_far) - read_before >= 102400)); }
  wait_until "the game to read the whole flood" flood_read
  start=$SECONDS
  ended && fail "the flood ended the game"
  check_memory "$before"
  has_text "$(wide TORVENHALD)" && has_text "$(wide ABCDEFGHIJ)" || fail "the board is gone"
  # Whatever the flood left the game doing, End takes it from the
  # placement to the battle, and there Esc ends it.
  until ended; do
    [ $((SECONDS - start)) -ge $TIMEOUT ] && fail "the game did not end after the flood"
    if has_text "$PLACEMENT_LEGEND"; then keys End; fi
    keys Escape
    for ((tries = 0; tries < 20; tries++)); do ended && break; sleep 0.05; done
  done
  echo "ended $((SECONDS - start)) s after the game had read the whole flood"
  wait_exit 0
}
case_held() {
  measured_battle
  # Down, 60 times a second for four seconds, as a keyboard would repeat a
  # held key if every repeat counted: 240 moves, far more than the game takes
  # in that time. The same key again so soon is taken for a repeat and
  # dropped while one waits; P, which also moves down, in turn with Down
  # makes each count.
  for ((i = 0; i < 40; i++)); do
    keys Down P Down P Down P
    sleep 0.1
  done
  check_memory "$before"
  wait_cell 14 27 "▒▒"
  # The game kept only what its queue holds: an Up is taken within a queue's
  # worth of passes (16 of 250 ms), not after the moves typed, which would
  # take longer than a wait may. An Up that finds the queue full is dropped,
  # as it should be: it is typed again until the cursor leaves the bottom row.
  cursor_above_bottom() {
    local y
    for ((y = 1; y < 10; y++)); do [ "$(computer_cell 5 "$y")" = "▒▒" ] && return; done
    return 1
  }
  up_taken() {
    keys Up
    local tries
    for ((tries = 0; tries < 20; tries++)); do
      cursor_above_bottom && return
      sleep "$POLL"
    done
    return 1
  }
  wait_until "an Up to be taken" up_taken
  keys Escape
  wait_exit 0
}
case_junk() {
  # A short wait after an Esc, so that the pauses below cut the partial
  # sequences off.
  measured_battle ESCDELAY=25
  grid=$(player_grid)
  wait_cell 9 27 "▒▒"
  # Unknown sequences: keys the game has no use for, a paste marker, focus,
  # and one no terminal sends.
  hex_keys 1b 5b 31 35 7e 1b 4f 50 1b 5b 32 30 30 7e 1b 5b 49 1b 5b 31 3b 35 51 1b 5b 3f 39 39 7a
  # Mouse reports, old style and SGR.
  hex_keys 1b 5b 4d 20 48 4f 1b 5b 3c 30 3b 31 30 3b 35 4d
  # A terminal's string (title) whose text holds H, O, M and P.
  hex_keys 1b 5d 30 3b 48 4f 4d 50 07 1b 50 48 4f 1b 5c
  # Alt and a key, and non-ASCII characters (é, €, a lone high byte).
  hex_keys 1b 48 1b 4f 4f c3 a9 e2 82 ac ff
  # Partial sequences, each cut short by a pause longer than a key's bytes
  # ever take, then letters that on their own do nothing.
  for part in "1b 5b" "1b 5b 31 3b" "1b 4f" "1b 5d 32"; do
    hex_keys $part
    sleep 0.2
    hex_keys 41 7e
  done
  # Right is still Right, and nothing else happened.
  keys Right
  wait_cell 9 28 "▒▒"
  ended && fail "the game ended"
  [ "$(player_grid)" = "$grid" ] || fail "the player's grid changed: a new game?"
  has_text "$BATTLE_LEGEND" || fail "no longer in the battle"
  check_memory "$before"
  keys Escape
  wait_exit 0
}

run_case "${2:-}"
