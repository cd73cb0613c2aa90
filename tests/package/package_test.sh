#!/bin/bash
# The Debian package, built twice from the upstream tarball of the source
# tree as a packager builds it (packaging/build_deb.sh): the two builds give
# the same bytes, the source package is 3.0 (quilt) and unpacks, lintian
# finds no error and no warning, each package holds its files and control
# fields as it should, and appstreamcli passes what software centres read of
# the games. Only when asked (CI set, or
# TORVENHALD_TEST_INSTALL=1), and as root, it also installs the package,
# starts the installed game, ends it and removes the package again: outside
# CI, a test run leaves the machine's packages alone.
# Usage: package_test.sh SOURCE_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
source=$1 version=$2
arch=$(dpkg --print-architecture)
# The packages' version: the project's, and a Debian revision after it.
package_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[[ $package_version == "$version"-* ]] ||
  fail "debian/changelog's version $package_version is not the project's $version with a Debian revision"

# Under the directory the test runs in, the build tree for ctest: a run
# killed at its time limit, which runs no trap, leaves nothing elsewhere.
work=$(mktemp -d "$PWD/package.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# Two builds side by side, in directories of different names, one with a
# blank: the path dpkg leaves in the binaries unless the build maps it.
jobs=$((($(nproc) + 1) / 2))
for build in one "second build"; do
  DEB_BUILD_OPTIONS="parallel=$jobs" "$source/packaging/build_deb.sh" "$work/$build" \
    >"$work/$build.log" 2>&1 &
done
wait
for build in one "second build"; do
  [ -f "$work/$build/torvenhald_${package_version}_$arch.deb" ] ||
    { tail -40 "$work/$build.log" >&2; fail "build '$build' made no torvenhald_${package_version}_$arch.deb"; }
done
for deb in "$work"/one/*.deb; do
  cmp "$deb" "$work/second build/$(basename "$deb")" ||
    fail "two builds of the same tree differ in $(basename "$deb")"
done
deb=$work/one/torvenhald_${package_version}_$arch.deb
window_deb=$work/one/torvenhald-sdl_${package_version}_$arch.deb
data_deb=$work/one/torvenhald-data_${package_version}_all.deb
server_deb=$work/one/torvenhald-server_${package_version}_$arch.deb
echo "two builds, byte for byte the same: $(cd "$work/one" && echo *.deb)"

# The source package: the upstream tarball, the tree without debian/, and
# debian/ in a tarball of its own, which dpkg-source unpacks into the tree.
dsc=$work/one/torvenhald_$package_version.dsc
orig=torvenhald_$version.orig.tar.xz
[ "$(sed -n 's/^Format: //p' "$dsc")" = "3.0 (quilt)" ] ||
  fail "$(basename "$dsc") is not of the format 3.0 (quilt): $(grep '^Format:' "$dsc")"
grep -q " $orig$" "$dsc" || fail "$(basename "$dsc") does not list the upstream tarball $orig"
! tar -tJf "$work/one/$orig" | grep -v "^torvenhald-$version/" >&2 ||
  fail "$orig holds files outside torvenhald-$version/"
! tar -tJf "$work/one/$orig" | grep "^torvenhald-$version/debian/" >&2 ||
  fail "$orig holds debian/, which is the Debian part of the source package"
dpkg-source -x "$dsc" "$work/unpacked" >"$work/unpack.log" 2>&1 ||
  { cat "$work/unpack.log" >&2; fail "dpkg-source cannot unpack $(basename "$dsc")"; }
for file in CMakeLists.txt debian/rules debian/changelog; do
  [ -f "$work/unpacked/$file" ] || fail "the unpacked source package has no $file"
done

# The files README's "Packages" names are those the build makes, the
# machine's architecture in place of its amd64.
named=$(sed -n '/^## Packages/,/^## /p' "$source/README.md" |
  grep -o 'torvenhald[-a-z]*_[^ `]*\.\(deb\|dsc\|tar\.xz\)' | sed "s/_amd64\./_$arch./")
[ -n "$named" ] || fail "README's \"Packages\" names no package file"
for name in $named; do
  [ -f "$work/one/$name" ] || fail "README names $name, which the build does not make: $(cd "$work/one" && echo *)"
done

# lintian, every tag shown; none may be an error or a warning. An older
# release's lintian warns that the standards followed are newer than it
# knows: so they are, and that is all it says.
lintian -I --pedantic --suppress-tags newer-standards-version "$work"/one/*.changes >"$work/lintian" 2>&1 || true
cat "$work/lintian"
! grep -E '^[EW]: ' "$work/lintian" >/dev/null || fail "lintian reports errors or warnings"

# Each package: its files, every one owned by root; the control fields every
# package shares; and all three unpacked into one root, as on a machine.
field() { dpkg-deb -f "$1" "$2"; }
# The systemd unit's directory: debhelper puts units in /usr/lib from trixie
# on, in /lib before, which bookworm's merged /usr makes the same.
unit_lib=usr/lib
deb_files "$server_deb" | grep -qx 'lib/systemd/system/torvenhald-server.service' && unit_lib=lib
for package in torvenhald torvenhald-sdl torvenhald-data torvenhald-server; do
  file=$(ls "$work/one/${package}_${package_version}_"*.deb)
  check_files "$(basename "$file")" "$(package_layout "$package" "$source" "$unit_lib")" \
    "$(deb_files "$file")"
  [ "$(dpkg-deb -c "$file" | awk '{ print $2 }' | sort -u)" = root/root ] ||
    fail "not every entry of $(basename "$file") is owned by root"
  [ "$(field "$file" Package)" = "$package" ] || fail "Package is '$(field "$file" Package)'"
  [ "$(field "$file" Version)" = "$package_version" ] ||
    fail "Version is '$(field "$file" Version)', not debian/changelog's $package_version"
  [ "$(field "$file" Section)" = games ] || fail "$package: Section is '$(field "$file" Section)'"
  [[ $(field "$file" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] ||
    fail "$package: Maintainer is '$(field "$file" Maintainer)'"
  description=$(field "$file" Description)
  [ -n "$(head -n 1 <<<"$description")" ] || fail "$package: the Description has no summary"
  [ "$(wc -l <<<"$description")" -ge 2 ] || fail "$package: the Description has no long text"
  dpkg-deb -x "$file" "$work/root"
done
share=$work/root/usr/share

# The games and the relay: built for this machine; each game needs its own
# library and the shared icons, never the libraries of the other front end.
for file in "$deb" "$window_deb" "$server_deb"; do
  [ "$(field "$file" Architecture)" = "$arch" ] ||
    fail "$(basename "$file"): Architecture is '$(field "$file" Architecture)'"
done
for file in "$deb" "$window_deb"; do
  grep -Eq "(^|, )torvenhald-data \(= ${package_version//./\\.}\)(,|$)" <<<"$(field "$file" Depends)" ||
    fail "$(basename "$file") does not depend on torvenhald-data of its version"
done
depends=$(field "$deb" Depends)
grep -Eq '(^|, )libncursesw6 ' <<<"$depends" || fail "Depends does not name libncursesw6: '$depends'"
! grep -Eqi 'sdl|x11|gl' <<<"$depends" || fail "the terminal game depends on a window library: '$depends'"
depends=$(field "$window_deb" Depends)
grep -Eq '(^|, )libsdl2-2\.0-0 ' <<<"$depends" || fail "the window game does not depend on SDL2: '$depends'"
! grep -Eq 'ncurses|tinfo' <<<"$depends" || fail "the window game depends on curses: '$depends'"
# The relay needs no front end's library, nor the icons.
depends=$(field "$server_deb" Depends)
! grep -Eqi 'ncurses|tinfo|sdl|x11|torvenhald' <<<"$depends" ||
  fail "the relay depends on a game's package or library: '$depends'"
[ "$(field "$data_deb" Architecture)" = all ] || fail "torvenhald-data is not Architecture: all"
! grep -Eq 'lib' <<<"$(field "$data_deb" Depends)" ||
  fail "torvenhald-data depends on a library: '$(field "$data_deb" Depends)'"

contents=$(dpkg-deb -c "$deb")
grep -q '^-rwxr-xr-x root/root .* \./usr/games/torvenhald$' <<<"$contents" ||
  fail "./usr/games/torvenhald is not an executable owned by root"
check_desktop_entry "$share/applications/torvenhald.desktop" /usr/games/torvenhald
check_desktop_entry "$share/applications/torvenhald-sdl.desktop" /usr/games/torvenhald-sdl false
check_icons "$share"
check_metainfo "$share" terminal console-application torvenhald "$version"
check_metainfo "$share" window desktop-application torvenhald-sdl "$version"
report=$(appstreamcli validate-tree --no-net "$work/root" 2>&1) ||
  fail "appstreamcli finds the packages' metadata invalid:"$'\n'"$report"
check_readme_pictures "$share/doc/torvenhald"
for game in torvenhald torvenhald-sdl; do
  check_installed_manpage "$share/man/man6/$game.6.gz" "$version"
  file "$work/root/usr/games/$game" | grep -q 'ELF .*, stripped' ||
    fail "the packaged $game is not a stripped ELF binary: $(file "$work/root/usr/games/$game")"
done
[ "$("$work/root/usr/games/torvenhald" --version)" = "torvenhald $version" ] ||
  fail "the packaged game's --version says '$("$work/root/usr/games/torvenhald" --version)'"

# The relay: stripped, its manual page of this version, and its service,
# which the package enables and starts (the relay listens on loopback unless
# told otherwise) and stops before it is removed.
relay=$work/root/usr/sbin/torvenhald-server
file "$relay" | grep -q 'ELF .*, stripped' ||
  fail "the packaged relay is not a stripped ELF binary: $(file "$relay")"
gzip -dc "$share/man/man8/torvenhald-server.8.gz" | grep -q '^\.TH TORVENHALD\\-SERVER 8 .*"torvenhald '"$version"'"' ||
  fail "the relay's manual page does not carry the title line of version $version"
cmp "$work/root/$unit_lib/systemd/system/torvenhald-server.service" "$source/debian/torvenhald-server.service" ||
  fail "the packaged unit is not debian/torvenhald-server.service"
dpkg-deb -e "$server_deb" "$work/server-control"
grep -q "deb-systemd-helper enable 'torvenhald-server.service'" "$work/server-control/postinst" &&
  grep -q "deb-systemd-invoke .*'torvenhald-server.service'" "$work/server-control/postinst" ||
  fail "the relay's postinst does not enable and start its service"
grep -q "deb-systemd-invoke stop .*'torvenhald-server.service'" "$work/server-control/prerm" ||
  fail "the relay's prerm does not stop its service"
echo "package contents and control fields as expected: $(cd "$work/one" && echo *.deb)"

case "${CI:-}" in "" | 0 | false) asked=${TORVENHALD_TEST_INSTALL:-} ;; *) asked=1 ;; esac
if [ -z "$asked" ] || [ "$asked" = 0 ]; then
  echo "not installing the package: set CI or TORVENHALD_TEST_INSTALL=1 (as root) for that"
  exit 0
fi
[ "$(id -u)" = 0 ] || fail "installing the package needs root"

# Runs of this test in other trees install the same package: one at a time.
exec 9>"${TMPDIR:-/tmp}/torvenhald-package-test.lock"
flock --timeout 600 9 || fail "another run of this test holds the lock"

for package in torvenhald torvenhald-data; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  case "$status" in
    "" | not-installed | config-files) ;;
    *)
      echo "$package is already on this machine ($status): leaving it alone, not installing"
      exit 0 ;;
  esac
done

remove_package() {
  dpkg -r torvenhald torvenhald-data >"$work/remove.log" 2>&1 || cat "$work/remove.log" >&2
  cleanup
}
trap remove_package EXIT
dpkg -i "$deb" "$data_deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
"$(dirname "$0")/play_installed.sh" terminal

dpkg -r torvenhald torvenhald-data >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
trap cleanup EXIT
[ ! -e /usr/games/torvenhald ] || fail "dpkg -r left /usr/games/torvenhald"
for package in torvenhald torvenhald-data; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  case "$status" in
    "" | not-installed) ;;
    *) fail "after dpkg -r the package $package is still '$status'" ;;
  esac
done
echo "installed with dpkg -i, started, ended with Esc, removed with dpkg -r"
