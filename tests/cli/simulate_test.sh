#!/bin/bash
# torvenhald-sim: its figures are well formed and repeatable for a seed, the
# same for any number of workers, at every level and for every kind of
# fleet, matches included; the normal computer's figures for seed 1 are the
# game's own; a bad number of games or workers, a bad level or any other
# bad argument is refused with one line naming it and giving the usage, and
# status 2; --help answers on stdout with status 0; an output that takes
# nothing is found before the games, figures that cannot be written and a
# worker that fails are reported with status 1, and the workers never
# outlive the program.
set -u
SIM=${1:?usage: $0 path/to/torvenhald-sim path/to/torvenhald-children-left}
CHILDREN_LEFT=${2:?usage: $0 path/to/torvenhald-sim path/to/torvenhald-children-left}
# Under the directory the test runs in, the build tree for ctest: a run
# killed at its time limit, which runs no trap, leaves nothing elsewhere.
WORK=$(mktemp -d "$PWD/simulate.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

out=$("$SIM" --games 300 --seed 7 --histogram) || fail "status $? for a good run"
shots=$(sed -n 1p <<<"$out")
if ! [[ $shots =~ ^shots:\ games=300\ mean=([0-9]+\.[0-9]{2})\ median=([0-9]+(\.5)?)\ p95=([0-9]+)\ max=([0-9]+)$ ]]; then
  echo "FAIL: shots line: '$shots'" >&2
  exit 1
fi
mean=${BASH_REMATCH[1]} median=${BASH_REMATCH[2]} p95=${BASH_REMATCH[4]} max=${BASH_REMATCH[5]}
# A fleet has 20 cells, and the computer sinks it within 100 shots.
awk -v a="$mean" -v m="$median" -v p="$p95" -v x="$max" \
  'BEGIN { exit !(20 <= a && a <= x && 20 <= m && m <= p && p <= x && x <= 100) }' ||
  fail "figures out of order or range: $shots"
[[ $(sed -n 2p <<<"$out") =~ ^speed:\ games_per_second=[0-9]+\ one_worker=[0-9]+\ workers=[0-9]+$ ]] ||
  fail "speed line: '$(sed -n 2p <<<"$out")'"
[[ $(sed -n 3p <<<"$out") =~ ^level:\ normal\ fleets=game\ sd=[0-9]+\.[0-9]{2}\ se=[0-9]+\.[0-9]{3}$ ]] ||
  fail "level line: '$(sed -n 3p <<<"$out")'"
# Every game stands in one bin of the histogram.
[ "$(sed -n 4p <<<"$out")" = "shots per game, 300 games:" ] || fail "histogram head: $(sed -n 4p <<<"$out")"
binned=$(sed -n '5,$p' <<<"$out" | awk '{ n += $NF } END { print n }')
[ "$binned" = 300 ] || fail "the histogram holds $binned games, not 300"

# The game's own computer, as it has always played these games.
[ "$("$SIM" --games 10000 --seed 1 | sed -n 1p)" = "shots: games=10000 mean=62.06 median=62 p95=71 max=82" ] ||
  fail "the normal computer's figures for seed 1 changed"
[ "$("$SIM" --games 2000 --seed 1 --level normal --fleets game | sed -n 1p)" = \
  "$("$SIM" --games 2000 --seed 1 | sed -n 1p)" ] || fail "--level normal --fleets game is not the default"

# Each level and each kind of fleet: well formed, repeatable for a seed, and
# the same for any number of workers; the levels differ in strength.
declare -A level_mean
for level in easy normal hard; do
  for fleets in game uniform hidden; do
    games=40
    [ $level = hard ] && [ $fleets != game ] && games=12
    run=$("$SIM" --games $games --seed 5 --level $level --fleets $fleets) ||
      fail "$level $fleets: status $?"
    [[ $(sed -n 3p <<<"$run") =~ ^level:\ $level\ fleets=$fleets\ sd= ]] ||
      fail "$level $fleets: level line '$(sed -n 3p <<<"$run")'"
    [ "$("$SIM" --games $games --seed 5 --level $level --fleets $fleets --jobs 1 | sed -n 1p)" = \
      "$(sed -n 1p <<<"$run")" ] || fail "$level $fleets: --jobs 1 changed the figures"
    [ $fleets = game ] && level_mean[$level]=$(sed -n 's/^shots: .* mean=\([0-9.]*\) .*/\1/p' <<<"$run")
  done
done
awk -v e="${level_mean[easy]}" -v n="${level_mean[normal]}" 'BEGIN { exit !(e > n + 10) }' ||
  fail "easy (${level_mean[easy]} shots) is not far weaker than normal (${level_mean[normal]})"

# A match: both computers' figures, the share the first won, and its two
# halves; the same from one worker as from several.
match=$("$SIM" --games 30 --seed 3 --level easy --versus normal --histogram) || fail "match: status $?"
[[ $(sed -n 4p <<<"$match") =~ ^versus:\ normal\ fleets=game\ mean=[0-9.]+\ median=[0-9.]+\ p95=[0-9]+\ max=[0-9]+\ sd=[0-9.]+\ se=[0-9.]+$ ]] ||
  fail "versus line: '$(sed -n 4p <<<"$match")'"
if [[ $(sed -n 5p <<<"$match") =~ ^match:\ easy_won=([0-9.]+)\ se=[0-9.]+\ firing_first=([0-9.]+)\ firing_second=([0-9.]+)$ ]]; then
  awk -v w="${BASH_REMATCH[1]}" -v f="${BASH_REMATCH[2]}" -v s="${BASH_REMATCH[3]}" \
    'BEGIN { d = w - (f + s) / 2; exit !(w < 0.5 && d < 1e-3 && d > -1e-3) }' ||
    fail "match line: '$(sed -n 5p <<<"$match")'"
else
  fail "match line: '$(sed -n 5p <<<"$match")'"
fi
[ "$(grep -c '^shots per game of \(easy\|normal\), 30 games:$' <<<"$match")" = 2 ] ||
  fail "a match shows both histograms: $match"
for w in 1 4; do
  [ "$("$SIM" --games 30 --seed 3 --level easy --versus normal --jobs $w | sed -n 5p)" = "$(sed -n 5p <<<"$match")" ] ||
    fail "the match's result depends on the workers ($w)"
done
# The hard computer hides its fleet: an opponent fires at fleets laid so.
[[ $("$SIM" --games 4 --seed 3 --level normal --versus hard | sed -n 3p) =~ fleets=hidden ]] ||
  fail "normal against hard does not fire at hidden fleets"
[[ $("$SIM" --games 4 --seed 3 --level normal --versus hard --times | sed -n 6p) =~ ^shot_time:\ shots=[0-9]+\ mean_ms=[0-9.]+\ worst_ms=[0-9.]+$ ]] ||
  fail "no shot_time line"

again=$("$SIM" --games 300 --seed 7 | sed -n 1p)
[ "$again" = "$shots" ] || fail "the same seed gave '$again', then '$shots'"

# Each game's random numbers come from the seed and the game's number, so the
# figures never depend on how many workers play the games.
one=$("$SIM" --games 500 --seed 3 --jobs 1)
eight=$("$SIM" --games 500 --seed 3 --jobs 8)
[ "$(sed -n 1p <<<"$one")" = "$(sed -n 1p <<<"$eight")" ] ||
  fail "--jobs 1 gave '$(sed -n 1p <<<"$one")', --jobs 8 '$(sed -n 1p <<<"$eight")'"
[[ $(sed -n 2p <<<"$one") =~ \ workers=1$ && $(sed -n 2p <<<"$eight") =~ \ workers=8$ ]] ||
  fail "worker counts: '$(sed -n 2p <<<"$one")', '$(sed -n 2p <<<"$eight")'"
# No more workers than games.
[[ $("$SIM" --games 3 --jobs 8 | sed -n 2p) =~ \ workers=3$ ]] || fail "more workers than games"
[ "$("$SIM" --games 300 --seed 7 --jobs 5 | sed -n 1p)" = "$shots" ] ||
  fail "--jobs 5 changed the figures of seed 7"

# A refusal names what it refuses: each case is the command line, then what
# the line on stderr says of it before the usage.
games="--games takes a number from 1 to 1000000000"
jobs="--jobs takes a number from 1 to 1024"
seed="--seed takes a number from 0 to 18446744073709551615"
levels="easy, normal or hard"
while IFS='|' read -r args complaint; do
  # A refusal takes no time; the bound stops a count that would be played.
  # shellcheck disable=SC2086
  timeout -s KILL 300 "$SIM" $args </dev/null >"$WORK/sim.out" 2>"$WORK/sim.err"
  status=$?
  [ $status = 2 ] || fail "'$args': status $status, not 2"
  [ ! -s "$WORK/sim.out" ] || fail "'$args': wrote to stdout"
  [ "$(wc -l <"$WORK/sim.err")" = 1 ] &&
    [[ $(cat "$WORK/sim.err") == "torvenhald-sim: $complaint; usage: torvenhald-sim --games N "* ]] ||
    fail "'$args': stderr is not one line saying '$complaint' and the usage: $(cat "$WORK/sim.err")"
done <<CASES
|--games N is needed
--seed 3|--games N is needed
--games|$games
--games abc|$games, not 'abc'
--games 0|$games, not '0'
--games -5|$games, not '-5'
--games 10x|$games, not '10x'
--games 1000000001|$games, not '1000000001'
--games 10000000000|$games, not '10000000000'
--games 9223372036854775807|$games, not '9223372036854775807'
--games 10 --seed x|$seed, not 'x'
--games 10 --seed -1|$seed, not '-1'
--games 10 --seed 18446744073709551616|$seed, not '18446744073709551616'
--rounds 10|unknown argument '--rounds'
--games 10 --times 1|unknown argument '1'
-h|unknown argument '-h'
--games 10 --help=1|unknown argument '--help=1'
--bogus --help|unknown argument '--bogus'
--games 10 --jobs|$jobs
--games 10 --jobs 0|$jobs, not '0'
--games 10 --jobs -2|$jobs, not '-2'
--games 10 --jobs x|$jobs, not 'x'
--games 10 --jobs 3x|$jobs, not '3x'
--games 10 --jobs 1025|$jobs, not '1025'
--games 10 --level|--level takes $levels
--games 10 --level medium|--level takes $levels, not 'medium'
--games 10 --versus|--versus takes $levels
--games 10 --versus Hard|--versus takes $levels, not 'Hard'
--games 10 --fleets|--fleets takes game, uniform or hidden
--games 10 --fleets random|--fleets takes game, uniform or hidden, not 'random'
CASES
rm -f "$WORK/sim.out" "$WORK/sim.err"

# --help is a request: the usage and a line on each option on stdout, status
# 0, nothing played, whatever good arguments stand before it.
for args in "--help" "--games 1000000000 --jobs 1 --help" "--level hard --help --bogus"; do
  # shellcheck disable=SC2086
  timeout -s KILL 300 "$SIM" $args >"$WORK/sim.out" 2>"$WORK/sim.err"
  status=$?
  [ $status = 0 ] || fail "'$args': status $status, not 0"
  [ ! -s "$WORK/sim.err" ] || fail "'$args': wrote to stderr: $(cat "$WORK/sim.err")"
  [[ $(head -n 1 "$WORK/sim.out") == "usage: torvenhald-sim --games N "* ]] ||
    fail "'$args': stdout does not begin with the usage: $(cat "$WORK/sim.out")"
  for option in --games --seed --jobs --histogram --level --fleets --versus --times --help; do
    grep -q -- "^  $option " "$WORK/sim.out" || fail "'$args' does not explain $option"
  done
done
rm -f "$WORK/sim.out" "$WORK/sim.err"

# An output that takes nothing is found before the first game, for the
# figures (a billion games, which the bound would stop) and for the help
# alike: a full device, a descriptor open for reading only, a closed one.
while IFS='|' read -r how redirect; do
  for args in "--games 1000000000 --jobs 1" "--help"; do
    # shellcheck disable=SC2086
    eval 'timeout -s KILL 300 "$SIM" $args </dev/null '"$redirect"' 2>"$WORK/sim.err"'
    status=$?
    [ $status = 1 ] || fail "'$args' $how: status $status, not 1"
    [ "$(wc -l <"$WORK/sim.err")" = 1 ] && grep -q '^torvenhald-sim: cannot write .*: ' "$WORK/sim.err" ||
      fail "'$args' $how: stderr is not one line naming the error: $(cat "$WORK/sim.err")"
  done
done <<'CASES'
to /dev/full|>/dev/full
read-only|1</dev/null
closed|>&-
CASES
rm -f "$WORK/sim.err"

# Figures that cannot be written are a failure, told on stderr: a full disk,
# a closed stdout, a reader gone while SIGPIPE is ignored (as a caller may
# leave it), with or without the histogram.
# Takes the status of a run whose output was lost, $1 saying how.
lost_output() {
  local status=$? err=$WORK/sim.err
  [ $status = 1 ] || fail "$1: status $status, not 1"
  grep -q '^torvenhald-sim: ' "$err" || fail "$1: no message on stderr: $(cat "$err")"
  rm -f "$err"
}
for histogram in "" --histogram; do
  "$SIM" --games 100 $histogram >/dev/full 2>"$WORK/sim.err"
  lost_output "/dev/full $histogram"
  "$SIM" --games 100 $histogram >&- 2>"$WORK/sim.err"
  lost_output "closed stdout $histogram"
  # A pipe whose only reader has closed it: opened through a FIFO that is
  # removed at once.
  fifo=$WORK/sim.fifo
  mkfifo "$fifo" || fail "mkfifo $fifo"
  exec 3<>"$fifo" 4>"$fifo" 3<&-
  rm -f "$fifo"
  (trap '' PIPE && exec "$SIM" --games 100 $histogram >&4 2>"$WORK/sim.err")
  lost_output "no reader, SIGPIPE ignored $histogram"
  exec 4>&-
done

# How many processes of group $1 are alive, zombies left out.
alive_in_group() {
  local n=0 stat line fields
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    # After the name in parentheses: the state, the parent and the group.
    read -ra fields <<<"${line##*) }"
    [ "${fields[2]}" = "$1" ] && [ "${fields[0]}" != Z ] && n=$((n + 1))
  done
  echo "$n"
}
# Process $1 is alive: not gone, and not a zombie.
alive() {
  local line fields
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  read -ra fields <<<"${line##*) }"
  [ "${fields[0]}" != Z ]
}
# Waits, polling, up to a minute for the command given to succeed.
wait_until() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
# Group $1 holds $2 live processes.
alive_are() { [ "$(alive_in_group "$1")" = "$2" ]; }
wait_alive() { wait_until alive_are "$@"; }
# A run of the command given in a process group of its own, as job control
# gives it, so that its workers can be found after it has ended; its pid,
# which is the group's, in RUN. Job control also leaves SIGINT to the run,
# not ignored. (A subshell would not give the group.)
start_run() {
  set -m
  "$@" >/dev/null 2>"$WORK/sim.err" &
  RUN=$!
  set +m
}
# Fails unless the run and every worker of it have ended; kills any left,
# then takes the run's status into STATUS.
end_run() {
  wait_until eval '! alive "$RUN"' || fail "$1: the run did not end"
  wait_alive "$RUN" 0 || fail "$1: $(alive_in_group "$RUN") of the run's processes still running"
  kill -KILL -- "-$RUN" 2>/dev/null
  wait "$RUN"
  STATUS=$?
}

# The workers end with the program, however it ends: by a signal, even one
# it cannot catch, ...
for signal in INT TERM KILL; do
  start_run "$SIM" --games 100000000 --jobs 4
  wait_alive "$RUN" 5 || fail "SIG$signal: the run never had its 4 workers"
  kill "-$signal" "$RUN"
  end_run "SIG$signal"
done
# ... or when it cannot start them all.
start_run bash -c 'ulimit -n 64 && exec "$@"' limit "$SIM" --games 100000000 --jobs 100
end_run "64 files for 100 workers"
[ $STATUS = 1 ] || fail "64 files for 100 workers: status $STATUS, not 1"
grep -q '^torvenhald-sim: ' "$WORK/sim.err" ||
  fail "64 files for 100 workers: no message: $(cat "$WORK/sim.err")"
rm -f "$WORK/sim.err"

# A worker that fails ends the run at once, with a message and status 1,
# every other worker ended and waited for (the one killed here is the last
# started, when there are several): the run goes through
# torvenhald-children-left, which exits 125 for a run that leaves a process
# behind, running or unreaped.
# The children of $1, the last started last.
children_of() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    read -ra fields <<<"${line##*) }"
    # The parent, then the start time, 22nd field of the line.
    [ "${fields[1]}" = "$1" ] && echo "${fields[19]} ${stat//[^0-9]/}"
  done | sort -n -k1,1 -k2,2 | cut -d' ' -f2
}
children_are() { [ "$(children_of "$1" | wc -l)" = "$2" ]; }
for jobs in 4 1; do
  start_run "$CHILDREN_LEFT" "$SIM" --games 100000000 --jobs $jobs
  wait_until children_are "$RUN" 1 && sim=$(children_of "$RUN") &&
    wait_until children_are "$sim" $jobs ||
    fail "--jobs $jobs: the run never had its $jobs workers"
  kill -KILL "$(children_of "$sim" | tail -n 1)"
  end_run "--jobs $jobs, its last worker killed"
  [ $STATUS = 1 ] || fail "--jobs $jobs, its last worker killed: status $STATUS, not 1"
  grep -qx 'torvenhald-sim: a worker was killed by signal 9' "$WORK/sim.err" ||
    fail "--jobs $jobs, its last worker killed: stderr: $(cat "$WORK/sim.err")"
  rm -f "$WORK/sim.err"
done

[ $failures = 0 ] && echo "torvenhald-sim: all checks passed"
exit $((failures > 0))
