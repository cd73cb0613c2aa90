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

// Digits from the right into a field of its own: DrawGrids writes two
// numbers after every shot, and a std::string for each cost more than the
// write.
void PutNumber3(std::int16_t n) {
  char field[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int start = sizeof field;
  int magnitude = n < 0 ? -n : n;
  do {
    field[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) field[--start] = '-';
  if (start > static_cast<int>(sizeof field) - 3) start = sizeof field - 3;
  PutText(std::string_view(field + start, sizeof field - static_cast<std::size_t>(start)));
}

float UnitFromBits(std::uint64_t bits) {
  return static_cast<float>(bits >> 40) * 0x1.0p-24f;
}
