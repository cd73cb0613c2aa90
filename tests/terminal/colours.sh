#!/bin/bash
# The flashes of the shots on every kind of terminal: the whole window, the
# blue of play and each flash (light blue for a miss, light red and yellow
# for a hit) told apart by the colours the terminal has:
#   full   16 colours or more: the PC's own colours
#   eight  eight colours: the nearest ones, a miss in cyan
#   mono   no colour: play in normal video, every flash in reverse video
# Shots go on, one cell after the other, each a left press on its cell, until
# every flash has been seen.
source "$(dirname "$0")/lib.sh"
TIMEOUT=90

case_full() { term=tmux-256color play=44 flashes="104 101 103"; }
case_eight() { term=screen play=44 flashes="46 41 43"; }
case_mono() { term=xterm-mono play=none flashes="reverse"; }
run_case "${2:-}"

# What the first row of the terminal, outside the board, shows: the last
# background colour set on it, "reverse", or "none".
backdrop() {
  local codes
  codes=$(screen_colours | head -1 | grep -o $'\e\\[[0-9;]*m' | tr -d $'\e[m' | tr ';' '\n')
  if grep -qx 7 <<<"$codes"; then
    echo reverse
  else
    grep -xE '4[0-7]|10[0-7]' <<<"$codes" | tail -1 | grep . || echo none
  fi
}

start_battle "TERM=$term"
[ "$(backdrop)" = "$play" ] || fail "the screen in play shows $(backdrop), not $play"

# Every backdrop the first row showed in what the game sent from FROM on,
# one a line, each once.
backdrops_since() {
  log_screens "$1" | awk '
    /^@/ { top = 1; next }
    top {
      top = 0; shown = "none"; reverse = 0; line = $0
      while (match(line, /\033\[[0-9;]*m/)) {
        n = split(substr(line, RSTART + 2, RLENGTH - 3), code, ";")
        line = substr(line, RSTART + RLENGTH)
        for (i = 1; i <= n; i++) {
          if ((code[i] == 38 || code[i] == 48) && code[i + 1] == 5) i += 2
          else if (code[i] == 7) reverse = 1
          else if (code[i] ~ /^(4[0-7]|10[0-7])$/) shown = code[i]
        }
      }
      print reverse ? "reverse" : shown
    }' | sort -u
}

from=$(log_now)
x=5 y=5
deadline=$((SECONDS + TIMEOUT))
while :; do
  seen=" $(backdrops_since "$from" | tr '\n' ' ')"
  missing=0
  for flash in $flashes; do [[ $seen == *" $flash "* ]] || missing=1; done
  ((missing)) || break
  [ $SECONDS -ge $deadline ] && fail "flashes seen:$seen; wanted: $flashes"
  pointer left $((y + 4)) $((x + 22))
  # The shot's flash has come once its mark shows; the computer's turn
  # after it shows in the log by the next look.
  wait_until "the shot at ($x, $y) or the end of the game" over_or_marked "$x" "$y"
  # The next cell: along the row, then down.
  if ((x < 10)); then x=$((x + 1)); else x=1 y=$((y % 10 + 1)); fi
done
keys Escape
wait_exit 0
