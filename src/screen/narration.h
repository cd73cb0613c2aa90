// The game told in short English sentences, for players who cannot see the
// screen: what a sighted player sees happen, and no more.
//
// A console looks at the game at the moments it already has: whenever the
// game waits, and whenever it asks for a key. At each moment it hands over
// what the screen shows and the records, and the narration answers with the
// sentences for what has changed since the moment before; then the console
// tells it the input that the game has just taken. Nothing here draws, waits
// or draws random numbers, so the game runs exactly as without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleet/grids.h"
#include "screen/console.h"

// What the screen shows the game to be doing.
enum class Stage : std::uint8_t { Unknown, Placement, Battle, Over };

// The ship being placed, as its blinking preview shows it.
struct Preview {
  std::int16_t x, y;    // its first cell, column and row; 0 when not seen
  std::int16_t length;
  bool across;
  bool fits;
  bool operator==(const Preview&) const = default;
};

// What the narration keeps from one moment to the next.
struct Narration {
  Stage stage;
  Grid<std::int16_t> player;    // the grids as last seen
  Grid<std::int16_t> computer;
  Preview told;                 // the preview last told
  std::int16_t cursorCol;       // the battle cursor last told
  std::int16_t cursorRow;
  std::int16_t key;             // what the input taken last acts as
  bool keyPending;              // it has not been answered yet
  bool playerShot;              // a shot of the player's seen since that input
  bool shotsUntold;             // shots seen since the counters were told
  std::string banner;           // the banner's words last told
};

// What a console sees at one moment.
struct Moment {
  const ScreenModel& screen;
  const Grid<std::int16_t>& player;
  const Grid<std::int16_t>& computer;
  std::int16_t cursorCol;
  std::int16_t cursorRow;
};

// A narration that has seen nothing yet.
Narration StartNarration();

// The sentences for what changed since the last moment, in the order a
// sighted player saw it happen.
std::vector<std::string> Narrate(Narration& narration, const Moment& moment);

// Narrate with the screen model and the game's records as they stand: what
// a console calls at its waits and polls.
std::vector<std::string> NarrateNow(Narration& narration);

// The game has just taken an input: a key code, or the pointer's event when
// it took one (its action None otherwise).
void NoteInput(Narration& narration, std::int16_t key, PointerEvent pointer);

// The screen cell (row, column) a reader should follow: the battle cursor,
// the first cell of the ship being placed, the banner once the game is over;
// (0, 0) before anything is seen.
struct ScreenSpot {
  std::int16_t row, col;
  bool operator==(const ScreenSpot&) const = default;
};
ScreenSpot ActiveSpot(const Narration& narration);

// A grid cell named as the screen names it: the column's letter, then the
// row's number ("D 7").
std::string CellName(std::int16_t x, std::int16_t y);

// The last sentences that fit in `room` characters together, joined by a
// blank; the last one alone, however long, when even it does not fit.
std::string LatestSentences(const std::vector<std::string>& sentences, std::size_t room);

// Text in at most `maxLines` lines of at most `width` characters, broken at
// blanks where it can be; what does not fit in them is cut.
std::vector<std::string> WrapText(const std::string& text, int width, int maxLines);
