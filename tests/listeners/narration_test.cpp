// The narration: screens and records in, sentences out; and a whole game on
// the headless console told from its waits and polls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "listeners/narration.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// Both banners are 26 characters, the width of the legend lines they are written over, so nothing
// of the legend shows beside them. The win has two blanks between its words on the screen, while
// the sentence expected for it, "YOU WIN!", has one.
const std::string Win = "         YOU  WIN!        ";
const std::string Loss = "         YOU LOSS!        ";

// What the screen shows at one moment, as the game draws it.
struct Scene {
  // Besides the legend, the stage decides whether the computer's ships are drawn: they show only
  // once the game is over.
  Stage stage = Stage::Battle;
  Grid<std::int16_t> player{};
  Grid<std::int16_t> computer{};
  // These pairs are column first, unlike the cells given to With, which are row first.
  std::vector<std::pair<int, int>> shade;  // (x, y) of the ship being placed
  bool fits = true;
  bool cursorShown = false;
  // The position is handed to the narration even while `cursorShown` is false, as in the dark half
  // of a blink. The default is E 5, the centre.
  std::int16_t cursorCol = 5;
  std::int16_t cursorRow = 5;
  std::string banner = Win;
  // A match against another player: its legend, and its status row.
  bool match = false;
  // Left empty, nothing is written and the row stays blank.
  std::string status = "";
};

// Row and column count from 1, as on the console, while the cells of the model count from 0.
// Nothing is clipped here, so the text must end within its row.
void Write(ScreenModel& screen, int row, int col, const std::string& text,
           std::uint8_t colour = White) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.cells[row - 1][col - 1 + static_cast<int>(i)] = {
        static_cast<std::uint8_t>(text[i]), colour};
}

// Pads on the left to three characters: 7 gives two blanks and "7", 20 gives one blank and "20".
// The number may have at most three digits, because the subtraction is unsigned and would wrap
// round; a grid of 100 cells cannot exceed that.
std::string Number3(int n) {
  const std::string digits = std::to_string(n);
  return std::string(3 - digits.size(), ' ') + digits;
}

// Counts the records, not the marks drawn, so it can serve both to draw a scene's counters and to
// check what a played game has told. Each row is read as ten cells.
int HitsOn(const Grid<std::int16_t>& grid) {
  int hits = 0;
  for (const auto& row : grid.cells) hits += static_cast<int>(std::count(row, row + 10, Hit));
  return hits;
}

// A ship that may not be shown gives the same blank as empty water, so the narration cannot learn
// of it from the picture.
char GlyphOfCode(std::int16_t code, bool shipsShown) {
  if (code == Miss) return GlyphMiss;
  if (code == Hit) return GlyphHit;
  if (code == Ship && shipsShown) return GlyphShip;
  return GlyphBlank;
}

// Draws a scene from an empty screen in layers, later ones covering earlier ones: counters and
// grids, then the legend or the banner over it, then the ship being placed, and the cursor last.
ScreenModel ScreenOf(const Scene& scene) {
  ScreenModel screen{};
  for (auto& row : screen.cells)
    for (auto& cell : row) cell = {' ', White};
  screen.background = Blue;
  // The left counter is the hits on the player's grid, which the computer has scored; the right
  // one is the player's own score. The sentences name them the other way round, "you" first.
  Write(screen, 3, 12, Number3(HitsOn(scene.player)));
  Write(screen, 3, 26, Number3(HitsOn(scene.computer)));
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      // A cell (r, c) of the player's grid lies at screen row r + 4 and column c + 8, so A 1 is at
      // 5, 9 and J 10 at 14, 18. On the computer's grid the column is c + 22: A 1 is at 5, 23 and
      // J 10 at 14, 32.
      Write(screen, r + 4, c + 8, std::string(1, GlyphOfCode(scene.player.cells[r - 1][c - 1], true)));
      Write(screen, r + 4, c + 22,
            std::string(1, GlyphOfCode(scene.computer.cells[r - 1][c - 1], Over(scene.stage))));
    }
  if (scene.stage == Stage::Placement) {
    Write(screen, 20, 8, " [ENTER] - Rotate ship    ");
    Write(screen, 21, 8, " [SPACE] - Set ship       ");
  } else {
    // Written for a finished game as well, where the banner and 26 blanks then replace both lines.
    Write(screen, 20, 8, " [SPACE] - Fire           ");
    Write(screen, 21, 8, "   [END] - Restart game   ");
    if (Over(scene.stage)) {
      Write(screen, 20, 8, scene.banner);
      Write(screen, 21, 8, std::string(26, ' '));
    }
  }
  // The extra line belongs to a match still being played; a finished one shows the banner without
  // it.
  if (scene.match && !Over(scene.stage)) Write(screen, 22, 8, "   [ESC] - Resign and exit");
  Write(screen, 17, 1, scene.status);
  // Drawn after the grids because the ship being placed covers what is set beneath it. Its colour
  // is the only thing on the screen that says whether it fits: white if so, light red if not.
  for (auto [x, y] : scene.shade)
    Write(screen, y + 4, x + 8, std::string(1, GlyphShade), scene.fits ? White : LightRed);
  // The cursor hides the mark of its cell. A case that shows it at a marked cell, and expects "D
  // 4, miss.", so checks that the narration still knows what lies under it.
  if (scene.cursorShown)
    Write(screen, scene.cursorRow + 4, scene.cursorCol + 22, std::string(1, GlyphShade));
  return screen;
}

// The moment of a scene: the screen, and the records that say what the game
// is doing.
Moment MomentOf(const ScreenModel& screen, const Scene& scene) {
  // The records have no stage of their own: 1 stands for won, -1 for lost, and 0 for both
  // placement and battle, which the separate placement flag tells apart.
  const std::int16_t state = scene.stage == Stage::Won ? 1 : scene.stage == Stage::Lost ? -1 : 0;
  // Of the two grids only the player's is handed over as records. What the scene holds for the
  // computer's grid reaches the narration through the drawn screen alone.
  return {screen, scene.player, scene.stage == Stage::Placement, state, scene.cursorCol,
          scene.cursorRow};
}

// One step of a case: an input the game takes, or a moment and what it
// should make the narration say.
struct Step {
  // Chooses which fields count: with true the key and the pointer are noted and nothing is
  // compared; with false the scene is shown and `said` is compared.
  bool input;
  std::int16_t key;
  PointerEvent pointer;
  Scene scene;
  std::vector<std::string> said;
};

Step Input(std::int16_t key) { return {true, key, {}, {}, {}}; }
// Row and column are those of the screen, counted from 1, and not of a grid: (14, 18) is J 10 of
// the player's grid and (14, 32) J 10 of the computer's. The key is KeyNone, so the pointer alone
// is the input.
Step Click(PointerAction action, int row, int col) {
  return {true, KeyNone,
          {action, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)}, {}, {}};
}
// An empty list is a demand as well: the narration must then stay silent at this moment.
Step Look(const Scene& scene, std::vector<std::string> said) {
  return {false, KeyNone, {}, scene, std::move(said)};
}

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// Scenes built up from one another.
Scene Placing(std::vector<std::pair<int, int>> shade, bool fits = true) {
  Scene scene;
  scene.stage = Stage::Placement;
  scene.shade = std::move(shade);
  scene.fits = fits;
  return scene;
}
// The member pointer picks the grid to change. The scene is taken by value, so the shared
// constants below stay as they are and calls can be nested. The cells are row first: {4, 7, Miss}
// is the cell told as "G 4".
Scene With(Scene scene, Grid<std::int16_t> Scene::*grid, std::vector<At> cells) {
  Put(scene.*grid, cells);
  return scene;
}
// Takes the column first, then the row, and shows the cursor there.
Scene Cursor(Scene scene, int col, int row) {
  scene.cursorShown = true;
  scene.cursorCol = static_cast<std::int16_t>(col);
  scene.cursorRow = static_cast<std::int16_t>(row);
  return scene;
}
// Hides the cursor but keeps its position, which is how the dark half of a blink looks to the
// narration.
Scene NoCursor(Scene scene) {
  scene.cursorShown = false;
  return scene;
}
// The stage follows from the banner: Win makes the game won, any other text lost. Either way
// ScreenOf now reveals the ships left on the computer's grid.
Scene Ended(Scene scene, const std::string& banner) {
  scene.stage = banner == Win ? Stage::Won : Stage::Lost;
  scene.cursorShown = false;
  scene.banner = banner;
  return scene;
}

// This constant and those after it are built from one another when the program starts, in the
// order they are written, so each must stand below the ones it uses.
const Scene Battle = [] {
  Scene scene;
  scene.player = GridOf<std::int16_t>(EdgeFleet, Empty);
  scene.computer = GridOf<std::int16_t>(EdgeFleet, Empty);
  return scene;
}();
// Column 5, rows 5 to 8: the ship told as "Ship of 4, down, E 5 to E 8".
const std::vector<std::pair<int, int>> E5Down4 = {{5, 5}, {5, 6}, {5, 7}, {5, 8}};
// With no ship drawn it stands both for the first moment of a placement and for the dark half of
// the ship's blink, when nothing new may be said.
const Scene NewPlacement = Placing({});

// A battle with a miss at D 4 and a hit at D 5 on the computer's grid.
const Scene Marked = With(Battle, &Scene::computer, {{4, 4, Miss}, {5, 4, Hit}});
// The placement of the last ship of EdgeFleet, at E 5.
const Scene NineShips = [] {
  Scene scene = Placing({{5, 5}});
  scene.player = GridOf<std::int16_t>(EdgeFleet, Empty);
  // EdgeFleet has a ship of one at E 5. Taking it out leaves nine set, and the shade at the same
  // cell is the tenth, so that one Space completes the fleet.
  scene.player(5, 5) = Empty;
  return scene;
}();

// The computer's fleet (EdgeFleet) with every ship cell hit but (10, 10),
// where the cursor stands.
const Scene AllButOne = [] {
  Scene scene = Cursor(Battle, 10, 10);
  // Cursor() has set the position and shown the cursor; only the position is wanted here.
  scene.cursorShown = false;
  for (auto& row : scene.computer.cells)
    for (auto& cell : row)
      if (cell == Ship) cell = Hit;
  // Put back after the loop, which turned it into a hit with the rest. The fleet has 20 ship
  // cells, so the counter reads 19, and the one ship afloat is the ship of 4 from J 7 to J 10,
  // with three of its cells hit.
  scene.computer(10, 10) = Ship;
  return scene;
}();

// The battle of a match, its status row showing `status`.
Scene InMatch(Scene scene, const std::string& status) {
  scene.match = true;
  scene.status = status;
  return scene;
}

// Each case is a story told to one fresh narration, so a step's sentences depend on the steps
// before it: the same scene shown twice is told once, unless an input between them asks for it
// again. Input(KeyNone) stands for a poll that found no key. A case that opens on a battle under
// way expects silence at first, as the marks already there are no news.
const std::vector<Case> Cases = {
    {"a match names the other player, and tells its status row as it changes",
     {Look(NineShips, {"New game: place your fleet.", "Ship of 1, E 5: fits."}),
      Input(KeySpace),
      Look(InMatch(Cursor(Battle, 5, 5), "The other player is placing the fleet."),
           {"Ship of 1 set.", "Battle: fire at the other player's grid.", "E 5, not shot.",
            "The other player is placing the fleet."}),
      Look(InMatch(Battle, "The other player is aiming."), {"The other player is aiming."}),
      Look(InMatch(With(Battle, &Scene::player, {{1, 1, Miss}}), ""),
           {"The other player fires at A 1: miss."}),
      Look(InMatch(Cursor(With(Battle, &Scene::player, {{1, 1, Miss}}), 5, 5), ""),
           {"Hits scored: you 0, the other player 0.", "Your turn."}),
      Input(KeyLookSummary),
      Look(InMatch(Cursor(With(Battle, &Scene::player, {{1, 1, Miss}}), 5, 5), ""),
           {"Your shots: 0; hits 0, misses 0.", "The other player's shots: 1; hits 0, misses 1.",
            "Hits scored: you 0, the other player 0."})}},
    {"a new game asks for the fleet, and the first ship is told once",
     {Look(NewPlacement, {"New game: place your fleet."}), Input(KeyNone),
      Look(Placing(E5Down4), {"Ship of 4, down, E 5 to E 8: fits."}), Look(NewPlacement, {}),
      Input(KeyNone), Look(Placing(E5Down4), {}), Look(NewPlacement, {})}},
    {"every move and turn of the ship is told, at the edge too",
     {Look(Placing(E5Down4), {"New game: place your fleet.", "Ship of 4, down, E 5 to E 8: fits."}),
      Input(KeyRight),
      Look(Placing({{6, 5}, {6, 6}, {6, 7}, {6, 8}}), {"Ship of 4, down, F 5 to F 8: fits."}),
      Input(KeyEnter),
      Look(Placing({{6, 5}, {7, 5}, {8, 5}, {9, 5}}), {"Ship of 4, across, F 5 to I 5: fits."}),
      Input(KeyUp), Look(Placing({{6, 1}, {7, 1}, {8, 1}, {9, 1}}),
                         {"Ship of 4, across, F 1 to I 1: fits."}),
      Input(KeyUp), Look(Placing({{6, 1}, {7, 1}, {8, 1}, {9, 1}}),
                         {"Ship of 4, across, F 1 to I 1: fits."})}},
    {"a ship set names the next, which may not fit; a Space on it says so again",
     {Look(Placing(E5Down4), {"New game: place your fleet.", "Ship of 4, down, E 5 to E 8: fits."}),
      Input(KeySpace),
      Look(With(Placing({{5, 5}, {5, 6}, {5, 7}}, false), &Scene::player,
                {{5, 5, Ship}, {6, 5, Ship}, {7, 5, Ship}, {8, 5, Ship}}),
           {"Ship of 4 set.", "Ship of 3, down, E 5 to E 7: does not fit."}),
      Input(KeySpace),
      Look(With(Placing({{5, 5}, {5, 6}, {5, 7}}, false), &Scene::player,
                {{5, 5, Ship}, {6, 5, Ship}, {7, 5, Ship}, {8, 5, Ship}}),
           {"Ship of 3, down, E 5 to E 7: does not fit."})}},
    {"a ship of one is named by its one cell",
     {Look(Placing({{3, 5}}), {"New game: place your fleet.", "Ship of 1, C 5: fits."})}},
    {"the pointer moves the ship and is told like the arrows",
     {Look(Placing({{1, 1}}), {"New game: place your fleet.", "Ship of 1, A 1: fits."}),
      Click(PointerAction::Move, 14, 18), Look(Placing({{10, 10}}), {"Ship of 1, J 10: fits."})}},
    {"End takes a random fleet and the battle begins at the centre",
     {Look(Placing(E5Down4), {"New game: place your fleet.", "Ship of 4, down, E 5 to E 8: fits."}),
      Input(KeyEnd),
      Look(Battle, {"Random fleet taken.",
                    "Your fleet: 4 down from J 7, 3 across from A 1, 3 down from A 5, 2 across "
                    "from E 1, 2 down from H 1, 2 across from A 10, 1 at E 5, 1 at G 5, 1 at E 8, "
                    "1 at G 8.",
                    "Battle: fire at the computer's grid.", "E 5, not shot."})}},
    {"a new game tells the cursor once, at the centre, wherever the last game left it",
     {Look(NoCursor(Cursor(Marked, 10, 10)), {}), Input(KeyEnd),
      Look(NoCursor(Cursor(NineShips, 10, 10)), {"New game: place your fleet.", "Ship of 1, E 5: fits."}),
      Input(KeySpace),
      Look(Cursor(Battle, 5, 5),
           {"Ship of 1 set.", "Battle: fire at the computer's grid.", "E 5, not shot."}),
      Look(Battle, {}), Input(KeyNone), Look(Cursor(Battle, 5, 5), {})}},
    {"the tenth ship set begins the battle",
     {Look(NineShips, {"New game: place your fleet.", "Ship of 1, E 5: fits."}), Input(KeySpace),
      Look(Battle, {"Ship of 1 set.", "Battle: fire at the computer's grid.",
                    "E 5, not shot."})}},
    {"every move of the battle cursor is told with what the cell shows",
     {Look(Marked, {}), Input(KeyUp), Look(Cursor(Marked, 5, 4), {"E 4, not shot."}),
      Look(NoCursor(Cursor(Marked, 5, 4)), {}), Input(KeyNone), Look(Cursor(Marked, 5, 4), {}),
      Input(KeyLeft), Look(Cursor(Marked, 4, 4), {"D 4, miss."}), Input(KeyDown),
      Look(Cursor(Marked, 4, 5), {"D 5, hit."}), Input(KeyRight),
      Look(Cursor(Marked, 5, 5), {"E 5, not shot."}), Click(PointerAction::Move, 14, 32),
      Look(Cursor(Marked, 10, 10), {"J 10, not shot."}), Input(KeyDown),
      Look(Cursor(Marked, 10, 10), {"J 10, not shot."})}},
    {"a hit keeps the turn: the shot, then the counters",
     {Look(Battle, {}), Input(KeySpace), Look(Battle, {}),
      Look(With(Battle, &Scene::computer, {{1, 1, Hit}}), {"You fire at A 1: hit."}),
      Look(With(Cursor(Battle, 1, 1), &Scene::computer, {{1, 1, Hit}}),
           {"Hits scored: you 1, the computer 0."})}},
    {"a miss gives the computer its shots, each told in order",
     {Look(Battle, {}), Input(KeySpace),
      Look(With(Battle, &Scene::computer, {{4, 7, Miss}}), {"You fire at G 4: miss."}),
      Look(With(With(Battle, &Scene::computer, {{4, 7, Miss}}), &Scene::player, {{1, 2, Hit}}),
           {"The computer fires at B 1: hit."}),
      Look(With(With(Battle, &Scene::computer, {{4, 7, Miss}}), &Scene::player,
                {{1, 2, Hit}, {3, 3, Miss}}),
           {"The computer fires at C 3: miss."}),
      Look(Cursor(With(With(Battle, &Scene::computer, {{4, 7, Miss}}), &Scene::player,
                       {{1, 2, Hit}, {3, 3, Miss}}),
                  7, 4),
           {"Hits scored: you 0, the computer 1.", "Your turn."})}},
    {"a cell shot before is said to be",
     {Look(With(Battle, &Scene::computer, {{5, 5, Miss}}), {}), Input(KeySpace),
      Look(With(Cursor(Battle, 5, 5), &Scene::computer, {{5, 5, Miss}}),
           {"You fire at E 5: already shot."})}},
    {"a click on the computer's grid fires there without telling the cursor",
     {Look(Battle, {}), Click(PointerAction::Left, 5, 23),
      Look(With(Battle, &Scene::computer, {{1, 1, Hit}}), {"You fire at A 1: hit."}),
      Look(With(Cursor(Battle, 1, 1), &Scene::computer, {{1, 1, Hit}}),
           {"Hits scored: you 1, the computer 0."})}},
    {"the last hit: the counters, then the banner's own words, once",
     {Look(AllButOne, {}), Input(KeySpace),
      Look(With(AllButOne, &Scene::computer, {{10, 10, Hit}}), {"You fire at J 10: hit."}),
      Look(Ended(With(AllButOne, &Scene::computer, {{10, 10, Hit}}), Win),
           {"Hits scored: you 20, the computer 0.", "YOU WIN!"}),
      Input(KeyUp), Look(Ended(With(AllButOne, &Scene::computer, {{10, 10, Hit}}), Win), {}),
      Input(KeyEnd), Look(NewPlacement, {"New game: place your fleet."})}},
    {"after a loss the revealed ships may still be sunk, and the banner turns",
     {Look(Ended(AllButOne, Loss),
           {"Hits scored: you 19, the computer 0.", "YOU LOSS!",
            "The computer's ships afloat: 4 down from J 7."}),
      Look(Ended(AllButOne, Loss), {}), Input(KeySpace),
      Look(Ended(With(AllButOne, &Scene::computer, {{10, 10, Hit}}), Loss),
           {"You fire at J 10: hit.", "Hits scored: you 20, the computer 0."}),
      Look(Ended(With(AllButOne, &Scene::computer, {{10, 10, Hit}}), Win),
           {"Hits scored: you 20, the computer 0.", "YOU WIN!"}),
      Input(KeySpace),
      Look(Ended(With(AllButOne, &Scene::computer, {{10, 10, Hit}}), Win),
           {"You fire at J 10: already shot."})}},
    {"r and c read the row and the column under the cursor, as the computer's grid shows them",
     {Look(NoCursor(Cursor(Marked, 4, 5)), {}), Input(KeyLookRow),
      Look(Cursor(Marked, 4, 5), {"Row 5 of the computer's grid: hit D; not shot A to C, E to J."}),
      Input(KeyLookColumn),
      Look(Cursor(Marked, 4, 5),
           {"Column D of the computer's grid: hit 5; miss 4; not shot 1 to 3, 6 to 10."}),
      Input(KeyLookRow), Look(NoCursor(Cursor(Marked, 4, 5)),
                              {"Row 5 of the computer's grid: hit D; not shot A to C, E to J."})}},
    {"f tells each of the player's ships and its hits; s both grids and the counters",
     {Look(With(Marked, &Scene::player, {{7, 10, Hit}, {5, 5, Hit}}), {}), Input(KeyLookFleet),
      Look(With(Marked, &Scene::player, {{7, 10, Hit}, {5, 5, Hit}}),
           {"Your fleet: 10 ships, 1 sunk.", "Your ship of 4, down, J 7 to J 10: 1 of 4 hit.",
            "Your ship of 3, across, A 1 to C 1: not hit.", "Your ship of 3, down, A 5 to A 7: not hit.",
            "Your ship of 2, across, E 1 to F 1: not hit.", "Your ship of 2, down, H 1 to H 2: not hit.",
            "Your ship of 2, across, A 10 to B 10: not hit.", "Your ship of 1, E 5: sunk.",
            "Your ship of 1, G 5: not hit.", "Your ship of 1, E 8: not hit.",
            "Your ship of 1, G 8: not hit."}),
      Input(KeyLookSummary),
      Look(With(Marked, &Scene::player, {{7, 10, Hit}, {5, 5, Hit}}),
           {"Your shots: 2; hits 1, misses 1.", "The computer's shots: 2; hits 2, misses 0.",
            "Hits scored: you 1, the computer 2."})}},
    {"l reads the legend's lines as the screen shows them, and the keys that look again",
     {Look(Battle, {}), Input(KeyLookLegend),
      Look(Battle, {"Space: Fire.", "End: Restart game.",
                    "Look again: r row, c column, f fleet, s summary, l legend."})}},
    {"while the fleet is placed, r, c and f read the player's own grid through the ship",
     {Look(NineShips, {"New game: place your fleet.", "Ship of 1, E 5: fits."}), Input(KeyLookRow),
      Look(NineShips, {"Row 5 of your grid: ship A, G; empty B to F, H to J."}),
      Input(KeyLookColumn), Look(NineShips, {"Column E of your grid: ship 1, 8; empty 2 to 7, 9, 10."}),
      Input(KeyLookLegend),
      Look(NineShips, {"Enter: Rotate ship.", "Space: Set ship.",
                       "Look again: r row, c column, f fleet, s summary, l legend."})}},
    {"f before any ship is set",
     {Look(Placing(E5Down4), {"New game: place your fleet.", "Ship of 4, down, E 5 to E 8: fits."}),
      Input(KeyLookFleet), Look(Placing(E5Down4), {"Your fleet: no ship set yet."})}},
    {"after a loss the revealed ships are told by f and in the row, and nothing else changes",
     {Look(Ended(AllButOne, Loss),
           {"Hits scored: you 19, the computer 0.", "YOU LOSS!",
            "The computer's ships afloat: 4 down from J 7."}),
      Input(KeyLookRow),
      Look(Ended(AllButOne, Loss), {"Row 10 of the computer's grid: hit A, B; ship J; not shot C to I."}),
      Input(KeyLookLegend),
      Look(Ended(AllButOne, Loss),
           {"YOU LOSS!", "Look again: r row, c column, f fleet, s summary, l legend."})}},
    {"a first look at a battle under way tells nothing of the marks already there",
     {Look(With(Marked, &Scene::player, {{3, 3, Miss}}), {}), Input(KeyNone),
      Look(Cursor(With(Marked, &Scene::player, {{3, 3, Miss}}), 5, 5), {})}},
};

class Narrating : public ::testing::TestWithParam<Case> {};

TEST_P(Narrating, SaysWhatTheScreenShows) {
  // Started anew for each case, since the narration remembers what it has seen and said.
  Narration narration = StartNarration();
  int index = 0;
  for (const Step& step : GetParam().steps) {
    ++index;
    if (step.input) {
      // An input gives no sentence by itself; what it caused is told at the next moment shown.
      NoteInput(narration, step.key, step.pointer);
      continue;
    }
    // The whole list is compared, so a sentence too many, one missing or two in the wrong order
    // fails the step. The index counts inputs too: step 3 is the third entry of the case.
    EXPECT_EQ(Narrate(narration, MomentOf(ScreenOf(step.scene), step.scene)), step.said)
        << "step " << index;
  }
}

// The tests are numbered by their place in the table, because the cases' own names hold blanks and
// commas, which a test's name may not. A case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, Narrating, ::testing::ValuesIn(Cases),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(NarrationSpot, FollowsWhatIsActive) {
  struct SpotCase {
    std::vector<Scene> scenes;
    // The spot expected after the last of the scenes, as screen row and column counted from 1; 0,
    // 0 when nothing is active yet.
    ScreenSpot spot;
  };
  // The ship from C 7 starts at row 7 + 4 = 11, column 3 + 8 = 11, and the spot stays there while
  // the ship is blinked away. The battle's cursor at E 5 is at 9, 27, and at J 1 at 5, 32. After
  // the end it is the first letter of the banner: row 20, column 8 plus nine blanks, 17.
  const std::vector<SpotCase> cases = {
      {{}, {0, 0}},
      {{NewPlacement}, {0, 0}},
      {{Placing({{3, 7}, {4, 7}})}, {11, 11}},
      {{Placing({{3, 7}, {4, 7}}), NewPlacement}, {11, 11}},
      {{Battle}, {9, 27}},
      {{Battle, Cursor(Battle, 10, 1)}, {5, 32}},
      {{Battle, Ended(Battle, Loss)}, {20, 17}},
  };
  for (const SpotCase& c : cases) {
    Narration narration = StartNarration();
    for (const Scene& scene : c.scenes) {
      const ScreenModel screen = ScreenOf(scene);
      // The sentences are dropped here; the call is made for the spot it leaves in the narration.
      Narrate(narration, MomentOf(screen, scene));
    }
    EXPECT_EQ(ActiveSpot(narration), c.spot) << c.scenes.size() << " scenes";
  }
}

TEST(NarrationText, CellsAreNamedAsOnTheScreen) {
  // The column comes first in the call, as the letter does in the name.
  EXPECT_EQ(CellName(1, 1), "A 1");
  EXPECT_EQ(CellName(4, 7), "D 7");
  EXPECT_EQ(CellName(10, 10), "J 10");
}

TEST(NarrationText, WrapsAtBlanksAndCutsWhatIsLeft) {
  struct WrapCase {
    std::string text;
    int width, lines;
    std::vector<std::string> wrapped;
  };
  // At width 20 the first line could hold "Ship of 3, across, C", but the break goes back to the
  // comma, so that "C 5" stays whole. Given a single line there is nowhere to go on, and the text
  // is cut at 20 characters. A word longer than the width is cut wherever the line ends, and a
  // width of 0 or an empty text gives no lines.
  const std::vector<WrapCase> cases = {
      {"D 7, hit.", 40, 1, {"D 7, hit."}},
      {"", 40, 2, {}},
      {"Ship of 3, across, C 5 to E 5: fits.", 20, 2, {"Ship of 3, across,", "C 5 to E 5: fits."}},
      {"Ship of 3, across, C 5 to E 5: fits.", 20, 1, {"Ship of 3, across, C"}},
      {"Ship of 3, across, C 5 to E 5: fits.", 10, 2, {"Ship of 3,", "across, C "}},
      {"Ship of 3, across, C 5 to E 5: fits.", 8, 3, {"Ship", "of 3,", "across, "}},
      {"You fire at J 10: already shot.", 16, 2, {"You fire at", "J 10: already sh"}},
      {"Unbreakableword here", 5, 3, {"Unbre", "akabl", "eword"}},
      {"a b", 0, 2, {}},
  };
  for (const WrapCase& c : cases)
    EXPECT_EQ(WrapText(c.text, c.width, c.lines), c.wrapped) << c.text << " / " << c.width;
}

// A whole game on the headless console, told from its waits and polls as a
// front end tells it: every shot of both sides is said, in the order the
// grids took them, and the banner's words come last.
TEST(NarrationOfAGame, TellsEveryShotAndEndsWithTheBanner) {
  ResetAll(7);
  Narration narration = StartNarration();
  std::vector<std::string> said;
  const auto look = [&] {
    for (std::string& sentence : NarrateNow(narration)) said.push_back(std::move(sentence));
  };
  // One pass of the battle can hold several moments, such as a shot and the answers to it, so the
  // screen is looked at in each wait as well as at each poll.
  Headless.onWait = look;
  Headless.onPoll = look;
  // Every cell of the computer's grid in turn, row by row, with a random
  // fleet.
  ScriptWholeGame();
  // PollKey takes an entry after the narration has looked: the input is
  // noted as the game takes it.
  const auto poll = Headless.onPoll;
  // Calls the saved look first, so that sentences about the present screen are told before the
  // next input is noted. The entry is still at the front of the queue here; an empty queue notes
  // nothing.
  Headless.onPoll = [&] {
    poll();
    if (!Headless.keys.empty())
      NoteInput(narration, KeyCodeOf(Headless.keys.front().key), Headless.keys.front().pointer);
  };
  StartGame();
  try {
    while (GameState == 0) BattlePass();
    // One more pass after the deciding shot, so that the final screen with its banner is shown and
    // told.
    BattlePass();
  } catch (const KeysUsedUp&) {
  }
  // A script that ran out before either side won also leaves the loop quietly; this is where it
  // fails.
  ASSERT_NE(GameState, 0);
  ASSERT_GT(said.size(), 100u);
  int playerShots = 0, computerShots = 0, playerHits = 0, computerHits = 0;
  for (const std::string& sentence : said) {
    const bool hit = sentence.ends_with(": hit.");
    // A shot at a cell already shot changes no cell, so it is left out to keep the count equal to
    // the marks on the grid.
    if (sentence.starts_with("You fire at ") && !sentence.ends_with("already shot.")) {
      ++playerShots;
      playerHits += hit;
    }
    if (sentence.starts_with("The computer fires at ")) {
      ++computerShots;
      computerHits += hit;
    }
  }
  int resolvedComputer = 0, resolvedPlayer = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      // Each cell takes one mark at most, so the cells that hold a miss or a hit number the shots
      // that grid has taken.
      resolvedComputer += ComputerGrid(r, c) == Miss || ComputerGrid(r, c) == Hit;
      resolvedPlayer += PlayerGrid(r, c) == Miss || PlayerGrid(r, c) == Hit;
    }
  EXPECT_EQ(playerShots, resolvedComputer);
  EXPECT_EQ(computerShots, resolvedPlayer);
  EXPECT_EQ(playerHits, HitsOn(ComputerGrid));
  EXPECT_EQ(computerHits, HitsOn(PlayerGrid));
  // Keeps the indices below in range: after a loss the banner is second to last, and the counters
  // are looked for one place before it.
  ASSERT_GE(said.size(), 4u);
  EXPECT_EQ(said[0], "New game: place your fleet.");
  EXPECT_EQ(said[1], "Random fleet taken.");
  // After a loss the computer's ships afloat follow the banner.
  const std::size_t banner = said.size() - (GameState > 0 ? 1 : 2);
  EXPECT_EQ(said[banner], GameState > 0 ? "YOU WIN!" : "YOU LOSS!");
  if (GameState < 0) {
    EXPECT_TRUE(said.back().starts_with("The computer's ships afloat: ")) << said.back();
  }
  EXPECT_TRUE(said[banner - 1].starts_with("Hits scored: you ")) << said[banner - 1];
}

}  // namespace

namespace {

// A game on the headless console played a pass at a time, told from its
// waits and polls as a front end tells it; each sentence kept with the
// screen that the moment showed.
struct NarratedGame {
  Narration narration = StartNarration();
  // `said`, `shown` and `looked` grow together: the same index gives a sentence, the screen it was
  // told from and whether it was an answer.
  std::vector<std::string> said;
  std::vector<ScreenModel> shown;
  std::vector<bool> looked;  // each sentence counted as an answer to a key that looks again

  explicit NarratedGame(std::uint64_t seed, const std::vector<ScriptEntry>& placement) {
    ResetAll(seed);
    // The hooks keep the address of this object, so it must not be copied or moved and has to
    // outlive the passes played with it.
    Headless.onWait = [this] { Look(); };
    Headless.onPoll = [this] {
      // Look before noting the input: what the screen shows now is the result of earlier input,
      // not of the entry about to be taken.
      Look();
      if (!Headless.keys.empty())
        NoteInput(narration, KeyCodeOf(Headless.keys.front().key), Headless.keys.front().pointer);
    };
    // The keys of the placement have to be queued before StartGame, since the game asks for them
    // from there on.
    Headless.keys.assign(placement.begin(), placement.end());
    StartGame();
  }
  void Look() {
    std::vector<std::string> told = NarrateNow(narration);
    for (std::size_t i = 0; i < told.size(); ++i) {
      said.push_back(std::move(told[i]));
      shown.push_back(Screen);
      // The answers stand at the end of a moment's sentences, and `narration.looked` is their
      // number. With 4 told and 3 of them answers, index 0 gives 3, below 4, and is not one;
      // indices 1 to 3 are. Adding instead of subtracting keeps the unsigned sum from wrapping.
      looked.push_back(i + narration.looked >= told.size());
    }
  }
  // One pass of the battle loop, taking `entry`; the sentences it gave.
  std::vector<std::string> Pass(const ScriptEntry& entry) {
    // Marks where this pass begins, so that just its own sentences are returned. What a shot
    // causes may be told a pass later, which is why tests add a pass with an empty key.
    const std::size_t from = said.size();
    Headless.keys.push_back(entry);
    BattlePass();
    return {said.begin() + static_cast<std::ptrdiff_t>(from), said.end()};
  }
  // The cursor moved to (x, y) with the arrows, a pass a key.
  void AimAt(int x, int y) {
    while (CursorCol > x) Pass(KeyStrLeft);
    while (CursorCol < x) Pass(KeyStrRight);
    while (CursorRow > y) Pass(KeyStrUp);
    while (CursorRow < y) Pass(KeyStrDown);
  }
  // Fires at water until the computer has won.
  void LoseTheGame() {
    while (GameState == 0) {
      int x = 0, y = 0;
      // Finds the first water cell, row by row. Cells count from 1, so x == 0 means none found
      // yet, and testing it in both loops ends both at the first match.
      for (int r = 1; r <= 10 && x == 0; ++r)
        for (int c = 1; c <= 10 && x == 0; ++c)
          if (ComputerGrid(r, c) == Empty) {
            x = c;
            y = r;
          }
      // ASSERT leaves this helper alone, not the test that called it; the failure is recorded and
      // the caller goes on.
      ASSERT_NE(x, 0) << "no water left to fire at";
      AimAt(x, y);
      // A shot at water is a miss and hands over the turn, so the computer shoots on while the
      // player never scores, until it has won.
      Pass(KeyStrSpace);
    }
    ASSERT_EQ(GameState, -1);
  }
};

PointerEvent TapAt(int x, int y) {
  // The event takes the screen row first, so y comes before x.
  return {PointerAction::Tap, static_cast<std::int16_t>(y + GridTop),
          static_cast<std::int16_t>(x + ComputerGridLeft)};
}

// After a loss, a shot at one of the revealed ships is told once, at the
// moment its mark is drawn, with the counter the screen shows beside it.
TEST(NarrationAfterTheGame, AShotAtARevealedShipIsToldOnceWithItsMark) {
  NarratedGame game(2, {KeyStrEnd});
  game.LoseTheGame();
  int x = 0, y = 0;
  for (int r = 1; r <= 10 && x == 0; ++r)
    for (int c = 1; c <= 10 && x == 0; ++c)
      if (ComputerGrid(r, c) == Ship) {
        x = c;
        y = r;
      }
  ASSERT_NE(x, 0);
  // Taken before the shot. LoseTheGame fired at water alone, so this is 0 and the counter is
  // expected at 1.
  const int hitsBefore = HitsOn(ComputerGrid);
  game.AimAt(x, y);
  // Marked after the cursor has been moved, so that the sentences about its way there are not
  // compared.
  const std::size_t from = game.said.size();
  game.Pass(KeyStrSpace);
  // The hit and the counters may be told at different moments, so an idle pass follows to collect
  // what is left. The computer's 20 is its winning score, which this shot leaves alone.
  game.Pass("");
  const std::string shot = "You fire at " + CellName(static_cast<std::int16_t>(x),
                                                      static_cast<std::int16_t>(y));
  const std::string counters =
      "Hits scored: you " + std::to_string(hitsBefore + 1) + ", the computer 20.";
  ASSERT_EQ(std::vector<std::string>(game.said.begin() + static_cast<std::ptrdiff_t>(from),
                                     game.said.end()),
            (std::vector<std::string>{shot + ": hit.", counters}));
  for (std::size_t i = from; i < game.said.size(); ++i) {
    // Looks at the screen kept with each sentence, not at the present one: the mark and the raised
    // counter must both have been there when the words were said.
    EXPECT_EQ(GlyphAt(game.shown[i], y + GridTop, x + ComputerGridLeft), GlyphHit)
        << game.said[i] << ": the mark is not drawn yet";
    EXPECT_EQ(TextOf(game.shown[i], 3, 26, 3), Number3(hitsBefore + 1)) << game.said[i];
  }
}

// The answers to the keys that look again are counted as such, and nothing
// else is: the narration row lets only them give way to newer answers.
TEST(NarrationLookingAgain, CountsItsAnswersAndNothingElse) {
  NarratedGame game(2, {KeyStrEnd});
  std::size_t looks = 0, shots = 0;
  for (int y = 1; y <= 3; ++y)
    for (const char* look : {"f", "s", "r"}) {
      // The same cell serves all three looks of a round, so the first Space fires at it and the
      // next two find it already shot. Shots and repeats are thus both checked not to count as
      // answers.
      game.AimAt(y, y);
      const std::size_t from = game.said.size();
      game.Pass(std::string(look));
      // Divides the sentences: those up to here came in the pass that took the look, those after
      // it from the shot and the idle pass.
      const std::size_t answered = game.said.size();
      game.Pass(KeyStrSpace);
      game.Pass("");
      for (std::size_t i = from; i < game.said.size(); ++i) {
        const bool answer = i < answered;
        EXPECT_EQ(game.looked[i], answer) << game.said[i];
        looks += answer;
        shots += !answer;
      }
    }
  // By the table above, f gives 11 sentences for ten ships, s gives 3 and r gives 1: 15 a round
  // and 45 in three, well over the floor.
  EXPECT_GT(looks, 20u);
  EXPECT_GT(shots, 9u);
}

// A new game begun with the cursor away from the centre: its battle's
// cursor is told once.
TEST(NarrationOfANewGame, TellsTheCursorOnce) {
  NarratedGame game(2, {KeyStrEnd});
  game.AimAt(10, 10);
  // Two Ends for one pass: the first leaves the battle for a new game, the second takes the random
  // fleet in its placement.
  Headless.keys.push_back(KeyStrEnd);
  std::vector<std::string> said = game.Pass(KeyStrEnd);
  // Idle passes let the cursor blink on, which would bring out a second telling of the same cell.
  for (int i = 0; i < 3; ++i)
    for (std::string& sentence : game.Pass("")) said.push_back(std::move(sentence));
  ASSERT_EQ(std::count(said.begin(), said.end(), "Battle: fire at the computer's grid."), 1);
  EXPECT_EQ(std::count(said.begin(), said.end(), "E 5, not shot."), 1);
}

// Every sentence of a game, looks again in each stage included, broken into
// lines of 40 or 80 as the narration row breaks it: each line but the last
// ends a part of the sentence, so that nothing is split inside a cell's
// name, a verdict or a number.
TEST(NarrationOnARow, EverySentenceOfAGameBreaksBetweenItsParts) {
  const std::vector<ScriptEntry> looks = {std::string("r"), std::string("c"), std::string("f"),
                                          std::string("s"), std::string("l")};
  // The five looks are asked in four states: before any ship is set, with ships set, in the battle
  // and after the loss. Each state words its answers differently.
  std::vector<ScriptEntry> placement = looks;
  // A ship set, and the next one on it, which does not fit.
  for (const std::string& key : {KeyStrRight, KeyStrRight, KeyStrSpace, KeyStrEnter, KeyStrSpace})
    placement.emplace_back(key);
  placement.insert(placement.end(), looks.begin(), looks.end());
  // The rest of the fleet is placed at random, which ends the placement.
  placement.emplace_back(KeyStrEnd);
  NarratedGame game(4, placement);
  for (const ScriptEntry& look : looks) game.Pass(look);
  game.LoseTheGame();
  for (const ScriptEntry& look : looks) game.Pass(look);
  int broken = 0;
  for (const std::string& sentence : game.said)
    for (const int width : {40, 80}) {
      // Ten lines are meant to be more than a sentence needs. If one were cut short, the rejoined
      // text below would differ from it.
      const std::vector<std::string> lines = WrapText(sentence, width, 10);
      std::string joined;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), static_cast<std::size_t>(width)) << sentence;
        // The last line ends where the sentence does, so it is held to the width alone.
        if (i + 1 < lines.size()) {
          EXPECT_NE(std::string(",:;.").find(lines[i].back()), std::string::npos)
              << "\"" << lines[i] << "\" | \"" << lines[i + 1] << "\"";
        }
        joined += (i == 0 ? "" : " ") + lines[i];
      }
      // Each break must have replaced exactly one blank, with nothing lost or doubled.
      EXPECT_EQ(joined, sentence);
      broken += lines.size() > 1;
    }
  // Long ones of every stage were among them.
  for (const char* kind : {": does not fit.", "Your fleet: 4 ", "The computer's shots: ",
                           "Column ", "The computer's ships afloat: ", "Look again: "})
    EXPECT_TRUE(std::any_of(game.said.begin(), game.said.end(),
                            [&](const std::string& sentence) {
                              // Over 40 characters, so at the narrower width the sentence was
                              // really broken.
                              return sentence.size() > 40 &&
                                     sentence.find(kind) != std::string::npos;
                            }))
        << kind;
  EXPECT_GT(broken, 20);
}

// After a loss the pointer is judged with the cursor the game has: a tap
// that only moves it fires nothing, and a tap on it fires.
TEST(NarrationAfterTheGame, ATapIsJudgedWithTheGamesCursor) {
  NarratedGame game(2, {KeyStrEnd});
  game.LoseTheGame();
  // The last shot was at water, where the cursor still stands.
  const int x = CursorCol, y = CursorRow;
  ASSERT_EQ(ComputerGrid(y, x), Miss);
  // Steps off the cell to the left, or to the right from column 1, so that the first tap has a
  // move to make.
  game.Pass(x > 1 ? KeyStrLeft : KeyStrRight);
  // This tap finds the cursor elsewhere and just brings it over, without a word. The same tap
  // again, now on the cursor, fires.
  EXPECT_EQ(game.Pass(TapAt(x, y)), std::vector<std::string>{});
  ASSERT_EQ(CursorCol, x);
  EXPECT_EQ(game.Pass(TapAt(x, y)),
            std::vector<std::string>{"You fire at " +
                                     CellName(static_cast<std::int16_t>(x),
                                              static_cast<std::int16_t>(y)) +
                                     ": already shot."});
  // A tap that fires at water is told with its mark.
  int wx = 0, wy = 0;
  for (int r = 1; r <= 10 && wx == 0; ++r)
    for (int c = 1; c <= 10 && wx == 0; ++c)
      if (ComputerGrid(r, c) == Empty) {
        wx = c;
        wy = r;
      }
  ASSERT_NE(wx, 0);
  EXPECT_EQ(game.Pass(TapAt(wx, wy)), std::vector<std::string>{});
  const std::vector<std::string> fired = game.Pass(TapAt(wx, wy));
  // Needed before `fired[0]` is read. Only the first sentence is compared, so others may follow
  // the shot.
  ASSERT_FALSE(fired.empty());
  EXPECT_EQ(fired[0], "You fire at " + CellName(static_cast<std::int16_t>(wx),
                                                static_cast<std::int16_t>(wy)) + ": miss.");
}

}  // namespace

namespace {

// What a whole scripted game leaves: the screen at every wait, the waits and
// flashes, the random numbers drawn, the records at the end.
struct Trace {
  // One string for each wait, its rows joined from top to bottom.
  std::vector<std::string> screens;
  std::vector<ConsoleEvent> events;
  long randoms;
  Grid<std::int16_t> player, computer;
  std::int16_t state, col, row;
};

Trace Play(const std::vector<ScriptEntry>& keys) {
  // Both plays start from the same seed, so a difference between their traces can come only from
  // the keys.
  ResetAll(5);
  Trace trace;
  Headless.onWait = [&] {
    std::string screen;
    for (int row = 1; row <= ScreenRows; ++row) screen += ScreenRowText(row);
    trace.screens.push_back(screen);
  };
  Headless.keys.assign(keys.begin(), keys.end());
  // The queue running dry is the normal end of a play: RunGame is left by the exception, and the
  // trace is filled from the state it leaves behind.
  try {
    RunGame();
  } catch (const KeysUsedUp&) {
  }
  // Copied out now, because the next play resets these globals.
  trace.events = Headless.events;
  trace.randoms = Headless.randomsDrawn;
  trace.player = PlayerGrid;
  trace.computer = ComputerGrid;
  trace.state = GameState;
  trace.col = CursorCol;
  trace.row = CursorRow;
  return trace;
}

// The keys that look again are keys the game leaves unused: a game with
// them where it had no key at all draws, waits and decides the same.
TEST(NarrationLookingAgain, ChangesNothingInTheGame) {
  std::vector<ScriptEntry> plain, looking;
  const std::string looks = "rcfsl";
  const auto add = [&](const ScriptEntry& entry) {
    plain.push_back(entry);
    looking.push_back(entry);
  };
  // Where the plain script has an empty entry, the other has a key that looks again, so both lists
  // keep the same length and the real keys stay in step. The index runs round the five letters: 7
  // gives 7 % 5 = 2, the "f".
  const auto idle = [&](std::size_t i) {
    plain.push_back(std::string(""));
    looking.push_back(std::string(1, looks[i % looks.size()]));
  };
  // Two ships by hand, then the rest at random; shots until the end and
  // after it; a new game.
  for (int i = 0; i < 5; ++i) idle(static_cast<std::size_t>(i));
  add(KeyStrSpace);
  add(KeyStrEnter);
  idle(1);
  add(KeyStrLeft);
  add(KeyStrSpace);
  idle(2);
  add(KeyStrEnd);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      // A left click on the computer's grid fires at that cell at once, so no keys are spent on
      // aiming. All 100 cells are clicked, and clicks that come after the end of the game are
      // compared too.
      add(PointerEvent{PointerAction::Left, static_cast<std::int16_t>(y + GridTop),
                       static_cast<std::int16_t>(x + ComputerGridLeft)});
      idle(static_cast<std::size_t>(x + y));
    }
  for (int i = 0; i < 5; ++i) idle(static_cast<std::size_t>(i));
  add(KeyStrEnd);
  for (int i = 0; i < 5; ++i) idle(static_cast<std::size_t>(i));
  const Trace without = Play(plain), with = Play(looking);
  ASSERT_NE(without.state, 0);
  // Compares the picture at every wait, not just the last, so a look that altered the screen for
  // one moment would be found.
  EXPECT_EQ(with.screens, without.screens);
  EXPECT_EQ(with.events, without.events);
  // An extra random number drawn for a look would shift all the later ones, even if this game
  // happened to end alike.
  EXPECT_EQ(with.randoms, without.randoms);
  EXPECT_EQ(with.player, without.player);
  EXPECT_EQ(with.computer, without.computer);
  EXPECT_EQ(std::tie(with.state, with.col, with.row), std::tie(without.state, without.col, without.row));
}

}  // namespace
