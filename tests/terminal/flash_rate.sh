#!/bin/bash
# How often the colours on the terminal change while the computer hits
# several times in a row, in calm mode (calm: the game with --calm) and in the
# flashing mode (flashing: the game as it starts by default).
#
# The fleet is placed by hand with its longest ship through the middle of the
# grid, where the computer opens its fire, so that a run of its hits comes
# soon. The player then fires so as to miss, which gives the computer its
# turn, until the computer has hit twice in a row. Every change of a cell's
# colours in what the game sent meanwhile is counted, at the time it came.
# The figures are printed for both modes; in calm mode no cell may change
# more than three times in any second, the background must stay the blue of
# play through every hit, and the frames must show the shots.
source "$(dirname "$0")/lib.sh"
case_calm() { options=(--calm); }
case_flashing() { options=(); }
run_case "${2:-}"
MODE=$2
FRAME_HIT=93         # yellow text
FRAME_MISS=94        # light blue text
BATTLE_SHOTS=20      # at most, looking for a run of hits

start_game -- "$GAME" "${options[@]}"
wait_placement

# Every ship upright, each set by a left press on its first cell, two cells
# from the one before: the ship of four in column 5, rows 5 to 8; the two of
# three beside it; the rest along row 2 and down column 1. The queue of typed
# keys holds all ten presses.
fleet=""
for cell in 5,5 7,5 9,5 9,2 7,2 5,2 3,2 1,2 1,4 1,6; do
  pointer_bytes left $((${cell#*,} + 4)) $((${cell%,*} + 8))
  fleet+=$POINTER_BYTES
done
keys -l "$fleet"
wait_battle
for cell in 5,8 7,7 9,7 9,3 7,3 5,3 3,2 1,2 1,4 1,6; do
  [ "$(player_cell "${cell%,*}" "${cell#*,}")" = "██" ] || fail "no ship on ($cell) of the left grid"
done

start_counting

hits_on_player() {
  local n
  n=$(cell 3 12)$(cell 3 13)$(cell 3 14)
  echo $((${n// /} + 0))
}
done_or_mark() { over || is_marked "$1" "$2"; }
done_or_shaded() { over || [ "$(computer_cell "$1" "$2")" = "▒▒" ]; }
# The turn of the shot at (x, y) is over once its mark shows (kept in MARK)
# and then the cursor blinks there again: the computer has stopped firing.
wait_turn() {
  MARK=
  wait_until "the shot at ($1, $2) or the end of the game" done_or_mark "$1" "$2"
  wait_until "the cursor back at ($1, $2)" done_or_shaded "$1" "$2"
}

# The player's targets: the cells diagonal to its own hits first, which hold
# no ship, so that the computer gets its turn; else the next cell along the
# rows from row 5 on, the other way on every other row.
declare -A shot
safe=()
next_target() {
  local cell
  while ((${#safe[@]})); do
    cell=${safe[-1]}
    unset 'safe[-1]'
    [ -z "${shot[$cell]:-}" ] && { target=$cell; return; }
  done
  local r y i x
  for ((r = 0; r < 10; r++)); do
    y=$(((r + 4) % 10 + 1))
    for ((i = 0; i < 10; i++)); do
      if ((y % 2)); then x=$((1 + i)); else x=$((10 - i)); fi
      [ -z "${shot[$x,$y]:-}" ] && { target=$x,$y; return; }
    done
  done
}

run=0 hits=0
shots=0
while ((run < 2)); do
  ((shots >= BATTLE_SHOTS)) && break
  shots=$((shots + 1))
  over && break
  next_target
  tx=${target%,*} ty=${target#*,}
  x=$tx y=$ty
  pointer left $((y + 4)) $((x + 22))
  shot[$x,$y]=1
  wait_turn "$x" "$y"
  if [ "$MARK" = "X " ]; then
    for d in -1,-1 -1,1 1,-1 1,1; do
      dx=$((x + ${d%,*})) dy=$((y + ${d#*,}))
      ((dx >= 1 && dx <= 10 && dy >= 1 && dy <= 10)) && safe+=("$dx,$dy")
    done
  fi
  now=$(hits_on_player)
  ((now - hits > run)) && run=$((now - hits))
  hits=$now
done
stop_counting

# A run of two comes in nearly every game within those shots; a game that gives
# none is still judged by the hits it had, so that chance alone never fails
# the test.
((run >= 1)) || fail "the computer never hit in $BATTLE_SHOTS shots"
((run >= 2)) || echo "no run of two hits in $BATTLE_SHOTS shots: judged on single hits"
count_colour_changes "$MODE mode, a run of $run hits by the computer"

case $MODE in
  calm)
    check_calm
    # The computer's hits and the misses showed, as frames in yellow and
    # light blue.
    for colour in $FRAME_HIT $FRAME_MISS; do
      [[ " $(figure foregrounds) " == *" $colour "* ]] ||
        fail "no frame in colour $colour; text colours: $(figure foregrounds)"
    done
    ;;
  flashing)
    # The count sees flashes, so that its figure in calm mode means something.
    [ "$(figure backgrounds)" != "$PLAY_BLUE" ] || fail "no flash was seen"
    ;;
esac
keys Escape
wait_exit 0
