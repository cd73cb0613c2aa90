#include "battle/hard_aim.h"

#include <algorithm>
#include <array>

#include "battle/shots.h"
#include "screen/console.h"

HardAimRecord HardAim;

// A place whose ship would run off the word (only the table's unused places
// do) keeps the cells that lie on it.
static constexpr CellBits CellsOfShip(int length, int place) {
  const int first = place & ~DownPlace;
  const int step = (place & DownPlace) != 0 ? RowStride : 1;
  CellBits cells = 0;
  for (int i = 0; i < length; ++i)
    if (first + i * step < 128) cells |= CellBits{1} << (first + i * step);
  return cells;
}

// Every ship's cells and its cells with the halo, by length and place: the
// walk looks them up millions of times a game.
struct ShipTable {
  CellBits cells[LongestShip + 1][256];
  CellBits haloed[LongestShip + 1][256];
};
static constexpr ShipTable Ships = [] {
  ShipTable table{};
  for (int length = 1; length <= LongestShip; ++length)
    for (int place = 0; place < 256; ++place) {
      table.cells[length][place] = CellsOfShip(length, place);
      table.haloed[length][place] = WithHalo(table.cells[length][place]);
    }
  return table;
}();

CellBits ShipCellsAt(std::int16_t length, std::uint8_t place) { return Ships.cells[length][place]; }

static CellBits HaloedShip(std::int16_t length, std::uint8_t place) {
  return Ships.haloed[length][place];
}

// The first cells from which a ship of Length lies on `free` alone, with
// shifts the compiler knows.
template <int Length>
static Places StartsIn(CellBits free) {
  CellBits across = free, down = Length > 1 ? free : 0;
  if constexpr (Length > 1) {
    across &= free >> 1;
    down &= free >> RowStride;
  }
  if constexpr (Length > 2) {
    across &= free >> 2;
    down &= free >> (2 * RowStride);
  }
  if constexpr (Length > 3) {
    across &= free >> 3;
    down &= free >> (3 * RowStride);
  }
  return {across, down};
}

static Places StartsIn(CellBits free, int length) {
  static_assert(LongestShip <= 4, "the places are found for ships of at most 4 cells");
  switch (length) {
    case 1:
      return StartsIn<1>(free);
    case 2:
      return StartsIn<2>(free);
    case 3:
      return StartsIn<3>(free);
    default:
      return StartsIn<4>(free);
  }
}

Places PlacesFor(CellBits free, CellBits cover, std::int16_t length) {
  Places places = StartsIn(free, length);
  // A first cell from which the ship covers a cell c lies within the ship's
  // length before c.
  for (CellBits left = cover; left != 0; left &= left - 1) {
    const CellBits cell = left & -left;
    CellBits fromAcross = 0, fromDown = 0;
    for (int i = 0; i < length; ++i) {
      fromAcross |= cell >> i;
      fromDown |= cell >> (RowStride * i);
    }
    places.across &= fromAcross;
    places.down &= fromDown;
  }
  return places;
}

std::int16_t CountFits(CellBits taken, std::int16_t length) {
  const CellBits free = AllCells & ~taken;
  if (length == 1) return static_cast<std::int16_t>(CountCells(free));
  const Places places = StartsIn(free, length);
  return static_cast<std::int16_t>(CountCells(places.across) + CountCells(places.down));
}

bool FleetAgrees(const KeptFleet& fleet, const Sighting& seen) {
  return (fleet.cells & seen.clear) == 0 && (seen.hits & ~fleet.cells) == 0;
}

Grid<std::int16_t> ShipCounts(const KeptFleet* fleets, int count) {
  std::int16_t byBit[RowStride * 10] = {};
  for (int f = 0; f < count; ++f)
    for (CellBits cells = fleets[f].cells; cells != 0; cells &= cells - 1)
      ++byBit[LowestCell(cells)];
  Grid<std::int16_t> counts{};
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) counts.cells[r][c] = byBit[RowStride * r + c];
  return counts;
}

// 0 to n - 1, uniformly, from the console's generator.
static int DrawBelow(int n) { return static_cast<int>(NextRandom() * static_cast<float>(n)); }

// The bit number of the k-th cell (from 0) of `bits`, which holds more than
// k: sixteen cells at a time, then one by one.
static int NthCell(CellBits bits, int k) {
  int base = 0;
  for (;;) {
    const int here = CountCells(bits & 0xFFFF);
    if (k < here) break;
    k -= here;
    bits >>= 16;
    base += 16;
  }
  auto low = static_cast<unsigned>(bits & 0xFFFF);
  for (; k > 0; --k) low &= low - 1;
  return base + __builtin_ctz(low);
}

// The place of the k-th first cell (from 0) of `places`, the across ones
// first.
static std::uint8_t NthPlace(const Places& places, int k) {
  const int acrossCount = CountCells(places.across);
  if (k < acrossCount) return static_cast<std::uint8_t>(NthCell(places.across, k));
  return static_cast<std::uint8_t>(NthCell(places.down, k - acrossCount) | DownPlace);
}

// Works out fits[k] again for the ships after ship `changed` of a fleet with
// the places `place`, and gives how much likelier the random placement makes
// the fleet with the fits given than with the new ones.
static double RefitAfter(const std::uint8_t (&place)[ShipsInFleet], int changed,
                         std::uint8_t (&fits)[ShipsInFleet]) {
  CellBits taken = 0;
  double ratio = 1;
  for (int k = 0; k < ShipsInFleet; ++k) {
    if (k > changed) {
      const int n = CountFits(taken, ShipLengths[k]);
      ratio *= static_cast<double>(fits[k]) / n;
      fits[k] = static_cast<std::uint8_t>(n);
    }
    taken |= HaloedShip(ShipLengths[k], place[k]);
  }
  return ratio;
}

// Takes `changed` for `fleet` with the chance the walk gives it: always when
// the placement makes it as likely or likelier, else with the ratio.
static void Consider(KeptFleet& fleet, KeptFleet& changed, int first) {
  const double ratio = RefitAfter(changed.place, first, changed.fits);
  if (ratio < 1 && NextRandom() >= ratio) return;
  changed.cells = 0;
  for (int k = 0; k < ShipsInFleet; ++k) changed.cells |= ShipCellsAt(ShipLengths[k], changed.place[k]);
  fleet = changed;
}

// Ship i to a place drawn from all those where it fits among the others,
// covers the hits they leave uncovered and lies on no clear cell. The draw
// is the same from either fleet, so the walk weighs them by the placement
// alone.
static void MoveShip(KeptFleet& fleet, int i, const Sighting& seen) {
  CellBits others = 0, otherCells = 0;
  for (int k = 0; k < ShipsInFleet; ++k) {
    if (k == i) continue;
    otherCells |= ShipCellsAt(ShipLengths[k], fleet.place[k]);
    others |= HaloedShip(ShipLengths[k], fleet.place[k]);
  }
  const Places places =
      PlacesFor(AllCells & ~others & ~seen.clear, seen.hits & ~otherCells, ShipLengths[i]);
  const int n = CountCells(places.across) + CountCells(places.down);
  if (n <= 1) return;
  const std::uint8_t chosen = NthPlace(places, DrawBelow(n));
  if (chosen == fleet.place[i]) return;
  KeptFleet changed = fleet;
  changed.place[i] = chosen;
  Consider(fleet, changed, i);
}

// Ships i and j, of one length, trade places: the same fleet on the grid,
// laid in another order.
static void SwapShips(KeptFleet& fleet, int i, int j) {
  KeptFleet changed = fleet;
  changed.place[i] = fleet.place[j];
  changed.place[j] = fleet.place[i];
  Consider(fleet, changed, i < j ? i : j);
}

// The kinds of step of the walk: each ship moved, then two ships of a length
// swapped, each length with a chance for every two of its ships (for the
// fleet: ten moves, and one swap for the ships of 3, one for those of 2,
// two for those of 1). SwapGroups: the length group of each swap.
constexpr int SwapKinds = [] {
  int swaps = 0;
  for (const FleetEntry& entry : Fleet) swaps += entry.count / 2;
  return swaps;
}();
constexpr std::array<int, SwapKinds> SwapGroups = [] {
  std::array<int, SwapKinds> groups{};
  int swap = 0;
  for (int i = 0; i < FleetKinds; ++i)
    for (int n = 0; n < Fleet[i].count / 2; ++n) groups[swap++] = i;
  return groups;
}();
constexpr int StepKinds = ShipsInFleet + SwapKinds;

// One step of the walk: a ship moved or two ships of a length swapped.
static void StepFleet(KeptFleet& fleet, const Sighting& seen) {
  const int kind = DrawBelow(StepKinds);
  if (kind < ShipsInFleet) {
    MoveShip(fleet, kind, seen);
    return;
  }
  const KindOfShips group = ShipsOfKind[SwapGroups[kind - ShipsInFleet]];
  const int a = DrawBelow(group.count);
  int b = DrawBelow(group.count - 1);
  if (b >= a) ++b;
  SwapShips(fleet, group.first + a, group.first + b);
}

// A fleet as the random placement lays it, on an empty grid.
static void DrawFleet(KeptFleet& fleet) {
  CellBits taken = 0;
  fleet.cells = 0;
  for (int k = 0; k < ShipsInFleet; ++k) {
    const Places places = PlacesFor(AllCells & ~taken, 0, ShipLengths[k]);
    const int n = CountCells(places.across) + CountCells(places.down);
    fleet.place[k] = NthPlace(places, DrawBelow(n));
    fleet.fits[k] = static_cast<std::uint8_t>(n);
    fleet.cells |= ShipCellsAt(ShipLengths[k], fleet.place[k]);
    taken |= HaloedShip(ShipLengths[k], fleet.place[k]);
  }
}

// The search for one fleet that agrees with the sighting: the lowest hit
// not yet covered is covered first, by a ship of each length in turn, and
// once every hit is covered the ships left are laid longest first; each
// choice starts at a random place and goes round the others. `budget` bounds
// the places tried.
struct FleetSearch {
  Sighting seen;
  KeptFleet fleet;
  CellBits taken;
  bool laid[ShipsInFleet];
  int budget;
};

static bool LayRest(FleetSearch& search);

static bool TryPlace(FleetSearch& search, int k, std::uint8_t place) {
  const CellBits cells = ShipCellsAt(ShipLengths[k], place);
  const CellBits halo = HaloedShip(ShipLengths[k], place);
  // A hit beside the ship but not on it would be another ship's, touching.
  if ((halo & ~cells & search.seen.hits) != 0) return false;
  const FleetSearch before = search;
  search.fleet.place[k] = place;
  search.fleet.cells |= cells;
  search.taken |= halo;
  search.laid[k] = true;
  if (LayRest(search)) return true;
  const int budget = search.budget;
  search = before;
  search.budget = budget;
  return false;
}

// Tries the places of `places` for ship k, from a random one round.
static bool TryPlaces(FleetSearch& search, int k, const Places& places) {
  const int n = CountCells(places.across) + CountCells(places.down);
  if (n == 0) return false;
  const int start = DrawBelow(n);
  for (int t = 0; t < n && search.budget > 0; ++t)
    if (TryPlace(search, k, NthPlace(places, (start + t) % n))) return true;
  return false;
}

static int FirstUnlaid(const FleetSearch& search, const KindOfShips& group) {
  for (int k = group.first; k < group.first + group.count; ++k)
    if (!search.laid[k]) return k;
  return -1;
}

static bool LayRest(FleetSearch& search) {
  if (--search.budget < 0) return false;
  const CellBits uncovered = search.seen.hits & ~search.fleet.cells;
  const CellBits free = AllCells & ~search.taken & ~search.seen.clear;
  if (uncovered == 0) {
    for (const KindOfShips& group : ShipsOfKind) {
      const int k = FirstUnlaid(search, group);
      if (k >= 0) return TryPlaces(search, k, PlacesFor(free, 0, ShipLengths[k]));
    }
    return true;
  }
  const CellBits target = uncovered & -uncovered;
  const int start = DrawBelow(FleetKinds);
  for (int g = 0; g < FleetKinds; ++g) {
    const int k = FirstUnlaid(search, ShipsOfKind[(start + g) % FleetKinds]);
    if (k >= 0 && TryPlaces(search, k, PlacesFor(free, target, ShipLengths[k]))) return true;
    if (search.budget <= 0) return false;
  }
  return false;
}

// The most places the search for a fleet tries before it gives up.
constexpr int SearchBudget = 4000;

static bool BuildFleet(const Sighting& seen, KeptFleet& fleet) {
  FleetSearch search{seen, {}, 0, {}, SearchBudget};
  if (!LayRest(search)) return false;
  fleet = search.fleet;
  RefitAfter(fleet.place, -1, fleet.fits);
  return true;
}

// Keeps the fleets that agree with `seen` and puts copies of them in place
// of the others, or, when none agrees, builds one afresh for them all. Gives
// the steps of the walk each fleet is to take: more for a copy, which starts
// where another fleet stands, within StepsAtMost for the shot, so that the
// shot that proved most fleets wrong takes little longer than others. False
// when no fleet could be found.
static bool KeepAgreeingFleets(const Sighting& seen, std::uint8_t (&steps)[KeptFleets]) {
  static std::int16_t agreeing[KeptFleets];
  int count = 0;
  for (int f = 0; f < KeptFleets; ++f) {
    steps[f] = StepsPerShot;
    if (FleetAgrees(HardAim.fleets[f], seen)) agreeing[count++] = static_cast<std::int16_t>(f);
  }
  if (count == KeptFleets) return true;
  if (count == 0) {
    KeptFleet built;
    if (!BuildFleet(seen, built)) return false;
    for (int f = 0; f < KeptFleets; ++f) {
      HardAim.fleets[f] = built;
      steps[f] = StepsAtMost / KeptFleets;
    }
    return true;
  }
  const int copies = KeptFleets - count;
  const int copySteps = std::min(CopySteps, (StepsAtMost - count * StepsPerShot) / copies);
  for (int f = 0, next = 0; f < KeptFleets; ++f) {
    if (next < count && agreeing[next] == f) {
      ++next;
      continue;
    }
    HardAim.fleets[f] = HardAim.fleets[agreeing[DrawBelow(count)]];
    steps[f] = static_cast<std::uint8_t>(copySteps);
  }
  return true;
}

// One of `cells` (1 to 100 bits), uniformly, fired at.
static std::int16_t FireAtOneOf(CellBits cells) {
  const int bit = NthCell(cells, DrawBelow(CountCells(cells)));
  return FireAtPlayer(static_cast<std::int16_t>(bit % RowStride + 1),
                      static_cast<std::int16_t>(bit / RowStride + 1));
}

std::int16_t HardFire() {
  const Sighting seen = SightingOf(PlayerGrid);
  if (!HardAim.built) {
    for (KeptFleet& fleet : HardAim.fleets) DrawFleet(fleet);
    HardAim.built = true;
  }
  const CellBits open = AllCells & ~seen.hits & ~seen.clear;
  static std::uint8_t steps[KeptFleets];
  if (!KeepAgreeingFleets(seen, steps)) {
    // Out of the search's reach: the cells beside a hit, else any open one.
    const CellBits beside = (seen.hits << 1 | seen.hits >> 1 | seen.hits << RowStride |
                             seen.hits >> RowStride) & open;
    return FireAtOneOf(beside != 0 ? beside : open);
  }
  for (int f = 0; f < KeptFleets; ++f)
    for (int s = 0; s < steps[f]; ++s) StepFleet(HardAim.fleets[f], seen);
  Grid<std::int16_t> counts = ShipCounts(HardAim.fleets, KeptFleets);
  std::int16_t most = 0;
  CellBits best = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      if ((open & CellBit(r, c)) == 0 || counts(r, c) < most) continue;
      if (counts(r, c) > most) best = 0;
      most = counts(r, c);
      best |= CellBit(r, c);
    }
  return FireAtOneOf(best != 0 ? best : open);
}
