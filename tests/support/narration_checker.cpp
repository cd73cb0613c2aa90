/*
 * Plays random headless games and checks the narration against the screen: what is said must be
 * borne out by what is drawn, and shots, banners, cursor moves and answers to look keys must be
 * told. PlayRun hooks the headless console. At a wait, the new sentences and the screen go to
 * Checker::Moment; at a poll, Moment is followed by Poll, which settles what the last input asked
 * for, then a random input is chosen and handed to Input before the game gets it. The checker
 * parses sentences with the Take helpers and compares them with its own pictures of the two grids,
 * kept from moment to moment. Mismatches add up in CheckerFigures.
 */
#include "narration_checker.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

#include "fleet/grids.h"
#include "frontends/headless/headless_console.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "listeners/narration.h"
#include "screen/drawing.h"
#include "screen/pointer_actions.h"
#include "ship_groups.h"

namespace {

// The screen as the checker reads it, with its own numbers: the cells of
// grid g (0 the player's, 1 the computer's) start right of these columns,
// below row 4.
constexpr int GridLeft[2] = {8, 22};
// A miss is drawn as the dot, a hit as the letter X and a ship as the block. The shade lies over a
// cell and says nothing about what is under it.
constexpr std::uint8_t ShadeGlyph = 0xB1, DotGlyph = 0xFA, BlockGlyph = 0xDB;

// Rows and columns are 1-based here, while the cell array is 0-based.
std::uint8_t Glyph(const ScreenModel& s, int row, int col) { return s.cells[row - 1][col - 1].glyph; }
// Grid cells are 1-based with x across: A 1 of the computer's grid, g = 1, is screen row 5, column
// 23.
std::uint8_t GridGlyph(const ScreenModel& s, int g, int x, int y) {
  return Glyph(s, y + 4, x + GridLeft[g]);
}
std::string Text(const ScreenModel& s, int row, int col, int width) {
  std::string text;
  for (int c = col; c < col + width; ++c) text += static_cast<char>(Glyph(s, row, c));
  return text;
}
// Drops leading and trailing blanks and makes each run of blanks one, so that texts compare equal
// however they are centred or padded in the box.
std::string Squeezed(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

enum class Shown { None, Placement, Battle, Over };

// What the box below the grids says the game is doing.
Shown ShownStage(const ScreenModel& s) {
  // The end banners and the battle's legend are read from row 20, the placement's legend from row
  // 21. A box with none of these texts gives None.
  const std::string middle = Squeezed(Text(s, 20, 8, 26));
  if (middle == "YOU WIN!" || middle == "YOU LOSS!") return Shown::Over;
  if (Squeezed(Text(s, 21, 8, 26)) == "[SPACE] - Set ship") return Shown::Placement;
  if (middle == "[SPACE] - Fire") return Shown::Battle;
  return Shown::None;
}

// A cell named "A 1" to "J 10" at the front of `text`, which it leaves past it.
bool TakeCell(std::string_view& text, int& x, int& y) {
  // The shortest cell is three characters long: a letter, a blank and a digit.
  if (text.size() < 3 || text[0] < 'A' || text[0] > 'J' || text[1] != ' ') return false;
  x = text[0] - 'A' + 1;
  std::size_t i = 2;
  y = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') y = 10 * y + (text[i++] - '0');
  // With i still 2 there was no digit. On failure the text is left as it was, but x and y may
  // already be overwritten.
  if (i == 2 || y < 1 || y > 10) return false;
  text.remove_prefix(i);
  return true;
}
// Takes digits only, without a sign, and fails with the text untouched if there is none.
bool TakeNumber(std::string_view& text, int& n) {
  std::size_t i = 0;
  n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = 10 * n + (text[i++] - '0');
  if (i == 0) return false;
  text.remove_prefix(i);
  return true;
}
// Leaves the text alone when the prefix is missing, so callers can try one wording after another
// on the same text.
bool Take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// A ship's place as the narration names it, "E 5" for a ship of one, else
// "across, E 5 to H 5" or "down, E 5 to E 8", its last cell where its
// length puts it.
bool TakeShipSpan(std::string_view& text, int length, int& x, int& y, bool& across) {
  // A ship of one has no direction and reports across as false. A failure further on may leave the
  // text partly consumed, so the caller must give the sentence up.
  across = false;
  if (length > 1) {
    across = Take(text, "across, ");
    if (!across && !Take(text, "down, ")) return false;
  }
  if (!TakeCell(text, x, y)) return false;
  if (length == 1) return true;
  int lx = 0, ly = 0;
  // The last cell must follow from the length: "across, E 5 to H 5" with length 4 gives 5 + 4 - 1
  // = 8, which is H, in the same row 5.
  return Take(text, " to ") && TakeCell(text, lx, ly) && lx == (across ? x + length - 1 : x) &&
         ly == (across ? y : y + length - 1);
}

// A grid as seen: glyphs, the shade replaced by what the cell showed before.
struct Picture {
  // Stored row first, while at() takes x first; both coordinates run from 1 to 10.
  std::uint8_t cell[10][10];
  std::uint8_t& at(int x, int y) { return cell[y - 1][x - 1]; }
  std::uint8_t at(int x, int y) const { return cell[y - 1][x - 1]; }
};

// A hit cell still belongs to its ship, so a damaged ship stays one group of its full length.
bool ShipGlyph(std::uint8_t g) { return g == BlockGlyph || g == 'X'; }

// The ships a picture shows: groups of ship and hit cells joined by a side
// or a corner, each as its cells.
std::vector<std::vector<std::pair<int, int>>> Ships(const Picture& p) {
  auto ships = ShipGroups([&p](int x, int y) { return ShipGlyph(p.at(x, y)); });
  for (auto& ship : ships)
    std::sort(ship.begin(), ship.end(), [](auto a, auto b) {
      // Sorts by row, then by column, the order in which ShipCells lists a ship. Callers compare
      // the two lists as whole vectors, so the orders must agree.
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
  return ships;
}

// The cells of a ship named by its first cell, length and direction.
std::vector<std::pair<int, int>> ShipCells(int x, int y, int length, bool across) {
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < length; ++i) cells.emplace_back(across ? x + i : x, across ? y : y + i);
  return cells;
}

// Whether an input fires, and at which cell of the computer's grid. Without a shot, x and y mean
// nothing to the checker and may be 0.
struct Fire {
  bool fires = false;
  int x = 0, y = 0;  // where it fires
};

// Follows one run of games. Moment may come several times between inputs; Poll must come after the
// last of them and before Input, which replaces the key and shot that Poll judges. The figures are
// held by reference and must outlive the checker.
class Checker {
 public:
  explicit Checker(CheckerFigures& figures) : figures_(figures) { Clear(); }

  // A moment: the screen, what was said, the cursor as the game has it.
  void Moment(const ScreenModel& s, const std::vector<std::string>& said, int cursorX, int cursorY);
  // The game takes its next input: the obligations of the last one are due.
  void Poll(int cursorX, int cursorY);
  // The key is KeyNone for a pointer event, so that only a typed look key demands an answer.
  void Input(std::int16_t key, const Fire& fire);

 private:
  void Clear() {
    for (auto& grid : seen_)
      for (auto& row : grid.cell) std::fill(row, row + 10, ' ');
  }
  // Each mismatch is counted, but only the first 12 are described. A hidden one is a sentence
  // giving away what the screen conceals. Sentence then also returns false, so Moment adds a
  // second, ordinary mismatch for the same sentence.
  void Fail(std::string what, bool hidden = false) {
    ++figures_.mismatches;
    if (hidden) ++figures_.hidden;
    if (figures_.first.size() < 12) {
      what += " (after:";
      for (const std::string& sentence : recent_) what += " \"" + sentence + "\"";
      figures_.first.push_back(what + ")");
    }
  }
  bool Sentence(const ScreenModel& s, std::string_view text, int cursorX, int cursorY);
  bool Line(std::string_view text);
  bool Fleet(std::string_view text, int grid);
  bool YourShip(std::string_view text);
  bool Legend(const ScreenModel& s, std::string_view text);
  int Count(int grid, std::uint8_t glyph) const {
    int n = 0;
    for (const auto& row : seen_[grid].cell) n += static_cast<int>(std::count(row, row + 10, glyph));
    return n;
  }

  CheckerFigures& figures_;
  std::vector<std::string> recent_;  // the last sentences, for a mismatch's description
  // Index 0 is the player's grid, 1 the computer's.
  Picture seen_[2];
  Shown stage_ = Shown::None;
  // The banner already told in this game, emptied when a new placement appears.
  std::string bannerTold_;
  // What the last input asks for, due by the next poll.
  std::int16_t key_ = KeyNone;
  Fire fire_;
  bool alreadyDue_ = false, alreadyTold_ = false;
  bool lookTold_ = false;
  // Set by any new mark and cleared by a correct "Hits scored" sentence.
  bool countersDue_ = false;
  // Set by a new mark on the player's grid, which means the computer has fired, and cleared by
  // "Your turn.".
  bool turnDue_ = false;
  bool battleDue_ = false;
  bool randomFleet_ = false;
  // Set at each poll in battle and cleared when the cursor's cell is told. If it is still set at
  // the next poll, nothing has named the cell since.
  bool cursorDue_ = false;
  // Zero until the first poll, when there is no earlier position to compare with.
  int lastCursorX_ = 0, lastCursorY_ = 0;
  // Ship cells the placement shows, and those that sentences said were set.
  int shipsShown_ = 0, shipsSaid_ = 0;
  // New marks of this moment: (grid, x, y, glyph).
  std::vector<std::array<int, 4>> marks_;
};

void Checker::Moment(const ScreenModel& s, const std::vector<std::string>& said, int cursorX,
                     int cursorY) {
  ++figures_.moments;
  const Shown stage = ShownStage(s);
  const Shown before = stage_;
  bool newGameTold = false;
  if (stage == Shown::Placement && before != Shown::Placement) {
    // A new placement starts from blank pictures; otherwise marks and ships of the last game would
    // linger under shaded cells and in the counts.
    Clear();
    shipsShown_ = shipsSaid_ = 0;
    bannerTold_.clear();
    countersDue_ = turnDue_ = false;
  }
  if (stage == Shown::Battle && before == Shown::Placement) battleDue_ = true;
  // Marks live for one moment only, so a shot must be told at the same moment it is drawn.
  marks_.clear();
  const bool fighting = stage == Shown::Battle || stage == Shown::Over;
  const bool wasFighting = before == Shown::Battle || before == Shown::Over;
  for (int g = 0; g < 2; ++g)
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x) {
        const std::uint8_t glyph = GridGlyph(s, g, x, y);
        // The picture keeps what the cell showed before it was shaded.
        if (glyph == ShadeGlyph) continue;
        // A mark is new only if the previous moment was a fight too. Over counts as fighting,
        // since the last shot of a game may bring the banner with it.
        if (fighting && wasFighting && (glyph == DotGlyph || glyph == 'X') &&
            glyph != seen_[g].at(x, y))
          marks_.push_back({g, x, y, glyph});
        seen_[g].at(x, y) = glyph;
      }
  figures_.shots += static_cast<long>(marks_.size());
  if (!marks_.empty()) countersDue_ = true;
  for (const auto& mark : marks_)
    if (mark[0] == 0) turnDue_ = true;
  // Must be set before the sentences are judged, because Sentence reads stage_ and not the local
  // value.
  stage_ = stage;

  const std::string banner = stage == Shown::Over ? Squeezed(Text(s, 20, 8, 26)) : "";
  bool bannerSaid = false;
  for (const std::string& sentence : said) {
    ++figures_.sentences;
    // Keeps the last five sentences, the one being judged among them, since it is added before any
    // Fail about it.
    if (recent_.size() == 5) recent_.erase(recent_.begin());
    recent_.push_back(sentence);
    if (sentence == "New game: place your fleet.") {
      if (stage != Shown::Placement || before == Shown::Placement)
        Fail("a new game told where the screen shows none");
      newGameTold = true;
      continue;
    }
    if (!banner.empty() && sentence == banner) {
      // A banner may be repeated only in answer to the legend key, as it stands in the box where
      // the legend is read.
      if (bannerTold_ == banner && key_ != KeyLookLegend) Fail("the banner told twice: " + banner);
      bannerTold_ = banner;
      bannerSaid = true;
      lookTold_ = lookTold_ || key_ == KeyLookLegend;
      continue;
    }
    if (!Sentence(s, sentence, cursorX, cursorY)) Fail("not what the screen shows: " + sentence);
  }
  if (stage == Shown::Placement && before != Shown::Placement && !newGameTold)
    Fail("a new game not told");
  if (!banner.empty() && bannerTold_ != banner && !bannerSaid) Fail("the banner not told: " + banner);
  // Sentence erases each mark it finds told, so those left here were drawn without a word.
  for (const auto& mark : marks_)
    Fail("a mark not told at " + CellName(static_cast<std::int16_t>(mark[1]),
                                          static_cast<std::int16_t>(mark[2])) +
         (mark[0] == 0 ? " of the player's grid" : " of the computer's grid"));
  // The ships set, checked once the placement's grid shows them all.
  bool shaded = false;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) shaded = shaded || GridGlyph(s, 0, x, y) == ShadeGlyph;
  if ((stage == Shown::Placement || (stage == Shown::Battle && before == Shown::Placement)) &&
      !shaded) {
    // Checked only with no shade on the player's grid, as a shaded cell may hide a ship just set.
    // With 4 cells counted before and "Ship of 3 set." said since, the grid must now show 7. The
    // first moment of the battle is included so that the last ship is checked too.
    const int shown = Count(0, BlockGlyph);
    if (shown != shipsShown_ + shipsSaid_)
      Fail("ships set: the screen shows " + std::to_string(shown - shipsShown_) +
           " more cells, the narration said " + std::to_string(shipsSaid_));
    shipsShown_ = shown;
    shipsSaid_ = 0;
  }
}

void Checker::Poll(int cursorX, int cursorY) {
  if (alreadyDue_ && !alreadyTold_) Fail("a shot at a cell shot before not told");
  if (countersDue_) Fail("the counters not told after a shot");
  // The turn is owed only while the battle goes on; if the computer's shots ended the game, the
  // next line drops the debt.
  if (turnDue_ && stage_ == Shown::Battle) Fail("the turn not given back after the computer's shots");
  if (stage_ != Shown::Battle) turnDue_ = false;
  if (battleDue_) Fail("the battle's start not told");
  const bool moved = cursorX != lastCursorX_ || cursorY != lastCursorY_;
  // An input that fires is exempt, because the sentence about the shot already names the cell.
  if (stage_ == Shown::Battle && moved && !fire_.fires && lastCursorX_ != 0 && cursorDue_)
    Fail("the cursor's move not told");
  const bool look = key_ == KeyLookRow || key_ == KeyLookColumn || key_ == KeyLookFleet ||
                    key_ == KeyLookSummary || key_ == KeyLookLegend;
  if (look && !lookTold_) Fail("a key that looks again not answered: " + std::string(1, static_cast<char>(key_)));
  lastCursorX_ = cursorX;
  lastCursorY_ = cursorY;
  cursorDue_ = stage_ == Shown::Battle;
}

void Checker::Input(std::int16_t key, const Fire& fire) {
  key_ = key;
  fire_ = fire;
  alreadyTold_ = lookTold_ = false;
  // Judged from the picture before the game acts, when an old mark can still be told from the one
  // this shot makes. The test of fires comes before the lookups, because an input that does not
  // fire may carry cell 0, outside the picture.
  alreadyDue_ = (stage_ == Shown::Battle || stage_ == Shown::Over) && fire.fires &&
                (seen_[1].at(fire.x, fire.y) == DotGlyph || seen_[1].at(fire.x, fire.y) == 'X');
  figures_.looks += key == KeyLookRow || key == KeyLookColumn || key == KeyLookFleet ||
                    key == KeyLookSummary || key == KeyLookLegend;
}

// Tries the known wordings in turn and returns whether the screen bears the sentence out. A match
// also settles the obligation it answers, so order among sentences matters: some are accepted only
// while their debt is open. Text of no known form is false.
bool Checker::Sentence(const ScreenModel& s, std::string_view text, int cursorX, int cursorY) {
  int x = 0, y = 0, n = 0;
  std::string_view rest = text;
  const bool fighting = stage_ == Shown::Battle || stage_ == Shown::Over;
  // A shot: a mark drawn at this moment.
  for (const int g : {1, 0}) {
    rest = text;
    if (!Take(rest, g == 1 ? "You fire at " : "The computer fires at ")) continue;
    if (!fighting || !TakeCell(rest, x, y)) return false;
    // Only the player's shots have this ending, and it is accepted once per input, at the cell the
    // input fired at.
    if (g == 1 && rest == ": already shot.") {
      if (!alreadyDue_ || alreadyTold_ || x != fire_.x || y != fire_.y) return false;
      alreadyTold_ = true;
      return true;
    }
    // Any other ending gives 0, which no mark carries, so the search below fails.
    const std::uint8_t glyph = rest == ": hit." ? 'X' : rest == ": miss." ? DotGlyph : 0;
    const auto mark = std::find(marks_.begin(), marks_.end(), std::array<int, 4>{g, x, y, glyph});
    if (mark == marks_.end()) return false;
    // Erased so that a second sentence about the same shot finds no mark.
    marks_.erase(mark);
    return true;
  }
  rest = text;
  if (Take(rest, "Hits scored: you ")) {
    int mine = 0, its = 0;
    if (!TakeNumber(rest, mine) || !Take(rest, ", the computer ") || !TakeNumber(rest, its) ||
        rest != ".")
      return false;
    // The player's hits stand in row 3 from column 26, over the computer's grid, and the
    // computer's from column 12, over the player's.
    if (Squeezed(Text(s, 3, 26, 3)) != std::to_string(mine) ||
        Squeezed(Text(s, 3, 12, 3)) != std::to_string(its))
      return false;
    countersDue_ = false;
    lookTold_ = lookTold_ || key_ == KeyLookSummary;
    return fighting || key_ == KeyLookSummary;
  }
  if (text == "Your turn.") {
    if (stage_ != Shown::Battle || !turnDue_) return false;
    turnDue_ = false;
    return true;
  }
  if (text == "Battle: fire at the computer's grid.") {
    if (!battleDue_) return false;
    battleDue_ = false;
    // Counts the battle by how its fleet was set. "Random fleet taken." has to come first, as it
    // needs battleDue_, which was cleared just above.
    ++(randomFleet_ ? figures_.atRandom : figures_.byHand);
    randomFleet_ = false;
    return true;
  }
  if (text == "Random fleet taken.") {
    if (!battleDue_) return false;
    randomFleet_ = true;
    // These ships appear without "set" sentences. Taking their cells as already shown keeps the
    // check at the end of Moment from expecting them to be told.
    shipsShown_ = Count(0, BlockGlyph);
    shipsSaid_ = 0;
    return true;
  }
  rest = text;
  if (Take(rest, "Ship of ")) {
    if (!TakeNumber(rest, n) || n < 1 || n > 4) return false;
    if (rest == " set.") {
      // Only added up here; Moment compares the sum with the grid once no shade covers it.
      shipsSaid_ += n;
      return true;
    }
    // The ship being placed: exactly the shaded cells, white where it fits.
    bool across = false;
    if (!Take(rest, ", ") || !TakeShipSpan(rest, n, x, y, across)) return false;
    const bool fits = rest == ": fits.";
    if (!fits && rest != ": does not fit.") return false;
    if (stage_ != Shown::Placement) return false;
    std::vector<std::pair<int, int>> cells = ShipCells(x, y, n, across);
    for (int cy = 1; cy <= 10; ++cy)
      for (int cx = 1; cx <= 10; ++cx) {
        // The same place as GridGlyph for grid 0, in 0-based indices. The whole cell is needed
        // because its colour tells whether the ship fits.
        const ScreenCell& cell = s.cells[cy + 3][cx + 7];
        const bool in = std::find(cells.begin(), cells.end(), std::pair{cx, cy}) != cells.end();
        // Fails both for a shaded cell outside the named span and for a named cell without shade.
        if ((cell.glyph == ShadeGlyph) != in) return false;
        if (in && (cell.foreground == White) != fits) return false;
      }
    return true;
  }
  // The battle cursor's cell, as the computer's grid shows it.
  rest = text;
  if (TakeCell(rest, x, y)) {
    if (stage_ != Shown::Battle || x != cursorX || y != cursorY) return false;
    // Read from the picture rather than the screen, where the cursor may be shading the cell.
    const std::uint8_t g = seen_[1].at(x, y);
    const std::string_view want = g == DotGlyph ? ", miss." : g == 'X' ? ", hit." : g == ' ' ? ", not shot." : "";
    if (rest != want) {
      // Naming a ship on a cell that does not show one gives away the computer's fleet, so this
      // counts as hidden.
      if (rest == ", ship.") Fail("a hidden cell told: " + std::string(text), true);
      return false;
    }
    cursorDue_ = false;
    return true;
  }
  if (text.starts_with("Row ") || text.starts_with("Column ")) {
    if (key_ != KeyLookRow && key_ != KeyLookColumn) return false;
    // Set before the line is judged, so a wrong answer is reported as wrong but not also as
    // missing.
    lookTold_ = true;
    return Line(text);
  }
  rest = text;
  if (Take(rest, "The computer's ships afloat: ")) {
    if (stage_ != Shown::Over) return false;
    lookTold_ = lookTold_ || key_ == KeyLookFleet;
    return Fleet(rest, 1);
  }
  if (Take(rest, "Your fleet: ")) {
    lookTold_ = lookTold_ || key_ == KeyLookFleet;
    const auto ships = Ships(seen_[0]);
    if (rest == "no ship set yet.") return stage_ == Shown::Placement && ships.empty();
    // A copy, because a ship list such as "4 down from J 7" starts with a number too and must
    // reach Fleet whole.
    std::string_view count = rest;
    if (TakeNumber(count, n) && n == static_cast<int>(ships.size())) {
      if (count == (n == 1 ? " ship set." : " ships set.")) return stage_ == Shown::Placement;
      int sunk = 0;
      for (const auto& ship : ships)
        sunk += std::all_of(ship.begin(), ship.end(),
                            [&](auto c) { return seen_[0].at(c.first, c.second) == 'X'; });
      if (count == " ships, " + std::to_string(sunk) + " sunk.") return stage_ != Shown::Placement;
    }
    // The full list is accepted only while the battle's start is still owed, so it has to come
    // before the "Battle:" sentence.
    if (!battleDue_) return false;
    return Fleet(rest, 0);
  }
  if (Take(rest, "Your ship of ")) {
    if (key_ != KeyLookFleet) return false;
    return YourShip(rest);
  }
  for (const int g : {1, 0}) {
    rest = text;
    if (!Take(rest, g == 1 ? "Your shots: " : "The computer's shots: ")) continue;
    int shots = 0, hits = 0, misses = 0;
    if (key_ != KeyLookSummary || !TakeNumber(rest, shots) || !Take(rest, "; hits ") ||
        !TakeNumber(rest, hits) || !Take(rest, ", misses ") || !TakeNumber(rest, misses) ||
        rest != ".")
      return false;
    // Each side's shots are the marks on the other's grid: "Your shots" counts grid 1. This does
    // not mark the summary key as answered; the "Hits scored" sentence does.
    return hits == Count(g, 'X') && misses == Count(g, DotGlyph) && shots == hits + misses;
  }
  if (text == "Look again: r row, c column, f fleet, s summary, l legend.")
    return key_ == KeyLookLegend;
  if (key_ == KeyLookLegend && Legend(s, text)) {
    lookTold_ = true;
    return true;
  }
  return false;
}

// "Row 5 of the computer's grid: hit C; miss A, F; not shot B, D, E, G to J."
bool Checker::Line(std::string_view text) {
  std::string_view rest = text;
  const bool row = Take(rest, "Row ");
  int index = 0;
  if (row) {
    if (!TakeNumber(rest, index) || index < 1 || index > 10) return false;
  } else {
    if (!Take(rest, "Column ") || rest.empty() || rest[0] < 'A' || rest[0] > 'J') return false;
    index = rest[0] - 'A' + 1;
    rest.remove_prefix(1);
  }
  // The computer's grid is read outside the placement, the player's only during it; the other
  // pairings are refused.
  int grid = 1;
  if (!Take(rest, " of the computer's grid: ")) {
    if (!Take(rest, " of your grid: ") || stage_ != Shown::Placement) return false;
    grid = 0;
  } else if (stage_ == Shown::Placement) {
    return false;
  }
  // How often each of the cells 1 to 10 was named; index 0 stays unused.
  int told[11] = {};
  while (!rest.empty()) {
    std::uint8_t glyph = 0;
    if (Take(rest, "hit "))
      glyph = 'X';
    else if (Take(rest, "miss "))
      glyph = DotGlyph;
    else if (Take(rest, "ship "))
      glyph = BlockGlyph;
    else if (Take(rest, grid == 1 ? "not shot " : "empty "))
      glyph = ' ';
    else
      return false;
    // Reads the cells and ranges of one kind. A comma goes on to the next, a semicolon leads to
    // another kind, and a full stop empties the text, which ends the outer loop as well.
    for (;;) {
      int first = 0;
      if (row) {
        if (rest.empty() || rest[0] < 'A' || rest[0] > 'J') return false;
        first = rest[0] - 'A' + 1;
        rest.remove_prefix(1);
      } else if (!TakeNumber(rest, first) || first < 1 || first > 10) {
        return false;
      }
      int last = first;
      if (Take(rest, " to ")) {
        if (row) {
          if (rest.empty() || rest[0] < 'A' || rest[0] > 'J') return false;
          last = rest[0] - 'A' + 1;
          rest.remove_prefix(1);
        } else if (!TakeNumber(rest, last) || last > 10) {
          return false;
        }
      }
      // "G to J" covers 7 to 10. Both ends were checked against the limits above, so told is not
      // overrun.
      for (int i = first; i <= last; ++i) {
        ++told[i];
        const std::uint8_t shown = row ? seen_[grid].at(i, index) : seen_[grid].at(index, i);
        if (shown != glyph) {
          if (glyph == BlockGlyph && grid == 1) Fail("a hidden cell told: " + std::string(text), true);
          return false;
        }
      }
      if (Take(rest, ", ")) continue;
      if (Take(rest, "; ")) break;
      if (rest == ".") {
        rest = {};
        break;
      }
      return false;
    }
  }
  // Each cell must be named exactly once; one left out or told twice fails the line.
  for (int i = 1; i <= 10; ++i)
    if (told[i] != 1) return false;
  return true;
}

// "4 down from J 7, 3 across from A 1, 1 at E 5.": every ship the grid
// shows (afloat ones only, for the computer's), each whole.
bool Checker::Fleet(std::string_view text, int grid) {
  // For the computer's grid, groups made up wholly of hits are removed first, so only ships still
  // afloat may be named.
  auto ships = Ships(seen_[grid]);
  if (grid == 1)
    std::erase_if(ships, [&](const auto& ship) {
      return std::all_of(ship.begin(), ship.end(),
                         [&](auto c) { return seen_[1].at(c.first, c.second) == 'X'; });
    });
  std::size_t named = 0;
  std::string_view rest = text;
  for (;;) {
    int length = 0, x = 0, y = 0;
    if (!TakeNumber(rest, length) || length < 1 || length > 4) return false;
    bool across = false;
    if (length == 1) {
      if (!Take(rest, " at ")) return false;
    } else {
      across = Take(rest, " across from ");
      if (!across && !Take(rest, " down from ")) return false;
    }
    if (!TakeCell(rest, x, y)) return false;
    const auto cells = ShipCells(x, y, length, across);
    if (std::find(ships.begin(), ships.end(), cells) == ships.end()) {
      if (grid == 1) Fail("a ship told that the screen hides: " + std::string(text), true);
      return false;
    }
    ++named;
    if (Take(rest, ", ")) continue;
    // The list must end here with as many ships as the grid shows, so a shorter one fails.
    return rest == "." && named == ships.size();
  }
}

// "4, down, J 7 to J 10: 2 of 4 hit." after "Your ship of ".
bool Checker::YourShip(std::string_view rest) {
  int length = 0, x = 0, y = 0;
  bool across = false;
  if (!TakeNumber(rest, length) || !Take(rest, ", ") || !TakeShipSpan(rest, length, x, y, across))
    return false;
  const auto cells = ShipCells(x, y, length, across);
  const auto ships = Ships(seen_[0]);
  // The named cells must be exactly one whole group of the player's grid, not part of a longer
  // ship.
  if (std::find(ships.begin(), ships.end(), cells) == ships.end()) return false;
  int hits = 0;
  for (const auto& [cx, cy] : cells) hits += seen_[0].at(cx, cy) == 'X';
  // During the placement the sentence has no word on hits and simply ends.
  if (stage_ == Shown::Placement) return rest == ".";
  if (hits == 0) return rest == ": not hit.";
  if (hits == length) return rest == ": sunk.";
  return rest == ": " + std::to_string(hits) + " of " + std::to_string(length) + " hit.";
}

// "Space: Fire." for the legend's line "[SPACE] - Fire".
bool Checker::Legend(const ScreenModel& s, std::string_view text) {
  const std::size_t colon = text.find(": ");
  if (colon == std::string_view::npos || !text.ends_with(".")) return false;
  std::string line = "[";
  for (const char c : text.substr(0, colon)) line += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  line += "] - ";
  // Takes what lies between ": " and the final full stop. In "Space: Fire." the colon is at 5 and
  // the size is 12, so 12 - 5 - 3 = 4 characters from position 7 give "Fire".
  line += text.substr(colon + 2, text.size() - colon - 3);
  for (int row = 19; row <= 22; ++row)
    if (Squeezed(Text(s, row, 8, 26)) == line) return true;
  return false;
}

// ---- Random games ------------------------------------------------------------

constexpr std::int16_t LookKeys[] = {KeyLookRow, KeyLookColumn, KeyLookFleet, KeyLookSummary,
                                     KeyLookLegend};

// The next input of a random player: keys and the pointer, the fleet by
// hand or at random, shots at random and at cells not yet shot.
ScriptEntry NextInput(std::mt19937_64& random, int& passes, bool& byHand) {
  std::uniform_int_distribution<int> percent(0, 99), cell(1, 10);
  // The tests on p below are cumulative, so each one's share is the gap to the limit before it.
  const int p = percent(random);
  const auto at = [&](PointerAction action, int left) -> ScriptEntry {
    // Row first, then column. The braces fix the order of the two draws, so a seed gives the same
    // cell everywhere.
    return PointerEvent{action, static_cast<std::int16_t>(cell(random) + 4),
                        static_cast<std::int16_t>(cell(random) + left)};
  };
  const std::string arrows[] = {KeyStrUp, KeyStrDown, KeyStrLeft, KeyStrRight};
  ++passes;
  if (!EscActs) {
    // The placement: by hand in about half the games, pressing on the cells
    // where it aims; at random in the others, or after long.
    if (passes == 1) byHand = percent(random) < 55;
    // The limit on passes keeps a clumsy placement by hand from going on for ever.
    if (passes > 400 || (!byHand && p < 10)) return KeyStrEnd;
    // Raises the share of left presses when placing by hand: p from 0 to 29 presses on a cell, and
    // only 30 to 39 is left for the arrows.
    if (byHand && p < 30) return at(PointerAction::Left, 8);
    if (p < 40) return arrows[percent(random) % 4];
    if (p < 48) return std::string("\r");
    if (p < 75) return std::string(" ");
    if (p < 80) return at(PointerAction::Move, 8);
    if (p < 88) return at(PointerAction::Left, 8);
    if (p < 91) return at(PointerAction::Right, 8);
    if (p < 95) return at(PointerAction::Tap, 8);
    if (p < 97) return std::string(1, static_cast<char>(LookKeys[percent(random) % 5]));
    return std::string("");
  }
  // One chance in 200 to leave the battle by End.
  if (p == 0 && percent(random) < 50) return KeyStrEnd;
  if (p < 20) return arrows[percent(random) % 4];
  if (p < 35) return std::string(" ");
  if (p < 40) return at(PointerAction::Move, 22);
  if (p < 47) return at(PointerAction::Tap, 22);
  if (p < 50) return std::string("");
  if (p < 57) return std::string(1, static_cast<char>(LookKeys[percent(random) % 5]));
  if (p < 58) return std::string("\r");
  // A left press on a cell not shot yet, so that games come to an end.
  std::vector<std::pair<int, int>> open;
  // Looks into the game's own grid, where a cell not shot is either Empty or Ship. Only the choice
  // of input uses this; the checker still judges by the screen.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (ComputerGrid(r, c) == Empty || ComputerGrid(r, c) == Ship) open.emplace_back(c, r);
  // With no cell left to shoot, any press will do.
  if (open.empty()) return at(PointerAction::Left, 22);
  const auto [x, y] = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random)];
  return PointerEvent{PointerAction::Left, static_cast<std::int16_t>(y + 4),
                      static_cast<std::int16_t>(x + 22)};
}

// Works out what the entry will do from the present cursor and game state, so it must be called
// before the game takes the entry.
Fire FireOf(const ScriptEntry& entry) {
  Fire fire;
  // Nothing fires during the placement.
  if (!EscActs) return fire;
  std::int16_t key = KeyCodeOf(entry.key);
  fire.x = CursorCol;
  fire.y = CursorRow;
  if (entry.pointer.action != PointerAction::None) {
    const PointerOutcome outcome = MapPointerInBattle(entry.pointer, GameState, CursorCol, CursorRow);
    key = outcome.key;
    // An outcome with x = 0 names no cell, and the cursor's cell stands.
    if (outcome.x != 0) {
      fire.x = outcome.x;
      fire.y = outcome.y;
    }
  }
  fire.fires = key == KeySpace;
  return fire;
}

void PlayRun(std::uint64_t seed, int games, CheckerFigures& figures, const Tamper& tamper,
             const Onlooker& onlooker) {
  EraseRecords();
  ResetHeadless(seed);
  Headless.logEvents = false;
  // The player draws from a generator of its own, seeded from the run's seed so that a run can be
  // repeated.
  std::mt19937_64 random(seed * 7919 + 1);
  Narration narration = StartNarration();
  Checker checker(figures);
  int ended = 0, passes = 0, afterEnd = 0;
  bool over = false, byHand = false;
  long waited = 0;
  // Takes the new sentences and lets tamper alter them before the checker and the onlooker see
  // them, so a test can plant wrong narration.
  const auto look = [&](std::int16_t units) {
    std::vector<std::string> said = NarrateNow(narration);
    if (tamper) tamper(said);
    checker.Moment(Screen, said, CursorCol, CursorRow);
    if (onlooker.moment) onlooker.moment(said, units);
  };
  Headless.onWait = [&] {
    // Passes on only the units added since the last wait: from 30 to 35 gives 5.
    look(static_cast<std::int16_t>(Headless.unitsWaited - waited));
    waited = Headless.unitsWaited;
  };
  Headless.onPoll = [&] {
    // The last sentences must be judged before Poll looks for debts, or those they settle would be
    // reported.
    look(0);
    checker.Poll(CursorCol, CursorRow);
    // The flag makes a finished game count once, however many polls its end screen lasts.
    if (GameState != 0 && EscActs && !over) {
      over = true;
      ++ended;
      // Plays up to 12 more inputs on the end screen, so that look keys and shots there are
      // checked too.
      afterEnd = std::uniform_int_distribution<int>(0, 12)(random);
    }
    // Returns without queuing an input once enough games have ended and the extra inputs of the
    // last one are used up.
    if (ended >= games && (!over || afterEnd == 0)) return;
    // Calm mode on and off now and then; the next poll takes it.
    if (std::uniform_int_distribution<int>(0, 99)(random) == 0)
      AskCalmMode(!CalmMode);
    ScriptEntry entry = NextInput(random, passes, byHand);
    if (over && afterEnd-- <= 0) entry = ScriptEntry(KeyStrEnd);
    if (EscActs && KeyCodeOf(entry.key) == KeyEnd && entry.pointer.action == PointerAction::None) {
      if (!over) ++ended;  // a game left by End
      over = false;
      // Starts the count afresh, so that the first input of the next placement decides again
      // between by hand and at random.
      passes = 0;
    }
    if (!EscActs && KeyCodeOf(entry.key) == KeyEnd) passes = 0;
    checker.Input(entry.pointer.action == PointerAction::None ? KeyCodeOf(entry.key) : KeyNone,
                  FireOf(entry));
    NoteInput(narration, KeyCodeOf(entry.key), entry.pointer);
    if (onlooker.input) onlooker.input(entry);
    // Comes last because the move empties the entry that the calls above still read.
    Headless.keys.push_back(std::move(entry));
  };
  try {
    // A run may end by either exception, and neither counts as a failure.
    RunGame();
  } catch (const KeysUsedUp&) {
  } catch (const ProgramEnded&) {
  }
  figures.games += ended;
  // Both hooks capture this function's locals by reference, so they must not outlive it.
  Headless.onWait = nullptr;
  Headless.onPoll = nullptr;
}

}  // namespace

// Each run has a seed of its own, counted up from the given one: seed 5 with 3 runs plays 5, 6 and
// 7. The figures add up over all runs, while the checker starts anew in each.
CheckerFigures PlayCheckedGames(std::uint64_t seed, int runs, int gamesPerRun,
                                const Tamper& tamper, const Onlooker& onlooker) {
  CheckerFigures figures;
  for (int run = 0; run < runs; ++run)
    PlayRun(seed + static_cast<std::uint64_t>(run), gamesPerRun, figures, tamper, onlooker);
  return figures;
}
