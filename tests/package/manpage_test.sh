#!/bin/bash
# The manual page renders without a warning, shows every section and
# describes every level of the computer that the simulator names.
# Usage: manpage_test.sh PAGE VERSION SIMULATOR
set -euo pipefail
. "$(dirname "$0")/common.sh"
page=$1 version=$2 simulator=$3
export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
unset MAN_KEEP_FORMATTING

warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page: $warnings"
[ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"

# Under the directory the test runs in, the build tree for ctest: a run
# killed at its time limit, which runs no trap, leaves nothing elsewhere.
errors=$(mktemp "$PWD/manpage.XXXXXX")
trap 'rm -f "$errors"' EXIT
text=$(man --warnings -l "$page" 2>"$errors") || fail "man -l failed: $(cat "$errors")"
[ ! -s "$errors" ] || fail "man -l warns about $page:"$'\n'"$(cat "$errors")"
[ -n "$text" ] || fail "man -l shows nothing for $page"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" ENVIRONMENT FILES; do
  grep -qx "$section" <<<"$text" || fail "no section $section in:"$'\n'"$text"
done
# groff 1.23 (Debian 13) fills the line out with wider spaces.
grep -Eq '^ *torvenhald, +torvenhald-sdl +- ' <<<"$text" || fail "the NAME line does not name both games"
options=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$text")
for option in --help --version; do
  grep -Eq -- "^ +$option( |\$)" <<<"$options" || fail "OPTIONS does not describe $option"
done
tr -s ' \n' '  ' <<<"$options" | grep -q "torvenhald $version, on standard output" ||
  fail "OPTIONS does not show what --version prints"
grep -q "^torvenhald $version " <<<"$text" || fail "the footer does not show version $version"

# The simulator's usage lists the levels from the game's table: "L easy,
# normal or hard)". Each is set in bold under --level.
usage=$("$simulator" 2>&1 || true)
levels=$(sed -n 's/.*, L \(.*\))$/\1/p' <<<"$usage" | sed 's/, / /g; s/ or / /')
[ -n "$levels" ] || fail "no levels in the simulator's usage: $usage"
described=$(sed -n '/^\.BI \\-\\-level /,/^\.TP/p' "$page")
for level in $levels; do
  grep -Eq "^\.BR? $level( ,)?\$" <<<"$described" || fail "--level does not describe the level $level"
done

while IFS= read -r line; do
  [ "${#line}" -le 80 ] || fail "a line wider than 80 columns: $line"
done <<<"$text"
echo "manual page renders clean: $(wc -l <<<"$text") lines"
