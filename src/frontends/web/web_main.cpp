// The game on a web page. The page passes --calm when the player has ticked
// the calm box, and calls SetCalmMode when the box changes during a game.
#include <emscripten.h>

#include "game/battle_loop.h"
#include "game/options.h"
#include "screen/drawing.h"

extern "C" EMSCRIPTEN_KEEPALIVE void SetCalmMode(int calm) { CalmMode = calm != 0; }

int main(int argc, char** argv) {
  const OptionsResult options = ParseOptions(argc, argv, "torvenhald", false);
  const int status = ActOnOptions(options);
  if (status >= 0) return status;
  CalmMode = options.options.calm;
  RunGame();
}
