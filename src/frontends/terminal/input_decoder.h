// The terminal's input, bytes as they arrive, decoded into keys and pointer
// events. Plain data and procedures: the time of each arrival, the key
// sequences of the terminal's own description and the shape of the board on
// the terminal are passed in, so that a table of byte strings tests it.
//
// Unknown or broken escape sequences are dropped instead of turning into an
// Esc, and terminal strings (OSC, DCS and the like) are dropped to their end.
// A sequence cut off by the wait is dropped, and so is its rest, however late
// it comes: the end of a mouse report never acts as keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/input_queue.h"

// How long the next byte of an escape sequence may take to come before the
// Esc counts as a key of its own, unless ESCDELAY says otherwise, as it does
// for curses programs. A second, curses' own default: over a slow or busy
// link the bytes of one arrow can come hundreds of milliseconds apart, and an
// arrow taken for Esc ends the battle, while Esc itself, which only quits,
// loses nothing by acting a second late.
constexpr std::int64_t DefaultEscapeWaitMs = 1000;
// ESCDELAY's longest wait, more being taken as this: an Esc that waited
// longer would seem lost.
constexpr std::int64_t MaxEscapeWaitMs = 60000;
// More bytes at once than any key sends: pasted text, not typing.
constexpr std::size_t BurstBytes = 16;
// Longer escape sequences and terminal strings are junk, dropped unread.
constexpr std::size_t MaxSequence = 32;
constexpr int MaxStringBytes = 4096;

// A key sequence that the terminal's description names, and its key.
struct KnownSequence {
  std::string bytes;
  Key key;
};

// Where the 40 x 25 screen stands on the terminal: terminal columns per
// cell (1 or 2), and the terminal row and column, from 0, of its first cell.
struct TerminalShape {
  int cellWidth;
  int top;
  int left;
};

struct InputDecoder {
  std::vector<KnownSequence> known;  // tried before the usual sequences
  TerminalShape shape;
  std::int64_t escapeWaitMs;  // EscapeWaitOf(ESCDELAY)
  std::string sequence;       // an escape sequence under way, from its Esc on
  bool escAhead;              // an Esc came just before it: a key of its own
  bool cutOff;                // the wait ended it: its rest is dropped
  bool inString;              // in a terminal string, dropped to its end
  bool stringEsc;             // the string's last byte was an Esc
  int stringLength;
  std::int64_t lastBytesMs;   // when the last bytes came
  bool inBurst;               // they came as more than keys can be
};

// The wait after an Esc that ESCDELAY asks for, in milliseconds, read as
// curses reads it, at most MaxEscapeWaitMs; the default when it is unset or
// curses would not take it.
std::int64_t EscapeWaitOf(const char* escDelay);
// Bytes that came together at nowMs; what they give is appended to `out`. A
// sequence that stopped coming a wait before them ends first, as DecodeStall
// ends it.
void DecodeBytes(InputDecoder& decoder, std::string_view bytes, std::int64_t nowMs,
                 std::vector<InputEntry>& out);
// When the decoder must be asked again with DecodeStall (a sequence under
// way may have stopped coming), or -1 when it waits for nothing.
std::int64_t DecoderDeadline(const InputDecoder& decoder);
// No bytes came until nowMs: a sequence that stopped coming ends. A lone Esc
// is then the Esc key, unless it ended a burst; the rest is cut off.
void DecodeStall(InputDecoder& decoder, std::int64_t nowMs, std::vector<InputEntry>& out);
