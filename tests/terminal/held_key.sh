#!/bin/bash
# Keys as a keyboard sends them, held and pressed quickly:
#   release  Right held for a second from column 1 (a press, then the
#            keyboard's repeat 30 times a second after a quarter of a
#            second): the cursor stops within one pass of the release; how
#            long after the release it stopped is measured and printed
#   flash    three presses of Down, 100 ms apart, while a hit flashes: all
#            three count
source "$(dirname "$0")/lib.sh"

# A wait until a time (now_us gives it in NOW), on a pipe that never
# delivers: it starts no process, which would cost the repeat its pace.
exec {NAP}<> <(:)
sleep_until() {
  now_us
  local left=$(($1 - NOW)) seconds
  ((left > 0)) || return 0
  printf -v seconds '0.%06d' "$left"
  read -r -t "$seconds" -u "$NAP" || :
}

# The battle cursor on row ROW of the computer's grid in each screen of the
# pane's log from FROM: lines "SECONDS COLUMN", the column empty while the
# blink hides it.
cursor_track() {
  local row=$(($1 + 4)) n=0 at="" line x column
  log_screens "$2" | sed $'s/\e\\[[0-9;]*m//g' | while IFS= read -r line; do
    if [[ $line == @* ]]; then
      at=${line#@} n=0
      continue
    fi
    n=$((n + 1))
    ((n == row)) || continue
    column=""
    for ((x = 1; x <= 10; x++)); do
      [ "${line:$((2 * (x + 22) - 2)):2}" = "▒▒" ] && column=$x && break
    done
    echo "$at $column"
  done
}

case_release() {
  pointer move 9 23
  wait_cell 9 23 "▒▒"
  # The keys go through a client of the server in control mode: no process
  # to start for each of them keeps the repeat's pace.
  coproc CONTROL { tm -C attach-session -t keep >/dev/null 2>&1; }
  right() { echo "send-keys -t game Right" >&"${CONTROL[1]}"; }
  now_us
  t0=$NOW
  right
  last=$t0 sent=1 slow_gaps=0 largest_gap=0
  for ((next = t0 + 250000; next <= t0 + 1000000; next += 33000)); do
    sleep_until "$next"
    right
    now_us
    now=$NOW
    gap=$((now - last))
    ((sent > 1 && gap > largest_gap)) && largest_gap=$gap
    # A gap this long is no repeat: the queue takes the key again.
    ((sent > 1 && gap >= 60000)) && slow_gaps=$((slow_gaps + 1))
    last=$now
    sent=$((sent + 1))
  done
  released=$last
  echo "detach-client" >&"${CONTROL[1]}"
  # Where the cursor showed, by the times the game's screens came: the column
  # at the release, the last one, and when it was reached.
  wait_log_past "$(seconds $((released + LOG_OFFSET_US + 1500000)))"
  read -r x_at_release seen_x seen_at < <(
    cursor_track 5 "$(seconds $((t0 + LOG_OFFSET_US)))" |
      awk -v released="$(seconds $((released + LOG_OFFSET_US)))" -v start="$(seconds $((t0 + LOG_OFFSET_US)))" '
        BEGIN { x = 1; at = start; held = 1 }
        $2 != "" && $2 != x { x = $2; at = $1 }
        $1 <= released + 0 { held = x }
        END { printf "%d %d %d\n", held, x, (at - released) * 1000000 }')
  after=$((seen_x - x_at_release))
  stop_ms=$((seen_at / 1000))
  ((stop_ms < 0)) && stop_ms=0
  echo "held Right 1 s: $sent keys sent, the repeats at most $((largest_gap / 1000)) ms apart;" \
    "the cursor went from column 1 to $x_at_release while held, then $after more;" \
    "it stopped $stop_ms ms after the release"
  ((seen_x < 10)) || fail "the cursor reached the edge: nothing measured"
  ((after <= 1 + slow_gaps)) ||
    fail "the cursor moved $after cells after the release ($slow_gaps repeats came late)"
}

case_flash() {
  # A hit's flash in what the game sent from FROM on: the top row on light
  # red or yellow.
  hit_flash_since() { log_screens "$1" | grep -A1 '^@' | grep -qE $'\e\\[([0-9;]*;)?(101|103)m'; }
  typed=""
  for ((y = 1; y <= 7 && ${#typed} == 0; y++)); do
    for ((x = 1; x <= 10; x++)); do
      from=$(log_now)
      pointer left $((y + 4)) $((x + 22))
      now_us
      deadline=$((NOW + 2000000))
      while now_us && ((NOW < deadline)); do
        if hit_flash_since "$from"; then
          for key in 1 2 3; do
            ((key > 1)) && sleep 0.1
            keys Down
          done
          if hit_flash_since "$(log_now)"; then typed="during"; else typed="after"; fi
          break 3
        fi
      done
    done
  done
  [ -n "$typed" ] || fail "no hit flashed"
  wait_cell $((y + 3 + 4)) $((x + 22)) "▒▒"
  echo "three presses of Down 100 ms apart, the last $typed the flash of a hit:" \
    "the cursor went from row $y to row $((y + 3)), all three counted"
}

known_case "${2:-}"
start_battle TERM=tmux-256color
run_case "$2"
keys Escape
wait_exit 0
