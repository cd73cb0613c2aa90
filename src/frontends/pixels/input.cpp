#include "frontends/pixels/input.h"

PointerAction ActionOfButton(int button, int leftButton) {
  switch (button - leftButton) {
    case 0: return PointerAction::Left;
    case 1: return PointerAction::Middle;
    case 2: return PointerAction::Right;
    default: return PointerAction::None;
  }
}

bool KeyOfText(std::string_view utf8, Key& key) {
  if (utf8.size() != 1) return false;
  const auto code = static_cast<unsigned char>(utf8[0]);
  if (code < 0x20 || code > 0x7E) return false;
  key = {code, false};
  return true;
}
