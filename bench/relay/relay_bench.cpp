// torvenhald-relay-bench PORT MATCHES PID: holds MATCHES matches (two
// WebSockets each) open on the relay at PORT, whose process is PID, and
// reports what the relay takes: its memory per match, the time a shot takes
// through it at that load (from one player's send to the other's receipt),
// and its CPU time over a quiet spell. Figures only; run by bench/relay.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Socket = websocket::stream<tcp::socket>;

namespace {

// Gives the process's resident memory in kB, or -1 when its status file can't be read or has no
// VmRSS line. atol skips the blanks after the label and stops at the unit.
long RssKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  return -1;
}

// The process's user and system time, in clock ticks.
long CpuTicks(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The second field of stat is the command name in parentheses, which may itself hold blanks or
  // parentheses, so splitting starts after the last ')' and the blank behind it. The first word
  // read is therefore field 3, where the loop's count begins; fields 14 and 15 are utime and
  // stime.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

std::unique_ptr<Socket> Open(net::io_context& io, std::uint16_t port, int source) {
  auto ws = std::make_unique<Socket>(io);
  auto& socket = ws->next_layer();
  socket.open(tcp::v4());
  socket.bind({net::ip::make_address("127.0.0." + std::to_string(1 + source % 4)), 0});
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  // Without this, small messages could be held back to be merged, and the shot times would include
  // that delay.
  socket.set_option(tcp::no_delay(true));
  ws->handshake("127.0.0.1", "/");
  ws->text(true);
  return ws;
}

// Blocks until one whole message has arrived; a closed or failed connection throws.
std::string Read(Socket& ws) {
  beast::flat_buffer buffer;
  ws.read(buffer);
  return beast::buffers_to_string(buffer.data());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: torvenhald-relay-bench PORT MATCHES PID\n");
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
  const int matches = std::atoi(argv[2]);
  const int pid = std::atoi(argv[3]);
  net::io_context io;
  const long rss_before = RssKiB(pid);
  std::vector<std::unique_ptr<Socket>> hosts, guests;
  const auto start = std::chrono::steady_clock::now();
  for (int m = 0; m < matches; ++m) {
    hosts.push_back(Open(io, port, 2 * m));
    hosts.back()->write(net::buffer(std::string("host 1")));
    const std::string room = Read(*hosts.back());
    guests.push_back(Open(io, port, 2 * m + 1));
    guests.back()->write(net::buffer("join 1 " + room.substr(5, 6)));
    // The guest's two messages and the host's one are taken here, so that the first Read of the
    // timed loop gets a shot and not a leftover of the joining.
    Read(*guests.back());
    Read(*guests.back());
    Read(*hosts.back());
  }
  const double setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long rss_after = RssKiB(pid);
  std::printf("relay: %d matches held (%d WebSockets), opened in %.1f s\n", matches, 2 * matches,
              setup);
  std::printf("relay: memory %ld kB before, %ld kB with them: %.1f kB a match\n", rss_before,
              rss_after, static_cast<double>(rss_after - rss_before) / matches);

  // The fixed seed picks the same sequence of matches in every run with the same MATCHES.
  std::mt19937 random(34);
  std::vector<double> micros;
  const int shots = 5000;
  // Shots sent so far in each match: the relayed text carries this number, so a match's first shot
  // must arrive as "peer 0 shot 4 5" and its second as "peer 1 shot 4 5".
  std::vector<int> sent(matches, 0);
  // Each shot is received before the next is sent, so the times show the delay with the
  // connections held open, not the throughput.
  for (int i = 0; i < shots; ++i) {
    const int m = static_cast<int>(random() % static_cast<unsigned>(matches));
    const auto before = std::chrono::steady_clock::now();
    hosts[m]->write(net::buffer(std::string("send shot 4 5")));
    const std::string got = Read(*guests[m]);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() -
                                                               before).count());
    if (got != "peer " + std::to_string(sent[m]++) + " shot 4 5") {
      std::fprintf(stderr, "relay bench: unexpected %s\n", got.c_str());
      return 1;
    }
  }
  // Sorted, the percentiles are plain indexes: of 5000 times, p50 is at 2500 and p99 at 4950.
  std::ranges::sort(micros);
  std::printf("relay: a shot from one player to the other, %d shots on random matches: "
              "p50 %.0f us, p99 %.0f us, most %.0f us\n",
              shots, micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back());

  const int quiet = 10;
  // The bench sends nothing while it sleeps, so the difference is what the relay spends on idle
  // connections; dividing by the ticks per second gives seconds.
  const long ticks_before = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(quiet));
  const long ticks = CpuTicks(pid) - ticks_before;
  std::printf("relay: CPU at rest, %d quiet seconds with every match held: %.2f s\n", quiet,
              static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)));
  return 0;
}
