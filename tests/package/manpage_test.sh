#!/bin/bash
# The manual page renders without a warning, shows every section and
# describes every level of the computer that the simulator names.
# Usage: manpage_test.sh PAGE VERSION SIMULATOR
set -euo pipefail
. "$(dirname "$0")/common.sh"
page=$1 version=$2 simulator=$3
export LC_ALL=C.UTF-8
text=$(checked_manpage "$page" "$version" NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" \
  ENVIRONMENT FILES)
# groff 1.23 (Debian 13) fills the line out with wider spaces.
grep -Eq '^ *torvenhald, +torvenhald-sdl +- ' <<<"$text" || fail "the NAME line does not name both games"
options=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$text")
for option in --help --version; do
  grep -Eq -- "^ +$option( |\$)" <<<"$options" || fail "OPTIONS does not describe $option"
done
tr -s ' \n' '  ' <<<"$options" | grep -q "torvenhald $version, on standard output" ||
  fail "OPTIONS does not show what --version prints"

# The simulator's usage lists the levels from the game's table: "L easy,
# normal or hard)". Each is set in bold under --level.
usage=$("$simulator" 2>&1 || true)
levels=$(sed -n 's/.*, L \(.*\))$/\1/p' <<<"$usage" | sed 's/, / /g; s/ or / /')
[ -n "$levels" ] || fail "no levels in the simulator's usage: $usage"
described=$(sed -n '/^\.BI \\-\\-level /,/^\.TP/p' "$page")
for level in $levels; do
  grep -Eq "^\.BR? $level( ,)?\$" <<<"$described" || fail "--level does not describe the level $level"
done

echo "manual page renders clean: $(wc -l <<<"$text") lines"
