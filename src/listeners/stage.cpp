/*
 * Works out the stage twice, from the game's records and from the drawn screen, and returns both
 * unreconciled, so that a caller chooses which to follow.
 */
#include "listeners/stage.h"

#include <string_view>

#include "listeners/screen_reading.h"
#include "screen/screen_map.h"

namespace {

// Each legend's Space line, which tells the placement from the battle.
constexpr int PlacementSpaceLine = 2;
constexpr int BattleSpaceLine = 1;

// Placing outranks gameState, which then decides by sign: 1 gives Won, -1 gives Lost.
Stage Recorded(bool placing, std::int16_t gameState) {
  if (placing) return Stage::Placement;
  if (gameState == 0) return Stage::Battle;
  return gameState > 0 ? Stage::Won : Stage::Lost;
}

Stage Shown(const ScreenModel& screen) {
  // The banner is tried before the legends, so it prevails if both are drawn.
  const std::string_view banner = BannerShown(screen);
  if (banner == WinBanner) return Stage::Won;
  if (banner == LossBanner) return Stage::Lost;
  if (ShowsInLegend(screen, LegendTextTop + PlacementSpaceLine,
                    PlacementLegend[PlacementSpaceLine].text))
    return Stage::Placement;
  if (ShowsInLegend(screen, LegendTextTop + BattleSpaceLine, BattleLegend[BattleSpaceLine].text))
    return Stage::Battle;
  return Stage::Unknown;
}

}  // namespace

StageSeen SeeStage(const ScreenModel& screen, bool placing, std::int16_t gameState) {
  return {Recorded(placing, gameState), Shown(screen)};
}
