#include "screen/narration.h"

#include <algorithm>
#include <string_view>

#include "screen/drawing.h"
#include "screen/pointer_actions.h"

namespace {

// The lines by which the screen shows what the game is doing: the Space line
// of each legend, and the banner's words, 26 characters from column 8.
constexpr std::int16_t LegendLeft = 8;
constexpr std::int16_t LegendWidth = 26;
constexpr std::string_view PlacementLine = " [SPACE] - Set ship       ";
constexpr std::string_view BattleLine = " [SPACE] - Fire           ";
constexpr std::string_view Banners[] = {"         YOU  WIN!        ",
                                        "         YOU LOSS!        "};
constexpr std::int16_t BannerRow = 20;
// The banner's first letter, where a reader is put once the game is over.
constexpr std::int16_t BannerWordsCol = 17;
// The hit counters: on the player's fleet and on the computer's.
constexpr std::int16_t CountersRow = 3;
constexpr std::int16_t PlayerCounterCol = 12;
constexpr std::int16_t ComputerCounterCol = 26;

std::string TextAt(const ScreenModel& screen, int row, int col, int width) {
  std::string text;
  for (int c = col; c < col + width; ++c)
    text += static_cast<char>(screen.cells[row - 1][c - 1].glyph);
  return text;
}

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

std::string BannerOf(const ScreenModel& screen) {
  const std::string line = TextAt(screen, BannerRow, LegendLeft, LegendWidth);
  for (const std::string_view banner : Banners)
    if (line == banner) return Words(banner);
  return "";
}

Stage StageOf(const ScreenModel& screen) {
  if (!BannerOf(screen).empty()) return Stage::Over;
  if (TextAt(screen, 21, LegendLeft, LegendWidth) == PlacementLine) return Stage::Placement;
  if (TextAt(screen, 20, LegendLeft, LegendWidth) == BattleLine) return Stage::Battle;
  return Stage::Unknown;
}

// The ship being placed, from the shaded cells of the player's grid: seen
// only in the first half of its blink.
Preview PreviewOf(const ScreenModel& screen) {
  Preview preview{0, 0, 0, false, false};
  for (std::int16_t y = 1; y <= 10; ++y)
    for (std::int16_t x = 1; x <= 10; ++x) {
      const ScreenCell& cell = screen.cells[y + GridTop - 1][x + PlayerGridLeft - 1];
      if (cell.glyph != static_cast<std::uint8_t>(GlyphShade)) continue;
      if (preview.length == 0) {
        preview.x = x;
        preview.y = y;
        preview.fits = cell.foreground == White;
      } else {
        preview.across = y == preview.y;
      }
      ++preview.length;
    }
  return preview;
}

int ShipCells(const Grid<std::int16_t>& grid) {
  int count = 0;
  for (const auto& row : grid.cells) count += static_cast<int>(std::count(row, row + 10, Ship));
  return count;
}

// What the screen shows of a cell of the computer's grid while its ships
// are hidden.
std::string_view ShownAs(std::int16_t code) {
  if (code == Miss) return "miss";
  if (code == Hit) return "hit";
  return "not shot";
}

std::string PreviewSentence(const Preview& preview) {
  std::string sentence = "Ship of " + std::to_string(preview.length) + ", ";
  if (preview.length == 1) {
    sentence += CellName(preview.x, preview.y);
  } else {
    const auto last = static_cast<std::int16_t>(preview.length - 1);
    sentence += preview.across ? "across, " : "down, ";
    sentence += CellName(preview.x, preview.y) + " to " +
                (preview.across ? CellName(static_cast<std::int16_t>(preview.x + last), preview.y)
                                : CellName(preview.x, static_cast<std::int16_t>(preview.y + last)));
  }
  return sentence + (preview.fits ? ": fits." : ": does not fit.");
}

std::string CursorSentence(const Moment& moment) {
  return CellName(moment.cursorCol, moment.cursorRow) + ", " +
         std::string(ShownAs(moment.computer.cells[moment.cursorRow - 1][moment.cursorCol - 1])) + ".";
}

std::string CountersSentence(const ScreenModel& screen) {
  return "Hits: you " + Words(TextAt(screen, CountersRow, ComputerCounterCol, 3)) +
         ", the computer " + Words(TextAt(screen, CountersRow, PlayerCounterCol, 3)) + ".";
}

bool IsMove(std::int16_t key) {
  return key == KeyUp || key == KeyDown || key == KeyLeft || key == KeyRight;
}

// The shots that have landed since the last moment: the player's on the
// computer's grid, then the computer's on the player's. Each shot has a wait
// of its own after its mark, so a moment shows at most one of them.
void TellShots(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  const auto tell = [&](const Grid<std::int16_t>& before, const Grid<std::int16_t>& now,
                        std::string_view who) {
    bool any = false;
    for (std::int16_t y = 1; y <= 10; ++y)
      for (std::int16_t x = 1; x <= 10; ++x) {
        const std::int16_t code = now.cells[y - 1][x - 1];
        if ((code != Miss && code != Hit) || before.cells[y - 1][x - 1] == code) continue;
        said.push_back(std::string(who) + CellName(x, y) + ": " + std::string(ShownAs(code)) +
                       ".");
        any = true;
      }
    return any;
  };
  if (tell(narration.computer, moment.computer, "You fire at "))
    narration.playerShot = narration.shotsUntold = true;
  if (tell(narration.player, moment.player, "The computer fires at ")) narration.shotsUntold = true;
}

// A Space that found no new mark: the cell had been shot before.
void TellShotAgain(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  if (narration.keyPending && narration.key == KeySpace && !narration.playerShot)
    said.push_back("You fire at " + CellName(moment.cursorCol, moment.cursorRow) +
                   ": already shot.");
}

void TellCounters(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  if (!narration.shotsUntold) return;
  said.push_back(CountersSentence(moment.screen));
  narration.shotsUntold = false;
}

void TellCursor(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  said.push_back(CursorSentence(moment));
  narration.cursorCol = moment.cursorCol;
  narration.cursorRow = moment.cursorRow;
}

// The close of an input's answer: the input is answered.
void Answered(Narration& narration) {
  narration.keyPending = false;
  narration.playerShot = false;
}

// A new stage: what the player is now asked to do.
void TellStage(Narration& narration, const Moment& moment, Stage stage,
               std::vector<std::string>& said) {
  if (stage == Stage::Placement) {
    said.push_back("New game. Place your fleet.");
    narration.player = moment.player;
    narration.told = {};
    narration.shotsUntold = false;
    narration.banner.clear();
    Answered(narration);
    return;
  }
  if (narration.stage == Stage::Unknown) {
    narration.cursorCol = moment.cursorCol;
    narration.cursorRow = moment.cursorRow;
  }
  if (stage == Stage::Battle && narration.stage == Stage::Placement) {
    const int set = ShipCells(moment.player) - ShipCells(narration.player);
    if (narration.keyPending && narration.key == KeyEnd)
      said.push_back("Random fleet taken.");
    else if (set > 0)
      said.push_back("Ship of " + std::to_string(set) + " set.");
    said.push_back("Battle: fire at the computer's grid.");
    TellCursor(narration, moment, said);
    Answered(narration);
  }
}

// The first half of a blink in the placement: the ship shows under the
// cursor.
void TellPlacement(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  const Preview preview = PreviewOf(moment.screen);
  if (preview.length == 0) return;
  const int set = ShipCells(moment.player) - ShipCells(narration.player);
  if (set > 0) said.push_back("Ship of " + std::to_string(set) + " set.");
  const bool acted = narration.keyPending && narration.key != KeyNone;
  if (acted || set > 0 || preview != narration.told) said.push_back(PreviewSentence(preview));
  narration.told = preview;
  Answered(narration);
}

// The first half of a blink of the battle cursor: the pass has done its
// work.
void TellBattle(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  const ScreenCell& cell =
      moment.screen.cells[moment.cursorRow + GridTop - 1][moment.cursorCol + ComputerGridLeft - 1];
  if (cell.glyph != static_cast<std::uint8_t>(GlyphShade)) return;
  TellShotAgain(narration, moment, said);
  TellCounters(narration, moment, said);
  const bool moved = moment.cursorCol != narration.cursorCol ||
                     moment.cursorRow != narration.cursorRow;
  const bool fired = narration.keyPending && narration.key == KeySpace;
  if ((narration.keyPending && IsMove(narration.key)) || (moved && !fired))
    TellCursor(narration, moment, said);
  narration.cursorCol = moment.cursorCol;
  narration.cursorRow = moment.cursorRow;
  Answered(narration);
}

// The banner is up: the counters, then its words when they are new.
void TellOver(Narration& narration, const Moment& moment, std::vector<std::string>& said) {
  TellShotAgain(narration, moment, said);
  const std::string banner = BannerOf(moment.screen);
  if (banner != narration.banner) {
    narration.shotsUntold = true;
    TellCounters(narration, moment, said);
    said.push_back(banner);
    narration.banner = banner;
  } else {
    TellCounters(narration, moment, said);
  }
  Answered(narration);
}

}  // namespace

Narration StartNarration() {
  Narration narration{};
  narration.stage = Stage::Unknown;
  return narration;
}

std::vector<std::string> Narrate(Narration& narration, const Moment& moment) {
  std::vector<std::string> said;
  const Stage stage = StageOf(moment.screen);
  if (stage == Stage::Unknown) return said;
  if (stage != narration.stage) TellStage(narration, moment, stage, said);
  // Shots only between two moments of the battle: a first look finds the
  // grids as they are.
  const auto fighting = [](Stage s) { return s == Stage::Battle || s == Stage::Over; };
  if (fighting(stage) && fighting(narration.stage)) TellShots(narration, moment, said);
  narration.stage = stage;
  if (stage == Stage::Placement)
    TellPlacement(narration, moment, said);
  else if (stage == Stage::Battle)
    TellBattle(narration, moment, said);
  else
    TellOver(narration, moment, said);
  narration.player = moment.player;
  narration.computer = moment.computer;
  return said;
}

std::vector<std::string> NarrateNow(Narration& narration) {
  return Narrate(narration, {Screen, PlayerGrid, ComputerGrid, CursorCol, CursorRow});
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
      key = MapPointerInBattle(pointer, narration.stage == Stage::Over ? 1 : 0, narration.cursorCol,
                               narration.cursorRow)
                .key;
    }
  }
  narration.key = key;
  narration.keyPending = true;
  narration.playerShot = false;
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
    case Stage::Over:
      return {BannerRow, BannerWordsCol};
    case Stage::Unknown:
      break;
  }
  return {0, 0};
}

std::string CellName(std::int16_t x, std::int16_t y) {
  return std::string(1, static_cast<char>('A' + x - 1)) + " " + std::to_string(y);
}

std::string LatestSentences(const std::vector<std::string>& sentences, std::size_t room) {
  std::string joined;
  for (auto sentence = sentences.rbegin(); sentence != sentences.rend(); ++sentence) {
    const std::string longer = joined.empty() ? *sentence : *sentence + " " + joined;
    if (!joined.empty() && longer.size() > room) break;
    joined = longer;
  }
  return joined;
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
    std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
    if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(width);
    wrapped.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return wrapped;
}
