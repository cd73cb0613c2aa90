#!/bin/bash
# Keys as a keyboard sends them, held and pressed quickly:
#   release  Right held for a second from column 1 (a press, then the
#            keyboard's repeat 30 times a second after a quarter of a
#            second): the cursor stops within one pass of the release; how
#            long after the release it stopped is measured and printed
#   flash    three presses of Down, 100 ms apart, while a hit flashes: all
#            three count
source "$(dirname "$0")/lib.sh"
CASE=${2:?usage: $0 game release|flash}

now_us() {
  local t=${EPOCHREALTIME/./}
  echo $((10#$t))
}
sleep_until() {
  local left=$(($1 - $(now_us)))
  ((left > 0)) && sleep "$(printf '0.%06d' "$left")"
}

# The column of the battle cursor on row y of the computer's grid, or
# nothing while the blink hides it.
cursor_x() {
  local line x
  line=$(screen | sed -n "$(($1 + 4))p")
  for ((x = 1; x <= 10; x++)); do
    [ "${line:$((2 * (x + 22) - 2)):2}" = "▒▒" ] && echo "$x" && return
  done
}

start_game TERM=tmux-256color
wait_placement
keys End
wait_battle

case $CASE in
  release)
    pointer move 9 23
    wait_cell 9 23 "▒▒"
    # Where the cursor shows, and since when.
    seen_x=1 seen_at=0
    look() {
      local x
      x=$(cursor_x 5)
      if [ -n "$x" ] && [ "$x" != "$seen_x" ]; then
        seen_x=$x
        seen_at=$(now_us)
      fi
    }
    t0=$(now_us)
    keys Right
    last=$t0 sent=1 slow_gaps=0 largest_gap=0
    for ((next = t0 + 250000; next <= t0 + 1000000; next += 33000)); do
      while (($(now_us) < next - 8000)); do look; done
      sleep_until "$next"
      keys Right
      now=$(now_us)
      gap=$((now - last))
      ((sent > 1 && gap > largest_gap)) && largest_gap=$gap
      # A gap this long is no repeat: the queue takes the key again.
      ((sent > 1 && gap >= 60000)) && slow_gaps=$((slow_gaps + 1))
      last=$now
      sent=$((sent + 1))
    done
    released=$last
    look
    x_at_release=$seen_x
    while (($(now_us) < released + 1500000)); do look; done
    after=$((seen_x - x_at_release))
    stop_ms=$(((seen_at - released) / 1000))
    ((stop_ms < 0)) && stop_ms=0
    echo "held Right 1 s: $sent keys sent, the repeats at most $((largest_gap / 1000)) ms apart;" \
      "the cursor went from column 1 to $x_at_release while held, then $after more;" \
      "it stopped $stop_ms ms after the release"
    ((seen_x < 10)) || fail "the cursor reached the edge: nothing measured"
    ((after <= 1 + slow_gaps)) ||
      fail "the cursor moved $after cells after the release ($slow_gaps repeats came late)"
    ;;
  flash)
    hit_flash() { screen_colours | head -1 | grep -qE $'\e\\[([0-9;]*;)?(101|103)m'; }
    typed=""
    for ((y = 1; y <= 7 && ${#typed} == 0; y++)); do
      for ((x = 1; x <= 10; x++)); do
        pointer left $((y + 4)) $((x + 22))
        deadline=$(($(now_us) + 2000000))
        while (($(now_us) < deadline)); do
          if hit_flash; then
            for key in 1 2 3; do
              ((key > 1)) && sleep 0.1
              keys Down
            done
            if hit_flash; then typed="during"; else typed="after"; fi
            break 3
          fi
        done
      done
    done
    [ -n "$typed" ] || fail "no hit flashed"
    wait_cell $((y + 3 + 4)) $((x + 22)) "▒▒"
    echo "three presses of Down 100 ms apart, the last $typed the flash of a hit:" \
      "the cursor went from row $y to row $((y + 3)), all three counted"
    ;;
  *)
    echo "unknown case $CASE" >&2
    exit 2
    ;;
esac
keys Escape
wait_exit 0
