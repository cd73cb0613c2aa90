// What the input of the window and of the page have in common: a mouse whose
// buttons the system numbers, and a keyboard that gives typed characters as
// text. Pure: the events' fields in, their meaning out.
#pragma once

#include <string_view>

#include "screen/console.h"
#include "screen/input_queue.h"

// The button of a press as a pointer action, the buttons numbered from
// `leftButton` on (left, middle, right: SDL counts from 1, the browser from
// 0); None for the others.
PointerAction ActionOfButton(int button, int leftButton);

// Typed text: one printable ASCII character is its own key, and false for
// anything else; the machine has no other characters for the game.
bool KeyOfText(std::string_view utf8, Key& key);
