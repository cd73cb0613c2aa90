// The sound table and the narration over the same random games, at the same
// moments as a console has them: every cue heard is told, and every moment
// told that has a cue is heard, while the cue sounds or as it ends (a shot's
// mark is drawn once its flash is over, and the player's may show only once
// the cursor's blink has uncovered it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/grids.h"
#include "games_share.h"
#include "listeners/sound.h"
#include "narration_checker.h"
#include "screen/drawing.h"

namespace {

// The cue that a sentence's moment sounds, None for most. `Telling` keeps
// what the sentences before have said: the preview's room last told, and
// whether a battle has been told (the first game's "New game" replaces
// none).
struct Telling {
  int fits = -1;
  bool fought = false;
};

bool IsCell(std::string_view text) {
  return text.size() >= 3 && text[0] >= 'A' && text[0] <= 'J' && text[1] == ' ' &&
         text[2] >= '1' && text[2] <= '9';
}

Cue ShotTold(std::string_view sentence, std::string_view who, Cue miss, Cue hit, Cue again) {
  if (!sentence.starts_with(who)) return Cue::None;
  sentence.remove_prefix(who.size());
  if (!IsCell(sentence)) return Cue::None;
  sentence.remove_prefix(sentence.find(':'));
  if (sentence == ": miss.") return miss;
  if (sentence == ": hit.") return hit;
  if (sentence == ": already shot.") return again;
  return Cue::None;
}

Cue CueTold(Telling& telling, const std::string& sentence, bool setNow) {
  if (const Cue cue = ShotTold(sentence, "You fire at ", Cue::PlayerMiss, Cue::PlayerHit,
                               Cue::PlayerAgain);
      cue != Cue::None)
    return cue;
  if (const Cue cue = ShotTold(sentence, "The computer fires at ", Cue::ComputerMiss,
                               Cue::ComputerHit, Cue::None);
      cue != Cue::None)
    return cue;
  if (sentence == "YOU WIN!") return Cue::Won;
  if (sentence == "YOU LOSS!") return Cue::Lost;
  if (sentence == "Random fleet taken.") return Cue::RandomFleet;
  if (sentence == "Battle: fire at the computer's grid.") telling.fought = true;
  if (sentence == "New game: place your fleet.") {
    telling.fits = -1;
    return telling.fought ? Cue::NewGame : Cue::None;
  }
  if (sentence.starts_with("Ship of ") && sentence.ends_with(" set.")) return Cue::ShipSet;
  // The preview: its room heard as it changes, but for a ship just set.
  const bool fits = sentence.ends_with(": fits.");
  if (sentence.starts_with("Ship of ") && (fits || sentence.ends_with(": does not fit."))) {
    const int before = telling.fits;
    telling.fits = fits ? 1 : 0;
    if (before < 0 || before == telling.fits || setNow) return Cue::None;
    return fits ? Cue::ShipFits : Cue::ShipBlocked;
  }
  return Cue::None;
}

// A cue, heard or told, at the unit of the game's time its moment began.
struct Noted {
  Cue cue;
  long at;
  std::string what;  // the sentence told, or the moment's sentences for a cue heard
};

struct Games {
  long games = 0, cues = 0;
  std::vector<std::string> faults;
};

void Fault(Games& games, std::uint64_t seed, const std::string& what) {
  if (games.faults.size() < 8) games.faults.push_back("seed " + std::to_string(seed) + ": " + what);
}

// One run of games from `seed`: each cue heard paired, in order, with the
// next sentence told of its kind.
void PlayHeardAndTold(std::uint64_t seed, int gamesPerRun, Games& games,
                      const Tamper& tamper = nullptr) {
  Listener listener = StartListening();
  Telling telling;
  std::vector<Noted> heard, tellings;
  const auto note = [&](const std::vector<std::string>& said, std::int16_t units) {
    const long at = Headless.unitsWaited - units;
    std::string all;
    bool setNow = false;
    for (const std::string& sentence : said) {
      all += (all.empty() ? "" : " ") + sentence;
      setNow = setNow || (sentence.starts_with("Ship of ") && sentence.ends_with(" set."));
    }
    // The legend looked at again reads the banner's words among its lines,
    // last of the moment.
    std::size_t legendBanner = said.size();
    if (!said.empty() && said.back().starts_with("Look again: "))
      for (std::size_t i = 0; i < said.size(); ++i)
        if (said[i] == "YOU WIN!" || said[i] == "YOU LOSS!") legendBanner = i;
    for (std::size_t i = 0; i < said.size(); ++i)
      if (const Cue cue = CueTold(telling, said[i], setNow); cue != Cue::None && i != legendBanner)
        tellings.push_back({cue, at, said[i]});
    if (const Cue cue = HearNow(listener, units); cue != Cue::None) {
      heard.push_back({cue, at, all});
      ++games.cues;
    }
  };
  const Onlooker onlooker{note, [&](const ScriptEntry& input) {
                            NoteHeardInput(listener, KeyCodeOf(input.key), input.pointer);
                          }};
  games.games += PlayCheckedGames(seed, 1, gamesPerRun, tamper, onlooker).games;
  // Matched kind by kind, in order; the sentence within the cue's span.
  for (int kind = 1; kind < CueCount; ++kind) {
    std::vector<Noted> cues, sentences;
    for (const Noted& n : heard)
      if (static_cast<int>(n.cue) == kind) cues.push_back(n);
    for (const Noted& n : tellings)
      if (static_cast<int>(n.cue) == kind) sentences.push_back(n);
    const std::string name = CueName(static_cast<Cue>(kind));
    for (std::size_t i = 0; i < std::max(cues.size(), sentences.size()); ++i) {
      if (i >= sentences.size()) {
        Fault(games, seed,
              name + " heard at " + std::to_string(cues[i].at) + " is never told (told then: \"" +
                  cues[i].what + "\")");
        break;
      }
      if (i >= cues.size()) {
        Fault(games, seed,
              "\"" + sentences[i].what + "\" at " + std::to_string(sentences[i].at) +
                  " is never heard as " + name);
        break;
      }
      // The cursor, which stays where the player fired, covers the mark
      // for the first half of the blink that follows a hit.
      const bool covered = cues[i].cue == Cue::PlayerHit || cues[i].cue == Cue::PlayerMiss;
      const long from = cues[i].at, to = from + CueUnits(cues[i].cue) + (covered ? BlinkUnits : 0);
      if (sentences[i].at < from || sentences[i].at > to) {
        Fault(games, seed,
              name + " heard at " + std::to_string(from) + ", told at " +
                  std::to_string(sentences[i].at) + ": \"" + sentences[i].what + "\"");
        break;
      }
    }
  }
}

TEST(HeardAndTold, EveryCueHasItsSentenceAndEveryToldMomentItsCue) {
  Games games;
  const int runs = 200 / Share;
  for (int run = 0; run < runs; ++run) PlayHeardAndTold(1000 + run, 6, games);
  EXPECT_GE(games.games, 5 * runs);
  EXPECT_GT(games.cues, 60 * games.games);
  std::string faults;
  for (const std::string& fault : games.faults) faults += "\n  " + fault;
  EXPECT_TRUE(games.faults.empty()) << faults;
  std::printf("%ld games, %ld cues heard\n", games.games, games.cues);
}

// Sentences changed before the pairing hears them, as a fault of the
// narration or of the sound would leave them.
struct Planted {
  const char* fault;
  Tamper tamper;
};

TEST(HeardAndTold, FindsEachPlantedFault) {
  const auto changing = [](std::string_view ending, std::string_view into) -> Tamper {
    return [=](std::vector<std::string>& said) {
      std::vector<std::string> kept;
      for (std::string& sentence : said) {
        if (sentence.ends_with(ending)) sentence = std::string(into);
        if (!sentence.empty()) kept.push_back(sentence);
      }
      said = kept;
    };
  };
  const Planted faults[] = {
      {"a shot at a cell already shot heard, not told", changing(": already shot.", "")},
      {"the computer's misses heard, not told", changing(": miss.", "")},
      {"a win told, a loss heard", changing("YOU LOSS!", "YOU WIN!")},
      {"the random fleet heard, not told", changing("Random fleet taken.", "")},
      {"the ship's room told as the same", changing(": does not fit.", "Ship of 1, A 1: fits.")},
  };
  for (const Planted& planted : faults) {
    Games games;
    for (int run = 0; run < 10; ++run) PlayHeardAndTold(1000 + run, 6, games, planted.tamper);
    EXPECT_FALSE(games.faults.empty()) << planted.fault;
  }
}

}  // namespace
