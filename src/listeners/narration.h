// The game told in short English sentences, for players who cannot see the
// screen: what a sighted player sees happen, and no more.
//
// A console looks at the game at the moments it already has: whenever the
// game waits, and whenever it asks for a key. At each moment it hands over
// what the screen shows and the records, and the narration answers with the
// sentences for what has changed since the moment before; then the console
// tells it the input that the game has just taken. Nothing here draws, waits
// or draws random numbers, so the game runs exactly as without it.
//
// The records say what the game is doing (placing the fleet, fighting, over);
// every sentence about the board is read from the screen, at the moment the
// screen shows it: a shot is told once its mark is drawn, with the counters
// drawn beside it, and a cell of the computer's grid is told only as it is
// shown, so that a hidden ship is never given away.
//
// Five lower-case letters, which the game leaves unused, ask to look again at
// what the screen shows: the row and the column of the computer's grid under
// the cursor, the player's own fleet, a summary of both grids, the legend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/grids.h"
#include "listeners/screen_reading.h"
#include "listeners/stage.h"
#include "screen/console.h"

// The keys that look again.
constexpr std::int16_t KeyLookRow = 'r';
constexpr std::int16_t KeyLookColumn = 'c';
constexpr std::int16_t KeyLookFleet = 'f';
constexpr std::int16_t KeyLookSummary = 's';
constexpr std::int16_t KeyLookLegend = 'l';

// A grid as the screen last showed it: each cell's code-page-437 glyph. A
// cell under the shade (the battle cursor, the ship being placed) keeps the
// glyph it showed before.
using SeenGrid = Grid<std::uint8_t>;

// What the narration keeps from one moment to the next.
struct Narration {
  Stage stage;                   // as the records said at the last moment
  SeenGrid player;               // the grids as last seen
  SeenGrid computer;
  int playerShips;               // ship cells of the player's records, for a ship set
  Preview told;                  // the preview last told
  std::int16_t cursorCol;        // the battle cursor at the last moment
  std::int16_t cursorRow;
  std::int16_t key;              // what the input taken last acts as
  bool keyPending;               // it has not been answered yet
  bool keyFresh;                 // no moment has followed it yet
  bool awaitingMark;             // a shot of the player's not drawn yet, at the cursor
  bool blinkSeen;                // the cursor's blink seen since the input
  bool shotsUntold;              // shots seen since the counters were told
  bool computerFired;            // the computer's shots seen since the player's turn was told
  std::string banner;            // the banner's words last told
  bool againstPlayer;            // a match's legend showed as the battle began
  std::string invite;            // a match's rows last told: the invitation
  std::string status;            // and the status
  std::size_t looked;            // of the sentences said last, how many at the end
                                 // answer a key that looks again
};

// What a console sees at one moment.
struct Moment {
  const ScreenModel& screen;
  const Grid<std::int16_t>& player;  // the player's records: ships set by hand
  bool placing;                      // the fleet is being placed
  std::int16_t gameState;            // 0 playing, else over
  std::int16_t cursorCol;            // the battle cursor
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

// How much of `text` a line of `width` characters takes: all of it when it
// fits; else up to the last part of a sentence that fits (a part ends at a
// comma, a colon, a semicolon, a full stop or an exclamation mark before a
// blank), so that a cell's name, a verdict or a count is never split; where
// no part fits, up to the last blank not before a number; else the width.
std::size_t LineLength(std::string_view text, int width);

// Text in at most `maxLines` lines of at most `width` characters, each as
// long as LineLength makes it; what does not fit in them is cut.
std::vector<std::string> WrapText(const std::string& text, int width, int maxLines);
