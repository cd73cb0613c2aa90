# Reads screens of a pane, each a line "@SECONDS" followed by the pane's rows
# as `capture-pane -p -e -N` gives them, and counts how often the colours of
# each terminal cell change. Prints, as name=value lines:
#   samples, gap      the number of screens and the longest time between two
#   cell_max          the most colour changes of any one cell within one second
#   cell_max_close    the same within a second less SLACK (seconds, given
#                     with -v; 0 when not)
#   cell_max_at       the terminal's row and column of that cell, and the
#                     second's start after the first sample
#   backgrounds       the background colours seen anywhere, in order
#   foregrounds       the same for the colours of the text
# Run in the C locale: a cell is one character, however many bytes.

function reset_state() { fg = "d"; bg = "d"; bold = 0; dim = 0; ul = 0; rev = 0 }

function apply_sgr(params,    n, p, i) {
  n = split(params, p, ";")
  if (n == 0) { reset_state(); return }
  for (i = 1; i <= n; i++) {
    c = p[i] + 0
    if (p[i] == "" || c == 0) reset_state()
    else if (c == 1) bold = 1
    else if (c == 2) dim = 1
    else if (c == 4) ul = 1
    else if (c == 7) rev = 1
    else if (c == 22) { bold = 0; dim = 0 }
    else if (c == 24) ul = 0
    else if (c == 27) rev = 0
    else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97)) fg = c
    else if (c == 39) fg = "d"
    else if ((c >= 40 && c <= 47) || (c >= 100 && c <= 107)) bg = c
    else if (c == 49) bg = "d"
    else if ((c == 38 || c == 48) && p[i + 1] == 5) {
      if (c == 38) fg = "5:" p[i + 2]; else bg = "5:" p[i + 2]
      i += 2
    } else if ((c == 38 || c == 48) && p[i + 1] == 2) {
      v = "2:" p[i + 2] ":" p[i + 3] ":" p[i + 4]
      if (c == 38) fg = v; else bg = v
      i += 4
    }
  }
}

function note_colours(f, b) {
  if (!(b in seen_bg)) { seen_bg[b] = 1; backgrounds = backgrounds (backgrounds == "" ? "" : " ") b }
  if (!(f in seen_fg)) { seen_fg[f] = 1; foregrounds = foregrounds (foregrounds == "" ? "" : " ") f }
}

# The runs of one row: "look=count" for each stretch of cells in one look.
function row_runs(line,    runs, text, look, count) {
  runs = ""
  while (line != "") {
    if (match(line, /\033\[[0-9;]*m/)) {
      text = substr(line, 1, RSTART - 1)
      seq = substr(line, RSTART + 2, RLENGTH - 3)
      line = substr(line, RSTART + RLENGTH)
    } else {
      text = line
      seq = "none"
      line = ""
    }
    gsub(CONTINUATION, "", text)
    count = length(text)
    if (count > 0) {
      look = fg "," bg "," bold dim ul rev
      note_colours(fg, bg)
      runs = runs look "=" count " "
    }
    if (seq != "none") apply_sgr(seq)
  }
  return runs
}

function take_row(row, line,    runs, n, r, i, k, pair, look, count, col) {
  runs = row_runs(line)
  if (runs == last_runs[row]) return
  last_runs[row] = runs
  n = split(runs, r, " ")
  col = 0
  for (i = 1; i <= n; i++) {
    split(r[i], pair, "=")
    look = pair[1]; count = pair[2] + 0
    for (k = 0; k < count; k++) {
      col++
      key = row SUBSEP col
      if (key in shown && shown[key] != look) changes[key] = changes[key] " " now
      shown[key] = look
    }
  }
}

# The most times of the list `times` (ascending) less than `span` seconds
# apart; the first of them in best_at.
function most_in_a_second(times, span,    t, n, first, last, best) {
  n = split(times, t, " ")
  best = 0
  first = 1
  for (last = 1; last <= n; last++) {
    while (t[last] - t[first] >= span) first++
    if (last - first + 1 > best) { best = last - first + 1; best_at = t[first] }
  }
  return best
}

BEGIN {
  CONTINUATION = "[\200-\277]"
  samples = 0; gap = 0; backgrounds = ""; foregrounds = ""
}

/^@[0-9.]+$/ {
  # Seconds from the first screen on, so that they keep their precision as
  # text in the lists of changes.
  if (samples == 0) first_sample = substr($0, 2)
  previous = now
  now = sprintf("%.6f", substr($0, 2) - first_sample)
  if (samples > 0 && now - previous > gap) gap = now - previous
  samples++
  row = 0
  reset_state()
  next
}

{ take_row(++row, $0) }

END {
  cell_max = 0; cell_max_at = "none"; cell_max_close = 0
  for (key in changes) {
    m = most_in_a_second(substr(changes[key], 2), 1 - SLACK)
    if (m > cell_max_close) cell_max_close = m
    m = most_in_a_second(substr(changes[key], 2), 1)
    if (m > cell_max) {
      cell_max = m
      split(key, rc, SUBSEP)
      cell_max_at = sprintf("row %d, column %d, from %.2f s", rc[1], rc[2], best_at)
    }
  }
  printf "samples=%d\ngap=%.3f\ncell_max=%d\ncell_max_at=%s\ncell_max_close=%d\nbackgrounds=%s\nforegrounds=%s\n",
         samples, gap, cell_max, cell_max_at, cell_max_close, backgrounds, foregrounds
}
