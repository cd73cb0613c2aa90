#!/bin/bash
# Builds the Debian binary packages as a packager would, through the source
# package in debian/: `dpkg-buildpackage -us -uc -b` in a copy of this tree,
# so that the checkout stays clean and builds can run side by side. The .deb,
# .buildinfo and .changes files land in OUT.
# Usage: packaging/build_deb.sh OUT   (DEB_BUILD_OPTIONS as dpkg-buildpackage reads it)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
tree=$out/src/torvenhald-$version
rm -rf "$out/src"
mkdir -p "$tree"
# Everything but build trees and the repository itself, the files dated now:
# the package then dates them all by its changelog (SOURCE_DATE_EPOCH), and
# two builds give the same bytes.
tar -C "$source" --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - . |
  tar -C "$tree" -xf - --touch
(cd "$tree" && dpkg-buildpackage -us -uc -b)
mv "$out"/src/*.deb "$out"/src/*.buildinfo "$out"/src/*.changes "$out"/
rm -rf "$out/src"
ls "$out"/*.deb
