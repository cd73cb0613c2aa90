// The window console as its main starts it.
#pragma once

#include "frontends/common/front_end.h"

// torvenhald-sdl: the mouse is always the game's in its own window.
extern const FrontEnd WindowFrontEnd;
