#!/bin/bash
# Terminals the game cannot use, and terminals it must use differently:
#   refused     standard input or output not a terminal, TERM unset, unknown
#               or unable to move the cursor: one line on stderr naming what
#               is wrong, exit status 2, nothing written to standard output
#   c-locale    a locale that is not UTF-8: the terminal's own line drawing,
#               never a byte above 127
source "$(dirname "$0")/lib.sh"

# refused WHY SETUP REDIRECTIONS: the game, run after the shell code SETUP
# and with those redirections, gives up with one line on stderr saying WHY.
refused() {
  local why=$1 setup=$2 redirections=$3
  start_game -- bash -c "$setup exec \"\$0\" $redirections 2>$(printf %q "$WORK/stderr")" "$GAME"
  wait_until "the game to give up" ended
  local status
  status=$(cat "$WORK/status")
  [ "$status" = 2 ] || fail "exit status $status, expected 2"
  [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "stderr is not one line: $(cat "$WORK/stderr")"
  grep -qF -- "$why" "$WORK/stderr" || fail "stderr does not say \"$why\": $(cat "$WORK/stderr")"
  # The pane saw nothing but the shell's line after the game.
  [[ $(cat "$WORK/output") == "GAME OVER FOR THE SHELL"* ]] ||
    fail "the game wrote to the terminal: $(od -c "$WORK/output" | head -5)"
  [ ! -s "$WORK/stdout" ] || fail "the game wrote to its standard output: $(od -c "$WORK/stdout" | head)"
}

case_refused() {
  refused "standard input is not a terminal" "" "</dev/null"
  refused "standard output is not a terminal" "" ">$(printf %q "$WORK/stdout")"
  refused "TERM is not set" "unset TERM;" ""
  refused "TERM is not set" "TERM=;" ""
  refused "unknown terminal type 'no-such-terminal'" "TERM=no-such-terminal;" ""
  refused "terminal type 'dumb' cannot move the cursor" "TERM=dumb;" ""
}
case_c_locale() {
  start_game LANG=C
  wait_for "T O R V E N H A L D"
  # Frames in the line-drawing set (shifted in with SO, out with SI).
  frame_row() { screen_colours | sed -n 4p | grep -qF $'\x0elqqqqqqqqqqqqqqqqqqqqqk\x0f'; }
  wait_until "a frame of line-drawing characters" frame_row
  keys End
  wait_for "[ S P A C E ]   -   F i r e"
  keys Space
  miss_or_hit() { [[ $(computer_cell 5 5) == [~X]" " ]]; }
  wait_until "the shot's mark" miss_or_hit
  keys Escape
  wait_exit 0
  ! LC_ALL=C grep -q $'[\x80-\xff]' "$WORK/output" ||
    fail "bytes above 127 in the output: $(LC_ALL=C grep -ao $'.[\x80-\xff]\\+.' "$WORK/output" | head -3 | od -c)"
}

run_case "${2:-}"
