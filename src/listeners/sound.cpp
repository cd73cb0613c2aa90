#include "listeners/sound.h"

#include <algorithm>
#include <string_view>

#include "battle/shots.h"
#include "listeners/screen_reading.h"
#include "listeners/stage.h"
#include "screen/drawing.h"
#include "screen/pointer_actions.h"
#include "screen/screen_map.h"

namespace {

// The cues. The player's shots sound an octave above the computer's; a miss
// falls, a hit trills high and low with the flash's light red and yellow,
// step for step; the player's shot at a cell already shot is one dull knock;
// the end of a game climbs for a win and sinks for a loss. Each is as long
// as what it goes with: a shot's flash, a blink of the placement or of the
// cursor, the first pass of the game over.
constexpr Tone ShipFitsTones[] = {{784, 1}};
constexpr Tone ShipBlockedTones[] = {{147, 2}};
constexpr Tone ShipSetTones[] = {{523, 1}, {784, 2}};
constexpr Tone RandomFleetTones[] = {{523, 1}, {659, 1}, {784, 1}, {1047, 2}};
constexpr Tone PlayerMissTones[] = {{440, 1}, {294, 2}};
constexpr Tone PlayerHitTones[] = {{1047, 3}, {784, 3}, {1047, 3}, {784, 3}, {1047, 3}, {784, 6}};
constexpr Tone PlayerAgainTones[] = {{110, 1}, {0, 2}};
constexpr Tone ComputerMissTones[] = {{294, 1}, {196, 2}};
constexpr Tone ComputerHitTones[] = {{523, 3}, {392, 3}, {523, 3}, {392, 3}, {523, 3}, {392, 6}};
constexpr Tone WonTones[] = {{523, 2}, {659, 2}, {784, 2}, {1047, 4}};
constexpr Tone LostTones[] = {{392, 2}, {311, 2}, {262, 2}, {196, 4}};
constexpr Tone NewGameTones[] = {{392, 2}, {523, 3}};

constexpr std::string_view CueNames[CueCount] = {
    "None",        "ShipFits",     "ShipBlocked",   "ShipSet", "RandomFleet",
    "PlayerMiss",  "PlayerHit",    "PlayerAgain",   "ComputerMiss",
    "ComputerHit", "Won",          "Lost",          "NewGame"};

// What a shot found, by the colour the game gave it at its first wait: the
// screen's flash, or in calm mode the frame of the grid shot at (or the
// colour held back for it). The computer fires at a cell already shot only
// once its last hit has sunk the fleet, when the battle loop asks for one
// more shot: that shot flashes nothing and draws no mark, so the screen
// shows no shot, and none is heard.
Cue ShotHeard(const Hearing& hearing, bool byPlayer) {
  std::int16_t colour = hearing.screen.background;
  std::int16_t hit = LightRed;
  if (hearing.calm) {
    const int frame = byPlayer ? 1 : 0;
    const std::int16_t left = byPlayer ? ComputerGridLeft : PlayerGridLeft;
    colour = hearing.heldFrames[frame] != 0 ? hearing.heldFrames[frame]
                                            : hearing.screen.cells[GridTop - 1][left - 1].foreground;
    hit = Yellow;
  }
  if (colour == LightBlue) return byPlayer ? Cue::PlayerMiss : Cue::ComputerMiss;
  if (colour == hit) return byPlayer ? Cue::PlayerHit : Cue::ComputerHit;
  return byPlayer ? Cue::PlayerAgain : Cue::None;
}

Cue HearPlacement(Listener& listener, const Hearing& hearing) {
  const int ships = ShipCellCount(hearing.player);
  const bool set = ships > listener.shipCells;
  listener.shipCells = ships;
  // The room of the ship being placed: 1, 0, or -1 unseen.
  const Preview preview = PreviewOf(hearing.screen);
  const std::int8_t fits = preview.length == 0 ? -1 : preview.fits;
  if (fits < 0) return set ? Cue::ShipSet : Cue::None;
  const std::int8_t before = listener.fits;
  listener.fits = fits;
  if (set) return Cue::ShipSet;
  if (before < 0 || before == fits) return Cue::None;
  return fits != 0 ? Cue::ShipFits : Cue::ShipBlocked;
}

}  // namespace

std::span<const Tone> CueTones(Cue cue) {
  switch (cue) {
    case Cue::None: return {};
    case Cue::ShipFits: return ShipFitsTones;
    case Cue::ShipBlocked: return ShipBlockedTones;
    case Cue::ShipSet: return ShipSetTones;
    case Cue::RandomFleet: return RandomFleetTones;
    case Cue::PlayerMiss: return PlayerMissTones;
    case Cue::PlayerHit: return PlayerHitTones;
    case Cue::PlayerAgain: return PlayerAgainTones;
    case Cue::ComputerMiss: return ComputerMissTones;
    case Cue::ComputerHit: return ComputerHitTones;
    case Cue::Won: return WonTones;
    case Cue::Lost: return LostTones;
    case Cue::NewGame: return NewGameTones;
  }
  return {};
}

std::int16_t CueUnits(Cue cue) {
  int units = 0;
  for (const Tone& tone : CueTones(cue)) units += tone.units;
  return static_cast<std::int16_t>(units);
}

const char* CueName(Cue cue) { return CueNames[static_cast<int>(cue)].data(); }

// A hit's flash is light red and yellow three times, the last yellow held
// for one step more; a miss is one step of light blue, and a cell already
// shot one step of the blue of play.
std::int16_t ShotUnits(Cue shot) {
  if (shot == Cue::PlayerHit || shot == Cue::ComputerHit) return 7 * FlashUnits;
  return FlashUnits;
}

Listener StartListening() { return {Stage::Unknown, 0, -1, 0, false}; }

Cue Hear(Listener& listener, const Hearing& hearing) {
  // A shot's later steps: its cue is playing already.
  if (listener.shotLeft > 0 && hearing.units > 0) {
    listener.shotLeft = static_cast<std::int16_t>(std::max(listener.shotLeft - hearing.units, 0));
    return Cue::None;
  }
  // What the screen shows: the cues go with what is drawn.
  const Stage stage = SeeStage(hearing.screen, hearing.placing, hearing.gameState).shown;
  if (stage == Stage::Unknown) return Cue::None;
  const Stage before = listener.stage;
  listener.stage = stage;
  Cue cue = Cue::None;
  if (stage == Stage::Placement) {
    const bool entered = before != Stage::Placement;
    if (entered) {
      listener.shipCells = ShipCellCount(hearing.player);
      listener.fits = -1;
    }
    cue = HearPlacement(listener, hearing);
    if (entered && Fighting(before)) cue = Cue::NewGame;
  } else if (before == Stage::Placement) {
    cue = listener.endTaken ? Cue::RandomFleet
                            : ShipCellCount(hearing.player) > listener.shipCells ? Cue::ShipSet
                                                                             : Cue::None;
  } else if (hearing.units == FlashUnits && Fighting(before)) {
    // Only a shot waits a step of the flash.
    cue = ShotHeard(hearing, hearing.playerShooting);
    listener.shotLeft = static_cast<std::int16_t>(ShotUnits(cue) - hearing.units);
  } else if (Over(stage) && stage != before) {
    cue = stage == Stage::Won ? Cue::Won : Cue::Lost;
  }
  return cue;
}

Cue HearNow(Listener& listener, std::int16_t units) {
  return Hear(listener, {Screen, PlayerGrid, !EscActs, GameState, CalmMode,
                         {CalmFrames[0].waiting, CalmFrames[1].waiting}, units, PlayerShooting});
}

void NoteHeardInput(Listener& listener, std::int16_t key, PointerEvent pointer) {
  // In the placement End does not depend on where the ship stands; in the
  // battle the new game it starts is seen by its legend.
  if (pointer.action != PointerAction::None)
    key = MapPointerInPlacement(pointer, 10, 10, 1, 1).key;
  listener.endTaken = key == KeyEnd;
}
