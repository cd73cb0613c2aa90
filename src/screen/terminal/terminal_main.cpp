// The game in a terminal.
#include "game/battle_loop.h"
#include "game/options.h"
#include "screen/drawing.h"
#include "screen/terminal/terminal_console.h"

// Passes the command line's calm and mouse choices on to the game and runs it, unless the options
// already gave an exit status.
int main(int argc, char** argv) {
  const OptionsResult options = ParseOptions(argc, argv, "torvenhald", true);
  const int status = ActOnOptions(options);
  if (status >= 0) return status;
  CalmMode = options.options.calm;
  MouseReporting = options.options.mouse;
  RunGame();
}
