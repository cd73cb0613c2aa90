# The steps of driving the game in tmux, shared by the end-to-end tests
# (through lib.sh) and bench/terminal. Sourcing it does nothing by itself.
# The caller sets SOCKET (the private tmux server's socket), PANE (the tmux
# target the game runs in), TIMEOUT (seconds a wait may take) and POLL
# (seconds between looks), and defines fail MESSAGE.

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

# The shot at computer cell (x, y) shows its mark.
is_marked() {
  local shown
  shown=$(computer_cell "$1" "$2")
  [ "$shown" = "· " ] || [ "$shown" = "X " ]
}
wait_marked() { wait_until "a mark at computer cell ($1, $2)" is_marked "$@"; }
over_or_marked() { over || is_marked "$@"; }

# From the battle's start (the cursor on cell (5, 5)) to the game-over
# banner: a shot at every cell of the computer's grid, row by row, until one
# fleet is sunk. Keys go in batches that the queue of typed keys holds whole;
# each batch ends with a shot whose mark shows that all of it was taken.
play_whole_game() {
  # A batch may give the computer long turns full of flashes.
  local TIMEOUT=$((TIMEOUT > 60 ? TIMEOUT : 60))
  local batch=(Up Up Up Up Left Left Left Left) x y i step
  for ((y = 1; y <= 10; y++)); do
    for ((i = 0; i < 10; i++)); do
      if ((y % 2)); then x=$((1 + i)) step=Right; else x=$((10 - i)) step=Left; fi
      ((i > 0)) && batch+=("$step")
      batch+=(Space)
      if ((${#batch[@]} >= 14 || (y == 10 && i == 9))); then
        keys "${batch[@]}"
        batch=()
        wait_until "the shot at ($x, $y) or the end of the game" over_or_marked "$x" "$y"
        over && break 2
      fi
    done
    batch+=(Down)
  done
  wait_until "the game-over banner" over
}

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
