// The screen model and the drawing operations on it, shared by every console.
#include "screen/console.h"

ScreenModel Screen;
PointerEvent Pointer;
bool EscActs = true;

void SetForeground(std::int16_t colour) {
  Screen.foreground = static_cast<std::uint8_t>(colour);
}

void ClearScreen() {
  for (auto& row : Screen.cells)
    for (auto& cell : row) cell = {' ', Screen.foreground};
  Screen.row = 1;
  Screen.col = 1;
}

void ResetScreenModel() {
  Screen = {};
  SetForeground(7);
  ClearScreen();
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
  const int tens = n / 10;
  const char field[3] = {n >= 100 ? static_cast<char>('0' + tens / 10) : ' ',
                         n >= 10 ? static_cast<char>('0' + tens % 10) : ' ',
                         static_cast<char>('0' + n - 10 * tens)};
  PutText(std::string_view(field, sizeof field));
}

float UnitFromBits(std::uint64_t bits) {
  return static_cast<float>(bits >> 40) * 0x1.0p-24f;
}
