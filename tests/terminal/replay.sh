#!/bin/bash
# A whole game kept in XDG_STATE_HOME, then watched again with --replay 1:
#   screens    the replay's pane shows the same screens in the same order as
#              the game's pane did, to the same end screen, though other keys
#              are typed while it plays; Esc then ends it
#   end        End during the replay shows its end screen at once
source "$(dirname "$0")/lib.sh"

STATE="$WORK/state"

# The screens of the pane's log up to UNTIL, in order, one line each (its
# rows joined by a tab) and how long it stood, each written once however many
# chunks of the log left it as it was. One gone within 10 ms is the pane
# halfway through a drawing that came in two chunks.
distinct_screens() {
  log_screens 0 "$1" | awk '
    function flush(until) {
      if (started && until - at >= 0.010 && block != last) {
        printf "%s %.3f\n", block, until - at
        last = block
      }
    }
    /^@/ { flush(substr($0, 2) + 0); started = 1; at = substr($0, 2) + 0; block = ""; next }
    { block = block $0 "\t" }
    END { flush(at + 1) }'
}

# same_screens PLAYED REPLAYED: the same screens in the same order, but for
# any that one run shows and the other does not and that stood less than
# 40 ms: on a loaded machine the pane may stand halfway through a drawing for
# tens of milliseconds in one run and not in the other, while a screen of the
# game's own stands a wait of three units (75 ms) at least.
same_screens() {
  diff <(sed 's/ [0-9.]*$//' "$1") <(sed 's/ [0-9.]*$//' "$2") | awk -v played="$1" -v replayed="$2" '
    BEGIN {
      while ((getline line < played) > 0) a[++na] = line
      while ((getline line < replayed) > 0) b[++nb] = line
    }
    function stood(line,   f, n) { n = split(line, f, " "); return f[n] + 0 }
    function only(side, from, to,   i) {
      for (i = from; i <= to; ++i)
        if (stood(side == "a" ? a[i] : b[i]) >= 0.040) { bad = 1 }
    }
    /^[0-9]/ {
      split($0, parts, /[acd]/)
      split(parts[1], l, ","); split(parts[2], r, ",")
      if (index($0, "a") == 0) only("a", l[1], l[2] ? l[2] : l[1])
      if (index($0, "d") == 0) only("b", r[1], r[2] ? r[2] : r[1])
    }
    END { exit bad }'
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
  same_screens "$WORK/played" "$WORK/replayed" ||
    fail "the replay's screens are not the game's: $(diff "$WORK/played" "$WORK/replayed" | tr '\t' '\n' | head -60)"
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
