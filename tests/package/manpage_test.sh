#!/bin/bash
# The manual page renders without a warning and shows every section.
# Usage: manpage_test.sh PAGE VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
page=$1 version=$2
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

while IFS= read -r line; do
  [ "${#line}" -le 80 ] || fail "a line wider than 80 columns: $line"
done <<<"$text"
echo "manual page renders clean: $(wc -l <<<"$text") lines"
