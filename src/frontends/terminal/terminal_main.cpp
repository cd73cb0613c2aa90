// The game in a terminal.
#include "frontends/terminal/terminal_console.h"

int main(int argc, char** argv) { return PlayFromCommandLine(argc, argv, TerminalFrontEnd); }
