// A browser's keyboard event as the machine's keyboard gives it to PollKey.
// Plain code, so that the mapping is tested without a browser.
#pragma once

#include <string_view>

#include "screen/input_queue.h"

struct BrowserKey {
  std::string_view key;  // KeyboardEvent.key: "ArrowUp", "End", "a", " "
  bool ctrl, alt, meta;  // held modifiers
};

// The key the game gets, or false when the game has no such key: the page
// then leaves the event to the browser (Tab, F5, Ctrl+R and the like), so
// that the page's own shortcuts and focus keep working.
bool MachineKeyOf(const BrowserKey& event, Key& key);
