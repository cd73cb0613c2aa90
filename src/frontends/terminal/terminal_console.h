// The terminal console as its main starts it.
#pragma once

#include "frontends/common/front_end.h"

// torvenhald, which takes --no-mouse: off, the mouse keeps the terminal's own
// selection of text.
extern const FrontEnd TerminalFrontEnd;
