#!/bin/bash
# The relay's manual page renders without a warning, shows its sections and
# describes every option that --help lists.
# Usage: server_manpage_test.sh PAGE VERSION SERVER
set -euo pipefail
. "$(dirname "$0")/common.sh"
page=$1 version=$2 server=$3
export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
unset MAN_KEEP_FORMATTING

warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page: $warnings"
[ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"
errors=$(mktemp "$PWD/server_manpage.XXXXXX")
trap 'rm -f "$errors"' EXIT
text=$(man --warnings -l "$page" 2>"$errors") || fail "man -l failed: $(cat "$errors")"
[ ! -s "$errors" ] || fail "man -l warns about $page:"$'\n'"$(cat "$errors")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS"; do
  grep -qx "$section" <<<"$text" || fail "no section $section in:"$'\n'"$text"
done
grep -q "^torvenhald $version " <<<"$text" || fail "the footer does not show version $version"
options=$(sed -n '/^OPTIONS$/,/^EXIT STATUS$/p' <<<"$text")
for option in $("$server" --help | grep -Eo '^  --[a-z-]+'); do
  grep -Eq -- "(^| )$option( |=|,|\$)" <<<"$options" || fail "OPTIONS does not describe $option"
done
while IFS= read -r line; do
  [ "${#line}" -le 80 ] || fail "a line wider than 80 columns: $line"
done <<<"$text"
echo "the relay's manual page renders clean: $(wc -l <<<"$text") lines"
