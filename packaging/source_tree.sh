#!/bin/bash
# The upstream tarball and the tree that the source package is made from, as
# a packager has them, in DIR: torvenhald_UPSTREAM.orig.tar.xz, `git archive`
# of this checkout's files but debian/, and torvenhald-UPSTREAM, that tarball
# unpacked with debian/ added. UPSTREAM is debian/changelog's version without
# its Debian revision. The files are those git tracks, as they are now, with
# changes not yet committed. Prints the tree's path.
# Usage: packaging/source_tree.sh DIR
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "$0: $source is not a git checkout, which the upstream tarball is made from" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
upstream=${version%-*}
tarball=$dir/torvenhald_$upstream.orig.tar.xz
tree=$dir/torvenhald-$upstream
rm -rf "$tarball" "$tree"
# The tracked files as they are, written as a tree through a copy of the
# index: the checkout's own index is neither changed nor locked, and builds
# can run side by side.
index=$dir/index
cp "$(git -C "$source" rev-parse --path-format=absolute --git-path index)" "$index"
GIT_INDEX_FILE=$index git -C "$source" add -u
files=$(GIT_INDEX_FILE=$index git -C "$source" write-tree)
rm -f "$index"
git -C "$source" archive --prefix="torvenhald-$upstream/" "$files" -- . ':(exclude)debian' |
  xz -T1 -c >"$tarball"
# The files dated now: the packages then date them all by the changelog
# (SOURCE_DATE_EPOCH).
tar -C "$dir" -xJf "$tarball" --touch
git -C "$source" archive "$files" debian | tar -C "$tree" -xf - --touch
echo "$tree"
