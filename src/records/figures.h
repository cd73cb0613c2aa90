// The player's figures, per opponent, from the records of their games: a
// pure function of the list, printed as a table or as JSON.
#pragma once

#include <string>
#include <vector>

#include "records/game_record.h"

struct OpponentFigures {
  std::string opponent;
  int games;
  int wins;
  int currentStreak;  // wins since this opponent's last loss
  int bestStreak;     // the longest run of wins against it
  long shotsToWin;    // the player's shots over all the wins
  int fewestToWin;    // the fewest shots of a win; 0 without a win
};

// The opponent named "network", a match between two players: always the last
// row, after the levels.
inline constexpr const char* NetworkOpponent = "network";

// One row per level of `levels`, in their order, then one per other opponent
// found in `records` (by name), then the network's. A game counts where its
// date puts it; games of the same date in the order of the list. A game left
// by End or Esc is a loss.
std::vector<OpponentFigures> FiguresOf(const std::vector<GameRecord>& records,
                                       const std::vector<std::string>& levels);
// A row's figures that are not counts, as people read them: the win rate,
// the mean shots to win and the fewest, "-" where there is none. The table
// below prints them, and so does the page.
struct FigureTexts {
  std::string winRate, meanToWin, fewestToWin;
};
FigureTexts TextsOf(const OpponentFigures& row);
// A table for people: one line of headings, one line per row.
std::string FiguresTable(const std::vector<OpponentFigures>& figures);
// The same for scripts: {"opponents": [{...}, ...]}, the mean and the fewest
// null without a win.
std::string FiguresJson(const std::vector<OpponentFigures>& figures);
