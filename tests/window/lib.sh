# Shared steps of the window tests, on top of the end-to-end ones
# (tests/terminal/lib.sh: the work directory, wait_until and fail): a virtual X
# display of their own, the window game on it, keys and clicks by xdotool,
# and screenshots of the window checked by torvenhald-window-check against
# the renderer's picture of the same moment in a headless game.
source "$(dirname "${BASH_SOURCE[0]}")/../terminal/lib.sh"
WINDOW_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CHECK=${2:?usage: $0 path/to/torvenhald-sdl path/to/torvenhald-window-check}
XVFB_PID=
WID=
# The shells that wait for each game to end and write its status.
WATCHERS=
# The sound on, as a player has it, whatever the machine has to play it on:
# SDL's disk driver writes it into the work directory, unless a test says
# otherwise.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw"

cleanup() {
  if [ -s "$WORK/game.pid" ]; then kill -KILL "$(cat "$WORK/game.pid")" 2>/dev/null; fi
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  # A watcher still writing the status of the game just ended would leave
  # its file in the folder that is being removed.
  local watcher
  for watcher in $WATCHERS; do wait "$watcher" 2>/dev/null; done
  rm -rf "$WORK"
}

# What fail prints: the last check's findings and the game's errors.
screen() {
  cat "$WORK/check.log" 2>/dev/null
  [ -s "$WORK/stderr" ] && { echo "--- the game's standard error ---"; cat "$WORK/stderr"; }
  return 0
}

for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (packages xvfb, xdotool, x11-apps, imagemagick)"
done

# suppress_system_leaks: the sanitize build's leak check kept to the game's
# leaks, not the system libraries' (the file LEAK_SUPPRESSIONS names, else
# system_leaks.supp here). The sanitizers split their options at blanks,
# colons and commas: the path goes in quotes, which they take whole.
# shellcheck disable=SC2089,SC2090
suppress_system_leaks() {
  local file=${LEAK_SUPPRESSIONS:-$WINDOW_HERE/system_leaks.supp} quote='"'
  [[ $file == *'"'* ]] && quote="'"
  [[ $file == *"$quote"* ]] && fail "the sanitizers' options cannot name $file: it holds both quotes"
  LSAN_OPTIONS="suppressions=$quote$file$quote:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export LSAN_OPTIONS
}

# start_display [XVFB-OPTIONS...]: a display of its own, on the first free
# number, which Xvfb finds itself. It must not reset when its last client
# goes (a check's connection, say): a game connecting during the reset would
# find no display. The game starts only once the display takes connections.
# The check says "unreachable" while the display starts: a check that says
# nothing did not start at all (a sanitizer refusing its options, say), and
# no wait for the display mends that.
display_ready() { [ "$(wc -l <"$WORK/display")" -ge 1 ]; }
display_answered() {
  "$CHECK" connect >"$WORK/connect" 2>"$WORK/connect.err"
  CONNECT_STATUS=$?
  [ "$(cat "$WORK/connect")" != unreachable ]
}
start_display() {
  : >"$WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until "the virtual display" display_ready
  export DISPLAY=":$(head -1 "$WORK/display")"
  wait_until "the virtual display to take a connection" display_answered
  [ "$(cat "$WORK/connect")" = connected ] ||
    fail "torvenhald-window-check did not start (status $CONNECT_STATUS): $(cat "$WORK/connect.err")"
}

found_window() {
  WID=$(xdotool search --name '^TORVENHALD$' 2>/dev/null | head -1)
  [ -n "$WID" ]
}

# start_window_game [ARGS...]: the game in the background; its pid in
# game.pid, its exit status in status once it ends. A game that ends before
# its window shows fails the test there, with what it wrote.
window_or_end() { found_window || ended; }
start_window_game() {
  rm -f "$WORK/status" "$WORK/game.pid"
  (
    "$GAME" "$@" 2>"$WORK/stderr" &
    echo $! >"$WORK/game.pid"
    wait $!
    echo $? >"$WORK/status.tmp"
    mv "$WORK/status.tmp" "$WORK/status"
  ) &
  WATCHERS="$WATCHERS $!"
  wait_until "the game's window" window_or_end
  found_window || fail "the game ended with status $(cat "$WORK/status") before its window showed"
  xdotool windowfocus --sync "$WID" 2>/dev/null
}
game_pid() { cat "$WORK/game.pid"; }
# SDL's audio thread is gone: the device is closed, its samples all written.
audio_closed() { ! grep -qx 'SDLAudio.*' /proc/"$(game_pid)"/task/*/comm 2>/dev/null; }
# start_window_battle [ARGS...]: the game, then End, to the battle's board.
start_window_battle() {
  start_window_game "$@"
  wait_shows placement
  window_keys End
  wait_shows battle
}

# The window's pixels as a PPM image in shot.ppm.
shoot() {
  xwd -silent -id "$WID" -out "$WORK/shot.xwd" 2>/dev/null &&
    convert "xwd:$WORK/shot.xwd" -depth 8 "ppm:$WORK/shot.ppm" 2>/dev/null
}
shows() { shoot && "$CHECK" compare "$WORK/shot.ppm" "$1" >"$WORK/check.log" 2>&1; }
wait_shows() { wait_until "the window to show the $1 as the renderer draws it" shows "$1"; }

window_keys() { xdotool key --window "$WID" "$@"; }

# Screen cell (row, col) of the window as window pixels "x y".
cell_pixel() {
  local size
  size=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  # shellcheck disable=SC2086
  "$CHECK" cell $size "$1" "$2"
}
click_cell() {
  local at
  at=$(cell_pixel "$1" "$2")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$WID" $at click 1
}
marked() { shoot && "$CHECK" mark "$WORK/shot.ppm" "$1" "$2"; }
# The shots' marks on the player's grid, "X,Y hit|miss" a line.
player_marks() { shoot && "$CHECK" player-marks "$WORK/shot.ppm"; }
watching() { [ "$(head -1 "$WORK/flash" 2>/dev/null)" = watching ]; }

# shot_at X Y [F2]: a click on cell (X, Y) of the computer's grid (with F2
# pressed as soon as its flash shows, when asked), and the waits for its
# mark, then for the cursor there again once both sides' shots are over, or
# for the game-over banner: then it fails, the banner's cue in WORK/banner.
shots_over() {
  shoot && { "$CHECK" banner "$WORK/shot.ppm" >"$WORK/banner" ||
             "$CHECK" text "$WORK/shot.ppm" "$1" "$2" $'\xb1'; }
}
shot_at() {
  local row=$(($2 + 4)) col=$(($1 + 22))
  if [ "${3:-}" = F2 ]; then
    "$CHECK" wait-flash "$WID" $((TIMEOUT * 1000)) >"$WORK/flash" &
    local watcher=$!
    wait_until "the watch on the background" watching
    click_cell "$row" "$col"
    wait "$watcher" || fail "no flash of the shot at row $row, column $col"
    window_keys F2
  else
    click_cell "$row" "$col"
  fi
  wait_until "the shot's mark at row $row, column $col" marked "$row" "$col"
  wait_until "the cursor at row $row, column $col after the shots, or the banner" shots_over "$row" "$col"
  [ ! -s "$WORK/banner" ]
}

close_window() { "$CHECK" close "$WID"; }

