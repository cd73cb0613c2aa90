// The game on a web page.
#include "frontends/web/web_console.h"

int main(int argc, char** argv) { return PlayFromCommandLine(argc, argv, PageFrontEnd); }
