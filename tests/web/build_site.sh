#!/bin/bash
# The page built by Emscripten for the browser tests, in folders of the test
# tree, so that the tests never read a stale site of make web.
#   build_site.sh SOURCE_DIR BUILD_DIR SITE_DIR
set -euo pipefail
source_dir=$1 build_dir=$2 site_dir=$3
cd "$source_dir"
emcmake cmake --preset web -B "$build_dir" -DTORVENHALD_SITE_DIR="$site_dir" >/dev/null
cmake --build "$build_dir" -j 4
