#!/bin/bash
# The cursor and the narration, as a screen reader or a braille display
# finds them.
#   parked   without --screen-reader: the hidden cursor stands on the active
#            cell (the first cell of the ship being placed, the battle
#            cursor, the banner) and rows 24 and 25 stay blank, the keys
#            that look again pressed too
#   game     with --screen-reader in a terminal of 40 x 24: the cursor shows
#            and follows the game, and a whole game is played, the fleet
#            placed by hand and every shot aimed, by reading the narration
#            row alone, each key that looks again used once; every page the
#            row showed is read from the pane's log, and no sentence is lost:
#            each ship set, each shot of both sides, counters that agree with
#            them, the turn given back, the banner; and each page stood long
#            enough to be read, by the times the game sent them (taken from
#            a copy of its output made before tmux relays it)
#   again    with --screen-reader, a key that tells the sentence on show again
#            (a move at the edge, Space on a cell already shot) has it heard
#            again: the game sends its words anew, after a blank row
#   small    with --screen-reader, 23 rows are too few, and the game says so
source "$(dirname "$0")/lib.sh"

# The pane's cursor is at screen cell (row, col) of a board whose cells are
# CELL columns wide, with the board's first row at the pane's top.
cursor_at() {
  local want="$(((${3:-1}) * ($2 - 1))) $(($1 - 1))"
  [ "$(pane_flag cursor_x) $(pane_flag cursor_y)" = "$want" ]
}
wait_cursor() {
  wait_until "the cursor at row $1, column $2 (it is at $(pane_flag cursor_x), $(pane_flag cursor_y))" \
    cursor_at "$@"
}
blank_below_board() { [ -z "$(screen | sed -n '24,25p' | tr -d ' \n')" ]; }
check_blank_below() { blank_below_board || fail "rows 24 and 25 are not blank"; }

case_parked() {
  start_game
  wait_placement
  # The first ship stands from column 5, row 5: screen cell (9, 13).
  wait_cursor 9 13 2
  keys Right
  wait_cursor 9 14 2
  keys Down
  wait_cursor 10 14 2
  [ "$(pane_flag cursor_flag)" = 0 ] || fail "the cursor shows without --screen-reader"
  check_blank_below
  keys End
  wait_battle
  wait_cursor 9 27 2
  keys Up
  wait_cursor 8 27 2
  keys Left
  wait_cursor 8 26 2
  check_blank_below
  # The keys that look again tell nothing without the option: once the Left
  # behind them has moved the cursor, they have been taken.
  keys r c f s l Left
  wait_cursor 8 25 2
  check_blank_below
  play_whole_game
  wait_cursor 20 17 2
  [ "$(pane_flag cursor_flag)" = 0 ] || fail "the cursor shows at the end of the game"
  check_blank_below
  keys Escape
  wait_exit 0
}

# ---- Playing from the narration row ------------------------------------------

# What the narration row has shown, page by page, read from the pane's log:
# a page is seen however briefly it stood, so a sentence the row lost would
# be missing here. HEARD holds the sentences in order, put together again
# from the pages (a long one comes in parts); HEARD_AT is how many of them
# the test has taken.
HEARD=()
PAGES=() PAGE_TIMES=()  # each page, and when it came by the log's clock
HEARD_AT=0
READ_FROM=0
PART=
add_page() {
  local text=$1 sentence='^([^.!]*[.!])( (.*))?$'
  [ -n "$PART" ] && text="$PART $text"
  PART=
  while [ -n "$text" ]; do
    if [[ $text =~ $sentence ]]; then
      HEARD+=("${BASH_REMATCH[1]}")
      text=${BASH_REMATCH[3]}
    else
      PART=$text
      text=
    fi
  done
}
# A change of the row that the next one follows within 50 ms is the row
# half redrawn, the rest of it in the next piece of what the game sent: the
# game keeps each page 0.4 s, so a whole page is mistaken for one only if
# the relay held it back 0.35 s more than the next. A page is taken once
# 50 ms have passed after it unchanged.
SHOWN= SHOWN_US=0 SHOWN_TAKEN=1
take_shown() {
  if ((SHOWN_TAKEN == 0)) && [ -n "$SHOWN" ]; then
    PAGES+=("$SHOWN") PAGE_TIMES+=("$SHOWN_US")
    add_page "$SHOWN"
  fi
  SHOWN_TAKEN=1
}
read_row() {
  local at page us
  while IFS=$'\t' read -r at page; do
    READ_FROM=$at
    [ "$page" = "$SHOWN" ] && continue
    us=$((10#${at/./}))
    ((us - SHOWN_US >= 50000)) && take_shown
    SHOWN=$page SHOWN_US=$us SHOWN_TAKEN=0
  done < <(log_screens "$READ_FROM" |
    awk '/^@/ { at = substr($0, 2); n = 0; next }
         ++n == 24 { gsub(/\033\[[0-9;]*m/, ""); sub(/ +$/, ""); print at "\t" $0 }')
  log_now_us
  ((LOG_NOW - SHOWN_US >= 50000)) && take_shown
  return 0
}
# Each page stood long enough to be read before the next replaced it: the
# shortest time between two pages, as the game sent them, against the
# game's hold of 0.4 s with 0.2 s allowed for the copy's relay, which a
# loaded machine may hold up. A page that stood less than 50 ms is not taken
# at all, and its sentence is found lost.
check_page_times() {
  local i shortest= at=
  for ((i = 1; i < ${#PAGE_TIMES[@]}; i++)); do
    local stood=$((PAGE_TIMES[i] - PAGE_TIMES[i - 1]))
    if [ -z "$shortest" ] || ((stood < shortest)); then shortest=$stood at=$((i - 1)); fi
  done
  ((shortest >= 200000)) ||
    fail "the page \"${PAGES[at]}\" of the narration row stood only $(seconds "$shortest") s"
  echo "the shortest page stood $(seconds "$shortest") s, of ${#PAGE_TIMES[@]} pages: \"${PAGES[at]}\""
}
# heard PATTERN: a sentence after the HEARD_AT first matches; HEARD_AT moves
# past it, BASH_REMATCH holds its match.
heard() {
  read_row
  local i
  for ((i = HEARD_AT; i < ${#HEARD[@]}; i++)); do
    if [[ ${HEARD[i]} =~ $1 ]]; then
      HEARD_AT=$((i + 1))
      return 0
    fi
  done
  return 1
}
last_heard() { printf '%s | ' "${HEARD[@]: -6}"; }
wait_heard() { wait_until "to hear /$1/ (the last heard: $(last_heard))" heard "$1"; }
# next_heard: the next sentence, whatever it is, into NEXT.
next_there() {
  read_row
  ((HEARD_AT < ${#HEARD[@]})) || return 1
  NEXT=${HEARD[HEARD_AT]}
  HEARD_AT=$((HEARD_AT + 1))
}
next_heard() { wait_until "a sentence after \"$(last_heard)\"" next_there; }
letter() { printf "\\x$(printf %x $((64 + $1)))"; }

# KEY, then the narration names the ship's first cell at (x, y); FITS is
# what it says of it.
ship_key() {
  keys "$1"
  wait_heard "^Ship of $SHIP_LENGTH, (across, )?$(letter "$2") $3(| to [A-J] [0-9]+): (fits|does not fit)\.$"
  FITS=${BASH_REMATCH[3]}
  SHIP_X=$2 SHIP_Y=$3
}
# The ship being placed moved to (x, y) with the arrows, and set there once
# the narration says it fits.
place_at() {
  while ((SHIP_X > $1)); do ship_key Left $((SHIP_X - 1)) "$SHIP_Y"; done
  while ((SHIP_X < $1)); do ship_key Right $((SHIP_X + 1)) "$SHIP_Y"; done
  while ((SHIP_Y > $2)); do ship_key Up "$SHIP_X" $((SHIP_Y - 1)); done
  while ((SHIP_Y < $2)); do ship_key Down "$SHIP_X" $((SHIP_Y + 1)); done
  [ "$FITS" = fits ] || fail "the ship of $SHIP_LENGTH does not fit at ($1, $2)"
  keys Space
  wait_heard "^Ship of $SHIP_LENGTH set\.$"
}

# The battle cursor as the narration names it: AIM_X, AIM_Y.
aim_key() {
  keys "$1"
  wait_heard "^$(letter "$2") $3, not shot\.$"
  AIM_X=$2 AIM_Y=$3
}
aim_at() {
  while ((AIM_X > $1)); do aim_key Left $((AIM_X - 1)) "$AIM_Y"; done
  while ((AIM_X < $1)); do aim_key Right $((AIM_X + 1)) "$AIM_Y"; done
  while ((AIM_Y > $2)); do aim_key Up "$AIM_X" $((AIM_Y - 1)); done
  while ((AIM_Y < $2)); do aim_key Down "$AIM_X" $((AIM_Y + 1)); done
}

# Each key that looks again, and the first of what it tells.
look_again() {
  keys r
  wait_heard "^Row $AIM_Y of the computer's grid: "
  keys c
  wait_heard "^Column $(letter "$AIM_X") of the computer's grid: "
  keys f
  wait_heard "^Your fleet: 10 ships, [0-9]+ sunk\.$"
  local i
  for ((i = 0; i < 10; i++)); do wait_heard "^Your ship of [1-4], "; done
  keys s
  wait_heard "^Your shots: [0-9]+; hits [0-9]+, misses [0-9]+\.$"
  wait_heard "^The computer's shots: [0-9]+; hits [0-9]+, misses [0-9]+\.$"
  wait_heard "^Hits scored: you [0-9]+, the computer [0-9]+\.$"
  keys l
  wait_heard "^Space: Fire\.$"
  wait_heard "^Look again: "
}

# The game with --screen-reader in a terminal of 40 x 24, its row read from
# what it sent as script(1) takes it from the game's terminal, stamped by the
# log's own stamper: tmux's delivery to its pane's log may come late, by as
# much as a page's time on a loaded machine. The stamper is the shell's
# child, not script's, which would wait for it while it waits for the end of
# the copy. script outlives the pane's terminal: a watcher of this test ends
# it, and so the game, once the test has ended. The bytes sent are in
# $WORK/sent.raw.
SCREENS_LOG=
start_told_game() {
  SCREENS_LOG=$WORK/sent.log
  local copy='(tail --pid="$4" -f /dev/null; kill -KILL 0) &
    script -q -e -f -E never --log-out >(exec "$1" stamp "$2.raw" "$2.log") -c "$3"
    exit $?'
  start_game -s 40x24 SHELL=/bin/bash -- bash -c "$copy" \
    script "$PANE_LOG" "$WORK/sent" "$(printf '%q --screen-reader' "$GAME")" $$
  wait_until "the copy of what the game sends" test -e "$SCREENS_LOG"
}

case_game() {
  # A whole game is up to 100 shots, each aimed and fired a pass apart, and
  # told a page at a time.
  local TIMEOUT=$((TIMEOUT > 60 ? TIMEOUT : 60))
  start_told_game
  wait_heard "^New game: place your fleet\.$"
  wait_heard "^Ship of 4, down, E 5 to E 8: fits\.$"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "the cursor is hidden with --screen-reader"
  cursor_at 9 13 || fail "the cursor is not on the ship's first cell"
  keys Enter
  wait_heard "^Ship of 4, across, E 5 to H 5: fits\.$"
  SHIP_LENGTH=4 SHIP_X=5 SHIP_Y=5
  # Across, with a blank row and a blank column between the ships.
  local places=("1 1" "1 3" "5 3" "1 5" "4 5" "7 5" "1 7" "3 7" "5 7" "7 7")
  local lengths=(4 3 3 2 2 2 1 1 1 1) i
  for ((i = 0; i < 10; i++)); do
    place_at ${places[i]}
    ((i == 9)) && break
    SHIP_LENGTH=${lengths[i + 1]}
    # The next ship stands where the last was set: on it, the longest
    # sentence there is, in two parts on a row of 40.
    ((i == 0)) && wait_heard "^Ship of 3, across, A 1 to C 1: does not fit\.$"
  done
  wait_heard "^Battle: fire at the computer's grid\.$"
  wait_heard "^E 5, not shot\.$"
  wait_cursor 9 27
  AIM_X=5 AIM_Y=5
  look_again
  local x y shots=0 mine=0 its=0 over=
  for ((y = 1; y <= 10; y++)); do
    for ((x = 1; x <= 10; x++)); do
      local col=$x
      ((y % 2 == 0)) && col=$((11 - x))
      aim_at "$col" "$y"
      cursor_at $((y + 4)) $((col + 22)) || fail "the cursor is not on the aimed cell"
      keys Space
      wait_heard "^You fire at $(letter "$col") $y: (hit|miss)\.$"
      [ "${BASH_REMATCH[1]}" = hit ] && mine=$((mine + 1))
      shots=$((shots + 1))
      # The computer's shots, each told, then the counters they make.
      local fired=0
      while next_heard; [[ $NEXT =~ ^The\ computer\ fires\ at\ [A-J]\ (10|[1-9]):\ (hit|miss)\.$ ]]; do
        fired=$((fired + 1))
        [ "${BASH_REMATCH[2]}" = hit ] && its=$((its + 1))
      done
      [[ $NEXT =~ ^Hits\ scored:\ you\ ([0-9]+),\ the\ computer\ ([0-9]+)\.$ ]] ||
        fail "after shot $shots, \"$NEXT\" where the counters were due"
      [ "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}" = "$mine $its" ] ||
        fail "the counters say ${BASH_REMATCH[1]} and ${BASH_REMATCH[2]}, the shots heard $mine and $its"
      if ((mine == 20)); then over="YOU WIN!"; elif ((its == 20)); then over="YOU LOSS!"; fi
      [ -n "$over" ] && break 2
      if ((fired > 0)); then
        wait_heard "^Your turn\.$"
        ((HEARD_AT == ${#HEARD[@]})) || [[ ${HEARD[HEARD_AT]} =~ ^[A-J]\ [0-9]+,\ not\ shot\.$ ]] ||
          fail "\"${HEARD[HEARD_AT]}\" after the turn came back"
      fi
    done
  done
  [ -n "$over" ] || fail "no end after $shots shots"
  next_heard
  [ "$NEXT" = "$over" ] || fail "\"$NEXT\" where the banner's words were due"
  [ "$over" = "YOU WIN!" ] || wait_heard "^The computer's ships afloat: [1-4] "
  has_text "YOU  WIN!" || has_text "YOU LOSS!" ||
    fail "the narration told the end, the screen shows no banner"
  wait_cursor 20 17
  check_page_times
  echo "a whole game from the narration row: $shots shots, $over; ${#HEARD[@]} sentences heard"
  keys Escape
  wait_exit 0
}

# How many times the game has sent these words whole.
sent_count() { grep -a -o -F -- "$1" "$WORK/sent.raw" | wc -l; }
# KEY again gives the sentence shown already: it is heard again, its words
# sent anew.
told_again() {
  local before
  before=$(sent_count "$2")
  keys "$1"
  wait_heard "^${2//./\\.}$"
  (($(sent_count "$2") > before)) || fail "\"$2\" heard again, but its words were not sent again"
}

case_again() {
  start_told_game
  wait_heard "^Ship of 4, down, E 5 to E 8: fits\.$"
  # Up at the edge while the ship is placed.
  local y
  for y in 4 3 2 1; do
    keys Up
    wait_heard "^Ship of 4, down, E $y to E $((y + 3)): fits\.$"
  done
  told_again Up "Ship of 4, down, E 1 to E 4: fits."
  keys End
  wait_heard "^Battle: fire at the computer's grid\.$"
  wait_heard "^E 5, not shot\.$"
  AIM_X=5 AIM_Y=5
  aim_at 1 5
  told_again Left "A 5, not shot."
  told_again Left "A 5, not shot."
  keys Space
  wait_heard "^You fire at A 5: (hit|miss)\.$"
  wait_heard "^Hits scored: "
  keys Space
  wait_heard "^You fire at A 5: already shot\.$"
  told_again Space "You fire at A 5: already shot."
  check_page_times
  keys Escape
  wait_exit 0
}

case_small() {
  start_game -s 40x23 -- "$GAME" --screen-reader
  wait_for "needs 40 x 24"
  tm resize-window -t game -x 40 -y 24
  wait_heard "^Ship of 4, down, E 5 to E 8: fits\.$"
  keys Escape End
  wait_for "[SPACE] - Fire"
  keys Escape
  wait_exit 0
}

run_case "${2:-}"
