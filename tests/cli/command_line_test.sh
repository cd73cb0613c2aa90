#!/bin/bash
# The built game's command line, with no terminal at all: --help and
# --version print on standard output and exit 0; any other argument gives one
# line on standard error and exit 2, before the terminal is looked at; --calm
# is taken, and the game goes on to find no terminal. Help or version that
# standard output cannot take is an error, in the window game too when given.
# Usage: command_line_test.sh GAME VERSION [WINDOW_GAME]
set -u
GAME=${1:?usage: $0 path/to/torvenhald version} VERSION=${2:?version}
# Under the directory the test runs in, the build tree for ctest: a run
# killed at its time limit, which runs no trap, leaves nothing elsewhere.
WORK=$(mktemp -d "$PWD/command_line.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: the game with no terminal; sets status, out and err.
run() {
  "$GAME" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
  status=$?
  out=$(cat "$WORK/out") err=$(cat "$WORK/err")
}

run --help
[ "$status" = 0 ] || fail "--help: status $status, not 0"
[[ $out == "usage: torvenhald "* ]] || fail "--help: stdout does not begin with the usage: $out"
for option in --calm --level --no-mouse --screen-reader --help --version; do
  grep -q -- "^  $option " <<<"$out" || fail "--help does not explain $option: $out"
done
[ -z "$err" ] || fail "--help wrote to stderr: $err"

run --version
[ "$status" = 0 ] || fail "--version: status $status, not 0"
[ "$out" = "torvenhald $VERSION" ] || fail "--version printed '$out', not 'torvenhald $VERSION'"
[ -z "$err" ] || fail "--version wrote to stderr: $err"

for args in "--bogus" "-h" "x" "--calm --bogus" "--bogus --help" "--version=2"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] || fail "'$args': status $status, not 2"
  [ -z "$out" ] || fail "'$args': wrote to stdout: $out"
  [ "$(wc -l <"$WORK/err")" = 1 ] && [[ $err == "torvenhald: unknown argument '"*"usage: torvenhald "* ]] ||
    fail "'$args': stderr is not one line naming the argument and the usage: $err"
done

run --calm
[ "$status" = 2 ] && [ "$err" = "torvenhald: standard input is not a terminal" ] ||
  fail "--calm without a terminal: status $status, stderr '$err'"

# A level is taken by name alone, and one word with it.
for level in easy normal hard; do
  run --level "$level" --calm
  [ "$status" = 2 ] && [ "$err" = "torvenhald: standard input is not a terminal" ] ||
    fail "--level $level without a terminal: status $status, stderr '$err'"
done
for args in "--level" "--level medium" "--level HARD" "--calm --level"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] && [ -z "$out" ] && [ "$(wc -l <"$WORK/err")" = 1 ] &&
    [[ $err == "torvenhald: --level takes easy, normal or hard; usage: torvenhald "* ]] ||
    fail "'$args': status $status, stderr '$err'"
done

# A match's options that name no relay or room: one line and status 2,
# before the terminal is looked at, and nothing listens or connects. The
# window game offers no match.
while IFS='|' read -r args why; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] && [ -z "$out" ] && [ "$err" = "torvenhald: $why" ] ||
    fail "'$args': status $status, stderr '$err'"
done <<'CASES'
--join 2222|--join takes a room's code of six letters and digits, not '2222'
--join 127.0.0.1:0/K7M2PQ|--join takes CODE, or HOST:PORT/CODE without --server, not '127.0.0.1:0/K7M2PQ'
--join a:1/K7M2PQ --server ws://a:1|--join takes CODE, or HOST:PORT/CODE without --server, not 'a:1/K7M2PQ'
--host --server http://a:1|--server takes ws://HOST:PORT, not 'http://a:1'
--join K7M2PQ --server ws://a|--server takes ws://HOST:PORT, not 'ws://a'
--host --listen 127.0.0.1|--listen takes ADDR:PORT, not '127.0.0.1'
--host --listen relay.example:1|cannot listen on relay.example port 1: the address 'relay.example' is not an IP address
CASES
for args in "--host --level hard" "--server ws://a:1" "--host --join K7M2PQ"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] && [ "$(wc -l <"$WORK/err")" = 1 ] && [[ $err == *"; usage: torvenhald "* ]] ||
    fail "'$args': status $status, stderr '$err'"
done
run --host
[ "$status" = 2 ] && [ "$err" = "torvenhald: standard input is not a terminal" ] ||
  fail "--host without a terminal: status $status, stderr '$err'"

# The window game's own option: --mute, and the terminal's are not its own.
if [ -n "${3:-}" ]; then
  window_help=$("$3" --help </dev/null 2>/dev/null)
  grep -q -- "^  --mute " <<<"$window_help" || fail "the window game's --help does not explain --mute"
  grep -q -- "^  --level " <<<"$window_help" || fail "the window game's --help does not explain --level"
  status=0
  err=$("$3" --level medium </dev/null 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] && [[ $err == "torvenhald-sdl: --level takes easy, normal or hard; usage: torvenhald-sdl "* ]] ||
    fail "the window game took --level medium: status $status, $err"
  grep -q -- "--no-mouse" <<<"$window_help" && fail "the window game's --help offers --no-mouse"
  grep -q -- "--host" <<<"$window_help" && fail "the window game's --help offers --host"
  run --help
  grep -q -- "--mute" <<<"$out" && fail "the terminal game's --help offers --mute"
fi

# A full disk, a descriptor open for reading only, a closed one: the text
# never arrived, so no success, as the simulator answers its own --help.
for game in "$GAME" ${3:+"$3"}; do
  name=$(basename "$game")
  for option in --help --version; do
    for redirect in ">/dev/full" "1</dev/null" ">&-"; do
      eval '"$game" "$option" </dev/null '"$redirect"' 2>"$WORK/err"'
      status=$?
      err=$(cat "$WORK/err")
      [ "$status" = 1 ] || fail "$name $option $redirect: status $status, not 1"
      [ "$(wc -l <"$WORK/err")" = 1 ] && [[ $err == "$name: cannot write to standard output: "* ]] ||
        fail "$name $option $redirect: stderr is not one line naming the error: $err"
    done
  done
done

[ $failures = 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
