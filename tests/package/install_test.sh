#!/bin/bash
# `cmake --install` lays out the game, its manual page, desktop entry, icon,
# software centres' metadata and documents under the prefix, and nothing
# else; through DESTDIR too, where the desktop entry must name the final
# path, not the staging one.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 source=$2 version=$3
window=""
has_window_game "$build" && window=window
server=""
has_server "$build" && server=server

# Under the directory the test runs in, the build tree for ctest: a run
# killed at its time limit, which runs no trap, leaves nothing elsewhere.
work=$(mktemp -d "$PWD/install.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ROOT holds the install, with the files under ROOT/SUBDIR; PREFIX is where
# the game believes it is installed.
check_install() {
  local root=$1 subdir=$2 prefix=$3
  local installed=$root${subdir:+/$subdir}
  check_layout "$root" "$subdir" "$source" "$window" "$server"
  [ -x "$installed/games/torvenhald" ] || fail "$installed/games/torvenhald is not executable"
  cmp -s "$installed/games/torvenhald" "$build/torvenhald" ||
    fail "the installed game is not the one built in $build"
  check_desktop_entry "$installed/share/applications/torvenhald.desktop" \
    "$prefix/games/torvenhald"
  check_installed_manpage "$installed/share/man/man6/torvenhald.6.gz" "$version"
  check_metainfo "$installed/share" terminal console-application torvenhald "$version"
  check_icons "$installed/share"
  check_readme_pictures "$installed/share/doc/torvenhald"
  if [ -n "$window" ]; then
    cmp -s "$installed/games/torvenhald-sdl" "$build/torvenhald-sdl" ||
      fail "the installed window game is not the one built in $build"
    check_desktop_entry "$installed/share/applications/torvenhald-sdl.desktop" \
      "$prefix/games/torvenhald-sdl" false
    check_metainfo "$installed/share" window desktop-application torvenhald-sdl "$version"
  fi
  cmp -s "$installed/share/doc/torvenhald/README.md" "$source/$INSTALLED_README" ||
    fail "the installed README.md is not $INSTALLED_README"
  cmp -s "$installed/share/doc/torvenhald/LICENSE" "$source/LICENSE" ||
    fail "the installed LICENSE is not the project's"
}

cmake --install "$build" --prefix "$work/prefix" >"$work/log" ||
  { cat "$work/log" >&2; fail "cmake --install --prefix failed"; }
check_install "$work/prefix" "" "$work/prefix"
[ -n "$window" ] || fail "README's list of installed files is of a build with the window game"
check_readme_install_list "$source/README.md" "$work/prefix"
check_metainfo_pictures "$source"

DESTDIR=$work/stage cmake --install "$build" --prefix /opt/torvenhald >"$work/log" ||
  { cat "$work/log" >&2; fail "cmake --install with DESTDIR failed"; }
check_install "$work/stage" opt/torvenhald /opt/torvenhald

# `make install` strips the binaries it installs.
cmake --install "$build" --prefix "$work/stripped" --strip >"$work/log" ||
  { cat "$work/log" >&2; fail "cmake --install --strip failed"; }
check_layout "$work/stripped" "" "$source" "$window" "$server"
file "$work/stripped/games/torvenhald" | grep -q 'ELF .*, stripped' ||
  fail "cmake --install --strip left the game unstripped: $(file "$work/stripped/games/torvenhald")"
if [ -n "$window" ]; then
  file "$work/stripped/games/torvenhald-sdl" | grep -q 'ELF .*, stripped' ||
    fail "cmake --install --strip left the window game unstripped"
fi
file "$build/torvenhald" | grep -q 'with debug_info' ||
  fail "the build's game has no debug information to strip: $(file "$build/torvenhald")"

echo "install layout as expected, with and without DESTDIR, and stripped"
