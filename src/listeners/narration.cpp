#include "listeners/narration.h"

#include <algorithm>
#include <string_view>

#include "listeners/stage.h"
#include "screen/drawing.h"
#include "screen/pointer_actions.h"
#include "screen/screen_map.h"

namespace {

constexpr std::int16_t LegendTextBottom = LegendTextTop + LegendBox.h - 1;
// The banner's first letter, where a reader is put once the game is over.
constexpr auto BannerWordsCol =
    static_cast<std::int16_t>(LegendTextLeft + WinBanner.find_first_not_of(' '));

constexpr auto Shade = static_cast<std::uint8_t>(GlyphShade);
constexpr auto MissMark = static_cast<std::uint8_t>(GlyphMiss);
constexpr auto HitMark = static_cast<std::uint8_t>(GlyphHit);
constexpr auto ShipMark = static_cast<std::uint8_t>(GlyphShip);

// Words as a reader says them: the blanks around them and between them
// down to one.
std::string Words(std::string_view text) {
  std::string words;
  for (const char c : text) {
    if (c == ' ') {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += c;
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

std::uint8_t GlyphAt(const ScreenModel& screen, std::int16_t left, int x, int y) {
  return screen.cells[y + GridTop - 1][x + left - 1].glyph;
}

// The grid as the screen shows it now, a cell under the shade as before.
void See(SeenGrid& seen, const ScreenModel& screen, std::int16_t left) {
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      const std::uint8_t glyph = GlyphAt(screen, left, x, y);
      if (glyph != Shade) seen.cells[y - 1][x - 1] = glyph;
    }
}

SeenGrid Blank() {
  SeenGrid grid;
  for (auto& row : grid.cells) std::fill(row, row + 10, static_cast<std::uint8_t>(' '));
  return grid;
}

bool IsMark(std::uint8_t glyph) { return glyph == MissMark || glyph == HitMark; }

int Count(const SeenGrid& grid, std::uint8_t glyph) {
  int count = 0;
  for (const auto& row : grid.cells) count += static_cast<int>(std::count(row, row + 10, glyph));
  return count;
}

// What a cell shows. A blank one of the computer's grid is "not shot",
// whatever it hides; one of the player's is empty.
std::string_view CellWord(std::uint8_t glyph, bool computers) {
  if (glyph == MissMark) return "miss";
  if (glyph == HitMark) return "hit";
  if (glyph == ShipMark) return "ship";
  return computers ? "not shot" : "empty";
}

std::string ShipSpan(std::int16_t x, std::int16_t y, int length, bool across) {
  if (length == 1) return CellName(x, y);
  const auto last = static_cast<std::int16_t>(length - 1);
  return std::string(across ? "across, " : "down, ") + CellName(x, y) + " to " +
         (across ? CellName(static_cast<std::int16_t>(x + last), y)
                 : CellName(x, static_cast<std::int16_t>(y + last)));
}

std::string PreviewSentence(const Preview& preview) {
  return "Ship of " + std::to_string(preview.length) + ", " +
         ShipSpan(preview.x, preview.y, preview.length, preview.across) +
         (preview.fits ? ": fits." : ": does not fit.");
}

std::string CursorSentence(const Narration& narration, std::int16_t x, std::int16_t y) {
  return CellName(x, y) + ", " +
         std::string(CellWord(narration.computer.cells[y - 1][x - 1], true)) + ".";
}

// Who the player fights: the computer, or in a match the other player.
std::string_view Opponent(const Narration& narration) {
  return narration.againstPlayer ? "the other player" : "the computer";
}
std::string Capitalised(std::string_view text) {
  std::string capital(text);
  capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
  return capital;
}

// The counters as the screen shows them: the one above the computer's grid
// counts the player's hits, the one above the player's the computer's.
std::string CountersSentence(const Narration& narration, const ScreenModel& screen) {
  return "Hits scored: you " + Words(TextAt(screen, HitCountersRow, ComputerHitsCol, 3)) + ", " +
         std::string(Opponent(narration)) + " " +
         Words(TextAt(screen, HitCountersRow, PlayerHitsCol, 3)) + ".";
}

bool IsMove(std::int16_t key) {
  return key == KeyUp || key == KeyDown || key == KeyLeft || key == KeyRight;
}

bool IsLook(std::int16_t key) {
  return key == KeyLookRow || key == KeyLookColumn || key == KeyLookFleet ||
         key == KeyLookSummary || key == KeyLookLegend;
}

// ---- Ships as the screen shows them -------------------------------------

// A ship on a grid: its first cell, length, direction, and how many of its
// cells show a hit.
struct SeenShip {
  std::int16_t x, y;
  int length;
  bool across;
  int hits;
};

// The ships a grid shows: runs of ship and hit cells, which never touch one
// another; longest first, then row by row.
std::vector<SeenShip> ShipsOf(const SeenGrid& grid) {
  const auto isShip = [&](int x, int y) {
    if (x > 10 || y > 10) return false;
    const std::uint8_t glyph = grid.cells[y - 1][x - 1];
    return glyph == ShipMark || glyph == HitMark;
  };
  bool taken[10][10] = {};
  std::vector<SeenShip> ships;
  for (std::int16_t y = 1; y <= 10; ++y)
    for (std::int16_t x = 1; x <= 10; ++x) {
      if (taken[y - 1][x - 1] || !isShip(x, y)) continue;
      SeenShip ship{x, y, 0, isShip(x + 1, y), 0};
      for (int i = 0; ship.across ? isShip(x + i, y) : isShip(x, y + i); ++i) {
        const int cx = ship.across ? x + i : x, cy = ship.across ? y : y + i;
        taken[cy - 1][cx - 1] = true;
        ++ship.length;
        ship.hits += grid.cells[cy - 1][cx - 1] == HitMark;
      }
      ships.push_back(ship);
    }
  std::stable_sort(ships.begin(), ships.end(),
                   [](const SeenShip& a, const SeenShip& b) { return a.length > b.length; });
  return ships;
}

// Each ship briefly: its length, first cell and direction.
std::string BriefShips(const std::vector<SeenShip>& ships) {
  std::string text;
  for (const SeenShip& ship : ships) {
    if (!text.empty()) text += ", ";
    text += std::to_string(ship.length) +
            (ship.length == 1 ? " at " : ship.across ? " across from " : " down from ") +
            CellName(ship.x, ship.y);
  }
  return text;
}

std::string RandomFleetSentence(const SeenGrid& player) {
  return "Your fleet: " + BriefShips(ShipsOf(player)) + ".";
}

// After a loss the computer's ships still afloat show, whole.
void TellShipsAfloat(const SeenGrid& computer, std::vector<std::string>& said) {
  std::vector<SeenShip> afloat = ShipsOf(computer);
  std::erase_if(afloat, [](const SeenShip& ship) { return ship.hits == ship.length; });
  if (!afloat.empty()) said.push_back("The computer's ships afloat: " + BriefShips(afloat) + ".");
}

// ---- Looking again ------------------------------------------------------

// Runs of cells as a reader says them: "A", "A, B", "A to C".
std::string Runs(const std::vector<int>& indices, bool letters) {
  const auto name = [&](int i) {
    return letters ? std::string(1, static_cast<char>('A' + i - 1)) : std::to_string(i);
  };
  std::string text;
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t j = i;
    while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += name(indices[i]);
    if (j == i + 1) text += ", " + name(indices[j]);
    if (j > i + 1) text += " to " + name(indices[j]);
    i = j + 1;
  }
  return text;
}

// A row (across) or a column of a grid, its cells grouped by what they show.
std::string LineSentence(const Narration& narration, const SeenGrid& grid, bool computers,
                         bool row, int index) {
  constexpr std::string_view Kinds[] = {"hit", "miss", "ship", "not shot", "empty"};
  std::string text = row ? "Row " + std::to_string(index)
                          : std::string("Column ") + static_cast<char>('A' + index - 1);
  text += computers ? " of " + std::string(Opponent(narration)) + "'s grid: " : " of your grid: ";
  bool first = true;
  for (const std::string_view kind : Kinds) {
    std::vector<int> cells;
    for (int i = 1; i <= 10; ++i) {
      const std::uint8_t glyph = row ? grid.cells[index - 1][i - 1] : grid.cells[i - 1][index - 1];
      if (CellWord(glyph, computers) == kind) cells.push_back(i);
    }
    if (cells.empty()) continue;
    text += (first ? "" : "; ") + std::string(kind) + " " + Runs(cells, row);
    first = false;
  }
  return text + ".";
}

void TellFleet(const Narration& narration, Stage stage, std::vector<std::string>& said) {
  const std::vector<SeenShip> ships = ShipsOf(narration.player);
  if (stage == Stage::Placement) {
    said.push_back(ships.empty() ? "Your fleet: no ship set yet."
                                 : "Your fleet: " + std::to_string(ships.size()) +
                                       (ships.size() == 1 ? " ship set." : " ships set."));
  } else {
    const auto sunk = std::count_if(ships.begin(), ships.end(), [](const SeenShip& ship) {
      return ship.hits == ship.length;
    });
    said.push_back("Your fleet: " + std::to_string(ships.size()) + " ships, " +
                   std::to_string(sunk) + " sunk.");
  }
  for (const SeenShip& ship : ships) {
    std::string sentence = "Your ship of " + std::to_string(ship.length) + ", " +
                           ShipSpan(ship.x, ship.y, ship.length, ship.across);
    if (stage == Stage::Placement)
      sentence += ".";
    else if (ship.hits == 0)
      sentence += ": not hit.";
    else if (ship.hits == ship.length)
      sentence += ": sunk.";
    else
      sentence += ": " + std::to_string(ship.hits) + " of " + std::to_string(ship.length) + " hit.";
    said.push_back(sentence);
  }
  if (Over(stage)) TellShipsAfloat(narration.computer, said);
}

std::string ShotsSentence(std::string_view who, const SeenGrid& shotAt) {
  const int hits = Count(shotAt, HitMark), misses = Count(shotAt, MissMark);
  return std::string(who) + std::to_string(hits + misses) + "; hits " + std::to_string(hits) +
         ", misses " + std::to_string(misses) + ".";
}

void TellSummary(const Narration& narration, const ScreenModel& screen,
                 std::vector<std::string>& said) {
  said.push_back(ShotsSentence("Your shots: ", narration.computer));
  said.push_back(ShotsSentence(Capitalised(Opponent(narration)) + "'s shots: ", narration.player));
  said.push_back(CountersSentence(narration, screen));
}

// The legend's box line by line, "[KEY] - what it does" read as "Key: what
// it does."; then the keys that look again.
void TellLegend(const ScreenModel& screen, std::vector<std::string>& said) {
  for (int row = LegendTextTop; row <= LegendTextBottom; ++row) {
    std::string line = Words(TextAt(screen, row, LegendTextLeft, LegendTextWidth));
    // Blank lines, and the box's edge where the banner's shorter box ends.
    if (line.empty() || !std::all_of(line.begin(), line.end(), [](char c) {
          return c >= ' ' && c <= '~';
        }))
      continue;
    const std::size_t close = line.find("] - ");
    if (line.front() == '[' && close != std::string::npos) {
      std::string key = line.substr(1, close - 1);
      std::transform(key.begin() + 1, key.end(), key.begin() + 1,
                     [](char c) { return static_cast<char>(c - 'A' + 'a'); });
      line = key + ": " + line.substr(close + 4) + ".";
    }
    said.push_back(line);
  }
  said.push_back("Look again: r row, c column, f fleet, s summary, l legend.");
}

void TellLook(const Narration& narration, const Moment& moment, Stage stage,
              std::vector<std::string>& said) {
  const bool placing = stage == Stage::Placement;
  // In the placement the row and the column are the player's, through the
  // ship being placed.
  const SeenGrid& grid = placing ? narration.player : narration.computer;
  const int x = placing ? std::max<int>(narration.told.x, 1) : moment.cursorCol;
  const int y = placing ? std::max<int>(narration.told.y, 1) : moment.cursorRow;
  switch (narration.key) {
    case KeyLookRow: said.push_back(LineSentence(narration, grid, !placing, true, y)); break;
    case KeyLookColumn: said.push_back(LineSentence(narration, grid, !placing, false, x)); break;
    case KeyLookFleet: TellFleet(narration, stage, said); break;
    case KeyLookSummary: TellSummary(narration, moment.screen, said); break;
    default: TellLegend(moment.screen, said); break;
  }
}

// ---- The moments ----------------------------------------------------------

// The marks drawn since the last moment: the player's shots on the
// computer's grid, then the computer's on the player's. Each shot waits
// after its mark is drawn, so a moment shows at most one of each.
void TellShots(Narration& narration, const ScreenModel& screen, std::vector<std::string>& said) {
  const auto tell = [&](SeenGrid& seen, std::int16_t left, std::string_view who) {
    bool any = false;
    for (std::int16_t y = 1; y <= 10; ++y)
      for (std::int16_t x = 1; x <= 10; ++x) {
        const std::uint8_t glyph = GlyphAt(screen, left, x, y);
        std::uint8_t& before = seen.cells[y - 1][x - 1];
        if (glyph == Shade) continue;
        if (IsMark(glyph) && glyph != before) {
          said.push_back(std::string(who) + CellName(x, y) +
                         (glyph == HitMark ? ": hit." : ": miss."));
          any = true;
          if (left == ComputerGridLeft) narration.awaitingMark = false;
        }
        before = glyph;
      }
    return any;
  };
  if (tell(narration.computer, ComputerGridLeft, "You fire at ")) narration.shotsUntold = true;
  if (tell(narration.player, PlayerGridLeft, Capitalised(Opponent(narration)) + " fires at "))
    narration.shotsUntold = narration.computerFired = true;
}

// The first moment after a Space: a cell that already shows a mark was shot
// before, and nothing will change; any other is being shot, and its mark
// will be told when it is drawn.
void TellShotAgain(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  const std::int16_t x = moment.cursorCol, y = moment.cursorRow;
  if (IsMark(narration.computer.cells[y - 1][x - 1]))
    said.push_back("You fire at " + CellName(x, y) + ": already shot.");
  else
    narration.awaitingMark = true;
}

void TellCounters(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  if (!narration.shotsUntold) return;
  said.push_back(CountersSentence(narration, moment.screen));
  narration.shotsUntold = false;
}

void TellCursor(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  said.push_back(CursorSentence(narration, moment.cursorCol, moment.cursorRow));
}

// The close of an input's answer: the input is answered.
void Answered(Narration& narration) { narration.keyPending = false; }

// A new stage: what the player is now asked to do.
void TellStage(Narration& narration, const Moment& moment, Stage stage,
               std::vector<std::string>& said) {
  if (stage == Stage::Placement) {
    said.push_back("New game: place your fleet.");
    narration.player = narration.computer = Blank();
    narration.playerShips = ShipCellCount(moment.player);
    narration.told = {};
    narration.shotsUntold = narration.computerFired = false;
    narration.banner.clear();
    Answered(narration);
    return;
  }
  if (Fighting(narration.stage)) return;
  // A first look, or a battle after the placement: the grids as they stand.
  See(narration.player, moment.screen, PlayerGridLeft);
  See(narration.computer, moment.screen, ComputerGridLeft);
  if (stage == Stage::Battle && narration.stage == Stage::Placement) {
    narration.againstPlayer =
        ShowsInLegend(moment.screen, LegendTextTop + 3, MatchLegend[3].text);
    const int set = ShipCellCount(moment.player) - narration.playerShips;
    if (narration.keyPending && narration.key == KeyEnd) {
      said.push_back("Random fleet taken.");
      said.push_back(RandomFleetSentence(narration.player));
    } else if (set > 0) {
      said.push_back("Ship of " + std::to_string(set) + " set.");
    }
    said.push_back("Battle: fire at " + std::string(Opponent(narration)) + "'s grid.");
    TellCursor(narration, moment, said);
    // Through the placement the records keep the last game's cursor: the
    // battle's cursor is told here, not again as a move.
    narration.cursorCol = moment.cursorCol;
    narration.cursorRow = moment.cursorRow;
    Answered(narration);
  }
}

// The first half of a blink in the placement: the ship shows under the
// cursor.
void TellPlacement(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  See(narration.player, moment.screen, PlayerGridLeft);
  const Preview preview = PreviewOf(moment.screen);
  if (preview.length == 0) return;
  const int ships = ShipCellCount(moment.player);
  const int set = ships - narration.playerShips;
  narration.playerShips = ships;
  if (set > 0) said.push_back("Ship of " + std::to_string(set) + " set.");
  const bool acted = narration.keyPending && narration.key != KeyNone && !IsLook(narration.key);
  if (acted || set > 0 || preview != narration.told) said.push_back(PreviewSentence(preview));
  narration.told = preview;
  Answered(narration);
}

// The pass has done its work once the cursor blinks, and the player's shot,
// whose mark the blink's first half covers, shows.
void TellBattle(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  const ScreenCell& cell =
      moment.screen.cells[moment.cursorRow + GridTop - 1][moment.cursorCol + ComputerGridLeft - 1];
  if (cell.glyph == Shade) narration.blinkSeen = true;
  if (!narration.blinkSeen || narration.awaitingMark) return;
  narration.blinkSeen = false;
  TellCounters(narration, moment, said);
  if (narration.computerFired) said.push_back("Your turn.");
  narration.computerFired = false;
  const bool moved = moment.cursorCol != narration.cursorCol ||
                     moment.cursorRow != narration.cursorRow;
  const bool fired = narration.keyPending && narration.key == KeySpace;
  if ((narration.keyPending && IsMove(narration.key)) || (moved && !fired))
    TellCursor(narration, moment, said);
  Answered(narration);
}

// Once the banner shows: the counters, its words, and after a loss the
// computer's ships that it reveals; then each later shot with the counters.
void TellOver(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  const std::string banner = Words(BannerShown(moment.screen));
  if (banner.empty()) return;
  narration.computerFired = false;
  if (banner != narration.banner) {
    narration.shotsUntold = true;
    TellCounters(narration, moment, said);
    said.push_back(banner);
    if (narration.banner.empty() && moment.gameState < 0)
      TellShipsAfloat(narration.computer, said);
    narration.banner = banner;
  } else {
    TellCounters(narration, moment, said);
  }
  Answered(narration);
}

// A match's rows, each told when its words change: what the other player
// types, what the game waits for, how the match ended.
void TellMatchRows(Narration& narration, const ScreenModel& screen,
                   std::vector<std::string>& said) {
  for (const auto& [row, told] : {std::pair{InviteRow, &narration.invite},
                                  std::pair{StatusRow, &narration.status}}) {
    std::string words = Words(TextAt(screen, row, 1, ScreenCols));
    if (words == *told) continue;
    if (!words.empty()) said.push_back(words);
    *told = std::move(words);
  }
}

}  // namespace

Narration StartNarration() {
  Narration narration{};
  narration.stage = Stage::Unknown;
  narration.player = narration.computer = Blank();
  return narration;
}

std::vector<std::string> Narrate(Narration& narration, const Moment& moment) {
  std::vector<std::string> said;
  // What the records say: the end is told with the shot that made it.
  const Stage stage = SeeStage(moment.screen, moment.placing, moment.gameState).recorded;
  const Stage before = narration.stage;
  if (stage != before) TellStage(narration, moment, stage, said);
  narration.stage = stage;
  const bool fresh = narration.keyPending && narration.keyFresh;
  narration.keyFresh = false;
  if (Fighting(stage) && fresh && narration.key == KeySpace)
    TellShotAgain(narration, moment, said);
  // Shots only between two moments of the battle: a first look finds the
  // grids as they are.
  if (Fighting(stage) && Fighting(before)) TellShots(narration, moment.screen, said);
  if (stage == Stage::Placement)
    TellPlacement(narration, moment, said);
  else if (stage == Stage::Battle)
    TellBattle(narration, moment, said);
  else
    TellOver(narration, moment, said);
  TellMatchRows(narration, moment.screen, said);
  narration.looked = 0;
  if (fresh && IsLook(narration.key)) {
    const std::size_t told = said.size();
    TellLook(narration, moment, stage, said);
    narration.looked = said.size() - told;
    Answered(narration);
  }
  narration.cursorCol = moment.cursorCol;
  narration.cursorRow = moment.cursorRow;
  return said;
}

std::vector<std::string> NarrateNow(Narration& narration) {
  return Narrate(narration, {Screen, PlayerGrid, !EscActs, GameState, CursorCol, CursorRow});
}

void NoteInput(Narration& narration, std::int16_t key, PointerEvent pointer) {
  if (pointer.action != PointerAction::None) {
    if (narration.stage == Stage::Placement) {
      // The limits and the place of the ship last seen, as the placement
      // has them.
      const std::int16_t extent = std::max<std::int16_t>(narration.told.length, 1) - 1;
      const auto colLimit = static_cast<std::int16_t>(narration.told.across ? 10 - extent : 10);
      const auto rowLimit = static_cast<std::int16_t>(narration.told.across ? 10 : 10 - extent);
      key = MapPointerInPlacement(pointer, colLimit, rowLimit, narration.told.x, narration.told.y)
                .key;
    } else {
      // The cursor as the game had it when it took the event.
      key = MapPointerInBattle(pointer, Over(narration.stage) ? 1 : 0, narration.cursorCol,
                               narration.cursorRow)
                .key;
    }
  }
  narration.key = key;
  narration.keyPending = true;
  narration.keyFresh = true;
  narration.awaitingMark = false;
}

ScreenSpot ActiveSpot(const Narration& narration) {
  switch (narration.stage) {
    case Stage::Placement:
      if (narration.told.length == 0) break;
      return {static_cast<std::int16_t>(narration.told.y + GridTop),
              static_cast<std::int16_t>(narration.told.x + PlayerGridLeft)};
    case Stage::Battle:
      return {static_cast<std::int16_t>(narration.cursorRow + GridTop),
              static_cast<std::int16_t>(narration.cursorCol + ComputerGridLeft)};
    case Stage::Won:
    case Stage::Lost:
      return {BannerWordsRow, BannerWordsCol};
    case Stage::Unknown:
      break;
  }
  return {0, 0};
}

std::string CellName(std::int16_t x, std::int16_t y) {
  return std::string(1, static_cast<char>('A' + x - 1)) + " " + std::to_string(y);
}

std::size_t LineLength(std::string_view text, int width) {
  const auto room = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() <= room) return text.size();
  std::size_t blank = 0;
  for (std::size_t at = room; at > 0; --at) {
    if (text[at] != ' ') continue;
    if (std::string_view(",:;.!").find(text[at - 1]) != std::string_view::npos) return at;
    const bool beforeNumber = at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9';
    if (blank == 0 && !beforeNumber) blank = at;
  }
  return blank != 0 ? blank : room;
}

std::vector<std::string> WrapText(const std::string& text, int width, int maxLines) {
  std::vector<std::string> wrapped;
  if (width <= 0 || maxLines <= 0) return wrapped;
  std::string_view rest = text;
  while (!rest.empty() && static_cast<int>(wrapped.size()) < maxLines) {
    const bool last = static_cast<int>(wrapped.size()) == maxLines - 1;
    if (static_cast<int>(rest.size()) <= width || last) {
      wrapped.emplace_back(rest.substr(0, std::min<std::size_t>(rest.size(), width)));
      break;
    }
    const std::size_t cut = LineLength(rest, width);
    wrapped.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return wrapped;
}
