#!/bin/bash
# The window resized over and over, to sizes around the picture's and far
# below it, while the cursor blinks: the game draws and sends nothing outside
# its window at any size. A window that holds the picture shows it whole; one
# a pixel short of it, or tiny, shows black; and the game runs on to be closed
# with status 0 and nothing on standard error. Two displays:
#   shm     with MIT-SHM, whose server refuses a rectangle that is not on the
#           window's pixels (Xlib's own XPutImage would cut it to fit);
#   own     without it, so that the window's pixels are the game's own memory,
#           where AddressSanitizer (in the sanitize build) sees every write.
source "$(dirname "$0")/lib.sh"
CASE=${3:?usage: $0 game check shm|own}

# Sizes a pixel either side of the picture's 320 x 240 and its double, and
# windows too small or too thin for it.
SIZES=(319x240 320x239 319x239 321x239 320x240 319x1000 1000x239 639x480 640x479
  640x480 1x1 1x720 720x1 2x2 100x100 321x241 960x720)

suppress_system_leaks

case $CASE in
  shm) start_display ;;
  own) start_display -extension MIT-SHM ;;
  *) fail "unknown case $CASE" ;;
esac
start_window_battle

# The storm: every size, three rounds, as quickly as the server takes them.
storm=()
for _ in 1 2 3; do
  for size in "${SIZES[@]}"; do storm+=(windowsize "$WID" "${size%x*}" "${size#*x}"); done
done
xdotool "${storm[@]}" || fail "xdotool could not resize the window"

running() { ended && fail "the game ended $1 with status $(cat "$WORK/status")"; }
ended_or_shows() { ended || shows battle; }

# Then each size until the window shows what it should there.
for size in "${SIZES[@]}"; do
  running "in the storm"
  xdotool windowsize --sync "$WID" "${size%x*}" "${size#*x}" ||
    fail "xdotool could not resize the window to $size"
  wait_until "the window of $size to show the battle as the renderer draws it there" ended_or_shows
  running "at $size"
  # The cursor's cell changes every eighth of a second: held while the game
  # answers over 0.3 s, the window has had the cell drawn and sent at least
  # twice at this size.
  "$CHECK" hold "$WID" 300 $((TIMEOUT * 1000)) || { running "at $size"; fail "no answer at $size"; }
  running "at $size"
done

close_window
wait_status 0
[ -s "$WORK/stderr" ] && fail "the game wrote to standard error"
exit 0
