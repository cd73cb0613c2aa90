#!/bin/bash
# README's picture of the game in a terminal: the game in a private tmux
# server of 80 x 25, its fleet taken with End and a few shots fired, then the
# pane captured with its colours, once no flash is on it, and drawn by
# torvenhald-terminal-picture.
#   tools/terminal_picture.sh GAME PICTURE-TOOL FONT OUT.png
set -euo pipefail
GAME=$1 TOOL=$2 FONT=$3 OUT=$4
WORK=$(mktemp -d "${TMPDIR:-/tmp}/torvenhald-picture.XXXXXX")
SOCKET=$WORK/tmux.socket PANE=game TIMEOUT=30
fail() {
  echo "terminal_picture: $*" >&2
  exit 1
}
. "$(dirname "$0")/../tests/terminal/steps.sh"
trap 'tm kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

tm new-session -d -s game -x 80 -y 25 \
  "$(printf 'env LANG=C.UTF-8 TERM=xterm-256color %q; tail --pid=%d -f /dev/null' "$GAME" $$)"
wait_for "[ E N D ]"
keys End
wait_for "[ E S C ]"
# No cell in a flash's background (light blue, red, yellow) in two looks
# in a row, the second after the longest pause between two flashes.
calm() { ! tm capture-pane -p -e -t game | grep -qE $'\e\\[([0-9;]*;)?10[134](;[0-9;]*)?m'; }
settled() { calm && sleep 1 && calm; }
# Shots down a diagonal of the computer's grid, each once the last one and
# the computer's answers are over.
for shot in 1 2 3 4 5 6 7; do
  keys Space
  wait_until "the flashes of shot $shot to end" settled
  keys Right Down
done
tm capture-pane -p -e -t game >"$WORK/capture"
"$TOOL" "$WORK/capture" "$FONT" 80 25 "$OUT"
echo "wrote $OUT"
