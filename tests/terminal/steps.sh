# The steps of driving the game in tmux, shared by the end-to-end tests
# (through lib.sh) and bench/terminal. Sourcing it does nothing by itself.
# The caller sets SOCKET (the private tmux server's socket), PANE (the tmux
# target the game runs in), TIMEOUT (seconds a wait may take) and POLL
# (seconds between looks), and defines fail MESSAGE.

source "$(dirname "${BASH_SOURCE[0]}")/../support/clock.sh"

POLL=${POLL:-0.05}
PANE=${PANE:-game}

tm() { tmux -S "$SOCKET" -f /dev/null "$@"; }

screen() { tm capture-pane -p -t "$PANE"; }
screen_colours() { tm capture-pane -p -e -t "$PANE"; }
# The screen with the lines the terminal wrapped joined again: for the
# shell's messages, which may run longer than a line.
joined_screen() { tm capture-pane -p -J -t "$PANE"; }
pane_flag() { tm display -p -t "$PANE" "#{$1}"; }

keys() { tm send-keys -t "$PANE" "$@"; }
hex_keys() { tm send-keys -t "$PANE" -H "$@"; }

# wait_until DESCRIPTION COMMAND...: polls the command until it succeeds.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + TIMEOUT))
  until "$@" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "timed out waiting for $what"
    sleep "$POLL"
  done
}

has_text() { screen | grep -qF -- "$1"; }
lacks_text() { ! screen | grep -qF -- "$1"; }
has_joined_text() { joined_screen | grep -qF -- "$1"; }
wait_for() { wait_until "\"$1\"" has_text "$1"; }
wait_gone() { wait_until "\"$1\" to go" lacks_text "$1"; }

# The two terminal columns of screen cell (row, col) in the 80-column shape.
cell() {
  local line
  line=$(screen | sed -n "$1p")
  printf '%s' "${line:$((2 * $2 - 2)):2}"
}
cell_is() { [ "$(cell "$1" "$2")" = "$3" ]; }
wait_cell() { wait_until "\"$3\" at row $1, column $2" cell_is "$@"; }

# ---- The mouse -------------------------------------------------------------

# The board's shape in the pane, as the game fits it: SHAPE_CELL columns a
# cell, its first cell at pane row SHAPE_TOP + 1, column SHAPE_LEFT + 1.
board_shape() {
  local width height
  read -r width height <<<"$(tm display -p -t "$PANE" '#{pane_width} #{pane_height}')"
  SHAPE_CELL=1
  ((width >= 80)) && SHAPE_CELL=2
  SHAPE_LEFT=$(((width - 40 * SHAPE_CELL) / 2))
  SHAPE_TOP=0
  ((height > 25)) && SHAPE_TOP=$(((height - 25) / 2))
}

# pointer_bytes ACTION ROW COL: what the terminal sends when the mouse does
# ACTION (left, middle, right, wheel, move) over screen cell (row, col), in
# SGR form, into POINTER_BYTES; a press comes with its release.
pointer_bytes() {
  local code
  case $1 in
    left) code=0 ;; middle) code=1 ;; right) code=2 ;; wheel) code=64 ;; move) code=35 ;;
  esac
  board_shape
  local x=$((SHAPE_LEFT + ($3 - 1) * SHAPE_CELL + 1)) y=$((SHAPE_TOP + $2))
  POINTER_BYTES=$'\e'"[<$code;$x;${y}M"
  case $1 in left | middle | right) POINTER_BYTES+=$'\e'"[<$code;$x;${y}m" ;; esac
}
# pointer ACTION ROW COL: the mouse does ACTION over screen cell (row, col).
pointer() {
  pointer_bytes "$@"
  keys -l "$POINTER_BYTES"
}

# Grid cells (x, y) of each grid as screen cells.
player_cell() { cell $(($2 + 4)) $(($1 + 8)); }
computer_cell() { cell $(($2 + 4)) $(($1 + 22)); }

# Text as the 80-column shape shows it: each cell two columns wide.
wide() { printf '%s' "$1" | sed 's/./& /g; s/ $//'; }
PLACEMENT_LEGEND=$(wide "[ENTER] - Rotate ship")
BATTLE_LEGEND=$(wide "[SPACE] - Fire")
WON=$(wide "YOU  WIN!")
LOST=$(wide "YOU LOSS!")
wait_placement() { wait_for "$PLACEMENT_LEGEND"; }
wait_battle() { wait_for "$BATTLE_LEGEND"; }
over() { has_text "$WON" || has_text "$LOST"; }

# From the first screen to the battle, with a random fleet.
to_battle() {
  wait_placement
  keys End
  wait_battle
}

# The shot at computer cell (x, y) shows its mark, which is kept in MARK, as
# it shows for half a blink only.
is_marked() {
  MARK=$(computer_cell "$1" "$2")
  [ "$MARK" = "· " ] || [ "$MARK" = "X " ]
}
wait_marked() { wait_until "a mark at computer cell ($1, $2)" is_marked "$@"; }
over_or_marked() { over || is_marked "$@"; }

# From the battle to the game-over banner: a shot at every cell of the
# computer's grid, row by row, until one fleet is sunk. Each shot is a left
# press on its cell, which moves the cursor there and fires. The presses go
# in batches that the queue of typed keys holds whole; the mark of each
# batch's last shot shows that all of it was taken.
play_whole_game() {
  # A batch may give the computer long turns full of flashes.
  local TIMEOUT=$((TIMEOUT > 60 ? TIMEOUT : 60))
  local batch="" shots=0 x y
  for ((y = 1; y <= 10; y++)); do
    for ((x = 1; x <= 10; x++)); do
      pointer_bytes left $((y + 4)) $((x + 22))
      batch+=$POINTER_BYTES
      shots=$((shots + 1))
      if ((shots == 14 || (y == 10 && x == 10))); then
        keys -l "$batch"
        batch="" shots=0
        wait_until "the shot at ($x, $y) or the end of the game" over_or_marked "$x" "$y"
        over && break 2
      fi
    done
  done
  wait_until "the game-over banner" over
}

# press_each KEY N CHECK...: KEY N times, each sent once the one before has
# acted, since the same key twice at once is taken once, as a held key's
# repeats are. CHECK, given how many have been sent, succeeds once the last
# one's effect shows.
press_each() {
  local key=$1 n=$2 i
  shift 2
  for ((i = 1; i <= n; i++)); do
    keys "$key"
    wait_until "$key number $i to act" "$@" "$i"
  done
}
# preview_moved_right X Y I: the ship's preview shows on cell (X + I, Y) of
# the left grid, I cells right of where it stood.
preview_moved_right() { [ "$(player_cell $(($1 + $3)) "$2")" = "▒▒" ]; }

# known_case NAME: stops with status 2, naming the cases, unless the script
# defines case_NAME (dashes in NAME taken as underscores).
known_case() {
  local name=${1:-}
  if [ -z "$name" ] || ! declare -F "case_${name//-/_}" >/dev/null; then
    echo "unknown case '$name'; the cases: $(declare -F | sed -n 's/^declare -f case_//p' | tr '_\n' '- ')" >&2
    exit 2
  fi
}
# run_case NAME: runs the script's case_NAME.
run_case() {
  known_case "${1:-}"
  "case_${1//-/_}"
}
