#!/bin/bash
# How the window game ends: closing the window ends it at once with status 0
# in the placement and in the battle; Esc in the battle ends it with 0; SIGINT and SIGTERM end it by the
# signal, as they end the terminal game; without a display it does not
# start, with one line on standard error and status 2.
source "$(dirname "$0")/lib.sh"
CASE=${3:?usage: $0 game check close-placement|close-battle|esc-battle|int|term|no-display}

if [ "$CASE" = no-display ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$GAME" >"$WORK/stdout" 2>"$WORK/stderr"
  status=$?
  [ "$status" = 2 ] || fail "status $status without a display, expected 2"
  [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "not one line on standard error"
  [ -s "$WORK/stdout" ] && fail "output on standard output: $(cat "$WORK/stdout")"
  exit 0
fi

start_display
start_window_game
wait_shows placement
case $CASE in
  close-placement) close_window; wait_status 0 ;;
  close-battle) window_keys End; wait_shows battle; close_window; wait_status 0 ;;
  esc-battle) window_keys End; wait_shows battle; window_keys Escape; wait_status 0 ;;
  int) kill -INT "$(game_pid)"; wait_status 130 ;;
  term) window_keys End; wait_shows battle; kill -TERM "$(game_pid)"; wait_status 143 ;;
  *) fail "unknown case $CASE" ;;
esac
