# shellcheck shell=bash
# What the terminal's and the window's level tests judge: the normal
# computer's first shot is always at one of the four middle cells of the
# player's grid, the easy one's anywhere, off the middle 24 times in 25.
# The sourcing test defines fail, first_shot (which fires until the
# computer has fired back and sets FIRST to its first shot, "X,Y", or to ""
# when that shot hit and so cannot be read) and new_game (End, a random
# fleet, the battle again).

middle() { [[ $1 == 5,5 || $1 == 6,5 || $1 == 5,6 || $1 == 6,6 ]]; }

# judge_first_shots LEVEL: up to twelve games, until the level's first shots
# have told it apart; prints what was read.
judge_first_shots() {
  local level=$1 game off_middle="" read_games=0
  for ((game = 0; game < 12; game++)); do
    ((game > 0)) && new_game
    first_shot
    [ -n "$FIRST" ] || continue
    read_games=$((read_games + 1))
    middle "$FIRST" || off_middle=$FIRST
    [ "$level" = normal ] && ! middle "$FIRST" && fail "the normal computer fired first at $FIRST"
    [ "$level" = easy ] && [ -n "$off_middle" ] && break
    [ "$level" = normal ] && ((read_games >= 3)) && break
  done
  ((read_games > 0)) || fail "no game's first shot could be read"
  [ "$level" = easy ] && [ -z "$off_middle" ] && fail "the easy computer fired first at the middle in $read_games games"
  echo "level $level: $read_games games read, first shots ${off_middle:-in the middle}"
}
