// The turn of every console on a real clock, written once: PollKey and
// WaitUnits (screen/console.h) on the primitives a console supplies, in the
// order console_primitives.h gives.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/common/console_primitives.h"

struct ScreenSpot;

// A narration and a listener that have seen nothing yet: for SetTextScreen.
void StartTurns();

// The screen cell a reader should follow (ActiveSpot) as the narration saw
// it at the last wait or poll, for a console that narrates.
ScreenSpot ReaderSpot();

// PollKey and WaitUnits of a console with `console`'s primitives; the
// program's own are these on `Primitives`.
std::string PollTurn(const ConsolePrimitives& console);
void WaitTurn(const ConsolePrimitives& console, std::int16_t units);
