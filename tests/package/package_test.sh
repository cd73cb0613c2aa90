#!/bin/bash
# The Debian package: its contents and control fields; and, as root on a
# throw-away machine (CI), that it installs, that the installed game starts
# and ends cleanly, and that it removes again. Set TORVENHALD_TEST_NO_DPKG=1 to
# keep the test away from the system's packages.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 version=$2
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# Built into a directory of its own, so that nothing in the build tree is
# shared with another run.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/torvenhald_${version}_$arch.deb
[ -f "$deb" ] || { ls -l "$work/out" >&2; fail "no $(basename "$deb") was built"; }

# Contents: exactly the install layout under /usr, owned by root.
dpkg-deb -c "$deb" >"$work/contents"
listed=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sed 's|^\./||' | LC_ALL=C sort)
window=""
has_window_game "$build" && window=window
expected=$(expected_layout "$window" | sed 's|^|usr/|' | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$listed") >&2
  fail "the package's files differ from the install layout (< expected, > found)"
fi
! grep -Eq 'torvenhald-sim|bench' "$work/contents" ||
  fail "the package holds the simulator or a benchmark"
grep -q '^-rwxr-xr-x root/root .* \./usr/games/torvenhald$' "$work/contents" ||
  fail "./usr/games/torvenhald is not an executable owned by root: $(grep games/torvenhald "$work/contents")"
[ "$(awk '{ print $2 }' "$work/contents" | sort -u)" = root/root ] ||
  fail "not every entry of the package is owned by root"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = torvenhald ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "The TORVENHALD developers" ] || fail "Maintainer is '$(field Maintainer)'"
grep -Eq '(^|, )(libncursesw6|libtinfo6) ' <<<"$(field Depends)" ||
  fail "Depends does not name the curses libraries: '$(field Depends)'"
description=$(field Description)
[ -n "$(head -n 1 <<<"$description")" ] || fail "the Description has no summary"
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "the Description has no long text"

# The files as they would land on the machine.
dpkg-deb -x "$deb" "$work/root"
check_desktop_entry "$work/root/usr/share/applications/torvenhald.desktop" /usr/games/torvenhald
check_installed_manpage "$work/root/usr/share/man/man6/torvenhald.6.gz" "$version"
[ -z "$window" ] || check_window_files "$work/root/usr/share" /usr/games/torvenhald-sdl
file "$work/root/usr/games/torvenhald" | grep -q 'ELF .*, stripped' ||
  fail "the packaged game is not a stripped ELF binary: $(file "$work/root/usr/games/torvenhald")"
echo "package contents and control fields as expected: $(basename "$deb")"

if [ "$(id -u)" != 0 ] || [ -n "${TORVENHALD_TEST_NO_DPKG:-}" ]; then
  echo "not installing the package: that needs root, and TORVENHALD_TEST_NO_DPKG unset"
  exit 0
fi

# Runs of this test in other build trees install the same package: one at a
# time on the machine.
exec 9>"${TMPDIR:-/tmp}/torvenhald-package-test.lock"
flock --timeout 600 9 || fail "another run of this test holds the lock"

status=$(dpkg-query -W -f='${db:Status-Status}' torvenhald 2>/dev/null || true)
case "$status" in
  ""|not-installed|config-files) ;;
  *)
    echo "torvenhald is already on this machine ($status): leaving it alone, not installing"
    exit 0 ;;
esac

socket=torvenhald-package-$$
remove_package() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  dpkg -r torvenhald >"$work/remove.log" 2>&1 || cat "$work/remove.log" >&2
  cleanup
}
trap remove_package EXIT
dpkg -i "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
[ -x /usr/games/torvenhald ] || fail "dpkg -i left no /usr/games/torvenhald"
[ "$(man -w torvenhald)" = /usr/share/man/man6/torvenhald.6.gz ] ||
  fail "man -w torvenhald gives '$(man -w torvenhald 2>&1)'"

# The installed game in a private tmux server of 40 columns, where each cell of
# the board is one column and the legends read as plain text.
screen() { tmux -L "$socket" capture-pane -p -t game; }
wait_for() {
  local text=$1 tries=0
  until screen | grep -qF -- "$text"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
      screen >&2
      fail "'$text' did not show within 30 s"
    fi
    sleep 0.1
  done
}
# The shell in the pane writes down the game's exit status: tmux itself may
# take its time to collect it.
tmux -L "$socket" -f /dev/null new-session -d -s game -x 40 -y 25 \
  "env LANG=C.UTF-8 /usr/games/torvenhald; echo \$? >'$work/status'; sleep 600"
wait_for "[ARROWS] - Move cursor"
# Esc does nothing while the fleet is placed: End takes a random one.
tmux -L "$socket" send-keys -t game End
wait_for "[ESC] - Exit"
tmux -L "$socket" send-keys -t game Escape
tries=0
until [ -s "$work/status" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { screen >&2; fail "the installed game did not end on Esc"; }
  sleep 0.1
done
exit_status=$(cat "$work/status")
[ "$exit_status" = 0 ] || fail "the installed game ended with status $exit_status, not 0"
tmux -L "$socket" kill-server

dpkg -r torvenhald >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
trap cleanup EXIT
[ ! -e /usr/games/torvenhald ] || fail "dpkg -r left /usr/games/torvenhald"
status=$(dpkg-query -W -f='${db:Status-Status}' torvenhald 2>/dev/null || true)
case "$status" in
  ""|not-installed) ;;
  *) fail "after dpkg -r the package is still '$status'" ;;
esac
echo "installed with dpkg -i, started, ended with Esc, removed with dpkg -r"
