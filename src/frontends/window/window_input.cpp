#include "frontends/window/window_input.h"

namespace {

constexpr KeyPress Nothing = {KeyMeaning::Nothing, {0, false}};

constexpr KeyPress Game(std::int16_t code, bool extended) {
  return {KeyMeaning::GameKey, {static_cast<std::uint8_t>(code), extended}};
}

}  // namespace

KeyPress MeaningOfKeyDown(SDL_Scancode scancode, std::uint16_t modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Num Lock on, the keypad types digits, which come as text.
  const bool keypadMoves = (modifiers & KMOD_NUM) == 0;
  if (scancode == SDL_SCANCODE_F11) return {KeyMeaning::ToggleFullScreen, {0, false}};
  // F2 switched the sound of many of the machine's games; this game reads
  // no function key.
  if (scancode == SDL_SCANCODE_F2) return {KeyMeaning::ToggleSound, {0, false}};
  if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) {
    if (alt) return {KeyMeaning::ToggleFullScreen, {0, false}};
    // Ctrl+Enter is a line feed on the machine, nothing the game knows.
    return ctrl ? Nothing : Game(KeyEnter, false);
  }
  if (scancode == SDL_SCANCODE_ESCAPE) return Game(KeyEsc, false);
  // With Ctrl or Alt the machine's movement keys send other scan codes.
  if (alt || ctrl) return Nothing;
  switch (scancode) {
    case SDL_SCANCODE_UP: return Game(KeyUp, true);
    case SDL_SCANCODE_LEFT: return Game(KeyLeft, true);
    case SDL_SCANCODE_RIGHT: return Game(KeyRight, true);
    case SDL_SCANCODE_DOWN: return Game(KeyDown, true);
    case SDL_SCANCODE_END: return Game(KeyEnd, true);
    case SDL_SCANCODE_KP_8: return keypadMoves ? Game(KeyUp, true) : Nothing;
    case SDL_SCANCODE_KP_4: return keypadMoves ? Game(KeyLeft, true) : Nothing;
    case SDL_SCANCODE_KP_6: return keypadMoves ? Game(KeyRight, true) : Nothing;
    case SDL_SCANCODE_KP_2: return keypadMoves ? Game(KeyDown, true) : Nothing;
    case SDL_SCANCODE_KP_1: return keypadMoves ? Game(KeyEnd, true) : Nothing;
    default: return Nothing;
  }
}

bool PointerAt(const Viewport& viewport, PointerAction action, int x, int y,
               PointerEvent& event) {
  std::int16_t row = 0, col = 0;
  if (action == PointerAction::None || !CellAt(viewport, x, y, row, col)) return false;
  event = {action, row, col};
  return true;
}
