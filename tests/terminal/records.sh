#!/bin/bash
# The terminal game keeps a record of each game that ends, here by End or Esc
# after its first shot, in XDG_STATE_HOME:
#   kept       a game left by End is kept, with the keys that played it; the
#              next one, left by Esc before any shot, is not
#   no-record  --no-record keeps nothing, not even the folders
#   damaged    a file that is no database is set aside, told once when the
#              game has given the terminal back, and both games kept anew
source "$(dirname "$0")/lib.sh"

STATE="$WORK/state"
DB="$STATE/torvenhald/records.sqlite"

# Two games: the first left by End after one shot, the second by Esc, after
# one shot when asked.
play_two() {
  local second_shot=$1
  shift
  start_battle XDG_STATE_HOME="$STATE" -- "$GAME" "$@"
  keys Space
  wait_marked 5 5
  keys End
  to_battle
  if [ "$second_shot" = shot ]; then
    keys Space
    wait_marked 5 5
  fi
  keys Escape
  wait_exit 0
}
query() { sqlite3 -readonly "$DB" "$1"; }

case_kept() {
  play_two none
  [ "$(stat -c %a "$STATE/torvenhald")" = 700 ] || fail "the records' folder is not private"
  local game
  game=$(query "SELECT front_end, opponent, result, left_by_key, player_shots,
                       ms > 0, version = '$("$GAME" --version | cut -d' ' -f2)'
                FROM games")
  [ "$game" = "terminal|normal|lost|1|1|1|1" ] || fail "kept: $game"
  local keys
  keys=$(query "SELECT group_concat(key, ',') FROM (SELECT key FROM inputs ORDER BY n)")
  [ "$keys" = "79,32,79" ] || fail "the inputs kept: $keys, not End, Space, End"
}

case_no_record() {
  play_two shot --no-record
  [ ! -e "$STATE" ] || fail "--no-record made $(find "$STATE")"
}

case_damaged() {
  mkdir -p "$(dirname "$DB")"
  printf 'the notes of another program\n' >"$DB"
  play_two shot
  local told
  told=$(joined_screen | grep -c "was damaged or not this game's: set aside as $DB.damaged-")
  [ "$told" = 1 ] || fail "the damaged file was told $told times"
  local aside
  aside=$(grep -lx 'the notes of another program' "$DB".damaged-* | wc -l)
  [ "$aside" = 1 ] || fail "the damaged file was not set aside whole"
  [ "$(query 'SELECT count(*) FROM games')" = 2 ] || fail "both games were not kept"
}

run_case "${2:-}"
