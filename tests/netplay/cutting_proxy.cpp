/*
 * Carries TCP bytes between clients and a target port on loopback, and breaks connections on
 * request. Each client it takes on is paired with its own connection to the target, and two
 * read-then-write loops copy the bytes, one each way; an error in either closes both sockets. The
 * pairs and the switches are worked on the proxy's one thread, to which the calls that change them
 * post their work and wait. The count of refusals and the mark of a loss are shared with waiting
 * callers under a mutex.
 */
#include "cutting_proxy.h"

#include <utility>

#include <boost/asio.hpp>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <future>
#include <list>
#include <thread>

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

namespace {

// The pending handlers own the pair through shared pointers, so the sockets and buffers last as
// long as an operation uses them. Each direction has its own buffer, since both loops run at once.
struct Pair {
  explicit Pair(net::io_context& io) : client(io), server(io) {}
  tcp::socket client;
  tcp::socket server;
  std::array<char, 16384> up{};
  std::array<char, 16384> down{};
};

// May run more than once for a pair: closing the sockets fails the other loop's pending operation,
// whose handler then closes again.
void Close(Pair& pair) {
  error_code ignored;
  pair.client.close(ignored);
  pair.server.close(ignored);
}

// Called with what was read from a client: true when it is to be lost.
using LoseCheck = std::function<bool()>;

void Pump(const std::shared_ptr<Pair>& pair, tcp::socket& from, tcp::socket& to,
          std::array<char, 16384>& buffer, const LoseCheck& losing) {
  from.async_read_some(net::buffer(buffer), [pair, &from, &to, &buffer, losing](error_code error,
                                                                              std::size_t n) {
    if (error) return Close(*pair);
    // Asked between the read and the write, so the bytes have left the client but do not reach the
    // target. The loop from the target passes an empty check, which tests false.
    if (losing && losing()) return Close(*pair);
    net::async_write(to, net::buffer(buffer.data(), n),
                     [pair, &from, &to, &buffer, losing](error_code writeError, std::size_t) {
                       if (writeError) return Close(*pair);
                       // The next read starts only after the whole write is done, which keeps the
                       // bytes in order and the buffer from being overwritten.
                       Pump(pair, from, to, buffer, losing);
                     });
  });
}

}  // namespace

struct CuttingProxy::Running {
  net::io_context io{1};
  tcp::acceptor acceptor{io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)};
  tcp::endpoint target;
  std::list<std::weak_ptr<Pair>> pairs;
  bool refusing = false;
  bool lose_next = false;
  std::mutex mutex;
  std::condition_variable changed;
  int refused = 0;
  bool lost = false;
  std::thread thread;

  bool LoseThis() {
    if (!lose_next) return false;
    lose_next = false;
    {
      std::lock_guard lock(mutex);
      lost = true;
    }
    changed.notify_all();
    return true;
  }

  void Accept() {
    acceptor.async_accept([this](error_code error, tcp::socket socket) {
      if (error) return;
      if (refusing) {
        error_code ignored;
        socket.close(ignored);
        {
          std::lock_guard lock(mutex);
          ++refused;
        }
        changed.notify_all();
        return Accept();
      }
      auto pair = std::make_shared<Pair>(io);
      pair->client = std::move(socket);
      pairs.push_back(pair);
      pair->server.async_connect(target, [this, pair](error_code connectError) {
        if (connectError) return Close(*pair);
        Pump(pair, pair->client, pair->server, pair->up, [this] { return LoseThis(); });
        Pump(pair, pair->server, pair->client, pair->down, {});
      });
      Accept();
    });
  }

  // Runs `work` on the proxy's thread and waits for it.
  template <typename Work>
  void OnThread(Work work) {
    std::promise<void> done;
    net::post(io, [&] {
      work();
      done.set_value();
    });
    // Waiting keeps the captured references valid and has the change in force when the caller goes
    // on. Called on the proxy's own thread, this would never return.
    done.get_future().wait();
  }
};

CuttingProxy::CuttingProxy(std::uint16_t target) : running_(std::make_unique<Running>()) {
  running_->target = tcp::endpoint(net::ip::make_address("127.0.0.1"), target);
  // The first accept is queued before the thread starts, because run() returns at once when it has
  // no work.
  running_->Accept();
  running_->thread = std::thread([r = running_.get()] { r->io.run(); });
}

CuttingProxy::~CuttingProxy() {
  running_->OnThread([r = running_.get()] {
    error_code ignored;
    r->acceptor.close(ignored);
    for (auto& weak : r->pairs)
      if (auto pair = weak.lock()) Close(*pair);
  });
  // With everything closed, run() is left without work, so the thread ends and can be joined
  // before running_ is destroyed.
  running_->thread.join();
}

std::uint16_t CuttingProxy::Port() const { return running_->acceptor.local_endpoint().port(); }

void CuttingProxy::CutAll() {
  running_->OnThread([r = running_.get()] {
    for (auto& weak : r->pairs)
      if (auto pair = weak.lock()) Close(*pair);
    r->pairs.clear();
  });
}

void CuttingProxy::Refuse(bool refuse) {
  running_->OnThread([r = running_.get(), refuse] { r->refusing = refuse; });
}

void CuttingProxy::LoseNextAndCut() {
  running_->OnThread([r = running_.get()] { r->lose_next = true; });
}

bool CuttingProxy::WaitLost(std::chrono::milliseconds timeout) {
  std::unique_lock lock(running_->mutex);
  return running_->changed.wait_for(lock, timeout, [&] { return running_->lost; });
}

bool CuttingProxy::WaitRefused(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(running_->mutex);
  return running_->changed.wait_for(lock, timeout, [&] { return running_->refused >= count; });
}
