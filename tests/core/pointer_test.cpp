// The pointer in the game: each of its actions does what a key does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fleet/grids.h"
#include "fleet/manual_placement.h"
#include "game/battle_loop.h"
#include "screen/pointer_actions.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// Takes screen coordinates, row first, while a PointerOutcome holds grid coordinates, x first:
// At(Move, 5, 9) is answered by cell {1, 1}, and At(Tap, GridRow(3), PlayerCol(2)) by {2, 3}. The
// casts are needed because braces refuse to narrow an int.
PointerEvent At(PointerAction action, int row, int col) {
  return {action, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)};
}
// Screen cells of grid cell (x, y).
int GridRow(int y) { return y + GridTop; }
// Grid cells count from 1 to 10, so 0 and 11 give the places just outside, which some cases use.
// By the mapping cases, x = 1 is screen column 9 here and 23 in the computer's grid, and y = 1 is
// row 5.
int PlayerCol(int x) { return x + PlayerGridLeft; }
int ComputerCol(int x) { return x + ComputerGridLeft; }

// ---- The mapping alone, at the edges of what it answers to ----------------

struct MappingCase {
  const char* name;
  // Chooses which of the two mapping functions the case calls; they answer differently to the same
  // event, for example Wheel.
  bool placement;        // else the battle loop
  // 0 while the battle goes on, 1 once the player has won, and -1 for the other end of the game.
  // Not read in a placement case.
  std::int16_t state;    // GameState in the battle
  // In screen coordinates, counted from 1.
  PointerEvent event;
  // The key, then the cell to go to first. KeyNone with a cell means move and do nothing more; a
  // key with cell 0, 0 acts where the cursor or ship already is.
  PointerOutcome outcome;
  // Decides what a Tap on the grid means: on this cell it gives KeySpace, on another it gives
  // KeyNone and the new cell. A Left press gives KeySpace on either.
  std::int16_t atX = 5;  // the cursor, or the ship's first cell
  std::int16_t atY = 5;
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, GivesTheKeyAndTheCell) {
  // The 10 and 7 passed below are the greatest x and y the ship's first cell may take. From row 7
  // a ship of 4 covers rows 7 to 10, the last one.
  const MappingCase& c = GetParam();
  // A vertical ship of 4: its first cell goes no lower than row 7.
  EXPECT_EQ(c.placement ? MapPointerInPlacement(c.event, 10, 7, c.atX, c.atY)
                        : MapPointerInBattle(c.event, c.state, c.atX, c.atY),
            c.outcome);
}

using enum PointerAction;
// Nothing to do: neither a key nor a cell. It differs from a plain move, which has KeyNone too but
// a cell that is not 0, 0.
constexpr PointerOutcome NoAction = {KeyNone, 0, 0};

// Edges come in pairs, one cell inside and one outside: the legend answers in columns 8 to 33, so
// 7 and 34 give NoAction. In PlacementBottomRightClamped, row 14 and column 18 are cell (10, 10),
// and y is brought down to 7. A Tap is clamped before it is compared with the ship's place: row 10
// becomes 7, where the ship already is, and so sets it. Once the game is over, rows 19 to 21 are
// the banner and give KeyEnd, where the legend had a key for each line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mapping,
    ::testing::Values(
        MappingCase{.name = "PlacementGridCorners",
                    .placement = true, .state = 0,
                    .event = At(Move, 5, 9),
                    .outcome = {KeyNone, 1, 1}},
        MappingCase{.name = "PlacementBottomRightClamped",
                    .placement = true, .state = 0,
                    .event = At(Left, 14, 18),
                    .outcome = {KeySpace, 10, 7}},
        MappingCase{.name = "PlacementLeftOfTheGrid",
                    .placement = true, .state = 0,
                    .event = At(Move, 5, 8),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementBelowTheGrid",
                    .placement = true, .state = 0,
                    .event = At(Left, 15, 9),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementRightOfTheGrid",
                    .placement = true, .state = 0,
                    .event = At(Left, 5, 19),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementComputerGrid",
                    .placement = true, .state = 0,
                    .event = At(Left, 9, 27),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementEnterLineFirstColumn",
                    .placement = true, .state = 0,
                    .event = At(Left, 20, 8),
                    .outcome = {KeyEnter, 0, 0}},
        MappingCase{.name = "PlacementSpaceLineLastColumn",
                    .placement = true, .state = 0,
                    .event = At(Left, 21, 33),
                    .outcome = {KeySpace, 0, 0}},
        MappingCase{.name = "PlacementEndLine",
                    .placement = true, .state = 0,
                    .event = At(Left, 22, 20),
                    .outcome = {KeyEnd, 0, 0}},
        MappingCase{.name = "PlacementLegendFrame",
                    .placement = true, .state = 0,
                    .event = At(Left, 22, 34),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementArrowsLine",
                    .placement = true, .state = 0,
                    .event = At(Left, 19, 10),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementMoveOverTheLegend",
                    .placement = true, .state = 0,
                    .event = At(Move, 21, 10),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementWheelAnywhere",
                    .placement = true, .state = 0,
                    .event = At(Wheel, 1, 1),
                    .outcome = {KeyEnter, 0, 0}},
        MappingCase{.name = "BattleGridCorner",
                    .placement = false, .state = 0,
                    .event = At(Left, 14, 32),
                    .outcome = {KeySpace, 10, 10}},
        MappingCase{.name = "BattleMoveOverTheGrid",
                    .placement = false, .state = 0,
                    .event = At(Move, 5, 23),
                    .outcome = {KeyNone, 1, 1}},
        MappingCase{.name = "BattleRightOfTheGrid",
                    .placement = false, .state = 0,
                    .event = At(Left, 14, 33),
                    .outcome = NoAction},
        MappingCase{.name = "BattlePlayerGrid",
                    .placement = false, .state = 0,
                    .event = At(Left, 9, 13),
                    .outcome = NoAction},
        MappingCase{.name = "BattleRightButtonOnTheGrid",
                    .placement = false, .state = 0,
                    .event = At(Right, 9, 27),
                    .outcome = NoAction},
        MappingCase{.name = "BattleWheelOnTheGrid",
                    .placement = false, .state = 0,
                    .event = At(Wheel, 9, 27),
                    .outcome = NoAction},
        MappingCase{.name = "BattleSpaceLine",
                    .placement = false, .state = 0,
                    .event = At(Left, 20, 8),
                    .outcome = {KeySpace, 0, 0}},
        MappingCase{.name = "BattleEndLine",
                    .placement = false, .state = 0,
                    .event = At(Left, 21, 33),
                    .outcome = {KeyEnd, 0, 0}},
        MappingCase{.name = "BattleEscLine",
                    .placement = false, .state = 0,
                    .event = At(Left, 22, 15),
                    .outcome = {KeyEsc, 0, 0}},
        MappingCase{.name = "BattleEscLineLeftOfTheText",
                    .placement = false, .state = 0,
                    .event = At(Left, 22, 7),
                    .outcome = NoAction},
        MappingCase{.name = "OverGridFires",
                    .placement = false, .state = -1,
                    .event = At(Left, 5, 23),
                    .outcome = {KeySpace, 1, 1}},
        MappingCase{.name = "OverMoveDoesNothing",
                    .placement = false, .state = 1,
                    .event = At(Move, 5, 23),
                    .outcome = NoAction},
        MappingCase{.name = "OverBannerTopLine",
                    .placement = false, .state = 1,
                    .event = At(Left, 19, 8),
                    .outcome = {KeyEnd, 0, 0}},
        MappingCase{.name = "OverBannerBottomLine",
                    .placement = false, .state = -1,
                    .event = At(Left, 21, 33),
                    .outcome = {KeyEnd, 0, 0}},
        MappingCase{.name = "OverBannerFrame",
                    .placement = false, .state = 1,
                    .event = At(Left, 22, 20),
                    .outcome = NoAction},
        MappingCase{.name = "OverRightButtonInTheBanner",
                    .placement = false, .state = 1,
                    .event = At(Right, 20, 20),
                    .outcome = NoAction},
        MappingCase{.name = "PlacementTapMovesTheShip",
                    .placement = true, .state = 0,
                    .event = At(Tap, GridRow(3), PlayerCol(2)),
                    .outcome = {KeyNone, 2, 3}},
        MappingCase{.name = "PlacementTapOnTheShipsFirstCellSets",
                    .placement = true, .state = 0,
                    .event = At(Tap, GridRow(5), PlayerCol(5)),
                    .outcome = {KeySpace, 5, 5}},
        MappingCase{.name = "PlacementTapOnTheShipsOtherCellMovesIt",
                    .placement = true, .state = 0,
                    .event = At(Tap, GridRow(6), PlayerCol(5)),
                    .outcome = {KeyNone, 5, 6}},
        MappingCase{.name = "PlacementTapClampedToWhereTheShipIsSets",
                    .placement = true, .state = 0,
                    .event = At(Tap, GridRow(10), PlayerCol(5)),
                    .outcome = {KeySpace, 5, 7},
                    .atX = 5, .atY = 7},
        MappingCase{.name = "PlacementTapOnTheEndLine",
                    .placement = true, .state = 0,
                    .event = At(Tap, 22, 8),
                    .outcome = {KeyEnd, 0, 0}},
        MappingCase{.name = "PlacementTapBesideTheLegend",
                    .placement = true, .state = 0,
                    .event = At(Tap, 21, 34),
                    .outcome = NoAction},
        MappingCase{.name = "BattleTapMovesTheCursor",
                    .placement = false, .state = 0,
                    .event = At(Tap, GridRow(2), ComputerCol(8)),
                    .outcome = {KeyNone, 8, 2}},
        MappingCase{.name = "BattleTapBesideTheCursorMovesIt",
                    .placement = false, .state = 0,
                    .event = At(Tap, GridRow(5), ComputerCol(6)),
                    .outcome = {KeyNone, 6, 5}},
        MappingCase{.name = "BattleTapOnTheCursorFires",
                    .placement = false, .state = 0,
                    .event = At(Tap, GridRow(10), ComputerCol(10)),
                    .outcome = {KeySpace, 10, 10},
                    .atX = 10, .atY = 10},
        MappingCase{.name = "BattleTapOnTheEscLine",
                    .placement = false, .state = 0,
                    .event = At(Tap, 22, 33),
                    .outcome = {KeyEsc, 0, 0}},
        MappingCase{.name = "BattleTapOnThePlayerGrid",
                    .placement = false, .state = 0,
                    .event = At(Tap, GridRow(5), PlayerCol(5)),
                    .outcome = NoAction},
        MappingCase{.name = "OverTapOnTheGridAims",
                    .placement = false, .state = -1,
                    .event = At(Tap, GridRow(1), ComputerCol(1)),
                    .outcome = {KeyNone, 1, 1}},
        MappingCase{.name = "OverTapOnTheCursorFires",
                    .placement = false, .state = 1,
                    .event = At(Tap, GridRow(5), ComputerCol(5)),
                    .outcome = {KeySpace, 5, 5}},
        MappingCase{.name = "OverTapInTheBanner",
                    .placement = false, .state = 1,
                    .event = At(Tap, 21, 8),
                    .outcome = {KeyEnd, 0, 0}}),
    ByName());

// ---- The game driven by the pointer and by the keys ------------------------

enum class Stage { Placement, Battle, GameOver };

// What a run leaves: the records, the screen, and the last pass that took an
// entry (its console events and the screen at its first wait, where the
// cursor or the ship shows).
struct Played {
  Grid<std::int16_t> player, computer;
  // The four entries of ShipTally from index 1 on.
  std::vector<int> tally;
  std::int16_t cursorCol, cursorRow, gameState;
  // Compared so that an extra draw by the pointer's path shows, even where it has not yet changed
  // a shot.
  long randomsDrawn;
  bool ended;  // the placement returned, or the program ended
  // `screen` is taken when the run is over, `shown` in the middle of its last pass. If that pass
  // had no wait, `shown` keeps its initial empty state.
  ScreenModel screen, shown;
  std::vector<ConsoleEvent> lastPass;
};

// Where two screens show something different; the colour of a blank does not
// show (a preview that passed over a cell leaves its blank white).
std::string Difference(const ScreenModel& a, const ScreenModel& b) {
  // Gives the first place that differs, going row by row, with row and column counted from 1 as in
  // At(). The glyphs are compared first, so when the colours are looked at both cells hold the
  // same glyph and testing one of them for a blank is enough.
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c)
      if (a.cells[r][c].glyph != b.cells[r][c].glyph ||
          (a.cells[r][c].glyph != ' ' &&
           a.cells[r][c].foreground != b.cells[r][c].foreground))
        return "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1);
  // Belongs to the whole screen, so it is compared once, after the cells.
  if (a.background != b.background) return "background";
  return "";
}

// The game in `stage`, from the same seed each time, then the script.
Played Play(Stage stage, const std::vector<ScriptEntry>& script) {
  // Everything the game keeps is global, so each run starts by resetting it. With the same seed,
  // two runs that draw equally often get the same random numbers, and the computer fires at the
  // same cells.
  ResetAll(7);
  SetForeground(White);  // as the game starts
  if (stage != Stage::Placement) {
    // StartGame goes through the placement, where the single End takes a random fleet and so leads
    // straight to the battle.
    Headless.keys = {KeyStrEnd};
    StartGame();
    // The random fleets give way to known ones, so that the cases can name cells that hit or miss.
    PlayerGrid = GridOf<std::int16_t>(EdgeFleet, Empty);
    // For a finished game the computer gets one ship of a single cell at (5, 5). The cursor starts
    // there, so one shot wins.
    ComputerGrid = GridOf<std::int16_t>(
        stage == Stage::GameOver ? std::vector<ShipAt>{{5, 5, 1, true}} : EdgeFleet, Empty);
    // The screen still shows the grids from StartGame; without this the comparison would rest on a
    // picture that does not match the records.
    DrawGrids();
    if (stage == Stage::GameOver) {
      // One entry for one pass: the shot at (5, 5) that ends the game.
      Headless.keys = {KeyStrSpace};
      BattlePass();
      // Checks the setup. Without a win here, the GameOver cases would be testing an ordinary
      // battle.
      EXPECT_EQ(GameState, 1);
    }
  }
  // From here on the run counts. The script replaces the setup's keys, the setup's events are
  // dropped, and the hooks are set after this, so the marks they record start with the first entry
  // of the script.
  Headless.keys.assign(script.begin(), script.end());
  Headless.events.clear();
  // Marks taken at each poll for an entry: how many events and how many waits there had been. What
  // lies between two neighbouring marks belongs to one pass.
  std::vector<std::size_t> eventsAtPoll, waitsAtPoll;
  std::vector<ScreenModel> atWaits;
  // Copies the whole screen, because what a pass shows while it waits may be gone from the final
  // screen.
  Headless.onWait = [&] { atWaits.push_back(Screen); };
  // Both marks are taken at the same moment, so one index serves for both lists.
  Headless.onPoll = [&] {
    eventsAtPoll.push_back(Headless.events.size());
    waitsAtPoll.push_back(atWaits.size());
  };
  Played run{};
  // A script that runs out ends the run with KeysUsedUp, which is the normal way and leaves
  // `ended` false. ProgramEnded stands for the game closing itself.
  try {
    // The placement has its own loop and can return by itself, when the fleet is complete or End
    // has been pressed. Entries left in the script are then not read.
    if (stage == Stage::Placement) {
      PlaceFleetByHand();
      run.ended = true;
    } else {
      // A pass does not say that it was the last, so this loop is left by an exception.
      for (;;) BattlePass();
    }
  } catch (const KeysUsedUp&) {
  } catch (const ProgramEnded&) {
    run.ended = true;
  }
  // A run that used up its script was polled once more, and that poll closed the last pass. A run
  // that ended in another way had no such poll, so the closing mark is set by hand. Without it the
  // slice below would be one pass too early.
  if (run.ended) Headless.onPoll();
  // The hooks hold references to local variables of this function, so they must be gone before it
  // returns.
  Headless.onPoll = nullptr;
  Headless.onWait = nullptr;

  // Copied out of the globals, since the next call of Play resets them and the test needs both
  // runs side by side.
  run.player = PlayerGrid;
  run.computer = ComputerGrid;
  // Takes indexes 1 to 4; the end pointer + 5 is not included, and entry 0 is left out.
  run.tally.assign(ShipTally + 1, ShipTally + 5);
  run.cursorCol = CursorCol;
  run.cursorRow = CursorRow;
  run.gameState = GameState;
  run.randomsDrawn = Headless.randomsDrawn;
  run.screen = Screen;
  // A script of one entry already gives two marks: the poll that takes it and the one that closes
  // its pass.
  const std::size_t n = eventsAtPoll.size();
  EXPECT_GE(n, 2u);
  // The EXPECT above does not stop the function, and with fewer than two marks n - 2 would wrap
  // round to a huge index.
  if (n >= 2) {
    // From the last mark but one up to the last. With marks 0, 12 and 30 these are events 12 to
    // 29. The casts give the signed offset that iterators use.
    run.lastPass.assign(Headless.events.begin() + static_cast<long>(eventsAtPoll[n - 2]),
                        Headless.events.begin() + static_cast<long>(eventsAtPoll[n - 1]));
    // The earlier mark is also the index of the first wait after it. If the two marks are equal
    // the pass had no wait, and that index may lie past the end of atWaits.
    if (waitsAtPoll[n - 1] > waitsAtPoll[n - 2]) run.shown = atWaits[waitsAtPoll[n - 2]];
  }
  return run;
}

struct ActionCase {
  // Becomes part of the test's name, so it must be unique in its suite.
  const char* name;
  Stage stage;
  // An entry is either a pointer event or a key string, so the two can be mixed in one script.
  std::vector<ScriptEntry> pointer;  // with keys between, where a case needs them
  // May be longer than the pointer script, but its last entry must do what the last pointer event
  // does, as the last passes are compared event by event.
  std::vector<ScriptEntry> keys;     // what the same player does with keys only
};

class PointerActions : public ::testing::TestWithParam<ActionCase> {};

// The run by keys is the reference; no expected grids or screens are written down. A change to the
// game's rules thus moves both runs together, and the test fails when the pointer's way parts from
// that of the keys.
TEST_P(PointerActions, AsKeys) {
  const ActionCase& c = GetParam();
  const Played byKeys = Play(c.stage, c.keys);
  const Played byPointer = Play(c.stage, c.pointer);
  // On failure both grids are printed, the pointer's first.
  EXPECT_TRUE(SameGrid(byPointer.player, byKeys.player))
      << Picture(byPointer.player) << "by keys:" << Picture(byKeys.player);
  EXPECT_TRUE(SameGrid(byPointer.computer, byKeys.computer))
      << Picture(byPointer.computer) << "by keys:" << Picture(byKeys.computer);
  EXPECT_EQ(byPointer.tally, byKeys.tally);
  EXPECT_EQ(byPointer.cursorCol, byKeys.cursorCol);
  EXPECT_EQ(byPointer.cursorRow, byKeys.cursorRow);
  EXPECT_EQ(byPointer.gameState, byKeys.gameState);
  // Equal grids could still hide a different number of draws, which would make the games part
  // later.
  EXPECT_EQ(byPointer.randomsDrawn, byKeys.randomsDrawn);
  EXPECT_EQ(byPointer.ended, byKeys.ended);
  // An empty string means no difference; otherwise the failure names the first cell that differs.
  EXPECT_EQ(Difference(byPointer.screen, byKeys.screen), "");
  // Shows the cursor or ship during the wait, which the screen after the run need not show.
  EXPECT_EQ(Difference(byPointer.shown, byKeys.shown), "") << "in the last pass";
  // The events of the whole run are not compared: one Move stands for several arrow keys and so
  // makes fewer passes. The last pass has to match exactly.
  EXPECT_EQ(byPointer.lastPass, byKeys.lastPass);
}

// Writes out runs of equal keys: {{KeyStrLeft, 3}, {KeyStrUp, 2}} gives five entries. The empty
// string is an entry without a key, and {"", 6} gives six passes in which nothing is pressed.
std::vector<ScriptEntry> Keys(std::initializer_list<std::pair<std::string, int>> runs) {
  std::vector<ScriptEntry> keys;
  for (const auto& [key, times] : runs) keys.insert(keys.end(), times, key);
  return keys;
}

// The ship and the cursor start at (5, 5), so three Left and two Up reach (2, 3). A Move to (9,
// 10) stops at (9, 7) for the upright ship of 4, hence four Right and two Down. Once turned, that
// ship is limited in x instead: a Move to (10, 2) stops at (7, 2), two Right and three Up. Events
// that must do nothing are set against as many empty entries, so that both runs make the same
// number of passes; an event added there needs the count raised too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerActions,
    ::testing::Values(
        ActionCase{.name = "PlacementMoveTakesTheShipThere",
                   .stage = Stage::Placement,
                   .pointer = {At(Move, GridRow(3), PlayerCol(2))},
                   .keys = Keys({{KeyStrLeft, 3}, {KeyStrUp, 2}})},
        ActionCase{.name = "PlacementMoveNearTheEdgeClampsAsTheArrowsDo",
                   .stage = Stage::Placement,
                   .pointer = {At(Move, GridRow(10), PlayerCol(9))},
                   .keys = Keys({{KeyStrRight, 4}, {KeyStrDown, 2}})},
        ActionCase{.name = "PlacementMoveOfATurnedShipClampsToItsRow",
                   .stage = Stage::Placement,
                   .pointer = {At(Right, 1, 1), At(Move, GridRow(2), PlayerCol(10))},
                   .keys = Keys({{KeyStrEnter, 1}, {KeyStrRight, 2}, {KeyStrUp, 3}})},
        ActionCase{.name = "PlacementLeftPressSetsTheShipThere",
                   .stage = Stage::Placement,
                   .pointer = {At(Left, GridRow(3), PlayerCol(2))},
                   .keys = Keys({{KeyStrLeft, 3}, {KeyStrUp, 2}, {KeyStrSpace, 1}})},
        ActionCase{.name = "PlacementLeftPressWhereItShowsRedSetsNothing",
                   .stage = Stage::Placement,
                   .pointer = {KeyStrSpace, At(Left, GridRow(4), PlayerCol(5))},
                   .keys = Keys({{KeyStrSpace, 1}, {KeyStrUp, 1}, {KeyStrSpace, 1}})},
        ActionCase{.name = "PlacementMiddlePressTurns",
                   .stage = Stage::Placement,
                   .pointer = {At(Middle, GridRow(5), PlayerCol(5))},
                   .keys = Keys({{KeyStrEnter, 1}})},
        ActionCase{.name = "PlacementWheelTurns",
                   .stage = Stage::Placement,
                   .pointer = {At(Wheel, GridRow(5), ComputerCol(5))},
                   .keys = Keys({{KeyStrEnter, 1}})},
        ActionCase{.name = "PlacementRightPressAtTheEdgeTurnsAndClamps",
                   .stage = Stage::Placement,
                   .pointer = {At(Move, GridRow(5), PlayerCol(10)), At(Right, 25, 40)},
                   .keys = Keys({{KeyStrRight, 5}, {KeyStrEnter, 1}})},
        ActionCase{.name = "PlacementLegendEnterLineTurns",
                   .stage = Stage::Placement,
                   .pointer = {At(Left, 20, 8)},
                   .keys = Keys({{KeyStrEnter, 1}})},
        ActionCase{.name = "PlacementLegendSpaceLineSets",
                   .stage = Stage::Placement,
                   .pointer = {At(Left, 21, 33)},
                   .keys = Keys({{KeyStrSpace, 1}})},
        ActionCase{.name = "PlacementLegendEndLineTakesARandomFleet",
                   .stage = Stage::Placement,
                   .pointer = {KeyStrSpace, At(Left, 22, 20), ""},
                   .keys = Keys({{KeyStrSpace, 1}, {KeyStrEnd, 1}, {"", 1}})},
        ActionCase{.name = "PlacementElsewhereNothing",
                   .stage = Stage::Placement,
                   .pointer = {At(Left, 19, 10), At(Left, 20, 7), At(Left, 21, 34),
                               At(Left, GridRow(5), ComputerCol(5)),
                               At(Left, GridRow(0), PlayerCol(3)),
                               At(Move, GridRow(11), PlayerCol(3))},
                   .keys = Keys({{"", 6}})},
        ActionCase{.name = "BattleMoveTakesTheCursorThere",
                   .stage = Stage::Battle,
                   .pointer = {At(Move, GridRow(10), ComputerCol(1))},
                   .keys = Keys({{KeyStrLeft, 4}, {KeyStrDown, 5}})},
        ActionCase{.name = "BattleLeftPressMissesThereAndTheComputerFires",
                   .stage = Stage::Battle,
                   .pointer = {At(Left, GridRow(3), ComputerCol(2))},
                   .keys = Keys({{KeyStrLeft, 3}, {KeyStrUp, 2}, {KeyStrSpace, 1}})},
        ActionCase{.name = "BattleLeftPressHitsThere",
                   .stage = Stage::Battle,
                   .pointer = {At(Left, GridRow(1), ComputerCol(1))},
                   .keys = Keys({{KeyStrLeft, 4}, {KeyStrUp, 4}, {KeyStrSpace, 1}})},
        ActionCase{.name = "BattleLegendSpaceLineFiresAtTheCursor",
                   .stage = Stage::Battle,
                   .pointer = {KeyStrRight, At(Left, 20, 8)},
                   .keys = Keys({{KeyStrRight, 1}, {KeyStrSpace, 1}})},
        ActionCase{.name = "BattleLegendEndLineStartsANewGame",
                   .stage = Stage::Battle,
                   .pointer = {At(Left, 21, 33), KeyStrEnd, KeyStrDown},
                   .keys = Keys({{KeyStrEnd, 2}, {KeyStrDown, 1}})},
        ActionCase{.name = "BattleLegendEscLineEndsTheProgram",
                   .stage = Stage::Battle,
                   .pointer = {KeyStrLeft, At(Left, 22, 20), KeyStrLeft},
                   .keys = Keys({{KeyStrLeft, 1}, {KeyStrEsc, 1}, {KeyStrLeft, 1}})},
        ActionCase{.name = "BattleOtherButtonsAndPlacesNothing",
                   .stage = Stage::Battle,
                   .pointer = {At(Right, GridRow(3), ComputerCol(3)),
                               At(Middle, GridRow(3), ComputerCol(3)),
                               At(Wheel, GridRow(3), ComputerCol(3)),
                               At(Left, GridRow(3), PlayerCol(3)),
                               At(Move, GridRow(3), PlayerCol(3)),
                               At(Left, 19, 10), At(Left, 23, 20), At(Left, 2, 20)},
                   .keys = Keys({{"", 8}})},
        ActionCase{.name = "PlacementTapMovesTheShipASecondTapSetsIt",
                   .stage = Stage::Placement,
                   .pointer = {At(Tap, GridRow(3), PlayerCol(2)), At(Tap, GridRow(3), PlayerCol(2))},
                   .keys = Keys({{KeyStrLeft, 3}, {KeyStrUp, 2}, {KeyStrSpace, 1}})},
        ActionCase{.name = "PlacementTapOnTheEnterLineTurns",
                   .stage = Stage::Placement,
                   .pointer = {At(Tap, 20, 20)},
                   .keys = Keys({{KeyStrEnter, 1}})},
        ActionCase{.name = "BattleTapAimsWithoutFiring",
                   .stage = Stage::Battle,
                   .pointer = {At(Tap, GridRow(3), ComputerCol(2))},
                   .keys = Keys({{KeyStrLeft, 3}, {KeyStrUp, 2}})},
        ActionCase{.name = "BattleSecondTapFiresAndTheComputerFires",
                   .stage = Stage::Battle,
                   .pointer = {At(Tap, GridRow(3), ComputerCol(2)), At(Tap, GridRow(3), ComputerCol(2))},
                   .keys = Keys({{KeyStrLeft, 3}, {KeyStrUp, 2}, {KeyStrSpace, 1}})},
        ActionCase{.name = "BattleTapOnTheCursorFiresAtOnce",
                   .stage = Stage::Battle,
                   .pointer = {At(Tap, GridRow(5), ComputerCol(5))},
                   .keys = Keys({{KeyStrSpace, 1}})},
        ActionCase{.name = "OverLeftPressFiresThere",
                   .stage = Stage::GameOver,
                   .pointer = {At(Left, GridRow(1), ComputerCol(1))},
                   .keys = Keys({{KeyStrLeft, 4}, {KeyStrUp, 4}, {KeyStrSpace, 1}})},
        ActionCase{.name = "OverLeftPressInTheBannerStartsANewGame",
                   .stage = Stage::GameOver,
                   .pointer = {At(Left, 20, 20), KeyStrEnd, ""},
                   .keys = Keys({{KeyStrEnd, 2}, {"", 1}})},
        ActionCase{.name = "OverMoveAndTheOldLegendNothing",
                   .stage = Stage::GameOver,
                   .pointer = {At(Move, GridRow(1), ComputerCol(1)), At(Left, 22, 20),
                               At(Left, 18, 20), At(Left, 23, 20)},
                   .keys = Keys({{"", 4}})}),
    ByName());

}  // namespace
