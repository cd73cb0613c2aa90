# Helpers shared by the install, package and manual page tests.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

ICON_SIZES="16 32 48 64 128 256"

# Whether the build in BUILD_DIR has the game in a window (SDL2 was found).
has_window_game() { [ -e "$1/torvenhald-sdl" ]; }

# The files an install lays out, relative to its prefix: the game where Debian
# keeps games, and nothing of the simulator or the benchmarks; with "window",
# the window game, its desktop entry and its icons too.
expected_layout() {
  printf '%s\n' \
    games/torvenhald \
    share/applications/torvenhald.desktop \
    share/doc/torvenhald/LICENSE \
    share/doc/torvenhald/README.md \
    share/man/man6/torvenhald.6.gz
  [ "${1:-}" = window ] || return 0
  printf '%s\n' games/torvenhald-sdl share/applications/torvenhald-sdl.desktop \
    share/man/man6/torvenhald-sdl.6.gz
  local size
  for size in $ICON_SIZES; do
    echo "share/icons/hicolor/${size}x$size/apps/torvenhald.png"
  done
}

# The files of the Debian package torvenhald: the install's, under /usr,
# with Debian's copyright file in place of LICENSE and the documents
# compressed.
package_layout() {
  printf '%s\n' \
    usr/games/torvenhald \
    usr/share/applications/torvenhald.desktop \
    usr/share/doc/torvenhald/README.md.gz \
    usr/share/doc/torvenhald/changelog.gz \
    usr/share/doc/torvenhald/copyright \
    usr/share/man/man6/torvenhald.6.gz
}

# The files of the Debian package torvenhald-sdl: the window game's.
window_package_layout() {
  printf '%s\n' \
    usr/games/torvenhald-sdl \
    usr/share/applications/torvenhald-sdl.desktop \
    usr/share/doc/torvenhald-sdl/changelog.gz \
    usr/share/doc/torvenhald-sdl/copyright \
    usr/share/man/man6/torvenhald-sdl.6.gz
  local size
  for size in $ICON_SIZES; do
    echo "usr/share/icons/hicolor/${size}x$size/apps/torvenhald.png"
  done
}

# Every file and link under a directory, relative to it, sorted.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# Compares what is under ROOT with the expected layout below PREFIX (a path
# relative to ROOT, "" for ROOT itself), with the window game's files when
# the third argument is "window".
check_layout() {
  local root=$1 prefix=$2 expected actual
  expected=$(expected_layout "${3:-}" | sed "s|^|${prefix:+$prefix/}|" | LC_ALL=C sort)
  actual=$(files_under "$root")
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2
    fail "files under $root differ from the expected layout (< expected, > found)"
  fi
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1"
}

# The desktop entry opens the game at GAME as a game, in a terminal unless
# TERMINAL (third argument) is false.
check_desktop_entry() {
  local file=$1 game=$2 terminal=${3:-true}
  [ "$(head -n 1 "$file")" = "[Desktop Entry]" ] ||
    fail "$file does not begin with [Desktop Entry]"
  [ "$(desktop_value "$file" Type)" = Application ] || fail "$file: Type is not Application"
  [ -n "$(desktop_value "$file" Name)" ] || fail "$file: no Name"
  [ "$(desktop_value "$file" Exec)" = "$game" ] ||
    fail "$file: Exec is '$(desktop_value "$file" Exec)', not '$game'"
  [ "$(desktop_value "$file" Terminal)" = "$terminal" ] || fail "$file: Terminal is not $terminal"
  case "$(desktop_value "$file" Categories)" in
    Game\;*\;|Game\;) ;;
    *) fail "$file: Categories '$(desktop_value "$file" Categories)' do not start with Game;" ;;
  esac
}

# The compressed manual page is the game's, with the project's version in it.
check_installed_manpage() {
  local page=$1 version=$2
  gzip -t "$page" || fail "$page is not a valid gzip file"
  gzip -dc "$page" | grep -q '^\.TH TORVENHALD 6 .*"torvenhald '"$version"'"' ||
    fail "$page does not carry the title line of version $version"
}

# The window game's entry and icons under the install's share directory:
# opens GAME without a terminal, with an icon of the theme at every size.
check_window_files() {
  local share=$1 game=$2 size
  check_desktop_entry "$share/applications/torvenhald-sdl.desktop" "$game" false
  [ "$(desktop_value "$share/applications/torvenhald-sdl.desktop" Icon)" = torvenhald ] ||
    fail "the window game's desktop entry does not name the icon torvenhald"
  for size in $ICON_SIZES; do
    file "$share/icons/hicolor/${size}x$size/apps/torvenhald.png" |
      grep -q "PNG image data, $size x $size," ||
      fail "the ${size}x$size icon is not a PNG of that size"
  done
}
