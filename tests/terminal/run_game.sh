#!/bin/bash
# Runs the game in a test pane, then records how it ended: a line of text
# written after it (to see the colours it left), its line modes and its exit
# status, which comes last so that a test waiting for it finds the rest.
# The game starts once the test has hooked up the log of the pane's output.
# Usage: run_game.sh WORK TEST_PID COMMAND...
out=$1 test_pid=$2
shift 2
until [ -e "$out/go" ]; do sleep 0.01; done
# The shell stays to record the end, whatever signal ends the game.
trap : INT HUP QUIT TERM
"$@"
status=$?
printf 'GAME OVER FOR THE SHELL\n'
stty -a >"$out/stty" 2>&1
echo "$status" >"$out/status.tmp"
mv "$out/status.tmp" "$out/status"
# The pane stays for the test to read, until the test ends: a hangup that
# came while the game ran has already gone by, and would not end a sleep.
exec tail --pid="$test_pid" -f /dev/null
