#!/bin/bash
# The hard computer's figures that the documents give are the code's: the
# weights of its hidden fleet and how far they lean on the border, against
# the random placement (doc/computer.md, src/fleet/border_placement.h), and
# the bound of a shot's walk (doc/performance.md), each as MEASURE measures
# it.
# Usage: doc_figures_test.sh SOURCE_DIR MEASURE
set -euo pipefail
. "$(dirname "$0")/common.sh"
source=$1
measured=$("$2")

figure() { sed -n "s/^$1=//p" <<<"$measured"; }
# A document's text on one line, blanks squeezed, comment marks dropped.
text_of() { sed 's|^ *// *||' "$source/$1" | tr -s ' \n' '  '; }
# The first group of the extended regular expression $2 in document $1.
said() {
  local text
  text=$(text_of "$1")
  [[ $text =~ $2 ]] || fail "$1 no longer says: $2"
  echo "${BASH_REMATCH[1]}"
}
# Fails unless the document's figure $3 (from document $1's words $2) is the
# measured figure $4 rounded as the document rounds it.
same() {
  local rounded decimals=0 whole=${3%.*}
  [[ $3 == *.* ]] && decimals=$((${#3} - ${#whole} - 1))
  rounded=$(awk -v x="$4" -v d="$decimals" 'BEGIN { printf "%.*f", d, x }')
  [ "$rounded" = "$3" ] || fail "$1 says $2 $3, and the code gives $4"
}

computer=doc/computer.md
base=$(said $computer 'weight of ([0-9]+) \+ [0-9]+ for each')
pull=$(said $computer 'weight of [0-9]+ \+ ([0-9]+) for each of its cells on the grid.s border')
hidden=$(said $computer 'about ([0-9]+) of its 20 ship cells lie on the border')
random=$(said $computer 'lie on the border, against about ([0-9]+) for the random placement')
all=$(said $computer 'about ([0-9.]+) % of its fleets have every ship cell on the border')
same $computer "a place's weight of" "$base" "$(figure border_weight_base)"
same $computer "a place's weight grows for each border cell by" "$pull" "$(figure border_pull)"
same $computer "the hidden fleet's ship cells on the border: about" "$hidden" \
  "$(figure hidden_border_cells)"
same $computer "the random fleet's: about" "$random" "$(figure random_border_cells)"
same $computer "the share of hidden fleets all on the border: about" "$all" \
  "$(figure hidden_all_on_border_percent)"

header=src/fleet/border_placement.h
all=$(said $header 'about ([0-9.]+) % of them lie all on the edge')
same $header "the share of its fleets all on the edge: about" "$all" \
  "$(figure hidden_all_on_border_percent)"

performance=doc/performance.md
steps=$(said $performance "A shot's walk is bounded \(([0-9,]+) steps")
same $performance "a shot's walk is bounded by" "${steps//,/}" "$(figure steps_at_most)"

echo "the hard computer's figures in $computer, $header and $performance are the code's"
