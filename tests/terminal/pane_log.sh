#!/bin/bash
# The pane's log makes the pane that tmux shows, for each of the sequences
# curses sends to the terminals the tests use: written by printf into a pane
# of 40 x 12, then the screen that torvenhald-pane-log replays from the log
# checked against tmux's own, text and colours.
source "$(dirname "$0")/lib.sh"

E=$'\e'
declare -A CASES=(
  [text]="plain ${E}[1mbold${E}[22m ${E}[7mreverse${E}[27m ${E}[4munder${E}[24m é€▒"
  [colours]="${E}[31;44mred on blue${E}[39m default on blue${E}[0m ${E}[38;5;208;48;5;17mindexed${E}[m ${E}[93;104mbright${E}[m"
  [moves]="${E}[5;10Hfive${E}[2;3Htwo${E}[Aup${E}[3Bdown${E}[2Cright${E}[4Dleft${E}[12Gcolumn${E}[9dline"
  [erase]="${E}[44m${E}[2J${E}[3;5Hxxxxxxxxxx${E}[3;8H${E}[K${E}[4;1Hyyyyyy${E}[4;3H${E}[1K${E}[5;1Hzzzzzzzz${E}[5;2H${E}[3X${E}[0m"
  [edit]="abcdefgh${E}[1;3H${E}[2@${E}[2;1Habcdefgh${E}[2;2H${E}[3P${E}[3;1Hq${E}[5b"
  [lines]="${E}[1;1H1${E}[2;1H2${E}[3;1H3${E}[4;1H4${E}[2;1H${E}[L${E}[4;1H${E}[2M"
  [scroll]="${E}[3;6r${E}[6;1Hlast${E}[43m"$'\n'"new${E}[3;1H${E}M${E}[r${E}[m${E}[10;1Hdone"
  [wrap]="${E}[1;36H0123456789${E}[12;38Habcdef"
  [saved]="${E}[4;4Hhere${E}7${E}[1;1H${E}[32mthere${E}8back${E}[m"
  [alternate]="main${E}[?1049h${E}[2;2Halternate${E}[?1049lagain"
  [lines_set]="${E}(0lqqk${E}(B ${E}[2;1H${E})0"$'\x0e'"x"$'\x0f'"x"
  [strings]="${E}]2;a title${E}\\kept${E}]0;another"$'\a'" too${E}P+q${E}\\"
)

for name in $(printf '%s\n' "${!CASES[@]}" | sort); do
  printf '%s' "${CASES[$name]}" >"$WORK/bytes"
  start_game -s 40x12 -- cat "$WORK/bytes"
  wait_status 0
  check_log
  echo "$name: the log makes the pane"
done
