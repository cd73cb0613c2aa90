/*
 * Turns the program's arguments into a CommandLine: what to do, with which options, or which text
 * to print. ParseCommandLine walks the arguments once and looks each name up in ValuedOptions,
 * whose entry holds the function that checks the text and stores it in ServerOptions. The first
 * argument that cannot be taken ends the walk through Refused. Nothing is opened or printed here,
 * so file names and addresses are passed on as text.
 */
#include "server/command_line.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace relay {

namespace {

constexpr std::string_view Usage =
    "usage: torvenhald-server [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE] "
    "[LIMIT OPTIONS] [--help] [--version]";

constexpr std::string_view Help =
    "\n\nThe relay of TORVENHALD's matches between two players: rooms named by a\n"
    "code, two players a room, each one's messages passed on to the other.\n\n"
    "  --listen ADDR:PORT      the address and port to listen on (127.0.0.1:8347;\n"
    "                          [ADDR]:PORT for IPv6; port 0: any free port)\n"
    "  --tls-cert FILE         the certificate chain (PEM) for TLS: with it and\n"
    "  --tls-key FILE          its key (PEM, not encrypted), every connection is\n"
    "                          TLS (wss://); with neither, plain ws://\n"
    "  --max-frame BYTES       the longest message taken (16384)\n"
    "  --rate N                messages a second per connection (20)\n"
    "  --burst N               messages at once per connection (40)\n"
    "  --max-per-address N     connections from one address (16)\n"
    "  --max-connections N     connections in all (4096)\n"
    "  --max-handshakes N      connections still in their TLS or WebSocket\n"
    "                          handshake (256); more are closed at once\n"
    "  --handshake-time SECS   how long the handshakes may take (10)\n"
    "  --max-attempts N        codes that name no room, from one address, within\n"
    "                          the attempt window (10)\n"
    "  --attempt-window SECS   that window (60)\n"
    "  --grace SECS            how long a player may be gone before losing (60)\n"
    "  --room-life SECS        a room's longest life (7200)\n"
    "  --room-idle SECS        how long a room lasts without a message (600)\n"
    "  --seat-time SECS        how long a connection may take to enter a room (10)\n"
    "  --max-transcript BYTES  the messages a room keeps for a player's return (262144)\n"
    "  --help                  print this help and exit\n"
    "  --version               print the version and exit\n";

// The whole text must be digits: "12x" stops before its end, "-1" and "+1" do not parse as
// unsigned, and a number too large for size_t comes back as an error.
std::optional<std::size_t> Count(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// The fixed format leaves an exponent unread, so "1e3" is refused by the check on the end. "inf"
// and "nan" do parse and need the finite check. The cap of 1e9 keeps the product in Seconds, at
// most 1e12, well within what llround returns.
std::optional<double> Real(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value <= 0 || value > 1e9)
    return std::nullopt;
  return value;
}

std::optional<Duration> Seconds(std::string_view text) {
  const auto seconds = Real(text);
  // Durations are whole milliseconds; without this bound 0.0004 would round to a duration of 0. A
  // value of 0.25 becomes 250.
  if (!seconds || *seconds < 0.001) return std::nullopt;
  return Duration(static_cast<Duration::rep>(std::llround(*seconds * 1000)));
}

// ADDR:PORT or [ADDR]:PORT.
bool ReadListen(std::string_view text, ServerOptions& options) {
  // The last colon parts the port from the address, so "[::1]:8347" gives "[::1]" and "8347".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view address = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  // The brackets are dropped from the stored address. An address with colons but no brackets is
  // refused, since "::1" alone would otherwise be read as address ":" and port 1.
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  else if (address.find(':') != std::string_view::npos)
    return false;
  // Wider than the port's 16 bits, so that 70000 is read whole and refused by the range check
  // instead of being cut by the cast below. The options are written only once both halves have
  // passed.
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (address.empty() || port.empty() || error != std::errc() ||
      end != port.data() + port.size() || value > 65535)
    return false;
  options.address = std::string(address);
  options.port = static_cast<std::uint16_t>(value);
  return true;
}

// Narrows Real for one option: 0.5 is refused, 1 and 1.5 are taken.
std::optional<double> Burst(std::string_view text) {
  const auto burst = Real(text);
  if (!burst || *burst < 1) return std::nullopt;
  return burst;
}

// Reads a limit's value by READ into the limit FIELD; false where it takes
// no such value.
template <auto Read, auto Field>
bool ReadLimit(std::string_view text, ServerOptions& options) {
  // A refused text leaves the limit as it was; the type that Read returns must convert to the
  // field's.
  const auto read = Read(text);
  if (read) options.limits.*Field = *read;
  return read.has_value();
}

// Reads a file's name into FIELD; false when it is empty.
template <auto Field>
bool ReadFile(std::string_view text, ServerOptions& options) {
  options.*Field = std::string(text);
  return !text.empty();
}

// The options that take a value, each with what reads it.
struct Valued {
  std::string_view name;
  bool (*read)(std::string_view value, ServerOptions& options);
};

// Each template instance is a plain function of the same signature, which lets the table be
// constexpr. A new option needs its entry here and its line in Help.
constexpr Valued ValuedOptions[] = {
    {"--listen", ReadListen},
    {"--tls-cert", ReadFile<&ServerOptions::tls_cert>},
    {"--tls-key", ReadFile<&ServerOptions::tls_key>},
    {"--max-frame", ReadLimit<Count, &Limits::max_frame>},
    {"--rate", ReadLimit<Real, &Limits::rate>},
    {"--burst", ReadLimit<Burst, &Limits::burst>},
    {"--max-per-address", ReadLimit<Count, &Limits::max_per_address>},
    {"--max-connections", ReadLimit<Count, &Limits::max_connections>},
    {"--max-handshakes", ReadLimit<Count, &Limits::max_handshakes>},
    {"--handshake-time", ReadLimit<Seconds, &Limits::handshake_time>},
    {"--max-attempts", ReadLimit<Count, &Limits::max_attempts>},
    {"--attempt-window", ReadLimit<Seconds, &Limits::attempt_window>},
    {"--grace", ReadLimit<Seconds, &Limits::grace>},
    {"--room-life", ReadLimit<Seconds, &Limits::room_life>},
    {"--room-idle", ReadLimit<Seconds, &Limits::room_idle>},
    {"--seat-time", ReadLimit<Seconds, &Limits::seat_time>},
    {"--max-transcript", ReadLimit<Count, &Limits::max_transcript>},
};

const Valued* FindValued(std::string_view name) {
  for (const Valued& valued : ValuedOptions)
    if (name == valued.name) return &valued;
  return nullptr;
}

// Starts from a fresh CommandLine, so options read before the error are not handed on.
CommandLine Refused(std::string message) {
  CommandLine result;
  result.action = CommandAction::Refuse;
  result.message = "torvenhald-server: " + message + "; " + std::string(Usage) + "\n";
  return result;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Help and version take effect as they are reached: later arguments go unread, but a bad
    // argument before them has already been refused.
    if (arg == "--help") {
      result.action = CommandAction::Help;
      result.message = std::string(Usage) + std::string(Help);
      return result;
    }
    if (arg == "--version") {
      result.action = CommandAction::Version;
      result.message = "torvenhald-server " TORVENHALD_VERSION "\n";
      return result;
    }
    // Only the first equals sign parts name from value, so a value may hold more of them. Without
    // one, find gives npos and substr takes the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const Valued* const option = FindValued(name);
    if (option == nullptr) return Refused("unknown argument '" + std::string(arg) + "'");
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value whatever it looks like, and the extra step keeps the loop
      // from reading it as an option. In "--rate --burst 5", Real is given "--burst" and refuses
      // it.
      value = args[++i];
    } else {
      return Refused(std::string(name) + " takes a value");
    }
    if (!option->read(value, result.options))
      return Refused(std::string(name) + " does not take '" + std::string(value) + "'");
  }
  // Checked after the loop because the two may come in either order; exactly one being empty is
  // the refused case.
  if (result.options.tls_cert.empty() != result.options.tls_key.empty())
    return Refused("--tls-cert and --tls-key go together");
  return result;
}

}  // namespace relay
