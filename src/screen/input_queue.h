// The machine's queue of typed keys, with the pointer's events beside them:
// shared by every console that has a real keyboard. Plain data and
// procedures, the time of each arrival passed in, so that tests need no
// clock.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screen/console.h"

// A typed key as PollKey gives it: an ASCII code, or a scan code after a NUL.
struct Key {
  std::uint8_t code;
  bool extended;
  bool operator==(const Key&) const = default;
};

// A key by the name a machine's own description of its keys gives it.
struct NamedKey {
  const char* name;
  Key key;
};

// A key (pointer.action None) or a pointer event.
struct InputEntry {
  Key key;
  PointerEvent pointer;
};

// As on the machine: further entries are dropped.
constexpr int InputQueueSize = 16;
// The same key again within this time is the keyboard's repeat, not a second
// press: well inside the quickest double tap.
constexpr std::int64_t RepeatMs = 60;

struct InputQueue {
  std::array<InputEntry, InputQueueSize> entries;  // oldest first
  int count;
  Key lastKey;             // the key that arrived last ({0, false}: none yet),
  std::int64_t lastKeyMs;  // and when
};

// What the keyboard says of a key it sends: a terminal says nothing, a
// window system and a browser mark their repeats.
enum class Arrival : std::uint8_t { Unmarked, Press, Repeat };

// A key arriving at nowMs. An unmarked key counts as a repeat when it is the
// same as the last key and comes within RepeatMs of it, at the same instant
// included. A repeat of a key that still waits is dropped, so that a held key
// stops once it is let go. An Esc is never dropped: a full queue gives up its
// newest entry for it.
void QueueKey(InputQueue& queue, Key key, std::int64_t nowMs, Arrival arrival);
// A pointer event; a move replaces a move that waits last in the queue, so
// that the game never lags the pointer by more than one entry.
void QueuePointer(InputQueue& queue, PointerEvent event);
// Takes the oldest entry into `entry`, or, when escFirst, the oldest Esc if
// one waits: where Esc acts, the way out is never lost behind keys typed
// ahead. False when the queue is empty.
bool TakeEntry(InputQueue& queue, InputEntry& entry, bool escFirst);
// What PollKey returns for a key: its code, after a NUL when extended.
std::string KeyText(Key key);
// PollKey's answer from the queue: the entry TakeEntry gives (an Esc first
// where EscActs), a key as its text, a pointer event as "" with the event in
// Pointer; "" when the queue is empty.
std::string TakeInput(InputQueue& queue);
