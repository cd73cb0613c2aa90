#!/bin/bash
# The checks Debian runs on a package, each in a clean chroot of RELEASE
# (default trixie) made by debootstrap and kept under build/maintainer as the
# pristine copy that every check starts from afresh:
#   pbuilder    the source package (dpkg-source, from the upstream tarball
#               of this tree and debian/: packaging/source_tree.sh)
#               built in a chroot unpacked afresh, its tests with it
#   lintian     the source and binary packages, by the release's own lintian:
#               no error and no warning
#   autopkgtest debian/tests against the built packages
#   piuparts    the packages installed and purged, and installed over the
#               previous build (the packages of PREVIOUS, by default the
#               commit before the last change to debian/, its version given
#               a ~ when it is the same, so that the new one is an upgrade),
#               then purged
# Results and logs in build/maintainer/RELEASE; nothing stays mounted or
# running, however it ends.
#   packaging/maintainer_checks.sh [RELEASE]     (as root)
set -euo pipefail
release=${1:-trixie}
[ "$(id -u)" = 0 ] || { echo "$0: chroots need root: run it as root" >&2; exit 2; }
for tool in debootstrap pbuilder autopkgtest piuparts dpkg-source dpkg-scanpackages git; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing: make deps-maintainer" >&2; exit 2; }
done
SOURCE=$(cd "$(dirname "$0")/.." && pwd -P)
# shellcheck source=tests/support/chroots.sh
. "$SOURCE/tests/support/chroots.sh"
# Where the build tree's path holds a blank, the chroots and results live in
# a plain folder, which build/maintainer/RELEASE then links to.
WORK=$(plain_folder "$SOURCE/build/maintainer/$release")
if [ "$WORK" != "$SOURCE/build/maintainer/$release" ]; then
  mkdir -p "$WORK" "$SOURCE/build/maintainer"
  ln -sfn "$WORK" "$SOURCE/build/maintainer/$release"
fi
BASE=$WORK/base
OUT=$WORK/out
MIRROR=${MIRROR:-$(host_mirror)}
version=$(dpkg-parsechangelog -l "$SOURCE/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)

log() { echo "maintainer checks ($release): $*"; }
fail() {
  echo "FAIL: maintainer checks ($release): $*" >&2
  exit 1
}

# ---- Chroots: every copy unmounted and removed at the end --------------------

COPIES=()
drop_copy() { empty_root "$1" && rm -rf --one-file-system "$1"; }
cleanup() {
  local status=$? root
  # A signal now would cut the unwinding short.
  trap '' INT TERM HUP
  for root in "${COPIES[@]}"; do drop_copy "$root" || status=1; done
  [ -z "$(mounts_under "$BASE")" ] || { echo "still mounted under $BASE" >&2; status=1; }
  log "ended with status $status; results and logs in $WORK"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# copy NAME: a fresh copy of the pristine chroot, with /proc, /dev/pts and
# /dev/shm mounted, in COPY.
copy() {
  COPY=$WORK/$1
  drop_copy "$COPY"
  COPIES+=("$COPY")
  cp -a "$BASE" "$COPY"
  mount -t proc proc "$COPY/proc"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$COPY/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$COPY/dev/shm"
  # The pseudo-terminals of that instance.
  rm -f "$COPY/dev/ptmx"
  ln -s pts/ptmx "$COPY/dev/ptmx"
}

mkdir -p "$WORK"
for root in "$WORK"/lintian "$WORK"/autopkgtest; do drop_copy "$root"; done
if [ ! -e "$BASE/.complete" ]; then
  rm -rf --one-file-system "$BASE"
  step debootstrap debootstrap --variant=buildd "$release" "$BASE" "$MIRROR"
  cat >"$BASE/etc/apt/sources.list" <<EOF
deb $MIRROR $release main
deb $MIRROR $release-updates main
deb ${MIRROR%/debian}/debian-security $release-security main
EOF
  touch "$BASE/.complete"
fi
cp /etc/resolv.conf "$BASE/etc/resolv.conf" 2>/dev/null || true
step update chroot "$BASE" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get dist-upgrade -y -qq'

# ---- The source package and its build ----------------------------------------

# The source package in OUT: the upstream tarball, and debian/ beside it.
rm -rf "$OUT"
tree=$("$SOURCE/packaging/source_tree.sh" "$OUT")
(cd "$OUT" && dpkg-source -b "$(basename "$tree")" >/dev/null)
rm -rf "$tree"
dsc=$OUT/torvenhald_$version.dsc
[ -f "$dsc" ] || fail "dpkg-source made no $(basename "$dsc")"

# pbuilder unpacks the pristine chroot afresh for the build and installs the
# Build-Depends in it; sbuild's chroot modes want a schroot set up in /etc, or
# subordinate ids for unshare that root has not.
pbuilder_build() {
  # apt, which the chroot has, resolves the Build-Depends.
  echo "PBUILDERSATISFYDEPENDSCMD=/usr/lib/pbuilder/pbuilder-satisfydepends-apt" >"$WORK/pbuilderrc"
  tar -C "$BASE" --exclude=./.complete -czf "$WORK/base.tgz" . &&
    mkdir -p "$WORK/pbuilder" &&
    pbuilder build --configfile "$WORK/pbuilderrc" --basetgz "$WORK/base.tgz" --buildplace "$WORK/pbuilder" \
      --buildresult "$OUT" --aptcache "" --distribution "$release" --mirror "$MIRROR" \
      --debbuildopts "-sa" "$dsc" &&
    rm -f "$WORK/base.tgz"
}
step pbuilder pbuilder_build
changes=$OUT/torvenhald_${version}_$arch.changes
[ -f "$changes" ] || fail "pbuilder made no $(basename "$changes")"
for package in torvenhald torvenhald-sdl torvenhald-data torvenhald-server; do
  ls "$OUT/${package}_${version}"_*.deb >/dev/null || fail "pbuilder made no $package package"
done

# lintian of the release, in a copy, on what pbuilder made.
copy lintian
mkdir -p "$COPY/results"
cp "$OUT"/*.dsc "$OUT"/*.tar.* "$OUT"/*.deb "$OUT"/*.buildinfo "$OUT"/*.changes "$COPY/results/"
# An older release's lintian warns that the standards followed are newer
# than it knows: so they are, and that is all it says.
run_lintian() {
  chroot "$COPY" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lintian >/dev/null &&
    lintian --version && lintian -I --pedantic --suppress-tags newer-standards-version /results/$(basename "$changes")" >"$WORK/lintian.txt" 2>&1 || true
  cat "$WORK/lintian.txt"
  # Every package looked at, and none with an error or a warning.
  ! grep -E '^Skipping|^No packages selected|^[EW]: ' "$WORK/lintian.txt" &&
    grep -q '^Lintian v' "$WORK/lintian.txt"
}
step lintian run_lintian
drop_copy "$COPY"

# ---- autopkgtest -------------------------------------------------------------

copy autopkgtest
run_autopkgtest() {
  autopkgtest --output-dir="$WORK/autopkgtest-out" "$OUT"/*.deb "$dsc" -- chroot "$COPY"
}
rm -rf "$WORK/autopkgtest-out"
step autopkgtest run_autopkgtest
drop_copy "$COPY"

# ---- piuparts ----------------------------------------------------------------

# The previous build: the packages of PREVIOUS, as a local archive that the
# chroot's apt reads.
previous=${PREVIOUS:-$(git -C "$SOURCE" log -1 --format=%H -- debian)^}
PREV=$WORK/previous
build_previous() {
  local tree=$WORK/previous-tree prev_version
  # step runs this where set -e does not reach: every command is chained.
  rm -rf "$tree" "$PREV" && mkdir -p "$tree" "$PREV" &&
    git -C "$SOURCE" archive -o "$WORK/previous.tar" "$previous" &&
    tar -C "$tree" -xf "$WORK/previous.tar" && rm -f "$WORK/previous.tar" &&
    prev_version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version) || return 1
  if dpkg --compare-versions "$prev_version" ge "$version"; then
    sed -i "1s/(\([^)]*\))/(\1~previous)/" "$tree/debian/changelog" || return 1
  fi
  (cd "$tree" && dpkg-buildpackage -us -uc -b -Pnocheck) &&
    mv "$WORK"/torvenhald*.deb "$PREV/" && rm -f "$WORK"/torvenhald*.{buildinfo,changes} &&
    (cd "$PREV" && dpkg-scanpackages . >Packages) && rm -rf "$tree"
}
log "the previous build: ${previous:0:12}"
DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" step previous build_previous
# An apt source line splits at blanks: the archive's path goes into its URI
# percent-encoded.
run_piuparts() {
  local uri=${PREV//%/%25}
  uri=${uri// /%20}
  piuparts --existing-chroot="$BASE" --distribution="$release" --mirror="$MIRROR main" \
    --bindmount="$PREV" --extra-repo="deb [trusted=yes] file://$uri ./" \
    "$changes"
}
step piuparts run_piuparts
log "all passed: pbuilder, lintian, autopkgtest, piuparts"
