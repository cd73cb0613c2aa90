// The hard computer's aim: it keeps a thousand fleets that agree with
// every shot it has fired (its hits, its misses and the cells ruled out,
// never the player's unshot cells), weighed as the game's own random
// placement would lay them, and fires at the open cell that most of them put
// a ship on.
//
// The fleets are carried from one shot to the next. After each shot those
// that the shot proved wrong are replaced by copies of the others, and every
// fleet then takes a few steps of a Metropolis walk over the fleets that
// agree with the shots: one ship moved to any other place that fits, or two
// ships of a length swapping their turns in the placement, kept with the
// chance the placement gives the new fleet against the old. When no fleet is
// left, one is built afresh by a search that covers the hits first.
#pragma once

#include <cstdint>

#include "battle/cell_bits.h"

// How many fleets the computer keeps, and the walk's steps after a shot: for
// a fleet that the shot left standing, for a copy of one in place of a fleet
// it proved wrong, and for all of them together at most.
constexpr int KeptFleets = 1000;
constexpr int StepsPerShot = 4;
constexpr int CopySteps = 32;
constexpr int StepsAtMost = 20000;
// The fleets that stood keep their steps within the shot's, and a fleet's
// steps fit its byte.
static_assert(StepsPerShot * KeptFleets <= StepsAtMost && CopySteps <= 255 &&
              StepsAtMost / KeptFleets <= 255);

// A ship's place: its first cell's bit number, with DownPlace added when it
// runs down from there rather than across.
constexpr std::uint8_t DownPlace = 0x80;

struct KeptFleet {
  CellBits cells;                      // every ship cell of the fleet
  std::uint8_t place[ShipsInFleet];    // each ship's place
  // The places that ship k had to choose from when the placement came to
  // it, the ships before it laid: the placement chose each with a chance of
  // one in fits[k].
  std::uint8_t fits[ShipsInFleet];
  bool operator==(const KeptFleet&) const = default;
};

struct HardAimRecord {
  bool built;  // false until the first shot of a game
  KeptFleet fleets[KeptFleets];
  bool operator==(const HardAimRecord&) const = default;
};

extern HardAimRecord HardAim;

// Fires the hard computer's shot: 1 hit, 0 otherwise.
std::int16_t HardFire();

// The cells of a ship of `length` at `place`.
CellBits ShipCellsAt(std::int16_t length, std::uint8_t place);
// The places a ship of `length` may take, as bits of first cells (across,
// down): all its cells in `free`, and every cell of `cover` among them.
struct Places {
  CellBits across, down;
};
Places PlacesFor(CellBits free, CellBits cover, std::int16_t length);
// How many places the random placement has for a ship of `length` once the
// cells `taken` hold ships or their halos.
std::int16_t CountFits(CellBits taken, std::int16_t length);
// True when `fleet`'s cells agree with what was seen: a ship on every hit and
// on no clear cell.
bool FleetAgrees(const KeptFleet& fleet, const Sighting& seen);
// How many of the fleets put a ship on each cell, (row, col) as the grids
// are addressed.
Grid<std::int16_t> ShipCounts(const KeptFleet* fleets, int count);
