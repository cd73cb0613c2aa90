#!/bin/bash
# The whole suite on a machine that is busy and small: `make test` of fresh
# clones of this checkout's commit, in folders under a long path with blanks,
#   busy   two clones at once, while a busy loop runs on every core
#   small  one clone on two cores (taskset -c 0,1)
# each case RUNS times (default 1). Prints each run's result and time, and
# keeps every run's log under the work folder it names; exits 1 when any run
# failed. Takes long: a `make test` alone is about four minutes here.
#   tests/stress/run.sh [RUNS] [CASE...]
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE=$(git -C "$HERE" rev-parse --show-toplevel) || exit 2
COMMIT=$(git -C "$SOURCE" rev-parse HEAD) || exit 2
RUNS=${1:-1}
shift $(($# > 0 ? 1 : 0))
CASES=("$@")
[ ${#CASES[@]} -eq 0 ] && CASES=(busy small)
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [RUNS] [busy|small...]" >&2; exit 2; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/torvenhald-stress.XXXXXX") || exit 2
# A path far longer than a checkout's usual one, its names with blanks as
# players' folders often have, so that nothing may hang on where the sources
# are.
DEEP="$WORK/a checkout in a folder whose name runs long/and another one below it just as long/My Games"
echo "stress: commit ${COMMIT:0:12}, $(nproc) cores, work in $WORK"
# Clones that install their package at once would fight over dpkg's lock.
unset CI TORVENHALD_TEST_INSTALL

BUSY=()
stop_busy() {
  local pid
  for pid in "${BUSY[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${BUSY[@]}"; do wait "$pid" 2>/dev/null; done
  BUSY=()
}
trap stop_busy EXIT
start_busy() {
  local i
  for ((i = 0; i < $(nproc); i++)); do
    (while :; do :; done) &
    BUSY+=($!)
  done
}

# clone NAME: a fresh clone of the commit in $DEEP/NAME.
clone() {
  mkdir -p "$DEEP" &&
    git clone -q --no-local "$SOURCE" "$DEEP/$1" &&
    git -C "$DEEP/$1" checkout -q --detach "$COMMIT"
}

# make_test NAME [COMMAND PREFIX...]: `make test` in clone NAME, its log in
# $WORK/NAME.log, its status and seconds in $WORK/NAME.result.
make_test() {
  local name=$1
  shift
  local start=$SECONDS status
  (cd "$DEEP/$name" && "$@" make test) >"$WORK/$name.log" 2>&1
  status=$?
  echo "$status $((SECONDS - start))" >"$WORK/$name.result"
}

failures=0
report() {
  local name=$1 what=$2 status seconds
  read -r status seconds <"$WORK/$name.result"
  if [ "$status" = 0 ]; then
    echo "  $what: passed in $((seconds / 60)) min $((seconds % 60)) s"
    # The builds take gigabytes; a passing run's log is enough.
    rm -rf "${DEEP:?}/$name"
  else
    failures=$((failures + 1))
    echo "  $what: FAILED (status $status) after $((seconds / 60)) min $((seconds % 60)) s; log $WORK/$name.log:"
    grep -E "FAILED|\*\*\*Failed|\*\*\*Timeout|Error [0-9]" "$WORK/$name.log" | head -20 | sed 's/^/    /'
  fi
}

case_busy() {
  local run=$1
  clone "busy-$run-a" && clone "busy-$run-b" || { echo "  cannot clone" >&2; failures=$((failures + 1)); return; }
  start_busy
  echo "busy, run $run: two clones' make test at once, $(nproc) busy loops"
  make_test "busy-$run-a" &
  local a=$!
  make_test "busy-$run-b" &
  local b=$!
  wait "$a" "$b"
  echo "  load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  stop_busy
  report "busy-$run-a" "clone a"
  report "busy-$run-b" "clone b"
}

case_small() {
  local run=$1
  clone "small-$run" || { echo "  cannot clone" >&2; failures=$((failures + 1)); return; }
  echo "small, run $run: make test on cores 0 and 1"
  make_test "small-$run" taskset -c 0,1
  report "small-$run" "make test"
}

for ((run = 1; run <= RUNS; run++)); do
  for name in "${CASES[@]}"; do
    declare -F "case_$name" >/dev/null || { echo "unknown case $name: busy, small" >&2; exit 2; }
    "case_$name" "$run"
  done
done
echo "stress: $failures failed runs; logs in $WORK"
exit $((failures > 0))
