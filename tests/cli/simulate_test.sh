#!/bin/bash
# torvenhald-sim: its figures are well formed and repeatable for a seed, the
# same for any number of workers, and a bad number of games or workers is
# refused with one line of usage and status 2.
set -u
SIM=${1:?usage: $0 path/to/torvenhald-sim}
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
# Every game stands in one bin of the histogram.
binned=$(sed -n '4,$p' <<<"$out" | awk '{ n += $NF } END { print n }')
[ "$binned" = 300 ] || fail "the histogram holds $binned games, not 300"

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

for args in "" "--games" "--games abc" "--games 0" "--games -5" "--games 10x" \
            "--games 10 --seed x" "--rounds 10" "--games 10 --jobs" "--games 10 --jobs 0" \
            "--games 10 --jobs -2" "--games 10 --jobs x" "--games 10 --jobs 3x" \
            "--games 10 --jobs 1025"; do
  # shellcheck disable=SC2086
  "$SIM" $args >"${TMPDIR:-/tmp}/sim.$$.out" 2>"${TMPDIR:-/tmp}/sim.$$.err"
  status=$?
  [ $status = 2 ] || fail "'$args': status $status, not 2"
  [ ! -s "${TMPDIR:-/tmp}/sim.$$.out" ] || fail "'$args': wrote to stdout"
  [ "$(wc -l <"${TMPDIR:-/tmp}/sim.$$.err")" = 1 ] && grep -q '^usage: ' "${TMPDIR:-/tmp}/sim.$$.err" ||
    fail "'$args': stderr is not one line of usage: $(cat "${TMPDIR:-/tmp}/sim.$$.err")"
done
rm -f "${TMPDIR:-/tmp}/sim.$$.out" "${TMPDIR:-/tmp}/sim.$$.err"

[ $failures = 0 ] && echo "torvenhald-sim: all checks passed"
exit $((failures > 0))
