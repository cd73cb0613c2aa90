#!/bin/bash
# The Debian package, built twice from copies of the source tree as a
# packager builds it (packaging/build_deb.sh): the two builds give the same bytes,
# lintian finds no error and no warning, and the package holds the game, its
# files and its control fields as they should be. Only when asked (CI set, or
# TORVENHALD_TEST_INSTALL=1), and as root, it also installs the package,
# starts the installed game, ends it and removes the package again: outside
# CI, a test run leaves the machine's packages alone.
# Usage: package_test.sh SOURCE_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
source=$1 version=$2
arch=$(dpkg --print-architecture)

work=$(mktemp -d "${TMPDIR:-/tmp}/torvenhald-package.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# Two builds side by side, in directories of different names.
jobs=$((($(nproc) + 1) / 2))
for build in one second-build; do
  DEB_BUILD_OPTIONS="parallel=$jobs" "$source/packaging/build_deb.sh" "$work/$build" \
    >"$work/$build.log" 2>&1 &
done
wait
for build in one second-build; do
  [ -f "$work/$build/torvenhald_${version}_$arch.deb" ] ||
    { tail -40 "$work/$build.log" >&2; fail "build '$build' made no torvenhald_${version}_$arch.deb"; }
done
for deb in "$work"/one/*.deb; do
  cmp "$deb" "$work/second-build/$(basename "$deb")" ||
    fail "two builds of the same tree differ in $(basename "$deb")"
done
deb=$work/one/torvenhald_${version}_$arch.deb
echo "two builds, byte for byte the same: $(cd "$work/one" && echo *.deb)"

# lintian, every tag shown; none may be an error or a warning.
lintian -I --pedantic "$work"/one/*.changes >"$work/lintian" 2>&1 || true
cat "$work/lintian"
! grep -E '^[EW]: ' "$work/lintian" >/dev/null || fail "lintian reports errors or warnings"

# Contents: the package layout, owned by root, the game stripped.
dpkg-deb -c "$deb" >"$work/contents"
listed=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sed 's|^\./||' | LC_ALL=C sort)
expected=$(package_layout | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$listed") >&2
  fail "the package's files differ from the expected layout (< expected, > found)"
fi
grep -q '^-rwxr-xr-x root/root .* \./usr/games/torvenhald$' "$work/contents" ||
  fail "./usr/games/torvenhald is not an executable owned by root: $(grep games/torvenhald "$work/contents")"
[ "$(awk '{ print $2 }' "$work/contents" | sort -u)" = root/root ] ||
  fail "not every entry of the package is owned by root"

# Control fields: the version is the project's, and the game needs curses,
# never the libraries of another front end.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = torvenhald ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] ||
  fail "Version is '$(field Version)': debian/changelog and the project's version $version differ"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
depends=$(field Depends)
grep -Eq '(^|, )libncursesw6 ' <<<"$depends" || fail "Depends does not name libncursesw6: '$depends'"
! grep -Eqi 'sdl|x11|gl' <<<"$depends" || fail "the terminal game depends on a window library: '$depends'"
description=$(field Description)
[ -n "$(head -n 1 <<<"$description")" ] || fail "the Description has no summary"
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "the Description has no long text"

# The files as they would land on the machine.
dpkg-deb -x "$deb" "$work/root"
check_desktop_entry "$work/root/usr/share/applications/torvenhald.desktop" /usr/games/torvenhald
check_installed_manpage "$work/root/usr/share/man/man6/torvenhald.6.gz" "$version"
file "$work/root/usr/games/torvenhald" | grep -q 'ELF .*, stripped' ||
  fail "the packaged game is not a stripped ELF binary: $(file "$work/root/usr/games/torvenhald")"
[ "$("$work/root/usr/games/torvenhald" --version)" = "torvenhald $version" ] ||
  fail "the packaged game's --version says '$("$work/root/usr/games/torvenhald" --version)'"
echo "package contents and control fields as expected: $(basename "$deb")"

# The window game's package: its files, and the window library it needs.
window_deb=$work/one/torvenhald-sdl_${version}_$arch.deb
[ -f "$window_deb" ] || fail "no $(basename "$window_deb") was built"
listed=$(dpkg-deb -c "$window_deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort)
expected=$(window_package_layout | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$listed") >&2
  fail "the window game's package files differ from the expected layout (< expected, > found)"
fi
depends=$(dpkg-deb -f "$window_deb" Depends)
grep -Eq '(^|, )libsdl2-2\.0-0 ' <<<"$depends" || fail "the window game does not depend on SDL2: '$depends'"
! grep -Eq 'ncurses|tinfo' <<<"$depends" || fail "the window game depends on curses: '$depends'"
dpkg-deb -x "$window_deb" "$work/window-root"
check_window_files "$work/window-root/usr/share" /usr/games/torvenhald-sdl
check_installed_manpage "$work/window-root/usr/share/man/man6/torvenhald-sdl.6.gz" "$version"
echo "package contents and control fields as expected: $(basename "$window_deb")"

case "${CI:-}" in "" | 0 | false) asked=${TORVENHALD_TEST_INSTALL:-} ;; *) asked=1 ;; esac
if [ -z "$asked" ] || [ "$asked" = 0 ]; then
  echo "not installing the package: set CI or TORVENHALD_TEST_INSTALL=1 (as root) for that"
  exit 0
fi
[ "$(id -u)" = 0 ] || fail "installing the package needs root"

# Runs of this test in other trees install the same package: one at a time.
exec 9>"${TMPDIR:-/tmp}/torvenhald-package-test.lock"
flock --timeout 600 9 || fail "another run of this test holds the lock"

status=$(dpkg-query -W -f='${db:Status-Status}' torvenhald 2>/dev/null || true)
case "$status" in
  "" | not-installed | config-files) ;;
  *)
    echo "torvenhald is already on this machine ($status): leaving it alone, not installing"
    exit 0 ;;
esac

socket=$work/tmux.socket
tm() { tmux -S "$socket" -f /dev/null "$@"; }
remove_package() {
  tm kill-server 2>/dev/null || true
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
screen() { tm capture-pane -p -t game; }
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
tm new-session -d -s game -x 40 -y 25 \
  "env LANG=C.UTF-8 /usr/games/torvenhald; echo \$? >'$work/status'; sleep 600"
wait_for "[ARROWS] - Move cursor"
# Esc does nothing while the fleet is placed: End takes a random one.
tm send-keys -t game End
wait_for "[ESC] - Exit"
tm send-keys -t game Escape
tries=0
until [ -s "$work/status" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { screen >&2; fail "the installed game did not end on Esc"; }
  sleep 0.1
done
exit_status=$(cat "$work/status")
[ "$exit_status" = 0 ] || fail "the installed game ended with status $exit_status, not 0"
tm kill-server

dpkg -r torvenhald >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
trap cleanup EXIT
[ ! -e /usr/games/torvenhald ] || fail "dpkg -r left /usr/games/torvenhald"
status=$(dpkg-query -W -f='${db:Status-Status}' torvenhald 2>/dev/null || true)
case "$status" in
  "" | not-installed) ;;
  *) fail "after dpkg -r the package is still '$status'" ;;
esac
echo "installed with dpkg -i, started, ended with Esc, removed with dpkg -r"
