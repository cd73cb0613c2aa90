// The game's whole contact with the machine, and the contract of every
// console that supplies it.
//
// The game draws, reads keys, draws random numbers and waits only through the
// operations below. Every console keeps the same screen model: the 40 x 25
// character screen of the old machine, one code-page-437 character code and
// one foreground colour per cell, one background colour for the whole
// screen, and the text cursor. The drawing operations only change that model
// (console.cpp); each console shows it in its own way, and only from its
// waits and polls: the game's procedures never show anything themselves.
//
// Four consoles, each a library of its own under frontends/, chosen at link
// time: the terminal (ncursesw), the window (SDL2), the page (Emscripten, on
// a canvas) and the headless one of the tests, the simulator and the fuzzer.
// The first three share frontends/common (the start from the command line,
// the pause unit, PollKey and WaitUnits on each one's primitives,
// SetBackground, the random generator) and find what to draw by TakeChanges
// (screen_changes.h); the window and the page share the pixel renderer.
//
// The game owns the loop and the console never calls it back: every loop of
// the game that polls also waits, calling WaitUnits between two polls (the
// blink of the cursor does, and so does every loop of the placement). The
// page lives on that rule: its only chance to take the browser's events and
// to show the screen is the wait, and a loop that only polled would freeze
// it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int ScreenRows = 25;
constexpr int ScreenCols = 40;

// Colours of the 16-colour PC palette, the numbers the game speaks in.
constexpr std::int16_t Blue = 1;
constexpr std::int16_t LightBlue = 9;
constexpr std::int16_t LightRed = 12;
constexpr std::int16_t Yellow = 14;
constexpr std::int16_t White = 15;

// Key codes: the last character of what PollKey returns. An arrow or End is
// its scan code after a NUL, so the capital letters with the same codes (H, K,
// M, P, O) act the same.
constexpr std::int16_t KeyNone = 0;
constexpr std::int16_t KeyEnter = 13;
constexpr std::int16_t KeyEsc = 27;
constexpr std::int16_t KeySpace = 32;
constexpr std::int16_t KeyUp = 72;
constexpr std::int16_t KeyLeft = 75;
constexpr std::int16_t KeyRight = 77;
constexpr std::int16_t KeyEnd = 79;
constexpr std::int16_t KeyDown = 80;

inline std::int16_t KeyCodeOf(std::string_view key) {
  return key.empty() ? KeyNone
                     : static_cast<std::int16_t>(
                           static_cast<unsigned char>(key.back()));
}

// The pointer, at a cell of the 40 x 25 screen: a press of a button, a turn
// of the wheel, a move, or a finger's tap on a touch screen.
enum class PointerAction : std::uint8_t { None, Move, Left, Middle, Right, Wheel, Tap };
struct PointerEvent {
  PointerAction action;
  std::int16_t row;  // screen cell, 1-based
  std::int16_t col;
  bool operator==(const PointerEvent&) const = default;
};

// The pointer entry that the last PollKey took from the queue; its action is
// None when that call took a key or found nothing.
extern PointerEvent Pointer;

// Whether Esc acts where the game reads keys now: it ends the battle and does
// nothing during the placement of the fleet, which clears this while it runs.
// A console with a queue of typed keys gives a waiting Esc first only where
// it acts, so that the placement never takes an Esc meant for the battle.
extern bool EscActs;

struct ScreenCell {
  std::uint8_t glyph;       // code-page-437 character code
  std::uint8_t foreground;  // palette colour the glyph is drawn in
};

struct ScreenModel {
  ScreenCell cells[ScreenRows][ScreenCols];  // [row - 1][column - 1]
  std::uint8_t background;  // palette colour under the whole screen
  std::uint8_t foreground;  // colour of the characters written next
  std::int16_t row;         // text cursor, 1-based
  std::int16_t col;
};

extern ScreenModel Screen;

// Drawing: these change the screen model only (console.cpp).
void SetForeground(std::int16_t colour);
void ClearScreen();
// A blank screen model in light grey, as the machine starts its text screen:
// for the consoles' SetTextScreen.
void ResetScreenModel();
// MoveTo and PutText are inline: DrawGrids calls them for each of its 200
// cells after every shot, and a call would cost more than the write itself.
inline void MoveTo(std::int16_t row, std::int16_t col) {
  Screen.row = row;
  Screen.col = col;
}
// Writes code-page-437 codes from the cursor to the right; nothing is written
// past column 40.
inline void PutText(std::string_view text) {
  // Read once: a store of a character may alias anything in Screen.
  const int row = Screen.row;
  int col = Screen.col;
  const std::uint8_t foreground = Screen.foreground;
  const bool rowOnScreen = row >= 1 && row <= ScreenRows;
  // Mostly the whole text is on the screen: then no test for each character.
  if (rowOnScreen && col >= 1 && col <= ScreenCols &&
      text.size() <= static_cast<std::size_t>(ScreenCols - col + 1)) {
    ScreenCell* const cells = &Screen.cells[row - 1][col - 1];
    for (std::size_t i = 0; i < text.size(); ++i)
      cells[i] = {static_cast<std::uint8_t>(text[i]), foreground};
    Screen.col = static_cast<std::int16_t>(col + static_cast<int>(text.size()));
    return;
  }
  for (const char c : text) {
    if (col > ScreenCols) break;
    if (rowOnScreen && col >= 1)
      Screen.cells[row - 1][col - 1] = {static_cast<std::uint8_t>(c),
                                        foreground};
    ++col;
  }
  Screen.col = static_cast<std::int16_t>(col);
}
void PutLine(std::string_view text);
void PutNumber3(std::int16_t n);

// Machine services: what each console must do.
//
// Called once, before anything is drawn: takes the machine (the terminal, a
// window, the page's canvas), with an empty input queue, and makes the
// screen model blank (ResetScreenModel). A console that cannot start ends
// the program with one line on standard error and status 2, having drawn
// nothing (RefuseToStart).
void SetTextScreen();
// The background of the whole screen model becomes `colour`; shown, like
// everything drawn, at the next wait or poll. The real consoles share
// frontends/common's; the headless one also logs it.
void SetBackground(std::int16_t colour);
// Never waits for a key: shows what changed in the screen model, takes the
// events that have arrived (a quit signal may end the program here, as in
// WaitUnits), then gives the oldest entry of the input queue: "" when
// nothing is waiting, one character for an ordinary key, a NUL and the scan
// code for an extended key. Pointer events wait in the same queue: taking
// one gives "" and sets Pointer.
std::string PollKey();
// Uniform in [0, 1); never 1. The same numbers from the same seed.
float NextRandom();
// A seed that differs from run to run; the headless console keeps the one it
// was given, so that its runs repeat.
void SeedRandomFromClock();
// Waits n units of the game's pause, n >= 1, 25 ms each on a real clock
// (PauseUnit): the one wait behind Pause, and the only place where time
// passes. Shows what changed, keeps taking events into the queue (a quit
// signal, a closed window or terminal ends the program from here), and
// returns once the time is up. While the terminal is too small to show the
// board, the game's time stands still, here and in PollKey.
void WaitUnits(std::int16_t n);
// Gives the machine back as it was (the terminal's modes, the mouse) and
// ends the program with status 0.
[[noreturn]] void EndProgram();

// 1 to n, uniformly: floor(NextRandom x n) + 1.
inline std::int16_t RandomUpTo(std::int16_t n) {
  return static_cast<std::int16_t>(static_cast<int>(NextRandom() * n) + 1);
}

// For implementations of NextRandom: the top 24 bits of a 64-bit draw as a
// float of [0, 1). Every such value is exact in a float, so it never rounds
// up to 1.
float UnitFromBits(std::uint64_t bits);
