#!/bin/bash
# A window game kept, then watched again with --replay 1 to its end: three
# shots, then End, which leaves it. The replay shows the same marks on both
# grids at its end and holds them there, a new game never begun, though
# other keys are typed; Esc ends it with status 0.
source "$(dirname "$0")/lib.sh"
export XDG_STATE_HOME="$WORK/state"

suppress_system_leaks
start_display

start_window_battle --mute
for x in 1 2 3; do
  shot_at "$x" 1 || fail "the game ended at the shot at ($x, 1)"
done
played=$(player_marks)
window_keys End
wait_shows placement
close_window
wait_status 0

replayed_end() {
  [ "$(player_marks)" = "$played" ] && marked 5 23 && marked 5 24 && marked 5 25
}
start_window_game --mute --replay 1
wait_shows placement
window_keys space Return Up
wait_until "the replay's end: the game's marks on both grids" replayed_end
# Keys but Esc and End do nothing at the end either: no new game's placement.
# A second look, should the first catch the window between two frames.
window_keys space Left Return
replayed_end || replayed_end || fail "the replay's end did not stay"
shows placement && fail "a new game began after the replay's end"
ended && fail "a key but Esc and End ended the replay"
window_keys Escape
wait_status 0
[ ! -s "$WORK/stderr" ] || fail "the replay said: $(cat "$WORK/stderr")"
