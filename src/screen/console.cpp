// The screen model and the drawing operations on it, shared by every console.
#include "screen/console.h"

ScreenModel Screen;
PointerEvent Pointer;

void SetForeground(std::int16_t colour) {
  Screen.foreground = static_cast<std::uint8_t>(colour);
}

void ClearScreen() {
  for (auto& row : Screen.cells)
    for (auto& cell : row) cell = {' ', Screen.foreground};
  Screen.row = 1;
  Screen.col = 1;
}

void PutLine(std::string_view text) {
  PutText(text);
  Screen.row = static_cast<std::int16_t>(Screen.row + 1);
  Screen.col = 1;
}

// Numbers outside 0 to 999, as wide as they need. Kept out of PutNumber3, so
// that the common case sets up no frame for the string.
[[gnu::noinline]] static void PutWideNumber(std::int16_t n) {
  std::string field = std::to_string(n);
  if (field.size() < 3) field.insert(0, 3 - field.size(), ' ');
  PutText(field);
}

void PutNumber3(std::int16_t n) {
  if (n < 0 || n > 999) {
    PutWideNumber(n);
    return;
  }
  // The numbers the game writes, 0 to 999, straight into the cells when
  // they are all on the screen: DrawGrids writes two after every shot.
  const int tens = n / 10;
  const char field[3] = {n >= 100 ? static_cast<char>('0' + tens / 10) : ' ',
                         n >= 10 ? static_cast<char>('0' + tens % 10) : ' ',
                         static_cast<char>('0' + n - 10 * tens)};
  const int row = Screen.row, col = Screen.col;
  if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols - 2) {
    PutText(std::string_view(field, sizeof field));
    return;
  }
  // Read once: a store of a cell may alias anything in Screen.
  const std::uint8_t foreground = Screen.foreground;
  ScreenCell* const cells = &Screen.cells[row - 1][col - 1];
  for (int i = 0; i < 3; ++i) cells[i] = {static_cast<std::uint8_t>(field[i]), foreground};
  Screen.col = static_cast<std::int16_t>(col + 3);
}

float UnitFromBits(std::uint64_t bits) {
  return static_cast<float>(bits >> 40) * 0x1.0p-24f;
}
