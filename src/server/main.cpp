/*
 * Hands the arguments to RunServer and exits with its result.
 */
#include "server/server.h"

int main(int argc, char** argv) { return relay::RunServer(argc, argv); }
