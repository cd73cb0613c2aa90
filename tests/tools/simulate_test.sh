#!/bin/bash
# torvenhald-sim: its figures are well formed and repeatable for a seed, and a
# bad number of games is refused with one line of usage and status 2.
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
[[ $(sed -n 2p <<<"$out") =~ ^speed:\ games_per_second=[0-9]+$ ]] || fail "speed line: '$(sed -n 2p <<<"$out")'"
# Every game stands in one bin of the histogram.
binned=$(sed -n '4,$p' <<<"$out" | awk '{ n += $NF } END { print n }')
[ "$binned" = 300 ] || fail "the histogram holds $binned games, not 300"

again=$("$SIM" --games 300 --seed 7 | sed -n 1p)
[ "$again" = "$shots" ] || fail "the same seed gave '$again', then '$shots'"

for args in "" "--games" "--games abc" "--games 0" "--games -5" "--games 10x" \
            "--games 10 --seed x" "--rounds 10"; do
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
