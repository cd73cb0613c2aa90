#!/bin/bash
# A whole game kept in XDG_STATE_HOME, then watched again with --replay 1:
#   screens    the replay's pane shows the same screens in the same order as
#              the game's pane did, to the same end screen, though other keys
#              are typed while it plays; Esc then ends it
#   end        End during the replay shows its end screen at once
source "$(dirname "$0")/lib.sh"

STATE="$WORK/state"

# The screens of the pane's log up to UNTIL that stood 0.1 s or more, in
# order, each written once however many chunks of the log left it as it was.
# A drawing may reach the pane in two chunks in one run and in one in
# another, and on a loaded machine the pane can stand halfway through it for
# tens of milliseconds; what stands a tenth of a second is the game's own (a
# blink of the cursor, the banner, the pauses between shots). Every screen at
# every wait is compared on the headless console (tests/common/replay_test.cpp).
distinct_screens() {
  log_screens 0 "$1" | awk '
    function flush(until) {
      if (started && until - at >= 0.100 && block != last) {
        printf "%s", block
        print "----"
        last = block
      }
    }
    /^@/ { flush(substr($0, 2) + 0); started = 1; at = substr($0, 2) + 0; block = ""; next }
    { block = block $0 "\n" }
    END { flush(at + 1) }'
}

play_kept_game() {
  start_battle XDG_STATE_HOME="$STATE" -- "$GAME"
  play_whole_game
  PLAYED_END=$(screen)
  check_log
  local until
  until=$(log_now)
  distinct_screens "$until" >"$WORK/played"
  keys Escape
  wait_exit 0
  local list
  list=$(XDG_STATE_HOME="$STATE" "$GAME" --stats --list)
  [[ $list == "   1  "*" UTC  normal    "* ]] || fail "--stats --list: $list"
}

case_screens() {
  play_kept_game
  start_game XDG_STATE_HOME="$STATE" -- "$GAME" --replay 1
  wait_placement
  # Keys that would play, typed while it plays: none of them is taken.
  keys Space Up Left Enter x r
  wait_battle
  keys Space Down Right Space
  # At the game's own pace: as long as the game took.
  local TIMEOUT=$((TIMEOUT > 120 ? TIMEOUT : 120))
  wait_until "the replay's end" over
  [ "$(screen)" = "$PLAYED_END" ] || fail "the replay's end screen is not the game's:
$PLAYED_END"
  keys Space Enter
  check_log
  local until
  until=$(log_now)
  distinct_screens "$until" >"$WORK/replayed"
  ended && fail "a key but Esc and End ended the replay"
  keys Escape
  wait_exit 0
  cmp -s "$WORK/played" "$WORK/replayed" ||
    fail "the replay's screens are not the game's: $(diff "$WORK/played" "$WORK/replayed" | head -40)"
  [ ! -e "$STATE/torvenhald/records.sqlite-journal" ] || fail "the replay wrote to the records"
  [ "$(sqlite3 -readonly "$STATE/torvenhald/records.sqlite" 'SELECT count(*) FROM games')" = 1 ] ||
    fail "the replay was kept as a game"
}

case_end() {
  play_kept_game
  start_game XDG_STATE_HOME="$STATE" -- "$GAME" --replay 1
  wait_placement
  keys End
  wait_until "the replay's end" over
  [ "$(screen)" = "$PLAYED_END" ] || fail "End did not show the game's end screen"
  keys End
  wait_exit 0
}

run_case "${2:-}"
