#!/bin/bash
# The window shows the machine's screen as the renderer draws it, pixel for
# pixel wherever the screen does not depend on the fleet or a blink: in the
# placement, then in the battle after End, then in a window made taller and
# narrower (k = 2, black above and below) and in one a pixel short of k = 3
# (k = 2, black on every side).
source "$(dirname "$0")/lib.sh"

start_display
start_window_battle
xdotool windowsize "$WID" 700 800
wait_shows battle
xdotool windowsize "$WID" 959 720
wait_shows battle
close_window
wait_status 0
