#include "frontends/web/browser_keys.h"

#include "frontends/pixels/input.h"

namespace {

// The keypad's arrows and End give these same names with Num Lock off.
constexpr NamedKey NamedKeys[] = {
    {"ArrowUp", {KeyUp, true}},       {"ArrowDown", {KeyDown, true}},
    {"ArrowLeft", {KeyLeft, true}},   {"ArrowRight", {KeyRight, true}},
    {"End", {KeyEnd, true}},          {"Enter", {KeyEnter, false}},
    {"Escape", {KeyEsc, false}},      {"Esc", {KeyEsc, false}},
    {"Spacebar", {KeySpace, false}},
};

}  // namespace

bool MachineKeyOf(const BrowserKey& event, Key& key) {
  // A modified key is another key on the machine (Ctrl+End, Alt+M have codes
  // of their own), and the browser's shortcuts need them; Shift is left in,
  // as it makes the capital letters.
  if (event.ctrl || event.alt || event.meta) return false;
  for (const NamedKey& named : NamedKeys)
    if (event.key == named.name) {
      key = named.key;
      return true;
    }
  // A typed character: KeyboardEvent.key holds it in UTF-8.
  return KeyOfText(event.key, key);
}

bool CellAtCanvasPoint(double x, double y, double width, double height, std::int16_t& row,
                       std::int16_t& col) {
  if (!(width > 0 && height > 0 && x >= 0 && y >= 0 && x < width && y < height)) return false;
  col = static_cast<std::int16_t>(1 + static_cast<int>(x * ScreenCols / width));
  row = static_cast<std::int16_t>(1 + static_cast<int>(y * ScreenRows / height));
  return true;
}
