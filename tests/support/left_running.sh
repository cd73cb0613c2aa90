#!/bin/bash
# What a test run left running: every process that started after a mark and
# whose working directory or program lies inside a tree. `make test` marks the
# build tree as it starts and checks it as it ends.
#   left_running.sh mark TREE    notes the time, in TREE/.test-started
#   left_running.sh check TREE   fails, naming each one, if such a process
#                                is still there after a short grace (a
#                                test's helpers outlive it by a second)
set -u
what=${1:-} tree=${2:-}
[ -n "$tree" ] || { echo "usage: $0 mark|check TREE" >&2; exit 2; }
[ "$what" = mark ] && mkdir -p "$tree"
tree=$(cd "$tree" && pwd -P) || exit 2
mark=$tree/.test-started

# A process's start, in clock ticks since boot, as /proc/PID/stat gives it
# (field 22, counted after the command's parenthesis, which may hold spaces).
started() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  set -- $stat
  echo "${20}"
}

# The processes that started after the mark, inside the tree, except this
# script and its ancestors (make itself may run from inside it).
left() {
  local since pid start self=" " p=$$
  since=$(cat "$mark")
  while [ "$p" -gt 1 ]; do
    self+="$p "
    p=$(awk '/^PPid:/ { print $2 }' "/proc/$p/status" 2>/dev/null)
    [ -n "$p" ] || break
  done
  # Every process's working directory and program, read in one pass; the
  # path is all after the first blank, since it may hold blanks itself.
  find /proc/[0-9]*/cwd /proc/[0-9]*/exe -maxdepth 0 -printf '%h %l\n' 2>/dev/null |
    awk -v tree="$tree/" 'index(substr($0, index($0, " ") + 1) "/", tree) == 1 {
      sub("^/proc/", "", $1); print $1 }' |
    sort -un | while read -r pid; do
      [[ $self == *" $pid "* ]] && continue
      start=$(started "$pid") || continue
      [ "$start" -ge "$since" ] || continue
      echo "$pid (in $(readlink "/proc/$pid/cwd" 2>/dev/null)): $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
}

case $what in
  mark)
    # This script's own start: now, to a clock tick.
    started $$ >"$mark" ;;
  check)
    [ -s "$mark" ] || { echo "$0: no mark in $tree: run '$0 mark $tree' first" >&2; exit 2; }
    found=$(left)
    deadline=$((SECONDS + 10))
    while [ -n "$found" ] && [ $SECONDS -lt $deadline ]; do
      sleep 0.2
      found=$(left)
    done
    if [ -n "$found" ]; then
      echo "FAIL: the tests left these processes running in $tree:" >&2
      echo "$found" >&2
      exit 1
    fi
    echo "no process left running in $tree" ;;
  *) echo "usage: $0 mark|check TREE" >&2; exit 2 ;;
esac
