# Shared steps of the end-to-end tests, sourced by each of them: a private
# tmux server with its own socket, the game in a pane of fixed size, keys typed
# with send-keys, the screen read with capture-pane, and waits that poll for
# what should appear and print the screen when it does not. The steps that
# bench/terminal shares are in steps.sh.
set -u
export LC_ALL=C.UTF-8

GAME=${1:?usage: $0 path/to/torvenhald}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/torvenhald-e2e.XXXXXX")
SOCKET="$WORK/tmux.socket"
TIMEOUT=${E2E_TIMEOUT:-15}
PANE=game
source "$HERE/steps.sh"

cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen >&2
  echo "--------------" >&2
  exit 1
}

# start_game [-s COLSxROWS] [VAR=value...] [-- command...]: the game (or the
# command) in a new pane, under run_game.sh.
start_game() {
  local size=80x25
  if [ "${1:-}" = -s ]; then
    size=$2
    shift 2
  fi
  local env=(LANG=C.UTF-8 LC_ALL=)
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    env+=("$1")
    shift
  done
  [ "${1:-}" = -- ] && shift
  local command=("$@")
  [ ${#command[@]} -eq 0 ] && command=("$GAME")
  # The pane's log: what the game sent, each chunk after the time it came.
  [ -x "${PANE_LOG:-}" ] || fail "set PANE_LOG to the path of torvenhald-pane-log"
  [ -n "${LOG_OFFSET_US:-}" ] || log_clock
  rm -f "$WORK/status" "$WORK/stty" "$WORK/go" "$WORK/output" "$WORK/log"
  # A session of its own keeps the server up while games come and go. It
  # outlives this script by a second at most, however the script ends (one
  # killed at its time limit runs no trap): then it ends the server, with
  # every game in it, and removes the work directory.
  tm has-session -t keep 2>/dev/null || tm new-session -d -s keep \
    "$(printf 'tail --pid=%d -f /dev/null; tmux -S %q kill-server; rm -rf %q' $$ "$SOCKET" "$WORK")"
  tm kill-session -t game 2>/dev/null
  tm new-session -d -s game -x "${size%x*}" -y "${size#*x}" \
    env "${env[@]}" "$HERE/run_game.sh" "$WORK" $$ "${command[@]}" ||
    fail "tmux did not start"
  # Everything written to the pane, byte for byte, into output; and into
  # the log with the time each piece came.
  tm pipe-pane -o -t game "$(printf 'exec %q stamp %q %q' "$PANE_LOG" "$WORK/output" "$WORK/log")"
  touch "$WORK/go"
}

# start_battle [start_game's arguments]: a new game, taken to the battle with
# a random fleet.
start_battle() {
  start_game "$@"
  to_battle
}

game_pid() {
  local shell
  shell=$(pane_flag pane_pid)
  pgrep -P "$shell" -x torvenhald
}

ended() { [ -e "$WORK/status" ]; }
# wait_status STATUS: the game ended, with that status.
wait_status() {
  wait_until "the game to end" ended
  local status
  status=$(cat "$WORK/status")
  [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}
# wait_exit STATUS: the game ended with that status and left the terminal as
# it found it: main screen, cursor shown, keypad off, line modes and echo on,
# colours reset.
wait_exit() {
  wait_status "$1"
  check_terminal_restored
}

check_terminal_restored() {
  [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor left hidden"
  [ "$(pane_flag keypad_cursor_flag)" = 0 ] || fail "keypad left in application mode"
  [ "$(pane_flag mouse_any_flag)" = 0 ] || fail "mouse reporting left on"
  grep -qE "(^| )icanon( |$)" "$WORK/stty" && grep -qE "(^| )echo( |$)" "$WORK/stty" &&
    grep -qE "(^| )ixon( |$)" "$WORK/stty" ||
    fail "line modes not restored: $(cat "$WORK/stty")"
  # The shell's line shows in the terminal's own colours: nothing before it
  # but a return to them.
  local after
  after=$(screen_colours | grep -F 'GAME OVER FOR THE SHELL')
  after=$(sed $'s/\e\\[\\(0\\|39\\|49\\|39;49\\)\\{0,1\\}m//g' <<<"$after")
  # A key that reached the terminal after the game ended is echoed in caret
  # notation (^[ for an Esc): typing, not a colour.
  after=$(sed 's/^\(\^.\)*//' <<<"$after")
  [[ $after == "GAME OVER FOR THE SHELL"* ]] ||
    fail "colours not reset after the game: $(od -c <<<"$after" | head -3)"
}

# ---- The mouse: board_shape and pointer are in steps.sh -----------------

# shape_cell ROW COL [SCREEN]: what screen cell (row, col) shows in the pane,
# whatever its shape; in SCREEN, a capture of the pane, when given (after
# board_shape), so that several cells are read from one moment of a blink.
shape_cell() {
  local line
  if [ $# -ge 3 ]; then
    line=$(sed -n "$((SHAPE_TOP + $1))p" <<<"$3")
  else
    board_shape
    line=$(screen | sed -n "$((SHAPE_TOP + $1))p")
  fi
  printf '%s' "${line:$((SHAPE_LEFT + ($2 - 1) * SHAPE_CELL)):SHAPE_CELL}"
}
shape_cell_is() { [ "$(shape_cell "$1" "$2")" = "$3" ]; }
wait_shape_cell() { wait_until "\"$3\" at row $1, column $2" shape_cell_is "$@"; }
# The glyph as the shape shows it: twice in the 80-column shape.
shaped() {
  board_shape
  if ((SHAPE_CELL == 2)); then printf '%s' "$1$2"; else printf '%s' "$1"; fi
}

# ---- The pane's log ---------------------------------------------------------

# The log's clock, in microseconds, from $EPOCHREALTIME: no process to start,
# which would cost a paced script its pace. log_now: the same as seconds.
log_clock() {
  local mono real
  read -r mono real <<<"$("$PANE_LOG" clock)"
  LOG_OFFSET_US=$((10#${mono/./} - 10#${real/./}))
}
log_now_us() {
  LOG_NOW=${EPOCHREALTIME/./}
  LOG_NOW=$((10#$LOG_NOW + LOG_OFFSET_US))
}
seconds() { printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)); }
log_now() {
  log_now_us
  seconds "$LOG_NOW"
}
# log_screens [FROM [UNTIL]]: the game's pane after each chunk of the log from
# FROM to UNTIL (seconds of the log's clock), the first as it stood at FROM:
# "@SECONDS", then its rows as capture-pane -p -e -N writes them. SCREENS_LOG
# names another log of the same kind to read instead.
log_screens() {
  local size
  size=$(tm display -p -t game '#{pane_width} #{pane_height}')
  # shellcheck disable=SC2086
  "$PANE_LOG" screens "${SCREENS_LOG:-$WORK/log}" $size "$@"
}
# log_past SECONDS: the log holds a chunk that came after that time (the
# game's cursor blinks, so one always comes).
log_past() {
  local last
  last=$("$PANE_LOG" time "$WORK/log") &&
    awk -v last="$last" -v t="$1" 'BEGIN { exit !(last + 0 > t + 0) }'
}
wait_log_past() { wait_until "the pane's log past $1 s" log_past "$1"; }
# The log followed: the pane that the whole log makes is the pane as tmux
# shows it, text and colours. The blink may change it between the two looks:
# they are taken again until they agree.
log_agrees() {
  local size
  size=$(tm display -p -t game '#{pane_width} #{pane_height}')
  # shellcheck disable=SC2086
  "$PANE_LOG" last "$WORK/log" $size >"$WORK/from_log" || return 1
  tm capture-pane -p -e -N -t game >"$WORK/from_tmux"
  [ "$(sed $'s/\e\\[[0-9;]*m//g; s/ *$//' "$WORK/from_log")" = "$(screen | sed 's/ *$//')" ] || return 1
  { echo "@0"; cat "$WORK/from_log"; echo "@1"; cat "$WORK/from_tmux"; } >"$WORK/both"
  [ "$(LC_ALL=C awk -f "$HERE/colour_changes.awk" "$WORK/both" | sed -n 's/^cell_max=//p')" = 0 ]
}
check_log() {
  local TIMEOUT=$((TIMEOUT > 30 ? TIMEOUT : 30))
  wait_until "the pane's log to make the pane that tmux shows" log_agrees
}

# Colour changes, as the game sent them: start_counting and stop_counting mark
# the times between which count_colour_changes TITLE counts every cell's
# changes in the screens of the log (colour_changes.awk) into `figure NAME`
# and prints them under TITLE.
PLAY_BLUE=44  # the background of play, with 16 colours
start_counting() { COUNT_FROM=$(log_now); }
stop_counting() { COUNT_UNTIL=$(log_now); }
figure() { sed -n "s/^$1=//p" "$WORK/figures"; }
# The log holds every piece stamped up to COUNT_UNTIL once a later piece has
# come, or once it makes the pane that tmux shows: a game at rest (a calm
# game over) may send nothing more, as ncurses 6.5 does.
log_counted() { log_past "$COUNT_UNTIL" || log_agrees; }
count_colour_changes() {
  wait_until "the pane's log past $COUNT_UNTIL s, or making the pane" log_counted
  check_log
  log_screens "$COUNT_FROM" "$COUNT_UNTIL" >"$WORK/screens" || fail "the pane's log could not be read"
  LC_ALL=C awk -v SLACK="$CALM_SLACK" -f "$HERE/colour_changes.awk" "$WORK/screens" >"$WORK/figures" ||
    fail "the screens could not be read"
  echo "$1, $(figure samples) screens as the game sent them" \
    "over $(awk '/^@/ { t[++n] = substr($0, 2) } END { printf "%.1f", t[n] - t[1] }' "$WORK/screens") s" \
    "(at most $(figure gap) s apart):"
  echo "  most colour changes of one cell in any second: $(figure cell_max) ($(figure cell_max_at));" \
    "in any $(awk -v s="$CALM_SLACK" 'BEGIN { print 1 - s }') s: $(figure cell_max_close)"
  echo "  backgrounds seen: $(figure backgrounds); text colours: $(figure foregrounds)"
}
# Calm mode as the game sent it: no cell changed colour more than three times
# in any second, and the background stayed the blue of play. The bytes reach
# the log through tmux a little late, on a busy machine later still, and not
# always by the same: four changes that the game spread over just more than a
# second (it may, since the fourth waits for the next pause after the
# second) can come a little less than a second apart. CALM_SLACK seconds of
# that are allowed; the headless console's tests count by the game's own
# clock, exactly.
CALM_SLACK=0.15
check_calm() {
  [ "$(figure backgrounds)" = "$PLAY_BLUE" ] ||
    fail "the background changed in calm mode: $(figure backgrounds)"
  (($(figure cell_max_close) <= 3)) ||
    fail "$(figure cell_max_close) colour changes of one cell within $CALM_SLACK s of a second"
}
