#include "screen/input_queue.h"

static bool IsKey(const InputEntry& entry) {
  return entry.pointer.action == PointerAction::None;
}

static void InsertAt(InputQueue& queue, int at, const InputEntry& entry) {
  if (queue.count == InputQueueSize) {
    if (at >= InputQueueSize) return;
    --queue.count;
  }
  for (int i = queue.count; i > at; --i) queue.entries[i] = queue.entries[i - 1];
  queue.entries[at] = entry;
  ++queue.count;
}

void QueueKey(InputQueue& queue, Key key, std::int64_t nowMs, Arrival arrival) {
  if (!key.extended && key.code == 0) return;
  // NUL never arrives, so an empty lastKey matches no key.
  const bool sameAsLast = key == queue.lastKey;
  // Keys that arrive at the same instant count as repeats too: a busy
  // machine reads a held key's repeats bunched together, and each counting
  // would run the cursor on after the key is let go.
  const std::int64_t since = nowMs - queue.lastKeyMs;
  const bool repeat = arrival == Arrival::Repeat ||
                      (arrival == Arrival::Unmarked && sameAsLast && since >= 0 &&
                       since < RepeatMs);
  queue.lastKey = key;
  queue.lastKeyMs = nowMs;
  if (repeat)
    for (int i = 0; i < queue.count; ++i)
      if (IsKey(queue.entries[i]) && queue.entries[i].key == key) return;
  const bool esc = !key.extended && key.code == KeyEsc;
  const int at = esc && queue.count == InputQueueSize ? InputQueueSize - 1 : queue.count;
  InsertAt(queue, at, {key, {}});
}

void QueuePointer(InputQueue& queue, PointerEvent event) {
  if (event.action == PointerAction::None) return;
  // Only the newest entry is replaced: a move before a key says where the
  // pointer stood when the key was typed, and the key acts there.
  if (event.action == PointerAction::Move && queue.count > 0 &&
      queue.entries[queue.count - 1].pointer.action == PointerAction::Move) {
    queue.entries[queue.count - 1].pointer = event;
    return;
  }
  InsertAt(queue, queue.count, {{0, false}, event});
}

bool TakeEntry(InputQueue& queue, InputEntry& entry, bool escFirst) {
  if (queue.count == 0) return false;
  int at = 0;
  if (escFirst)
    for (int i = 0; i < queue.count; ++i)
      if (IsKey(queue.entries[i]) && queue.entries[i].key == Key{KeyEsc, false}) {
        at = i;
        break;
      }
  entry = queue.entries[at];
  --queue.count;
  for (int i = at; i < queue.count; ++i) queue.entries[i] = queue.entries[i + 1];
  return true;
}

std::string KeyText(Key key) {
  std::string text;
  if (key.extended) text.push_back('\0');
  text.push_back(static_cast<char>(key.code));
  return text;
}

std::string TakeInput(InputQueue& queue) {
  Pointer = {};
  InputEntry entry{};
  if (!TakeEntry(queue, entry, EscActs)) return "";
  if (entry.pointer.action != PointerAction::None) {
    Pointer = entry.pointer;
    return "";
  }
  return KeyText(entry.key);
}
