// A TCP proxy on a free loopback port in front of a relay, for the tests of
// drops: it forwards every connection until told to cut them all, can
// refuse new ones for a while, as a network that is down would, and can lose
// what a client writes as its connection goes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

class CuttingProxy {
 public:
  explicit CuttingProxy(std::uint16_t target);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  std::uint16_t Port() const;
  // Closes every connection it carries.
  void CutAll();
  // While refusing, a new connection is closed at once.
  void Refuse(bool refuse);
  // The next bytes a client writes are thrown away, and their connection
  // closed: written, as far as the client knows, but never arrived.
  void LoseNextAndCut();
  // Waits until bytes have been lost so; false when none come within the
  // time.
  bool WaitLost(std::chrono::milliseconds timeout);
  // Waits until it has refused `count` connections in all; false when they
  // do not come within the time.
  bool WaitRefused(int count, std::chrono::milliseconds timeout);

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};
