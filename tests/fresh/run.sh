#!/bin/bash
# README's commands on a clean machine: a minimal Debian RELEASE (bookworm or
# trixie) made by debootstrap in a chroot, with only sudo added and a user
# allowed to use it. That user installs what README says a minimal Debian
# lacks, gets a clone of this checkout's commit (in ~/My Games, a folder
# whose name holds a blank, as players' often do), runs `make play` in a
# terminal (tmux) until the game's first screen shows, ends it, and runs
# `make test`. Each step's time is printed; the logs stay in the work folder
# named at the start. The chroot is removed at the end unless FRESH_KEEP=1,
# and nothing of it stays mounted or running, however the run ends.
#   tests/fresh/run.sh RELEASE        (as root)
# The host's apt mirror, apt proxy, proxy variables and added certificate
# authorities are carried into the chroot, so that its package clients
# reach the same registries.
set -euo pipefail
release=${1:-}
case $release in
  bookworm | trixie) ;;
  *) echo "usage: $0 bookworm|trixie" >&2; exit 2 ;;
esac
[ "$(id -u)" = 0 ] || { echo "$0: debootstrap, chroot and mount need root: run it as root" >&2; exit 2; }
for tool in debootstrap git tmux; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is needed (apt-get install $tool)" >&2; exit 2; }
done
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE=$(git -C "$HERE" rev-parse --show-toplevel)
COMMIT=$(git -C "$SOURCE" rev-parse HEAD)
WORK=$SOURCE/build/fresh/$release
USER_NAME=player
HOME_DIR=/home/$USER_NAME
CLONE="$HOME_DIR/My Games/torvenhald"
SOCKET=$WORK/tmux.socket
PLAY_TIMEOUT=${FRESH_PLAY_TIMEOUT:-1800}
TEST_TIMEOUT=${FRESH_TEST_TIMEOUT:-10800}

log() { echo "fresh $release: $*"; }
fail() {
  echo "FAIL: fresh $release: $*" >&2
  exit 1
}

# shellcheck source=tests/support/chroots.sh
. "$HERE/../support/chroots.sh"
ROOT=$(plain_folder "$WORK/root")
MIRROR=${MIRROR:-$(host_mirror)}
SECURITY=${MIRROR%/debian}/debian-security

# ---- Unwinding: every process in the chroot ended, every mount undone -------

cleanup() {
  local status=$?
  # A signal now would cut the unwinding short.
  trap '' INT TERM HUP
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  if ! empty_root "$ROOT"; then
    status=1
  elif [ "${FRESH_KEEP:-0}" != 1 ]; then
    rm -rf --one-file-system "$ROOT"
  fi
  rm -f "$SOCKET"
  log "ended with status $status; logs in $WORK"
  exit "$status"
}

[ -z "$(mounts_under "$ROOT")" ] || fail "$ROOT has mounts left from another run: $(mounts_under "$ROOT")"
rm -rf --one-file-system "$ROOT"
mkdir -p "$WORK"
rm -f "$WORK"/*.log "$WORK/play.status"
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# ---- The machine ------------------------------------------------------------

log "commit ${COMMIT:0:12}, mirror $MIRROR, in $ROOT"
step debootstrap debootstrap --variant=minbase "$release" "$ROOT" "$MIRROR"

mount -t proc proc "$ROOT/proc"
mount -t sysfs sysfs "$ROOT/sys"
mount --bind /dev "$ROOT/dev"
mount --bind /dev/pts "$ROOT/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$ROOT/dev/shm"

cat >"$ROOT/etc/apt/sources.list" <<EOF
deb $MIRROR $release main
deb $MIRROR $release-updates main
deb $SECURITY $release-security main
EOF
cp /etc/resolv.conf "$ROOT/etc/resolv.conf" 2>/dev/null || true
echo "fresh-$release" >"$ROOT/etc/hostname"

# The host's proxy for apt, as apt itself and the environment give it.
{
  apt-config dump 2>/dev/null | grep -iE '^Acquire::[a-z]+::Proxy ' || true
  if [ -n "${http_proxy:-}" ]; then echo "Acquire::http::Proxy \"$http_proxy\";"; fi
  if [ -n "${https_proxy:-}" ]; then echo "Acquire::https::Proxy \"$https_proxy\";"; fi
} >"$ROOT/etc/apt/apt.conf.d/90host-proxy"
# The proxy variables, for every process in the chroot (and npm).
for name in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
  if [ -n "${!name:-}" ]; then echo "$name=${!name}"; fi
done >"$ROOT/etc/environment"
# The certificate authorities the host added to Debian's, trusted there too.
extra_cas=$(find /usr/local/share/ca-certificates -name '*.crt' 2>/dev/null | wc -l)
if [ "$extra_cas" -gt 0 ]; then
  mkdir -p "$ROOT/usr/local/share/ca-certificates"
  cp -r /usr/local/share/ca-certificates/. "$ROOT/usr/local/share/ca-certificates/"
fi

as_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
              DEBIAN_FRONTEND=noninteractive "$@"; }
# What root adds to the minimal system: sudo, and the certificates' package
# when the host trusts authorities of its own.
extra=sudo
[ "$extra_cas" -gt 0 ] && extra="$extra ca-certificates"
# shellcheck disable=SC2086
step root-setup as_root sh -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends $extra &&
  { [ $extra_cas -eq 0 ] || update-ca-certificates; } &&
  useradd -m -s /bin/bash -G sudo $USER_NAME &&
  echo '$USER_NAME ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/$USER_NAME && chmod 440 /etc/sudoers.d/$USER_NAME"

# The player's environment: a login's, with the host's trust settings for
# node and git where the host sets them.
user_env=(HOME="$HOME_DIR" USER="$USER_NAME" LOGNAME="$USER_NAME" SHELL=/bin/bash
          PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 TERM=xterm-256color)
while IFS='=' read -r name value; do
  [ -n "$name" ] && user_env+=("$name=$value")
done <"$ROOT/etc/environment"
for name in NODE_EXTRA_CA_CERTS SSL_CERT_FILE GIT_SSL_CAINFO; do
  if [ -n "${!name:-}" ] && [ -e "$ROOT${!name}" ]; then user_env+=("$name=${!name}"); fi
done
as_user() { chroot "$ROOT" runuser -u "$USER_NAME" -- env -i "${user_env[@]}" "$@"; }

# npm's registry, as the host's npm is set, and its proxy.
if command -v npm >/dev/null; then
  {
    echo "registry=$(npm config get registry)"
    if [ -n "${https_proxy:-}" ]; then echo "https-proxy=$https_proxy"; fi
    if [ -n "${http_proxy:-}" ]; then echo "proxy=$http_proxy"; fi
  } >"$ROOT$HOME_DIR/.npmrc"
  as_root chown "$USER_NAME:$USER_NAME" "$HOME_DIR/.npmrc"
fi

# ---- README's commands, as the player ----------------------------------------

# What README says a minimal Debian lacks, and its first command.
prerequisites=$(grep -m 1 -E '^ +sudo apt-get install( [a-z0-9-]+)+ *$' "$SOURCE/README.md" | sed 's/^ *//') ||
  fail "README.md gives no 'sudo apt-get install ...' of the prerequisites"
grep -qE '^ +make play ' "$SOURCE/README.md" || fail "README.md no longer says 'make play'"
grep -qE '^ +make test ' "$SOURCE/README.md" || fail "README.md no longer says 'make test'"
# shellcheck disable=SC2086
step prerequisites as_user $prerequisites -y

git clone -q --no-local "$SOURCE" "$ROOT$CLONE"
git -C "$ROOT$CLONE" checkout -q --detach "$COMMIT"
as_root chown -R "$USER_NAME:$USER_NAME" "$(dirname "$CLONE")"

# make play in a terminal of 40 columns, where the legends read as plain
# text: the host's tmux, its pane a login of the player's in the chroot.
# Done when the placement's legend shows; End sets the fleet, Esc then ends
# the game.
screen() { tmux -S "$SOCKET" capture-pane -p -t play; }
play_status() { cat "$WORK/play.status" 2>/dev/null; }
wait_screen() {
  local deadline=$((SECONDS + $2))
  until screen | grep -qF -- "$1"; do
    [ -z "$(play_status)" ] || { screen >&2; fail "make play ended with status $(play_status) before \"$1\""; }
    [ $SECONDS -lt $deadline ] || { screen >&2; fail "no \"$1\" after $2 s of make play"; }
    sleep 1
  done
}
log "make play..."
start=$SECONDS
printf -v play_command '%q ' chroot "$ROOT" runuser -u "$USER_NAME" -- env -i "${user_env[@]}" \
  bash -c 'cd "$1" && make play' play "$CLONE"
tmux -S "$SOCKET" -f /dev/null new-session -d -s play -x 40 -y 25 \
  "$play_command; echo \$? >$(printf %q "$WORK/play.status"); tail --pid=$$ -f /dev/null"
wait_screen "[ARROWS] - Move cursor" "$PLAY_TIMEOUT"
log "make play: the first screen after $((SECONDS - start)) s"
tmux -S "$SOCKET" send-keys -t play End
wait_screen "[ESC] - Exit" 60
tmux -S "$SOCKET" send-keys -t play Escape
deadline=$((SECONDS + 60))
until [ -n "$(play_status)" ]; do
  [ $SECONDS -lt $deadline ] || { screen >&2; fail "make play did not end on Esc"; }
  sleep 0.2
done
[ "$(play_status)" = 0 ] || fail "make play ended with status $(play_status)"
tmux -S "$SOCKET" kill-server
log "make play: ended on Esc, $((SECONDS - start)) s in all"

step make-test as_user timeout --kill-after=60 "$TEST_TIMEOUT" bash -c 'cd "$1" && make test' test "$CLONE"
[ -z "$(in_root "$ROOT")" ] || fail "make test left processes in the chroot: $(in_root "$ROOT")"
log "passed"
