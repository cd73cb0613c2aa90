#!/bin/bash
# The names of the tests read well and stay the same from run to run: no
# parameter values (bytes that change with the run), none twice, and none so
# long that a line of ctest's report (which pads every name to the longest)
# runs past 119 columns.
# Usage: test_names_test.sh BUILD_DIR
set -u
BUILD=${1:?usage: $0 build-dir}
LONGEST=75
names=$(ctest --test-dir "$BUILD" -N | sed -n 's/^ *Test *#[0-9]*: //p') ||
  { echo "FAIL: ctest -N failed" >&2; exit 1; }
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
[ "$(wc -l <<<"$names")" -ge 100 ] || fail "only $(wc -l <<<"$names") tests listed"
while IFS= read -r name; do
  [ "${#name}" -le $LONGEST ] || fail "${#name} characters, more than $LONGEST: $name"
  [[ $name =~ ^[A-Za-z0-9_./-]+$ ]] || fail "not a plain name: $name"
done <<<"$names"
duplicates=$(sort <<<"$names" | uniq -d)
[ -z "$duplicates" ] || fail "named twice: $duplicates"
[ $failures = 0 ] && echo "test names: $(wc -l <<<"$names") names, each plain and at most $LONGEST characters"
exit $((failures > 0))
