// A browser's keyboard event as the machine's keyboard gives it to PollKey,
// and a point of the page's canvas as a cell of the screen. Plain code, so
// that the mappings are tested without a browser.
#pragma once

#include <cstdint>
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

// The screen cell (1-based) under the point (x, y) of the canvas, in CSS
// pixels from its top left, the canvas being width x height CSS pixels
// however the page scaled it; false off the canvas.
bool CellAtCanvasPoint(double x, double y, double width, double height, std::int16_t& row,
                       std::int16_t& col);
