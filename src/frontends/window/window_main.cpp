// The game in a window of its own.
#include "game/battle_loop.h"
#include "game/options.h"
#include "screen/drawing.h"

int main(int argc, char** argv) {
  const OptionsResult options = ParseOptions(argc, argv, "torvenhald-sdl", false);
  const int status = ActOnOptions(options);
  if (status >= 0) return status;
  CalmMode = options.options.calm;
  RunGame();
}
