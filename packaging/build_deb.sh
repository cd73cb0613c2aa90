#!/bin/bash
# Builds the Debian source and binary packages as a packager would: the
# upstream tarball and the tree with debian/ (packaging/source_tree.sh), then
# `dpkg-buildpackage -us -uc` in that tree, so that the checkout stays clean
# and builds can run side by side. The source package (.dsc, its tarballs)
# and the .deb, .buildinfo and .changes files land in OUT, in place of those
# an earlier build left there.
# Usage: packaging/build_deb.sh OUT   (DEB_BUILD_OPTIONS as dpkg-buildpackage reads it)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
rm -rf "$out/src"
find "$out" -maxdepth 1 -type f -name 'torvenhald*' -delete
tree=$("$source/packaging/source_tree.sh" "$out/src")
(cd "$tree" && dpkg-buildpackage -us -uc)
rm -rf "$tree"
mv "$out"/src/* "$out"/
rmdir "$out/src"
ls "$out"/*.deb
