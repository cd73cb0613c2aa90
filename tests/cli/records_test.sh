#!/bin/bash
# The records' options of the built game, with no terminal: --stats and
# --stats --json from a prepared database, and from none (which they do not
# make); --stats --list and --replay's refusals (a game not kept, a game of
# another version); a damaged file refused and left as it is; --forget asking, declined
# and taken, and --yes; --json and --yes alone refused. The window game,
# when given, prints the same figures from the same records.
# Usage: records_test.sh GAME PREPARED_SQL [WINDOW_GAME]
set -u
GAME=${1:?usage: $0 path/to/torvenhald prepared.sql} PREPARED=${2:?prepared.sql}
WINDOW_GAME=${3:-}
# Under the directory the test runs in, the build tree for ctest.
WORK=$(mktemp -d "$PWD/records.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT
export XDG_STATE_HOME="$WORK/state"
DB="$XDG_STATE_HOME/torvenhald/records.sqlite"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run [ARGS...] [< input]: sets status, out and err.
run() {
  "$GAME" "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  out=$(cat "$WORK/out") err=$(cat "$WORK/err")
}
prepare() {
  rm -rf "$XDG_STATE_HOME"
  mkdir -p "$(dirname "$DB")"
  sqlite3 "$DB" <"$PREPARED" || fail "sqlite3 could not prepare the database"
}

run --stats </dev/null
[ "$status" = 0 ] || fail "--stats without records: status $status: $err"
expected='opponent    games   wins  win rate  streak   best  mean shots  fewest
easy            0      0         -       0      0           -       -
normal          0      0         -       0      0           -       -
hard            0      0         -       0      0           -       -
network         0      0         -       0      0           -       -'
[ "$out" = "$expected" ] || fail "--stats without records printed:
$out"
[ ! -e "$XDG_STATE_HOME" ] || fail "--stats made $XDG_STATE_HOME"

prepare
run --stats </dev/null
[ "$status" = 0 ] && [ -z "$err" ] || fail "--stats: status $status: $err"
expected='opponent    games   wins  win rate  streak   best  mean shots  fewest
easy            4      3     75.0%       1      2        45.3      40
normal          2      1     50.0%       1      1        62.0      62
hard            2      2    100.0%       2      2        68.0      66
network         0      0         -       0      0           -       -'
[ "$out" = "$expected" ] || fail "--stats printed:
$out"

run --stats --json </dev/null
[ "$status" = 0 ] || fail "--stats --json: status $status: $err"
expected='{"opponents": [
  {"opponent": "easy", "games": 4, "wins": 3, "win_rate": 0.7500, "current_streak": 1, "best_streak": 2, "mean_shots_to_win": 45.3333, "fewest_shots_to_win": 40},
  {"opponent": "normal", "games": 2, "wins": 1, "win_rate": 0.5000, "current_streak": 1, "best_streak": 1, "mean_shots_to_win": 62.0000, "fewest_shots_to_win": 62},
  {"opponent": "hard", "games": 2, "wins": 2, "win_rate": 1.0000, "current_streak": 2, "best_streak": 2, "mean_shots_to_win": 68.0000, "fewest_shots_to_win": 66},
  {"opponent": "network", "games": 0, "wins": 0, "win_rate": null, "current_streak": 0, "best_streak": 0, "mean_shots_to_win": null, "fewest_shots_to_win": null}
]}'
[ "$out" = "$expected" ] || fail "--stats --json printed:
$out"
if [ -n "$WINDOW_GAME" ]; then
  "$WINDOW_GAME" --stats --json </dev/null >"$WORK/window" 2>&1
  [ "$(cat "$WORK/window")" = "$expected" ] || fail "the window game's --stats --json: $(cat "$WORK/window")"
fi
if command -v python3 >/dev/null; then
  python3 -c 'import json, sys; json.load(sys.stdin)' <"$WORK/out" || fail "--stats --json is not JSON"
fi

run --stats --list </dev/null
[ "$status" = 0 ] && [ -z "$err" ] || fail "--stats --list: status $status: $err"
expected='   1  2027-01-01 10:00 UTC  easy      won    40 shots
   2  2027-01-01 10:10 UTC  easy      won    50 shots
   3  2027-01-01 10:20 UTC  easy      left    5 shots
   4  2027-01-01 10:30 UTC  easy      won    46 shots
   5  2027-01-01 11:00 UTC  normal    lost   80 shots
   6  2027-01-01 11:10 UTC  normal    won    62 shots
   7  2027-01-01 12:00 UTC  hard      won    70 shots
   8  2027-01-01 12:00 UTC  hard      won    66 shots'
[ "$out" = "$expected" ] || fail "--stats --list printed:
$out"

run --replay 9 </dev/null
[ "$status" = 1 ] && [ -z "$out" ] || fail "--replay of a game not kept: status $status"
[ "$err" = "torvenhald: game 9 is not kept: --stats --list numbers the 8 games kept" ] ||
  fail "--replay of a game not kept told: $err"
version=$("$GAME" --version </dev/null) version=${version##* }
sqlite3 "$DB" "UPDATE games SET version = '0.9.0' WHERE id = 3" || fail "sqlite3 could not change it"
expected="game 3 was played with version 0.9.0, which version $version cannot replay exactly"
run --replay 3 </dev/null
[ "$status" = 1 ] && [ -z "$out" ] || fail "--replay of another version: status $status"
[ "$err" = "torvenhald: $expected" ] || fail "--replay of another version told: $err"
if [ -n "$WINDOW_GAME" ]; then
  "$WINDOW_GAME" --replay 3 </dev/null >"$WORK/window" 2>&1
  window_status=$?
  [ "$window_status" = 1 ] && [ "$(cat "$WORK/window")" = "torvenhald-sdl: $expected" ] ||
    fail "the window game's --replay of another version: $window_status $(cat "$WORK/window")"
fi

printf 'not a database, but a file of the player'"'"'s\n' >"$DB"
cp "$DB" "$WORK/before"
run --stats </dev/null
[ "$status" = 1 ] || fail "--stats of a damaged file: status $status, not 1"
[[ $err == "torvenhald: cannot read the records: $DB is damaged or not this game's" ]] ||
  fail "--stats of a damaged file told: $err"
cmp -s "$DB" "$WORK/before" || fail "--stats changed the damaged file"
[ "$(ls "$(dirname "$DB")")" = records.sqlite ] || fail "--stats set the file aside"

prepare
run --forget <<<"n"
[ "$status" = 0 ] && [ "$out" = "Nothing was removed." ] || fail "--forget, n: status $status: $out"
[[ $err == "Remove the records of every game kept in $DB? [y/N] " ]] || fail "--forget asked: $err"
[ -e "$DB" ] || fail "--forget removed the records when told n"
run --forget </dev/null
[ -e "$DB" ] || fail "--forget removed the records with no answer"
run --forget <<<"y"
[ "$status" = 0 ] && [ "$out" = "Removed the records in $DB." ] || fail "--forget, y: status $status: $out"
[ ! -e "$DB" ] || fail "--forget, y: the records are still there"
prepare
run --forget --yes </dev/null
[ "$status" = 0 ] && [ "$out" = "Removed the records in $DB." ] && [ -z "$err" ] ||
  fail "--forget --yes: status $status: $out $err"
[ ! -e "$DB" ] || fail "--forget --yes: the records are still there"
run --forget --yes </dev/null
[ "$out" = "No records are kept in $DB." ] || fail "--forget --yes again: $out"

rm -rf "$XDG_STATE_HOME"
run --stats --list </dev/null
[ "$status" = 0 ] && [ -z "$out" ] && [ -z "$err" ] || fail "--stats --list without records: $out $err"
[ ! -e "$XDG_STATE_HOME" ] || fail "--stats --list made $XDG_STATE_HOME"

for args in "--json" "--yes" "--stats --forget" "--list" "--stats --list --json" "--replay" \
  "--replay 0" "--replay 2x" "--replay -1" "--stats --replay 1" "--forget --replay 1"; do
  # shellcheck disable=SC2086
  run $args </dev/null
  [ "$status" = 2 ] && [ -z "$out" ] || fail "$args: status $status, not 2"
done

[ "$failures" = 0 ] || exit 1
echo "PASS"
