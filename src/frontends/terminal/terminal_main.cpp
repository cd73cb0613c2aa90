// The game in a terminal.
#include "frontends/terminal/terminal_console.h"
#include "game/battle_loop.h"
#include "game/options.h"
#include "screen/drawing.h"

int main(int argc, char** argv) {
  const OptionsResult options = ParseOptions(argc, argv, "torvenhald", true);
  const int status = ActOnOptions(options);
  if (status >= 0) return status;
  CalmMode = options.options.calm;
  MouseReporting = options.options.mouse;
  RunGame();
}
