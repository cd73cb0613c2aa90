#!/bin/bash
# --level reaches the window game, as the level's first shots tell
# (tests/support/first_shots.sh). The computer's first turn is read when it
# ended in a miss at once: then its one mark on the player's grid is that
# shot.
# Usage: level.sh GAME CHECK LEVEL (easy or normal)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../support/first_shots.sh"
LEVEL=${3:?usage: $0 path/to/torvenhald-sdl path/to/torvenhald-window-check easy|normal}

# Clicks on the computer's grid from (5, 5), along its rows to and fro,
# until the computer has fired back; FIRST is then its first shot, "X,Y", or
# "" when that shot hit.
first_shot() {
  local x=5 y=5 step=1 marks=""
  while ((y <= 10)); do
    shot_at "$x" "$y" || fail "the game ended at the shot at ($x, $y)"
    marks=$(player_marks)
    [ -n "$marks" ] && break
    if ((x + step >= 1 && x + step <= 10)); then
      x=$((x + step))
    else
      y=$((y + 1)) step=$((-step))
    fi
  done
  [ -n "$marks" ] || fail "the computer never fired back"
  FIRST=""
  [ "$(wc -l <<<"$marks")" = 1 ] && [[ $marks == *" miss" ]] && FIRST=${marks% miss}
  return 0
}

new_game() {
  window_keys End
  wait_shows placement
  window_keys End
  wait_shows battle
}

start_display
start_window_battle --level "$LEVEL"
judge_first_shots "$LEVEL"
close_window
wait_status 0
