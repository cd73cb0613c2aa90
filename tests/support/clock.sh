# Time for the shell tests and benchmarks, sourced by them. Sourcing it does
# nothing by itself.

# The wall-clock time in microseconds, in NOW, without starting a process,
# which would cost a tight loop its pace.
now_us() {
  NOW=${EPOCHREALTIME/./}
  NOW=$((10#$NOW))
}

# The median of the numbers on standard input, one a line; the lower of the
# middle two of an even count.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
