#!/bin/bash
# The relay under load: as many matches as the open-files limit lets one
# machine hold, up to 10,000 (20,000 WebSockets), through a relay started on
# a free loopback port. Figures only. Usage: bench/relay/run.sh SERVER BENCH
set -euo pipefail
server=$1 bench=$2
# Both the relay and the bench hold one descriptor a WebSocket.
ulimit -n "$(ulimit -Hn)"
limit=$(ulimit -n)
matches=$(( (limit - 64) / 2 ))
[ "$matches" -le 10000 ] || matches=10000
echo "relay: open files limit $limit, so $matches matches"
out=$(mktemp -d "$(dirname "$bench")/relay-bench.XXXXXX")
"$server" --listen 127.0.0.1:0 --max-connections $((2 * matches + 16)) \
  --max-per-address $((2 * matches + 16)) --rate 100000 --burst 100000 \
  >"$out/port" 2>"$out/log" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 100); do
  grep -q '^listening on' "$out/port" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$out/port")
[ -n "$port" ] || { echo "the relay did not start: $(cat "$out/log")" >&2; exit 1; }
"$bench" "$port" "$matches" "$pid"
