// The relay as a process of its own, started for a test on a free loopback
// port and ended with it, whatever the test's outcome.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class ServerProcess {
 public:
  // torvenhald-server --listen 127.0.0.1:0 and the arguments; fails the
  // test when it does not say its port within the time.
  explicit ServerProcess(const std::vector<std::string>& args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  std::uint16_t Port() const { return port_; }
  // Sends SIGTERM and waits for the exit; its status (as waitpid gives it),
  // or -1 when it does not end in time.
  int Terminate();
  bool Running();
  // Waits until the standard error holds the text.
  bool WaitLog(std::string_view text, std::chrono::seconds timeout = std::chrono::seconds(10));
  std::string Log();

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  int status_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::string log_;
};

// Runs the server with the arguments to its end (help, version, refusals):
// the exit status, standard output and standard error.
struct Finished {
  int status;
  std::string out, err;
};
Finished RunServerToEnd(const std::vector<std::string>& args);
