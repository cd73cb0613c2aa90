#!/bin/bash
# The installed games, started and ended as a player does: the terminal game
# in a private tmux server of 40 columns (where each cell of the board is one
# column and the legends read as plain text), the window game on a virtual X
# display of its own. Each sets its fleet with End and ends with Esc, with
# status 0. The package test and the package's own test (debian/tests) run it.
# Usage: play_installed.sh terminal|window...   (the games in /usr/games)
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
[ $# -gt 0 ] || { echo "usage: $0 terminal|window..." >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/torvenhald-installed.XXXXXX")
SOCKET=$work/tmux.socket PANE=game TIMEOUT=30
. "$HERE/../terminal/steps.sh"
XVFB_PID= GAME_PID=
cleanup() {
  tm kill-server 2>/dev/null || true
  # A failed check may leave the window game running.
  if [ -n "$GAME_PID" ]; then kill "$GAME_PID" 2>/dev/null || true; wait "$GAME_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

play_terminal() {
  [ -x /usr/games/torvenhald ] || fail "no /usr/games/torvenhald"
  [ "$(man -w torvenhald)" = /usr/share/man/man6/torvenhald.6.gz ] ||
    fail "man -w torvenhald gives '$(man -w torvenhald 2>&1)'"
  # The shell in the pane writes down the game's exit status: tmux itself may
  # take its time to collect it. A session beside it ends the server within a
  # second of this script, however the script ends (one killed at its time
  # limit runs no trap).
  tm new-session -d -s keep \
    "$(printf 'tail --pid=%d -f /dev/null; tmux -S %q kill-server' $$ "$SOCKET")"
  tm new-session -d -s game -x 40 -y 25 \
    "$(printf 'env LANG=C.UTF-8 /usr/games/torvenhald; echo $? >%q; tail --pid=%d -f /dev/null' "$work/status" $$)"
  wait_for "[ARROWS] - Move cursor"
  # Esc does nothing while the fleet is placed: End takes a random one.
  keys End
  wait_for "[ESC] - Exit"
  keys Escape
  wait_until "the installed game to end on Esc" test -s "$work/status"
  [ "$(cat "$work/status")" = 0 ] || fail "the installed game ended with status $(cat "$work/status"), not 0"
  tm kill-server
  echo "the installed terminal game: started in tmux, its fleet set with End, ended with Esc"
}

display_ready() { [ -s "$work/display" ]; }
window_shown() { WID=$(xdotool search --name '^TORVENHALD$' 2>/dev/null | head -1) && [ -n "$WID" ]; }
window_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
play_window() {
  [ -x /usr/games/torvenhald-sdl ] || fail "no /usr/games/torvenhald-sdl"
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until "the virtual display" display_ready
  DISPLAY=":$(head -1 "$work/display")" /usr/games/torvenhald-sdl >"$work/window.log" 2>&1 &
  GAME_PID=$!
  export DISPLAY=":$(head -1 "$work/display")"
  wait_until "the window game's window" window_shown
  # The window takes keys once it is mapped; End until the fleet is set is
  # not known from outside, so Esc follows End until the game ends.
  xdotool key --window "$WID" End
  local deadline=$((SECONDS + TIMEOUT))
  until window_gone; do
    [ $SECONDS -lt $deadline ] || fail "the installed window game did not end on End and Esc: $(cat "$work/window.log")"
    xdotool key --window "$WID" Escape 2>/dev/null || true
    sleep "$POLL"
  done
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=
  [ "$status" = 0 ] || fail "the installed window game ended with status $status, not 0: $(cat "$work/window.log")"
  echo "the installed window game: started on a virtual display, its fleet set with End, ended with Esc"
}

for game in "$@"; do
  case $game in
    terminal) play_terminal ;;
    window) play_window ;;
    *) echo "usage: $0 terminal|window..." >&2; exit 2 ;;
  esac
done
