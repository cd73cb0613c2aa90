#include "battle/opponent.h"

#include "battle/levels.h"
#include "fleet/grids.h"

// The computer's fleet into WorkGrid and ComputerGrid, as its level lays it,
// without the halos.
static void LayComputerFleet() {
  WorkGrid = {};
  for (auto& count : ShipTally) count = 0;
  for (const FleetEntry& entry : Fleet) LevelOf(ComputerLevel).layShips(entry.length, entry.count);
  WorkToComputerGrid();
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (ComputerGrid(r, c) != Ship) ComputerGrid(r, c) = Empty;
}

// A level chosen during the placement is this game's.
static void LayFleetAtChosenLevel() {
  ComputerLevel = NextComputerLevel;
  LayComputerFleet();
}

void TakeChosenLevel() {
  if (NextComputerLevel == ComputerLevel) return;
  const bool sameFleet = LevelOf(NextComputerLevel).layShips == LevelOf(ComputerLevel).layShips;
  ComputerLevel = NextComputerLevel;
  if (!sameFleet) LayComputerFleet();
}

// ComputerGrid holds the computer's whole fleet: the answer is there already.
static void AnswerFromGrid(std::int16_t, std::int16_t) {}

static bool PlayerFirst() { return true; }

const Opponent ComputerOpponent = {
    .fleetHidden = false,
    .layFleet = LayFleetAtChosenLevel,
    .beforeFirstShot = TakeChosenLevel,
    .answer = AnswerFromGrid,
    .fire = ComputerFireAtLevel,
    .playerFiresFirst = PlayerFirst,
};

const Opponent* CurrentOpponent = &ComputerOpponent;

static bool AgainstComputer() { return CurrentOpponent == &ComputerOpponent; }

void OpponentLaysFleet() { CurrentOpponent->layFleet(); }

void OpponentBeforeFirstShot() { CurrentOpponent->beforeFirstShot(); }

void OpponentAnswers(std::int16_t x, std::int16_t y) { CurrentOpponent->answer(x, y); }

std::int16_t OpponentFires() {
  return AgainstComputer() ? ComputerFireAtLevel() : CurrentOpponent->fire();
}

bool PlayerFiresFirst() { return CurrentOpponent->playerFiresFirst(); }
