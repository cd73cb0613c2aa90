/*
 * Turns a list of game records into one row of counts per opponent, then prints the rows for
 * people or for scripts. FiguresOf first lays out all the rows in their final order and then walks
 * the games by date, since streaks depend on the order of play. The rows hold only counts and
 * sums; rates and means are worked out when printed, by TextsOf for the table and directly in
 * FiguresJson.
 */
#include "records/figures.h"

#include <algorithm>
#include <cstdio>
#include <map>

// The reference points into `rows`, and adding a row may move them all, so it must not be held
// across a call that could add one. Because a known name is found again, a level listed twice
// still gets a single row.
static OpponentFigures& RowOf(std::vector<OpponentFigures>& rows, const std::string& opponent) {
  for (OpponentFigures& row : rows)
    if (row.opponent == opponent) return row;
  return rows.emplace_back(OpponentFigures{opponent, 0, 0, 0, 0, 0, 0});
}

std::vector<OpponentFigures> FiguresOf(const std::vector<GameRecord>& records,
                                       const std::vector<std::string>& levels) {
  std::vector<const GameRecord*> byDate;
  // Sorting pointers spares copying each record's inputs and leaves the caller's list in its own
  // order.
  for (const GameRecord& record : records) byDate.push_back(&record);
  std::stable_sort(byDate.begin(), byDate.end(),
                   [](const GameRecord* a, const GameRecord* b) { return a->date < b->date; });

  std::vector<OpponentFigures> rows;
  for (const std::string& level : levels) RowOf(rows, level);
  // The map drops repeated names and yields them sorted.
  std::map<std::string, OpponentFigures> others;
  for (const GameRecord* record : byDate) {
    const bool known = std::find(levels.begin(), levels.end(), record->opponent) != levels.end();
    if (!known && record->opponent != NetworkOpponent)
      others.emplace(record->opponent, OpponentFigures{record->opponent, 0, 0, 0, 0, 0, 0});
  }
  for (const auto& [name, row] : others) rows.push_back(row);
  RowOf(rows, NetworkOpponent);

  for (const GameRecord* record : byDate) {
    // Every opponent in the records has its row by now, so this lookup adds none.
    OpponentFigures& row = RowOf(rows, record->opponent);
    ++row.games;
    // Won, won, lost, won gives a current streak of 1 and a best of 2. A record marked as left
    // breaks the streak even if it is also marked won.
    if (record->won && !record->left) {
      ++row.wins;
      ++row.currentStreak;
      row.bestStreak = std::max(row.bestStreak, row.currentStreak);
      row.shotsToWin += record->playerShots;
      // Zero stands for no win yet, so the first win sets the figure whatever its count. Wins in
      // 40 and 35 shots leave 35 here and 75 in shotsToWin.
      if (row.fewestToWin == 0 || record->playerShots < row.fewestToWin)
        row.fewestToWin = record->playerShots;
    } else {
      row.currentStreak = 0;
    }
  }
  return rows;
}

static std::string Printed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

FigureTexts TextsOf(const OpponentFigures& row) {
  // Starting with 100.0 makes the division one of doubles: 2 wins in 3 games print as 66.7%.
  return {row.games == 0 ? "-" : Printed("%.1f%%", 100.0 * row.wins / row.games),
          row.wins == 0 ? "-" : Printed("%.1f", static_cast<double>(row.shotsToWin) / row.wins),
          row.wins == 0 ? "-" : std::to_string(row.fewestToWin)};
}

std::string FiguresTable(const std::vector<OpponentFigures>& figures) {
  std::string table;
  char line[160];
  // These widths must match the row format below, or the headings drift from their columns.
  std::snprintf(line, sizeof line, "%-10s %6s %6s %9s %7s %6s %11s %7s\n", "opponent", "games",
                "wins", "win rate", "streak", "best", "mean shots", "fewest");
  table += line;
  for (const OpponentFigures& row : figures) {
    const FigureTexts texts = TextsOf(row);
    std::snprintf(line, sizeof line, "%-10s %6d %6d %9s %7d %6d %11s %7s\n", row.opponent.c_str(),
                  row.games, row.wins, texts.winRate.c_str(), row.currentStreak, row.bestStreak,
                  texts.meanToWin.c_str(), texts.fewestToWin.c_str());
    table += line;
  }
  return table;
}

// A JSON string: the quote, the backslash and every control character
// escaped, everything else (UTF-8 included) as it is.
static std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (code < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string FiguresJson(const std::vector<OpponentFigures>& figures) {
  std::string json = "{\"opponents\": [";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const OpponentFigures& row = figures[i];
    json += i == 0 ? "\n  " : ",\n  ";
    // The win rate is a fraction here, not a percentage: 2 wins in 3 games give 0.6667.
    json += "{\"opponent\": " + JsonString(row.opponent) +
            ", \"games\": " + std::to_string(row.games) +
            ", \"wins\": " + std::to_string(row.wins) + ", \"win_rate\": " +
            (row.games == 0 ? std::string("null")
                            : Printed("%.4f", static_cast<double>(row.wins) / row.games)) +
            ", \"current_streak\": " + std::to_string(row.currentStreak) +
            ", \"best_streak\": " + std::to_string(row.bestStreak) + ", \"mean_shots_to_win\": " +
            (row.wins == 0 ? std::string("null")
                           : Printed("%.4f", static_cast<double>(row.shotsToWin) / row.wins)) +
            ", \"fewest_shots_to_win\": " +
            (row.wins == 0 ? std::string("null") : std::to_string(row.fewestToWin)) + "}";
  }
  return json + "\n]}\n";
}
