#!/bin/bash
# --level reaches the window game: the normal computer's first shot is always
# at one of the four middle cells of the player's grid, the easy one's
# anywhere, off the middle 24 times in 25. The computer's first turn is read
# when it ended in a miss at once: then its one mark on the player's grid is
# that shot.
# Usage: level.sh GAME CHECK LEVEL (easy or normal)
source "$(dirname "$0")/lib.sh"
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

middle() { [[ $1 == 5,5 || $1 == 6,5 || $1 == 5,6 || $1 == 6,6 ]]; }

start_display
start_window_battle --level "$LEVEL"
off_middle="" read_games=0
for ((game = 0; game < 12; game++)); do
  if ((game > 0)); then
    window_keys End
    wait_shows placement
    window_keys End
    wait_shows battle
  fi
  first_shot
  [ -n "$FIRST" ] || continue
  read_games=$((read_games + 1))
  middle "$FIRST" || off_middle=$FIRST
  [ "$LEVEL" = normal ] && ! middle "$FIRST" && fail "the normal computer fired first at $FIRST"
  [ "$LEVEL" = easy ] && [ -n "$off_middle" ] && break
  [ "$LEVEL" = normal ] && ((read_games >= 3)) && break
done
((read_games > 0)) || fail "no game's first shot could be read"
[ "$LEVEL" = easy ] && [ -z "$off_middle" ] && fail "the easy computer fired first at the middle in $read_games games"
close_window
wait_status 0
echo "level $LEVEL: $read_games games read, first shots ${off_middle:-in the middle}"
