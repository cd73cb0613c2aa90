#!/bin/bash
# The relay's manual page renders without a warning, shows its sections and
# describes every option that --help lists.
# Usage: server_manpage_test.sh PAGE VERSION SERVER
set -euo pipefail
. "$(dirname "$0")/common.sh"
page=$1 version=$2 server=$3
export LC_ALL=C.UTF-8

text=$(checked_manpage "$page" "$version" NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS")
options=$(sed -n '/^OPTIONS$/,/^EXIT STATUS$/p' <<<"$text")
for option in $("$server" --help | grep -Eo '^  --[a-z-]+'); do
  grep -Eq -- "(^| )$option( |=|,|\$)" <<<"$options" || fail "OPTIONS does not describe $option"
done
echo "the relay's manual page renders clean: $(wc -l <<<"$text") lines"
