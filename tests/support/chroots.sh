# shellcheck shell=bash
# What the clean-machine run (tests/fresh/run.sh) and the maintainer's checks
# (packaging/maintainer_checks.sh) both do with chroots: find the host's
# Debian mirror, run timed steps with their logs kept, and leave a chroot
# with nothing running in it and nothing mounted under it.
# The script that sources this sets WORK and defines log and fail.

# host_mirror: the first URI of the host's apt sources that serves Debian
# itself (the security archive is taken beside it), else deb.debian.org.
host_mirror() {
  local uri
  uri=$( { cat /etc/apt/sources.list.d/*.sources 2>/dev/null
           sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/URIs: \2/p' /etc/apt/sources.list \
             /etc/apt/sources.list.d/*.list 2>/dev/null; } |
    awk '/^URIs:/ && $2 !~ /security/ && $2 ~ /debian\/?$/ { print $2; exit }') || true
  uri=${uri:-http://deb.debian.org/debian}
  echo "${uri%/}"
}

# plain_folder PATH: PATH where debootstrap, pbuilder and the rest can take
# it, else a folder of /var/tmp named after it. Their scripts split a path at
# its blanks (debootstrap's first chroot into such a root fails), so a
# checkout whose path holds one keeps its chroots there.
plain_folder() {
  if [[ $1 =~ ^[A-Za-z0-9_./+-]+$ ]]; then
    echo "$1"
  else
    echo "/var/tmp/torvenhald-$(printf %s "$1" | sha256sum | cut -c1-16)"
  fi
}

# in_root ROOT: the processes whose root directory is ROOT.
in_root() {
  local dir
  for dir in /proc/[0-9]*; do
    [ "$(readlink "$dir/root" 2>/dev/null)" = "$1" ] && echo "${dir#/proc/}"
  done
  return 0
}

# mounts_under ROOT: ROOT and every mount point below it that is mounted, a
# line each. mountinfo writes a blank, a tab, a newline and a backslash in a
# mount point as \ and three octal digits: undone before comparing.
mounts_under() {
  awk -v root="$1" '
    function unescaped(s,   out, i) {
      out = ""
      while ((i = index(s, "\\")) > 0 && substr(s, i + 1, 3) ~ /^[0-7][0-7][0-7]$/) {
        out = out substr(s, 1, i - 1) sprintf("%c", 64 * substr(s, i + 1, 1) + 8 * substr(s, i + 2, 1) + substr(s, i + 3, 1))
        s = substr(s, i + 4)
      }
      return out s
    }
    { point = unescaped($5) }
    point == root || index(point, root "/") == 1 { print point }' /proc/self/mountinfo
}

# empty_root ROOT: ends every process in ROOT, asking first and then killing,
# and unmounts everything below it, deepest first. Fails, saying what is
# left, when a process or a mount stays.
empty_root() {
  local root=$1 pids tries point status=0
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    pids=$(in_root "$root")
    [ -z "$pids" ] && break
    # shellcheck disable=SC2086
    if [ "$tries" -lt 5 ]; then kill -TERM $pids 2>/dev/null || true; else kill -KILL $pids 2>/dev/null || true; fi
    sleep 1
  done
  pids=$(in_root "$root")
  [ -z "$pids" ] || { echo "processes still in $root: $pids" >&2; status=1; }
  mounts_under "$root" | sort -r | while IFS= read -r point; do
    umount "$point" 2>/dev/null || umount -l "$point" || true
  done
  [ -z "$(mounts_under "$root")" ] || { echo "still mounted under $root: $(mounts_under "$root")" >&2; status=1; }
  return "$status"
}

# step NAME COMMAND...: runs COMMAND with its output in WORK/NAME.log, and
# prints its time; on failure, the log's end, and the run fails.
step() {
  local name=$1 start=$SECONDS
  shift
  log "$name..."
  if ! "$@" >"$WORK/$name.log" 2>&1; then
    tail -n 60 "$WORK/$name.log" >&2
    fail "$name failed after $((SECONDS - start)) s (log: $WORK/$name.log)"
  fi
  log "$name: passed in $((SECONDS - start)) s"
}
