// The figures the documents give of the hard computer, measured from the
// code: how its fleets lean on the border against the random placement's,
// the weights that make them lean, and the bound of a shot's walk. Prints
// one `name=value` a line for doc_figures_test.sh.
#include <cstdio>

#include "battle/hard_aim.h"
#include "fleet/border_placement.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "frontends/headless/headless_console.h"
#include "game/new_game.h"

namespace {

struct Lean {
  double borderCells;  // the mean of a fleet's 20 ship cells on the border
  double allOnBorder;  // the share of fleets with every ship cell there
};

// `fleets` fleets laid on WorkGrid by `place`, as the game lays the
// computer's; the same ones on every run.
template <typename Place>
Lean Measure(int fleets, Place place) {
  EraseRecords();
  ResetHeadless(1);
  Headless.logEvents = false;
  long border = 0;
  int all = 0;
  for (int f = 0; f < fleets; ++f) {
    WorkGrid = {};
    for (const FleetEntry& entry : Fleet) place(entry.length, entry.count);
    int cells = 0, onBorder = 0;
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) {
        if (WorkGrid(r, c) != Ship) continue;
        ++cells;
        onBorder += r == 1 || r == 10 || c == 1 || c == 10;
      }
    border += onBorder;
    all += onBorder == cells;
  }
  return {static_cast<double>(border) / fleets, static_cast<double>(all) / fleets};
}

}  // namespace

int main() {
  constexpr int Fleets = 50000;
  const Lean hidden = Measure(Fleets, PlaceShipsNearBorder);
  const Lean random = Measure(Fleets, PlaceShipsRandomly);
  std::printf("fleets=%d\n", Fleets);
  std::printf("hidden_border_cells=%.2f\n", hidden.borderCells);
  std::printf("hidden_all_on_border_percent=%.2f\n", 100 * hidden.allOnBorder);
  std::printf("random_border_cells=%.2f\n", random.borderCells);
  std::printf("random_all_on_border_percent=%.2f\n", 100 * random.allOnBorder);
  std::printf("border_weight_base=%d\nborder_pull=%d\n", BorderWeightBase, BorderPull);
  std::printf("steps_at_most=%d\n", StepsAtMost);
  return 0;
}
