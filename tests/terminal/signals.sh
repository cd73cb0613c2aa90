#!/bin/bash
# Every way out of the game by a signal puts the terminal back as it was:
#   ctrl-c-placement, ctrl-c-battle  the terminal's interrupt: status 130
#   term                             SIGTERM: status 143
#   hup                              SIGHUP: status 129
#   hangup                           the terminal goes away: status 129
#   crash                            SIGSEGV, SIGABRT, SIGFPE, SIGBUS: the
#                                    terminal restored, then the signal's own
#                                    default action, which the shell reports
source "$(dirname "$0")/lib.sh"

case_ctrl_c_placement() {
  start_game
  wait_placement
  keys C-c
  wait_exit 130
}
case_ctrl_c_battle() {
  start_battle
  keys C-c
  wait_exit 130
}
case_term() {
  start_battle
  kill -TERM "$(game_pid)"
  wait_exit 143
}
case_hup() {
  start_battle
  kill -HUP "$(game_pid)"
  wait_exit 129
}
case_hangup() {
  start_battle
  local pid
  pid=$(game_pid)
  tm kill-session -t game
  wait_until "the game to end" ended
  [ "$(cat "$WORK/status")" = 129 ] || { echo "FAIL: status $(cat "$WORK/status"), expected 129"; exit 1; }
  ! kill -0 "$pid" 2>/dev/null || { echo "FAIL: the game outlived its terminal"; exit 1; }
}
case_crash() {
  local names=([11]="Segmentation fault" [6]="Aborted" [8]="Floating point exception" [7]="Bus error")
  local signal
  for signal in 11 6 8 7; do
    start_battle
    kill -"$signal" "$(game_pid)"
    wait_exit $((128 + signal))
    # The shell's message names the script and the game by their full paths,
    # and wraps on the pane.
    has_joined_text "${names[$signal]}" || fail "the shell did not see the game die of signal $signal"
  done
}

run_case "${2:-}"
