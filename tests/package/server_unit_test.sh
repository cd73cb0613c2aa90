#!/bin/bash
# The relay's systemd unit passes `systemd-analyze verify`, starts the relay
# with its own default address (loopback) and no other socket family than
# TCP's, and `systemd-analyze security` rates its confinement at no more
# than EXPOSURE (of 10). With SERVER, the unit of the source tree is checked
# with SERVER in place of the installed relay, and without the manual page
# it names, which only the install has. Where systemd-analyze is missing, or
# too old to rate a unit that is not loaded, it skips (status 77).
# Usage: server_unit_test.sh UNIT [SERVER]
set -euo pipefail
. "$(dirname "$0")/common.sh"
unit=$1 server=${2:-}
exposure=2.0
command -v systemd-analyze >/dev/null || { echo "SKIP: no systemd-analyze"; exit 77; }
systemd-analyze security --help | grep -q -- --offline ||
  { echo "SKIP: this systemd-analyze rates only loaded units"; exit 77; }

grep -qx 'ExecStart=/usr/sbin/torvenhald-server' "$unit" ||
  fail "$unit does not start /usr/sbin/torvenhald-server on its default address"
grep -qx 'DynamicUser=yes' "$unit" || fail "$unit does not run the relay as a user of its own"
grep -qx 'RestrictAddressFamilies=AF_INET AF_INET6' "$unit" ||
  fail "$unit allows other socket families than AF_INET and AF_INET6"

work=$(mktemp -d "$PWD/server_unit.XXXXXX")
trap 'rm -rf "$work"' EXIT
checked=$work/$(basename "$unit")
man=yes
if [ -n "$server" ]; then
  # The built relay in the unit's place, quoted as systemd reads a command
  # line: the build tree's path may hold blanks, quotes or backslashes.
  path=$(realpath "$server")
  path=${path//\\/\\\\}
  path=${path//\"/\\\"}
  while IFS= read -r line; do
    if [ "$line" = 'ExecStart=/usr/sbin/torvenhald-server' ]; then
      printf 'ExecStart="%s"\n' "$path"
    else
      printf '%s\n' "$line"
    fi
  done <"$unit" >"$checked"
  man=no
else
  cp "$unit" "$checked"
fi

report=$(systemd-analyze verify --man=$man "$checked" 2>&1) ||
  fail "systemd-analyze verify refuses $unit:"$'\n'"$report"
[ -z "$report" ] || fail "systemd-analyze verify warns about $unit:"$'\n'"$report"

report=$(systemd-analyze security --offline=yes --no-pager "$checked" 2>&1) || true
level=$(sed -n 's/^→ Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p' <<<"$report")
[ -n "$level" ] || fail "systemd-analyze security gives no exposure level:"$'\n'"$report"
awk -v level="$level" -v most="$exposure" 'BEGIN { exit !(level <= most) }' ||
  fail "$unit is exposed at $level, more than $exposure:"$'\n'"$report"
echo "$unit verified; exposure $level of 10 (at most $exposure)"
