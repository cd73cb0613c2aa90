// What the terminal console offers beyond the console operations, set by the
// game's entry point before the game starts.
#pragma once

// Whether the terminal reports the mouse to the game; off, the mouse keeps
// the terminal's own selection of text.
extern bool MouseReporting;
