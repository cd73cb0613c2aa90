// What the window's keyboard and mouse mean to the game: SDL's key events as
// the codes PollKey gives on the machine, and the mouse as pointer events at
// the cells under it. Pure: the events' fields in, their meaning out.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

#include "frontends/pixels/input.h"
#include "frontends/pixels/renderer.h"
#include "screen/input_queue.h"

enum class KeyMeaning : std::uint8_t { Nothing, GameKey, ToggleFullScreen, ToggleSound };

struct KeyPress {
  KeyMeaning meaning;
  Key key;  // for GameKey
};

// A key press by its physical key and the modifiers held. The characters
// come as typed text instead (KeyOfText), so that capital H, K, M, P and O
// reach the game as themselves.
KeyPress MeaningOfKeyDown(SDL_Scancode scancode, std::uint16_t modifiers);

// A pointer event at the window pixel (x, y); false outside the picture.
bool PointerAt(const Viewport& viewport, PointerAction action, int x, int y,
               PointerEvent& event);
