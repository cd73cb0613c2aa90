// The narration held against the screen by a checker of its own, over a few
// thousand random games (the benchmark runs many more); and the checker shown
// to find faults planted in what it hears.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fleet/grids.h"
#include "games_share.h"
#include "narration_checker.h"

namespace {

// Starts each noted mismatch on a new line, for the message of a failed check. With nothing noted
// the text is empty.
std::string Described(const CheckerFigures& figures) {
  std::string text;
  for (const std::string& what : figures.first) text += "\n  " + what;
  return text;
}

TEST(NarrationChecker, FindsNothingTheScreenDoesNotSupportInThousandsOfGames) {
  // With Share at 1 this asks for 300 runs of 10 games, 3000 in all, and the floor of 2500 leaves
  // room for games not finished. With Share at 10 it asks for 30 runs, and the floor falls to 250.
  const CheckerFigures figures = PlayCheckedGames(1, 300 / Share, 10);
  EXPECT_GE(figures.games, 2500 / Share);
  // The floors on shots, looks and both kinds of placement keep the zero counts below from passing
  // merely because little was played or told.
  EXPECT_GT(figures.shots, 60 * figures.games);
  EXPECT_GT(figures.looks, 5 * figures.games);
  EXPECT_GT(figures.byHand, figures.games / 4);
  EXPECT_GT(figures.atRandom, figures.games / 4);
  EXPECT_EQ(figures.mismatches, 0) << Described(figures);
  EXPECT_EQ(figures.hidden, 0);
  std::printf("%ld games (%ld fleets by hand, %ld at random), %ld moments, %ld sentences, "
              "%ld shots, %ld looks: %ld mismatches\n",
              figures.games, figures.byHand, figures.atRandom, figures.moments, figures.sentences,
              figures.shots, figures.looks, figures.mismatches);
}

// Each sentence that `pick` chooses replaced by what `change` makes of it
// ("" drops it).
Tamper Changing(std::function<bool(const std::string&)> pick,
                std::function<std::string(const std::string&)> change) {
  // Captured by copy, since the returned function is called after `pick` and `change` have gone
  // out of scope. The order of the sentences kept is unchanged.
  return [=](std::vector<std::string>& said) {
    std::vector<std::string> kept;
    for (const std::string& sentence : said) {
      if (!pick(sentence)) {
        kept.push_back(sentence);
        continue;
      }
      std::string changed = change(sentence);
      if (!changed.empty()) kept.push_back(changed);
    }
    said = kept;
  };
}
const auto Drop = [](const std::string&) { return std::string(); };
const auto StartsWith = [](std::string prefix) {
  return [prefix](const std::string& sentence) { return sentence.starts_with(prefix); };
};
// A cell named at the front of a sentence that hides a ship of the computer.
bool NamesHiddenShip(const std::string& sentence) {
  if (sentence.size() < 4 || sentence[0] < 'A' || sentence[0] > 'J' || sentence[1] != ' ')
    return false;
  // The number is read up to the comma: "J 10, not shot." gives x = 10 and y = 10. The grid is
  // asked row first, and as it stands at the moment of the call, so this has to run while the game
  // is at that sentence.
  const int x = sentence[0] - 'A' + 1, y = std::stoi(sentence.substr(2));
  return sentence.ends_with(", not shot.") && ComputerGrid(y, x) == Ship;
}

struct Planted {
  const char* fault;
  Tamper tamper;
  // Set where the changed sentence gives away a ship the screen hides; the checker must then count
  // it as hidden too, not only as a mismatch.
  bool hidden;
};

TEST(NarrationChecker, FindsEachPlantedFault) {
  const std::vector<Planted> faults = {
      {"the turn never given back", Changing(StartsWith("Your turn."), Drop), false},
      {"the computer's hits untold",
       Changing([](const std::string& s) { return s.starts_with("The computer fires") && s.ends_with("hit."); },
                Drop),
       false},
      {"the player's misses told as hits",
       Changing([](const std::string& s) { return s.starts_with("You fire at") && s.ends_with(": miss."); },
                [](const std::string& s) { return s.substr(0, s.size() - 6) + ": hit."; }),
       false},
      {"a shot at a cell shot before untold",
       Changing([](const std::string& s) { return s.ends_with("already shot."); }, Drop), false},
      {"the counters swapped",
       Changing(StartsWith("Hits scored: "),
                [](const std::string& s) {
                  // Cuts both numbers out and puts them back crosswise: "Hits scored: you 3, the
                  // computer 12." becomes "Hits scored: you 12, the computer 3." The final 1 taken
                  // off the length is the full stop. Equal counters come out unchanged, so the
                  // games must reach unequal ones.
                  const std::size_t you = s.find("you ") + 4, comma = s.find(',');
                  const std::size_t it = s.find("computer ") + 9;
                  return "Hits scored: you " + s.substr(it, s.size() - it - 1) + ", the computer " +
                         s.substr(you, comma - you) + ".";
                }),
       false},
      {"the counters left out", Changing(StartsWith("Hits scored: "), Drop), false},
      {"the banner left out",
       Changing([](const std::string& s) { return s == "YOU WIN!" || s == "YOU LOSS!"; }, Drop), false},
      {"a ship set one cell too long",
       Changing([](const std::string& s) { return s.starts_with("Ship of ") && s.ends_with(" set."); },
                [](const std::string& s) {
                  // The length is the one digit after "Ship of ", at index 8: "Ship of 4 set."
                  // becomes "Ship of 5 set."
                  return "Ship of " + std::to_string(s[8] - '0' + 1) + " set.";
                }),
       false},
      {"the battle's start left out", Changing(StartsWith("Battle: "), Drop), false},
      {"the cursor's moves left out",
       Changing([](const std::string& s) { return s.ends_with(", not shot.") && s.size() < 16; }, Drop),
       false},
      {"a hidden ship under the cursor told", Changing(NamesHiddenShip, [](const std::string& s) {
         // Nine characters are "not shot.", so "E 5, not shot." becomes "E 5, ship."
         return s.substr(0, s.size() - 9) + "ship.";
       }),
       true},
      {"a hidden ship in a row told",
       Changing([](const std::string& s) { return s.starts_with("Row ") && s.find("not shot") != s.npos; },
                [](const std::string& s) {
                  std::string changed = s;
                  changed.replace(changed.find("not shot"), 8, "ship");
                  return changed;
                }),
       true},
      {"the keys that look again unanswered",
       Changing([](const std::string& s) { return s.starts_with("Your shots: ") || s.starts_with("Column "); },
                Drop),
       false},
      {"the random fleet told wrongly",
       Changing([](const std::string& s) { return s.starts_with("Your fleet: 4 "); },
                [](const std::string& s) {
                  // Index 12 is the digit after "Your fleet: ", the length of the first ship
                  // named.
                  std::string changed = s;
                  changed[12] = '3';
                  return changed;
                }),
       false},
  };
  for (const Planted& planted : faults) {
    // Each fault is planted in the same games, from seed 11, so one fault's result does not depend
    // on the others or on their order.
    const CheckerFigures figures = PlayCheckedGames(11, Share > 1 ? 3 : 10, 3, planted.tamper);
    EXPECT_GT(figures.mismatches, 0) << planted.fault;
    if (planted.hidden) {
      EXPECT_GT(figures.hidden, 0) << planted.fault;
    }
  }
}

}  // namespace
