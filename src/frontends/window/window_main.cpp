// The game in a window of its own.
#include "frontends/window/window_console.h"

int main(int argc, char** argv) { return PlayFromCommandLine(argc, argv, WindowFrontEnd); }
