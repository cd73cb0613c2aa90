/*
 * Rebases button numbers to 0 for ButtonAction and turns one-byte text into a Key, left untouched
 * on failure.
 */
#include "frontends/pixels/input.h"

#include "screen/pointer_actions.h"

PointerAction ActionOfButton(int button, int leftButton) {
  return ButtonAction(button - leftButton);
}

bool KeyOfText(std::string_view utf8, Key& key) {
  if (utf8.size() != 1) return false;
  const auto code = static_cast<unsigned char>(utf8[0]);
  if (code < 0x20 || code > 0x7E) return false;
  key = {code, false};
  return true;
}
