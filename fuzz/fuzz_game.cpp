// torvenhald-fuzz: libFuzzer plays whole games through the headless console, from
// StartGame through battle passes until the keys run out, and checks the
// game's records after every pass and during every blink.
//
// An input is read as:
//   bytes 0-1  K, little-endian: how many of the following bytes are keys
//              (at most what is left);
//   K bytes    the keys and pointer events, one PollKey each:
//                0x00-0x9F  one of sixteen keys of the game (KeyTable)
//                0xA0-0xBF  a pointer event: its action from this byte, its
//                           screen row and column from the next two
//                0xC0-0xDF  an extended key: NUL and the next byte
//                0xE0-0xFF  the next byte as a character of its own (Esc,
//                           capital letters, junk)
//   the rest   random numbers, one a byte: b / 256, but 0xFF gives the
//              largest float below 1, the edge of what NextRandom may give.
// When the scripted numbers run out the headless generator takes over, always
// seeded alike, so an input always plays the same games.
//
// A broken rule prints its name and the screen, then aborts, so that libFuzzer
// keeps the input. Run a kept input again with: torvenhald-fuzz FILE
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "battle/target_board.h"
#include "fleet/grids.h"
#include "frontends/headless/headless_console.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/screen_map.h"

namespace {

const std::string KeyTable[16] = {
    "",  KeyStrUp, KeyStrLeft, KeyStrRight, KeyStrDown, "H", "K", "M",
    "P", "\r",     " ",        " ",         " ",        " ", " ", KeyStrEnd};

struct Cell {
  int row, col;
  bool operator==(const Cell&) const = default;
};

// A straight line of cells from its top or left end, up to 4 of them.
struct Line {
  Cell cells[4];
  int length;
};

// The lines of a grid: the ships of a fleet, or the runs of hits on it.
struct Lines {
  Line lines[100];
  int count;
  int byLength[5];  // [0] unused
};

// What the checker remembers of the game being played.
struct Watch {
  Lines fleetAtStart;                // the player's ships as the battle began
  bool shipAtStart[2][10][10];       // [0] PlayerGrid, [1] ComputerGrid
  std::int16_t lastCode[2][10][10];  // the grids at the previous check
  bool battleKnown;                  // the above hold the current battle
  bool placementSeen;                // a placement ran since the last check
  bool lastPollInPlacement;
  int waitsSincePoll;
  PointerEvent battlePointer;  // what the last poll of the battle loop took
};
Watch W;

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "torvenhald-fuzz: broken rule: %s\n", rule);
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string text = ScreenRowText(row);
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '#';
    std::fprintf(stderr, "  %2d |%s|\n", row, text.c_str());
  }
  std::fprintf(stderr, "  cursor %d,%d  state %d  largest %d  tally %d %d %d %d\n",
               CursorCol, CursorRow, GameState, LargestAfloat, ShipTally[1],
               ShipTally[2], ShipTally[3], ShipTally[4]);
  std::abort();
}

void Require(bool holds, const char* rule) {
  if (!holds) Broken(rule);
}

std::uint8_t Glyph(char c) { return static_cast<std::uint8_t>(c); }

std::uint8_t GlyphAt(int row, int col) {
  return Screen.cells[row - 1][col - 1].glyph;
}

// True when the screen shows text from (row, col) on.
bool Shows(int row, int col, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (GlyphAt(row, col + static_cast<int>(i)) != Glyph(text[i])) return false;
  return true;
}

// The legend's second line tells the placement from the battle, and the
// banner's words are written over it.
static_assert(BannerWordsRow == LegendTextTop + 1);
bool LegendIs(std::string_view text) { return Shows(BannerWordsRow, LegendTextLeft, text); }

bool InPlacement() { return LegendIs(PlacementLegend[1].text); }

bool ShowsNumber3(int row, int col, int n) {
  char field[8];
  std::snprintf(field, sizeof field, "%3d", n);
  return Shows(row, col, field);
}

// The straight lines of a grid where marked(row, col) holds, each checked to
// touch no other line by a side or a corner. A cluster of marked cells that is
// not a straight line of at most 4 breaks `rule`.
template <typename Marked>
void FindLines(Marked marked, Lines& found, const char* rule) {
  found.count = 0;
  for (int& n : found.byLength) n = 0;
  bool seen[10][10] = {};
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      if (!marked(r, c)) continue;
      for (int dr = -1; dr <= 1; dr += 2)
        for (int dc = -1; dc <= 1; dc += 2)
          Require(!OnGrid(r + dr, c + dc) || !marked(r + dr, c + dc), rule);
      if (seen[r - 1][c - 1]) continue;
      // The first cell met in row order is the top or left end of its line.
      const bool across = OnGrid(r, c + 1) && marked(r, c + 1);
      Line& line = found.lines[found.count++];
      line.length = 0;
      for (Cell cell{r, c}; OnGrid(cell.row, cell.col) && marked(cell.row, cell.col);
           across ? ++cell.col : ++cell.row) {
        Require(line.length < 4 && !seen[cell.row - 1][cell.col - 1], rule);
        seen[cell.row - 1][cell.col - 1] = true;
        const Cell beside = across ? Cell{cell.row + 1, cell.col} : Cell{cell.row, cell.col + 1};
        Require(!OnGrid(beside.row, beside.col) || !marked(beside.row, beside.col), rule);
        line.cells[line.length++] = cell;
      }
      ++found.byLength[line.length];
    }
}

void RequireWholeFleet(const Lines& ships) {
  for (const FleetEntry& entry : Fleet)
    Require(ships.byLength[entry.length] == entry.count,
            "a fleet is 1 x 4, 2 x 3, 3 x 2, 4 x 1");
}

// The longest ship not known to be sunk, from the tally of sunk ships: each
// length counts only once every longer ship is sunk.
int LargestFromTally() {
  if (ShipTally[4] != 1) return 4;
  if (ShipTally[3] != 2) return 3;
  if (ShipTally[2] != 3) return 2;
  if (ShipTally[1] != 4) return 1;
  return 0;
}

// The shade glyph on the screen: how many cells show it, the first four.
struct Shade {
  Cell cells[4];
  int count;
};

Shade FindShade() {
  Shade shade{};
  for (int row = 1; row <= ScreenRows; ++row)
    for (int col = 1; col <= ScreenCols; ++col)
      if (Screen.cells[row - 1][col - 1].glyph == Glyph(GlyphShade)) {
        if (shade.count < 4) shade.cells[shade.count] = {row, col};
        ++shade.count;
      }
  return shade;
}

// The ship being placed, while it blinks: a straight line of the next length
// on the left grid, white where it fits and red where it does not.
void CheckPreview(const Shade& shade) {
  const int length = LongestUncounted(4);
  Require(length >= 1, "a preview is shown only while ships are left to set");
  Require(shade.count == length, "the preview is as long as the next ship");
  const bool across = length == 1 || shade.cells[0].row == shade.cells[1].row;
  bool fits = true;
  for (int i = 0; i < length; ++i) {
    const Cell expected = across ? Cell{shade.cells[0].row, shade.cells[0].col + i}
                                 : Cell{shade.cells[0].row + i, shade.cells[0].col};
    Require(shade.cells[i] == expected, "the preview is a straight line");
    const int r = expected.row - GridTop, c = expected.col - PlayerGridLeft;
    Require(OnGrid(r, c), "the ship under the cursor lies inside the left grid");
    fits = fits && PlayerGrid(r, c) == Empty;
  }
  const std::uint8_t colour = fits ? White : LightRed;
  for (int i = 0; i < length; ++i)
    Require(Screen.cells[shade.cells[i].row - 1][shade.cells[i].col - 1].foreground == colour,
            "the preview is white where the ship fits, red where it does not");
}

void CheckPlacement() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      const std::int16_t mine = PlayerGrid(r, c);
      Require(mine == Empty || mine == Ship || mine == Blocked,
              "the placement writes only ships and halos");
      Require(WorkGrid(r, c) == static_cast<float>(mine),
              "WorkGrid mirrors PlayerGrid during the placement");
      Require(ComputerGrid(r, c) == Empty, "the computer's grid is empty during the placement");
      bool besideShip = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          besideShip = besideShip || ((dr != 0 || dc != 0) && OnGrid(r + dr, c + dc) &&
                                      PlayerGrid(r + dr, c + dc) == Ship);
      if (mine != Ship)
        Require((mine == Blocked) == besideShip, "Blocked is exactly the halo of the ships set");
      Require(GlyphAt(r + GridTop, c + PlayerGridLeft) ==
                  Glyph(mine == Ship ? GlyphShip : GlyphBlank),
              "the left grid shows the ships set");
      Require(GlyphAt(r + GridTop, c + ComputerGridLeft) == Glyph(GlyphBlank),
              "the right grid is blank during the placement");
    }
  Lines ships;
  FindLines([](int r, int c) { return PlayerGrid(r, c) == Ship; }, ships,
            "ships set by hand are straight, at most 4 long, and never touch");
  for (int length = 1; length <= 4; ++length)
    Require(ShipTally[length] == ships.byLength[length],
            "ShipTally counts the ships set by length");
  const int next = LongestUncounted(4);
  Require(next >= 1, "the placement goes on only while ships are left to set");
  for (const FleetEntry& entry : Fleet)
    if (entry.length > next)
      Require(ShipTally[entry.length] == entry.count, "ships are set longest first");
    else if (entry.length < next)
      Require(ShipTally[entry.length] == 0, "ships are set longest first");
}

// At the start of every battle: both fleets whole, nothing shot, the cursor
// in the middle. Remembers where the ships stand.
void StartOfBattle() {
  Require(CursorCol == 5 && CursorRow == 5, "a battle starts with the cursor at 5, 5");
  Require(GameState == 0, "a battle starts undecided");
  Require(LargestAfloat == 4, "a battle starts with LargestAfloat 4");
  for (int length = 1; length <= 4; ++length)
    Require(ShipTally[length] == 0, "a battle starts with ShipTally erased");
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      Require(PlayerGrid(r, c) == Empty || PlayerGrid(r, c) == Ship,
              "the player's grid holds only ships at the start of a battle");
      Require(ComputerGrid(r, c) == Empty || ComputerGrid(r, c) == Ship,
              "the computer's grid holds only ships at the start of a battle");
      W.shipAtStart[0][r - 1][c - 1] = PlayerGrid(r, c) == Ship;
      W.shipAtStart[1][r - 1][c - 1] = ComputerGrid(r, c) == Ship;
      W.lastCode[0][r - 1][c - 1] = PlayerGrid(r, c);
      W.lastCode[1][r - 1][c - 1] = ComputerGrid(r, c);
    }
  const char* rule = "a fleet's ships are straight, at most 4 long, and never touch";
  FindLines([](int r, int c) { return PlayerGrid(r, c) == Ship; }, W.fleetAtStart, rule);
  RequireWholeFleet(W.fleetAtStart);
  Lines theirs;
  FindLines([](int r, int c) { return ComputerGrid(r, c) == Ship; }, theirs, rule);
  RequireWholeFleet(theirs);
  W.battleKnown = true;
}

// A cell only ever moves on: an open cell to its shot or blocked state, and a
// resolved cell never again.
bool MovesOn(std::int16_t before, std::int16_t now) {
  return now == before || (before == Empty && (now == Miss || now == Blocked)) ||
         (before == Ship && now == Hit);
}

// After every pass of the battle loop.
void CheckBattle() {
  if (W.placementSeen || !W.battleKnown) StartOfBattle();
  W.placementSeen = false;

  Require(CursorCol >= 1 && CursorCol <= 10 && CursorRow >= 1 && CursorRow <= 10,
          "the cursor stays within 1 to 10");
  Require(GameState >= -1 && GameState <= 1, "GameState is -1, 0 or 1");
  int intact[2] = {0, 0}, hits[2] = {0, 0};
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      const std::int16_t mine = PlayerGrid(r, c), theirs = ComputerGrid(r, c);
      Require(mine >= Blocked && mine <= Hit, "PlayerGrid holds only -1 to 3");
      Require(theirs >= Empty && theirs <= Hit, "ComputerGrid holds only 0 to 3 in the battle");
      if (W.shipAtStart[0][r - 1][c - 1])
        Require(mine == Ship || mine == Hit, "Blocked, Miss or Empty never over a ship");
      else
        Require(mine != Ship && mine != Hit, "no ship where none was placed");
      if (W.shipAtStart[1][r - 1][c - 1])
        Require(theirs == Ship || theirs == Hit, "a ship of the computer stays a ship");
      else
        Require(theirs == Empty || theirs == Miss, "no ship where none was placed");
      Require(MovesOn(W.lastCode[0][r - 1][c - 1], mine) &&
                  MovesOn(W.lastCode[1][r - 1][c - 1], theirs),
              "a resolved cell never changes");
      W.lastCode[0][r - 1][c - 1] = mine;
      W.lastCode[1][r - 1][c - 1] = theirs;
      intact[0] += mine == Ship;
      intact[1] += theirs == Ship;
      hits[0] += mine == Hit;
      hits[1] += theirs == Hit;

      const auto shown = [](std::int16_t code) {
        return Glyph(code == Miss ? GlyphMiss : code == Hit ? GlyphHit : GlyphBlank);
      };
      Require(GlyphAt(r + GridTop, c + PlayerGridLeft) ==
                  (mine == Ship ? Glyph(GlyphShip) : shown(mine)),
              "the left grid shows PlayerGrid");
      Require(GlyphAt(r + GridTop, c + ComputerGridLeft) ==
                  (theirs == Ship && GameState != 0 ? Glyph(GlyphShip) : shown(theirs)),
              "the right grid shows ComputerGrid, its ships only once the game is over");
    }
  Require(ShowsNumber3(HitCountersRow, PlayerHitsCol, hits[0]), "the left counter shows the hits on the player's fleet");
  Require(ShowsNumber3(HitCountersRow, ComputerHitsCol, hits[1]),
          "the right counter shows the hits on the computer's fleet");

  if (GameState == 0)
    Require(intact[0] > 0 && intact[1] > 0, "the game is decided once a fleet is sunk");
  if (GameState == -1) Require(intact[0] == 0, "a lost game has the player's fleet sunk");
  if (GameState == 1) Require(intact[1] == 0, "a won game has the computer's fleet sunk");
  Require(LegendIs(GameState == 0 ? BattleLegend[1].text : GameState > 0 ? WinBanner : LossBanner),
          "the frame below the grids shows the legend or the banner");

  Require(LargestAfloat == LargestFromTally(), "LargestAfloat follows ShipTally");
  // The computer's board, kept from shot to shot, recounted from its grid.
  Require(TargetBoardIsAsRebuilt(), "the computer's board is what a recount of its grid gives");
  for (int i = 0; i < W.fleetAtStart.count; ++i) {
    const Line& ship = W.fleetAtStart.lines[i];
    if (ship.length <= LargestAfloat) continue;
    for (int k = 0; k < ship.length; ++k)
      Require(PlayerGrid(ship.cells[k].row, ship.cells[k].col) == Hit,
              "every ship longer than LargestAfloat is sunk");
  }
  // The computer tallies the runs of hits before each of its shots, so the
  // tally covers every hit but, at most, the one of its last shot; when it
  // covers them all, it is the count of the runs by length.
  int tallied = 0;
  for (int length = 1; length <= 4; ++length) {
    Require(ShipTally[length] >= 0, "ShipTally counts are not negative");
    tallied += length * ShipTally[length];
  }
  Require(tallied <= hits[0] && hits[0] - tallied <= 1,
          "ShipTally accounts for the hits on the player's fleet");
  if (tallied == hits[0]) {
    Lines runs;
    FindLines([](int r, int c) { return PlayerGrid(r, c) == Hit; }, runs,
              "hits lie on the player's ships");
    for (int length = 1; length <= 4; ++length)
      Require(ShipTally[length] == runs.byLength[length],
              "ShipTally counts the runs of hits by length");
  }
}

// A move over the computer's grid while the game runs, and a press or a tap
// on it in any state, leave the cursor on that cell (unless the pass began a
// new game).
void CheckPointerAim(bool newGame, std::int16_t stateBefore) {
  const PointerEvent p = W.battlePointer;
  W.battlePointer = {};
  const int x = p.col - ComputerGridLeft, y = p.row - GridTop;
  if (newGame || !OnGrid(y, x)) return;
  if (p.action == PointerAction::Left || p.action == PointerAction::Tap ||
      (p.action == PointerAction::Move && stateBefore == 0))
    Require(CursorCol == x && CursorRow == y, "the pointer puts the cursor where it aims");
}

void OnPoll() {
  const bool placement = InPlacement();
  if (!placement && !Headless.keys.empty()) W.battlePointer = Headless.keys.front().pointer;
  if (placement) {
    Require(W.waitsSincePoll == (W.lastPollInPlacement ? 2 : 0),
            "every placement pass blinks the ship once");
    CheckPlacement();
    W.placementSeen = true;
  }
  W.lastPollInPlacement = placement;
  W.waitsSincePoll = 0;
}

void OnWait() {
  ++W.waitsSincePoll;
  const Shade shade = FindShade();
  if (InPlacement()) {
    if (W.waitsSincePoll == 1)
      CheckPreview(shade);
    else
      Require(shade.count == 0, "the preview is taken away in the second half of a blink");
    return;
  }
  if (shade.count == 0) return;
  Require(GameState == 0, "the cursor blinks only while the game runs");
  Require(shade.count == 1 &&
              shade.cells[0] == Cell{CursorRow + GridTop, CursorCol + ComputerGridLeft},
          "the cursor blinks on its own cell of the right grid");
}

// The records as they stand when the program starts, and a fresh watch.
void ResetRecords() {
  EraseRecords();
  W = {};
}

void Script(const std::uint8_t* data, std::size_t size) {
  std::size_t keyBytes = data[0] | static_cast<std::size_t>(data[1]) << 8;
  data += 2;
  size -= 2;
  if (keyBytes > size) keyBytes = size;
  for (std::size_t i = 0; i < keyBytes; ++i) {
    const std::uint8_t b = data[i];
    if (b < 0xA0) {
      Headless.keys.push_back(KeyTable[b % 16]);
    } else if (b < 0xC0) {
      if (i + 2 >= keyBytes) break;
      // The last two bytes of the range are taps, so that the older
      // regression inputs keep their meaning but for those.
      const auto action = b >= 0xBE ? PointerAction::Tap
                                    : static_cast<PointerAction>(1 + (b - 0xA0) % 5);
      const auto row = static_cast<std::int16_t>(1 + data[i + 1] % ScreenRows);
      const auto col = static_cast<std::int16_t>(1 + data[i + 2] % ScreenCols);
      Headless.keys.push_back(PointerEvent{action, row, col});
      i += 2;
    } else if (i + 1 < keyBytes) {
      const char code = static_cast<char>(data[++i]);
      Headless.keys.push_back(b < 0xE0 ? std::string{'\0', code} : std::string(1, code));
    }
  }
  for (std::size_t i = keyBytes; i < size; ++i)
    Headless.randoms.push_back(data[i] == 0xFF ? 0x1.fffffep-1f
                                               : static_cast<float>(data[i]) / 256.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  ResetRecords();
  ResetHeadless(0x5EED);
  Headless.logEvents = false;
  Script(data, size);
  Headless.onPoll = OnPoll;
  Headless.onWait = OnWait;
  try {
    StartGame();
    CheckBattle();
    for (;;) {
      const std::int16_t stateBefore = GameState;
      BattlePass();
      CheckPointerAim(W.placementSeen, stateBefore);
      CheckBattle();
    }
  } catch (const KeysUsedUp&) {
  } catch (const ProgramEnded& end) {
    Require(end.status == 0, "Esc ends the program with status 0");
    CheckBattle();
  }
  Headless.onPoll = nullptr;
  Headless.onWait = nullptr;
  return 0;
}
