# Helpers shared by the install, package and manual page tests.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The files an install lays out, relative to its prefix: the game where Debian
# keeps games, and nothing of the simulator or the benchmarks.
expected_layout() {
  printf '%s\n' \
    games/torvenhald \
    share/applications/torvenhald.desktop \
    share/doc/torvenhald/LICENSE \
    share/doc/torvenhald/README.md \
    share/man/man6/torvenhald.6.gz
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

# Every file and link under a directory, relative to it, sorted.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# Compares what is under ROOT with the expected layout below PREFIX (a path
# relative to ROOT, "" for ROOT itself).
check_layout() {
  local root=$1 prefix=$2 expected actual
  expected=$(expected_layout | sed "s|^|${prefix:+$prefix/}|" | LC_ALL=C sort)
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

# The desktop entry opens the game at GAME in a terminal, as a game.
check_desktop_entry() {
  local file=$1 game=$2
  [ "$(head -n 1 "$file")" = "[Desktop Entry]" ] ||
    fail "$file does not begin with [Desktop Entry]"
  [ "$(desktop_value "$file" Type)" = Application ] || fail "$file: Type is not Application"
  [ -n "$(desktop_value "$file" Name)" ] || fail "$file: no Name"
  [ "$(desktop_value "$file" Exec)" = "$game" ] ||
    fail "$file: Exec is '$(desktop_value "$file" Exec)', not '$game'"
  [ "$(desktop_value "$file" Terminal)" = true ] || fail "$file: Terminal is not true"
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
