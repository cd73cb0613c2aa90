# Helpers shared by the install, package and manual page tests.

# Fails with MESSAGE, showing the tmux pane when a test drives the game in one.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${SOCKET:-}" ] && [ -S "$SOCKET" ]; then screen >&2 || true; fi
  exit 1
}

ICON_SIZES="16 32 48 64 128 256"

# The manual page PAGE as man shows it 80 columns wide, for text=$(...):
# fails where groff or man warns about it, where it shows nothing, lacks one
# of the SECTIONs, its footer shows another version than VERSION or a line is
# wider than 80 columns. man's errors go to a file under the directory the
# test runs in, the build tree for ctest: a run killed at its time limit,
# which runs no trap, leaves nothing elsewhere.
checked_manpage() {
  local page=$1 version=$2 manpage_text warnings errors status=0 section line
  shift 2
  export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
  unset MAN_KEEP_FORMATTING
  warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page: $warnings"
  [ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"
  errors=$(mktemp "$PWD/manpage.XXXXXX")
  manpage_text=$(man --warnings -l "$page" 2>"$errors") || status=$?
  warnings=$(cat "$errors")
  rm -f "$errors"
  [ "$status" -eq 0 ] || fail "man -l failed on $page: $warnings"
  [ -z "$warnings" ] || fail "man -l warns about $page:"$'\n'"$warnings"
  [ -n "$manpage_text" ] || fail "man -l shows nothing for $page"
  for section in "$@"; do
    grep -qx "$section" <<<"$manpage_text" || fail "no section $section in:"$'\n'"$manpage_text"
  done
  grep -q "^torvenhald $version " <<<"$manpage_text" || fail "the footer does not show version $version"
  while IFS= read -r line; do
    [ "${#line}" -le 80 ] || fail "a line wider than 80 columns: $line"
  done <<<"$manpage_text"
  printf '%s\n' "$manpage_text"
}

# Whether the build in BUILD_DIR has the game in a window (SDL2 was found).
has_window_game() { [ -e "$1/torvenhald-sdl" ]; }
has_server() { [ -e "$1/torvenhald-server" ]; }

# The pictures a README shows, as paths relative to it; the README may be
# compressed, as in a package.
readme_pictures() {
  gzip -cdf "$1" | grep -o '!\[[^]]*\]([^)]*)' | sed 's/.*](\(.*\))$/\1/' | LC_ALL=C sort -u
}
# The README that is installed: the player's.
INSTALLED_README=doc/installed_readme.md

icon_files() {
  local size
  for size in $ICON_SIZES; do
    echo "share/icons/hicolor/${size}x$size/apps/torvenhald.png"
  done
}

# The files an install lays out, relative to its prefix: the terminal game
# where Debian keeps games, the player's README with the pictures it shows
# beside it, the icon, and nothing of the simulator or the benchmarks; with
# "window", the window game's files too, and with "server" the relay's.
# SOURCE is the source tree.
expected_layout() {
  local source=$1
  printf '%s\n' \
    games/torvenhald \
    share/applications/torvenhald.desktop \
    share/doc/torvenhald/LICENSE \
    share/doc/torvenhald/README.md \
    share/man/man6/torvenhald.6.gz \
    share/metainfo/invalid.torvenhald.terminal.metainfo.xml
  readme_pictures "$source/$INSTALLED_README" | sed 's|^|share/doc/torvenhald/|'
  icon_files
  [ "${3:-}" != server ] || printf '%s\n' sbin/torvenhald-server share/man/man8/torvenhald-server.8.gz
  [ "${2:-}" = window ] || return 0
  printf '%s\n' games/torvenhald-sdl share/applications/torvenhald-sdl.desktop \
    share/man/man6/torvenhald-sdl.6.gz share/metainfo/invalid.torvenhald.window.metainfo.xml
}

# The files of the Debian packages, under /usr, with Debian's copyright file
# in place of LICENSE, the documents compressed, and the package's changelog
# and lintian overrides: torvenhald, the terminal game's; torvenhald-sdl, the
# window game's; torvenhald-data, the icon they share; torvenhald-server, the
# relay's, with its systemd unit where debhelper puts units: /usr/lib, or
# /lib in older releases, as the third argument says.
package_layout() {
  local source=$2
  case $1 in
    torvenhald)
      # debhelper compresses a document of more than 4 kB.
      local readme=README.md
      [ "$(wc -c <"$source/$INSTALLED_README")" -le 4096 ] || readme=README.md.gz
      printf '%s\n' usr/games/torvenhald usr/share/applications/torvenhald.desktop \
        "usr/share/doc/torvenhald/$readme" usr/share/man/man6/torvenhald.6.gz \
        usr/share/metainfo/invalid.torvenhald.terminal.metainfo.xml
      readme_pictures "$source/$INSTALLED_README" | sed 's|^|usr/share/doc/torvenhald/|' ;;
    torvenhald-sdl)
      printf '%s\n' usr/games/torvenhald-sdl usr/share/applications/torvenhald-sdl.desktop \
        usr/share/man/man6/torvenhald-sdl.6.gz \
        usr/share/metainfo/invalid.torvenhald.window.metainfo.xml ;;
    torvenhald-data)
      icon_files | sed 's|^|usr/|' ;;
    torvenhald-server)
      printf '%s\n' usr/sbin/torvenhald-server usr/share/man/man8/torvenhald-server.8.gz \
        "${3:-usr/lib}/systemd/system/torvenhald-server.service" ;;
  esac
  printf '%s\n' "usr/share/doc/$1/changelog.Debian.gz" "usr/share/doc/$1/copyright" \
    "usr/share/lintian/overrides/$1"
}

# The paths README's "Installing" lists under PREFIX/, relative to the
# prefix, with NxN spelled out for every size of the icon; a folder ends
# with a slash.
readme_install_list() {
  local path size
  for path in $(sed -n '/^## Installing/,/^## /s|^    PREFIX/\([^ ]*\).*|\1|p' "$1"); do
    if [[ $path == *NxN* ]]; then
      for size in $ICON_SIZES; do echo "${path//NxN/${size}x$size}"; done
    else
      echo "$path"
    fi
  done
}

# Every path README lists is installed under ROOT, and every file installed
# there is one of them or inside a folder of them.
check_readme_install_list() {
  local readme=$1 root=$2 listed file path found
  listed=$(readme_install_list "$readme")
  [ -n "$listed" ] || fail "$readme lists no installed file"
  for path in $listed; do
    [ -e "$root/$path" ] || fail "$readme lists PREFIX/$path, which is not installed"
  done
  while read -r file; do
    found=""
    for path in $listed; do
      if [ "$file" = "$path" ] || { [[ $path == */ ]] && [[ $file == "$path"* ]]; }; then
        found=1
        break
      fi
    done
    [ -n "$found" ] || fail "PREFIX/$file is installed, but $readme does not list it"
  done < <(files_under "$root")
}

# Fails unless the list of files FOUND equals the list EXPECTED, in any order,
# showing the difference; WHAT names where they were found.
check_files() {
  local what=$1 expected actual
  expected=$(LC_ALL=C sort <<<"$2")
  actual=$(LC_ALL=C sort <<<"$3")
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2
    fail "the files of $what differ from the expected layout (< expected, > found)"
  fi
}

# The files and links of a .deb, without the leading ./
deb_files() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||'
}

# Every file and link under a directory, relative to it, sorted.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# Compares what is under ROOT with the expected layout below PREFIX (a path
# relative to ROOT, "" for ROOT itself) of the install from SOURCE, with the
# window game's files when the fourth argument is "window".
check_layout() {
  local root=$1 prefix=$2 source=$3
  check_files "$root" "$(expected_layout "$source" "${4:-}" "${5:-}" | sed "s|^|${prefix:+$prefix/}|")" \
    "$(files_under "$root")"
}

# The screenshot of each game's metainfo in SOURCE/data is a picture of the
# tree's doc/, of the size it states: the window's drawn by the renderer, the
# terminal's from the terminal's own cells.
check_metainfo_pictures() {
  local source=$1 component picture width height
  for component in terminal window; do
    read -r width height picture < <(sed -n \
      's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://[^/]*/\(doc/[^<]*\)</image>.*|\1 \2 \3|p' \
      "$source/data/invalid.torvenhald.$component.metainfo.xml")
    [ -n "${picture:-}" ] || fail "the $component metainfo shows no picture of doc/"
    file "$source/$picture" | grep -q "PNG image data, $width x $height," ||
      fail "the $component metainfo shows $picture as $width x $height: $(file "$source/$picture")"
  done
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1"
}

# The desktop entry opens the game at GAME as a game, in a terminal unless
# TERMINAL (third argument) is false, with the game's icon.
check_desktop_entry() {
  local file=$1 game=$2 terminal=${3:-true}
  [ "$(head -n 1 "$file")" = "[Desktop Entry]" ] ||
    fail "$file does not begin with [Desktop Entry]"
  [ "$(desktop_value "$file" Type)" = Application ] || fail "$file: Type is not Application"
  [ -n "$(desktop_value "$file" Name)" ] || fail "$file: no Name"
  [ "$(desktop_value "$file" Exec)" = "$game" ] ||
    fail "$file: Exec is '$(desktop_value "$file" Exec)', not '$game'"
  [ "$(desktop_value "$file" Terminal)" = "$terminal" ] || fail "$file: Terminal is not $terminal"
  [ "$(desktop_value "$file" Icon)" = torvenhald ] || fail "$file does not name the icon torvenhald"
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

# The icon of both desktop entries, under the install's share directory: a
# PNG of the theme at every size.
check_icons() {
  local share=$1 size
  for size in $ICON_SIZES; do
    file "$share/icons/hicolor/${size}x$size/apps/torvenhald.png" |
      grep -q "PNG image data, $size x $size," ||
      fail "the ${size}x$size icon is not a PNG of that size"
  done
}

# The README in DOCDIR is a player's: every picture it shows is there beside
# it, it links to no file that is not, and it tells no make command.
check_readme_pictures() {
  local docdir=$1 readme picture target
  readme=$(ls "$docdir"/README.md*)
  [ -n "$(readme_pictures "$readme")" ] || fail "$readme shows no picture"
  for picture in $(readme_pictures "$readme"); do
    file "$docdir/$picture" | grep -q 'PNG image data' ||
      fail "$readme shows $picture, which is not installed beside it"
  done
  for target in $(gzip -cdf "$readme" | grep -o '\]([^)#]*' | sed 's/^](//'); do
    case $target in http://* | https://* | "") continue ;; esac
    [ -e "$docdir/$target" ] || fail "$readme links to $target, which is not installed beside it"
  done
  ! gzip -cdf "$readme" | grep -nE '(^|[ `])make [a-z]' >&2 ||
    fail "$readme tells a make command, which a player of the installed game has no use for"
}

# What software centres read of a game, under the install's share directory:
# the metainfo of COMPONENT ("terminal" or "window") passes appstreamcli, and
# names a component of TYPE, the game's desktop entry, which must be there,
# its program PROGRAM and, as its newest release, VERSION.
check_metainfo() {
  local share=$1 component=$2 type=$3 program=$4 version=$5 file report
  file=$share/metainfo/invalid.torvenhald.$component.metainfo.xml
  report=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) ||
    fail "appstreamcli finds $file invalid:"$'\n'"$report"
  grep -q "^<component type=\"$type\">$" "$file" || fail "$file is not a $type"
  grep -q "<id>invalid\.torvenhald\.$component</id>" "$file" ||
    fail "$file does not carry the id its name gives"
  grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$file" ||
    fail "$file does not launch $program.desktop"
  [ -f "$share/applications/$program.desktop" ] ||
    fail "$file launches $program.desktop, which is not installed"
  grep -q "<binary>$program</binary>" "$file" || fail "$file does not provide $program"
  [ "$(grep -o '<release version="[^"]*"' "$file" | head -n 1)" = "<release version=\"$version\"" ] ||
    fail "the newest release in $file is not $version"
  grep -q '<project_license>MIT</project_license>' "$file" || fail "$file does not give the licence"
  grep -q '<screenshot type="default">' "$file" || fail "$file has no screenshot"
}
