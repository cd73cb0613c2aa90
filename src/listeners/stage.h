// What the game is doing, as the narration and the sound follow it: one set
// of stages, read in one place.
//
// The records say it first: the placement while Esc does not act, the battle,
// its end by `GameState`. The screen shows it once the legend or the banner
// is drawn, which for the end of a game is only after the last shot's flash.
// The narration follows the records, and tells the end with the shot that
// made it; the sound follows the screen, and plays the end with the banner.
#pragma once

#include <cstdint>

#include "screen/console.h"

enum class Stage : std::uint8_t { Unknown, Placement, Battle, Won, Lost };

// The stage as the records and as the screen have it at one moment.
struct StageSeen {
  Stage recorded;  // from the records alone, never Unknown
  Stage shown;     // from the legend and the banner; Unknown when neither is drawn
};

// `placing` and `gameState` are the records: the fleet is being placed, and
// `GameState`.
StageSeen SeeStage(const ScreenModel& screen, bool placing, std::int16_t gameState);

constexpr bool Over(Stage stage) { return stage == Stage::Won || stage == Stage::Lost; }
constexpr bool Fighting(Stage stage) { return stage == Stage::Battle || Over(stage); }
