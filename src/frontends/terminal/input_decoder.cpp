#include "frontends/terminal/input_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "screen/pointer_actions.h"

namespace {

constexpr Key NoKey = {0, false};
// End with Ctrl and with Alt have codes of their own on the machine: keys
// that the game has no use for, so that neither starts a new game.
constexpr Key CtrlEnd = {117, true};
constexpr Key AltEnd = {159, true};

void PutKey(std::vector<InputEntry>& out, Key key) {
  if (key != NoKey) out.push_back({key, {}});
}

// The key of the last byte of a usual escape sequence (CSI or SS3), or none;
// End has its own procedure.
Key KeyOfFinal(char final, bool ss3) {
  switch (final) {
    case 'A': return {KeyUp, true};
    case 'B': return {KeyDown, true};
    case 'C': return {KeyRight, true};
    case 'D': return {KeyLeft, true};
    case 'M': return ss3 ? Key{KeyEnter, false} : NoKey;
    default: return NoKey;
  }
}

// End with xterm's modifier parameter: 1, plus 1 for Shift, 2 for Alt, 4 for
// Ctrl, 8 for Meta. Shift leaves End as it is, as on the machine.
Key EndWith(int modifier) {
  const int held = modifier > 1 ? modifier - 1 : 0;
  if ((held & 4) != 0) return CtrlEnd;
  if ((held & (2 | 8)) != 0) return AltEnd;
  return {KeyEnd, true};
}

// The numbers of a sequence's parameters ("1;5"), 0 where one is empty or
// missing; false when they hold anything but digits and semicolons.
struct Parameters {
  int value[4];
  int count;
};

bool ReadParameters(std::string_view text, Parameters& params) {
  params = {{0, 0, 0, 0}, 1};
  for (const char c : text) {
    if (c == ';') {
      if (params.count == 4) return false;
      ++params.count;
    } else if (c >= '0' && c <= '9') {
      int& v = params.value[params.count - 1];
      v = std::min(v * 10 + (c - '0'), 100000);  // far past any screen
    } else {
      return false;
    }
  }
  return true;
}

// A mouse report's button code: a press, a turn of the wheel, a move (with
// or without a button held), or nothing (a release, the extra buttons).
PointerAction ActionOfReportCode(int code) {
  if (code < 0 || code >= 128) return PointerAction::None;
  if ((code & 32) != 0) return PointerAction::Move;
  if ((code & 64) != 0) return PointerAction::Wheel;
  return ButtonAction(code & 3);
}

// A pointer event at terminal column and row (from 1), as the screen cell
// under it; nothing when it is off the board.
void PutPointer(const InputDecoder& d, std::vector<InputEntry>& out, PointerAction action,
                int column, int row) {
  if (action == PointerAction::None) return;
  const int x = column - 1 - d.shape.left;
  const int y = row - 1 - d.shape.top;
  if (x < 0 || y < 0) return;
  const int col = x / std::max(d.shape.cellWidth, 1) + 1;
  const int line = y + 1;
  if (col > ScreenCols || line > ScreenRows) return;
  out.push_back({NoKey, {action, static_cast<std::int16_t>(line), static_cast<std::int16_t>(col)}});
}

enum class Parse { Done, More, Broken };

// Reads the escape sequence so far: Done when it is whole (what it means, if
// anything, given out), More when it may go on, Broken when its last byte
// cannot belong to it.
Parse ParseSequence(InputDecoder& d, std::vector<InputEntry>& out) {
  const std::string& s = d.sequence;
  bool longer = false;
  for (const KnownSequence& known : d.known) {
    if (known.bytes == s) {
      PutKey(out, known.key);
      return Parse::Done;
    }
    longer = longer || known.bytes.starts_with(s);
  }
  if (longer) return Parse::More;
  if (s.size() == 2) {
    switch (s[1]) {
      case '[':
      case 'O':
        return Parse::More;
      case ']':
      case 'P':
      case '_':
      case '^':
      case 'X':
        d.inString = true;
        d.stringEsc = false;
        d.stringLength = 0;
        return Parse::More;
      case '\x1B':
        return Parse::Broken;
      default:
        return Parse::Done;  // Alt and a key: nothing the game knows
    }
  }
  const bool ss3 = s[1] == 'O';
  // The older mouse report: ESC [ M and three bytes, each a number plus 32.
  if (!ss3 && s[2] == 'M') {
    if (s.size() < 6) return Parse::More;
    const auto number = [&](std::size_t i) { return static_cast<unsigned char>(s[i]) - 32; };
    PutPointer(d, out, ActionOfReportCode(number(3)), number(4), number(5));
    return Parse::Done;
  }
  const auto last = static_cast<unsigned char>(s.back());
  if (!ss3 && s.size() == 3 && last == '[') return Parse::More;  // ESC [ [ x
  if (!ss3 && s.size() == 4 && s[2] == '[') return Parse::Done;
  if (last >= 0x20 && last <= 0x3F) return Parse::More;  // parameters
  if (last < 0x40 || last > 0x7E) return Parse::Broken;

  std::string_view text(s);
  text = text.substr(2, text.size() - 3);
  Parameters params;
  // SGR mouse report: ESC [ < button ; column ; row, M for a press or a move,
  // m for a release.
  if (!ss3 && text.starts_with('<')) {
    if (last == 'M' && ReadParameters(text.substr(1), params) && params.count == 3)
      PutPointer(d, out, ActionOfReportCode(params.value[0]), params.value[1], params.value[2]);
    return Parse::Done;
  }
  if (!ReadParameters(text, params)) return Parse::Done;
  if (last == '~') {
    if (params.value[0] == 4 || params.value[0] == 8) PutKey(out, EndWith(params.value[1]));
    return Parse::Done;
  }
  // CSI 1 ; 5 F, or SS3 5 F where the terminal gives the modifier alone.
  if (last == 'F') {
    PutKey(out, EndWith(ss3 ? params.value[0] : params.value[1]));
    return Parse::Done;
  }
  PutKey(out, KeyOfFinal(static_cast<char>(last), ss3));
  return Parse::Done;
}

// The sequence under way is over; what it gave is in `out` from `from` on.
// An Esc just before it goes first; a sequence that was cut off gives
// nothing.
void EndSequence(InputDecoder& d, std::vector<InputEntry>& out, std::size_t from) {
  if (d.cutOff) out.resize(from);
  if (d.escAhead)
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(from), InputEntry{{KeyEsc, false}, {}});
  d.sequence.clear();
  d.inString = false;
  d.escAhead = false;
  d.cutOff = false;
}

void TakeByte(InputDecoder& d, unsigned char byte, std::vector<InputEntry>& out) {
  if (d.inString) {
    if (byte == 0x07 || (d.stringEsc && byte == '\\') || ++d.stringLength > MaxStringBytes)
      EndSequence(d, out, out.size());
    else
      d.stringEsc = byte == 0x1B;
    return;
  }
  bool escBefore = false;
  if (!d.sequence.empty()) {
    const std::size_t from = out.size();
    d.sequence.push_back(static_cast<char>(byte));
    switch (ParseSequence(d, out)) {
      case Parse::Done:
        EndSequence(d, out, from);
        return;
      case Parse::More:
        if (!d.inString && d.sequence.size() > MaxSequence) EndSequence(d, out, from);
        return;
      case Parse::Broken:
        // Esc, then another: the first is a key, given when what the second
        // starts is over, so that Esc and a mouse report read together both
        // count.
        escBefore = d.sequence == "\x1B\x1B";
        EndSequence(d, out, from);
        break;  // the byte starts afresh
    }
  }
  if (byte == 0x1B) {
    d.sequence.assign(1, '\x1B');
    d.escAhead = escBefore;
  } else if (byte == '\r' || byte == '\n') {
    PutKey(out, {KeyEnter, false});
  } else if (byte >= 0x20 && byte <= 0x7E) {
    PutKey(out, {byte, false});
  }
}

}  // namespace

std::int64_t EscapeWaitOf(const char* escDelay) {
  if (escDelay == nullptr) return DefaultEscapeWaitMs;
  // As curses reads it, so that one setting serves every program: strtol's
  // number in any base it knows (blanks before it, a sign, 0x for hex, 0
  // for octal), nothing after it, not negative and within an int.
  char* end = nullptr;
  const long ms = std::strtol(escDelay, &end, 0);
  if (end == escDelay || *end != '\0' || ms < 0 || ms > INT_MAX) return DefaultEscapeWaitMs;
  return std::min<std::int64_t>(ms, MaxEscapeWaitMs);
}

void DecodeBytes(InputDecoder& decoder, std::string_view bytes, std::int64_t nowMs,
                 std::vector<InputEntry>& out) {
  if (bytes.empty()) return;
  // The bytes of a slow sequence read late, together with what came after
  // them: the time they came is what counts.
  DecodeStall(decoder, nowMs, out);
  // An Esc that waited alone, then a new Esc: the first was the Esc key. With
  // the pointer reporting every move, the next report often comes sooner
  // than the wait for a lone Esc. An Esc that ended a burst is none.
  if (bytes[0] == '\x1B' && decoder.sequence == "\x1B" && !decoder.inString) {
    if (!decoder.inBurst) decoder.escAhead = true;
    EndSequence(decoder, out, out.size());
  }
  for (const char byte : bytes) TakeByte(decoder, static_cast<unsigned char>(byte), out);
  decoder.lastBytesMs = nowMs;
  decoder.inBurst = bytes.size() > BurstBytes;
}

std::int64_t DecoderDeadline(const InputDecoder& decoder) {
  if ((decoder.sequence.empty() || decoder.cutOff) && !decoder.inString) return -1;
  return decoder.lastBytesMs + decoder.escapeWaitMs;
}

void DecodeStall(InputDecoder& decoder, std::int64_t nowMs, std::vector<InputEntry>& out) {
  if ((decoder.sequence.empty() || decoder.cutOff) && !decoder.inString) return;
  if (nowMs - decoder.lastBytesMs < decoder.escapeWaitMs) return;
  const bool lone = !decoder.inString && decoder.sequence.size() == 1;
  if (lone && !decoder.inBurst) decoder.escAhead = true;  // one Esc with one before it
  if (lone || decoder.inString) {
    EndSequence(decoder, out, out.size());
    return;
  }
  // Cut off: its rest, however late, must not act as keys; the first byte
  // that cannot belong to it starts afresh.
  if (decoder.escAhead) PutKey(out, {KeyEsc, false});
  decoder.escAhead = false;
  decoder.cutOff = true;
}
