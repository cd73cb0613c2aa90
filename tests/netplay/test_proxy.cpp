// The cutting proxy as a program, for the terminal tests of drops:
// torvenhald-test-proxy PORT forwards a free loopback port, which it prints,
// to the relay on PORT; SIGUSR1 cuts every connection and refuses new ones,
// SIGUSR2 takes them again, SIGTERM or SIGINT ends it.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "cutting_proxy.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: torvenhald-test-proxy PORT\n", stderr);
    return 2;
  }
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  CuttingProxy proxy(static_cast<std::uint16_t>(std::atoi(argv[1])));
  std::printf("listening on 127.0.0.1:%u\n", unsigned{proxy.Port()});
  std::fflush(stdout);
  for (;;) {
    int signal = 0;
    sigwait(&set, &signal);
    if (signal == SIGUSR1) {
      proxy.Refuse(true);
      proxy.CutAll();
    } else if (signal == SIGUSR2) {
      proxy.Refuse(false);
    } else {
      return 0;
    }
  }
}
