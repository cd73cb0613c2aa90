// The narration's row below the board: the sentences shown in turn, a page
// at a time, each page kept long enough to be read.
//
// A terminal under 80 columns has 40 characters of room, and 24 rows leave
// it one row: a moment's sentences may be longer than that, and the shots of
// the computer follow one another 75 ms apart. Wrapping onto the row below
// helps only where there is one, and still lets a shot's sentence be
// replaced before a reader has it; so the row queues what the game tells
// and turns to the next page only once the page shown has stood PageHoldMs:
// a screen reader that reads the row as it changes, or a braille display
// that follows it, gets every sentence, in order, at any size. A page holds
// as many whole sentences as fit (on both rows where there are two); a
// sentence longer than the room is shown in parts, broken between the parts
// of the sentence as WrapText breaks it. Pure: the time is an argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// Longer than a screen reader gathers a terminal's changes before it speaks
// them (a tenth to a quarter of a second) and than a shot's wait (75 ms), so
// that nothing is replaced before it is taken; short enough that the row
// keeps the pace of play, a blink being 250 ms: a page a blink and a half.
constexpr std::int64_t PageHoldMs = 400;

// A page with the same words as the one before it (Left at the grid's edge,
// Space again on a cell already shot) follows a blank row that stands this
// long: were the row rewritten as it was, the terminal would be sent nothing
// and a screen reader would say nothing for the key. Longer than a terminal
// takes to show a change, so that the blank and the words are two changes.
constexpr std::int64_t BlankBeforeAgainMs = 100;

// A sentence, or what is left of one, not yet shown.
struct WaitingSentence {
  std::string text;
  bool look;  // it answers a key that looks again
};

struct RowPages {
  std::deque<WaitingSentence> waiting;
  std::vector<std::string> shown;   // what the row shows, one string per terminal row
  std::int64_t shownMs = 0;         // when it began to show them
  bool started = false;             // a page has been shown
  std::optional<std::string> again; // a page the same as the one before it, due
                                    // once the row has stood blank BlankBeforeAgainMs
};

// What the game tells at one moment, the last `looks` of them the answer to
// a key that looks again. Any of them takes the place of the answers to such
// keys that wait: a reader who asks again, or plays on, wants the newest
// answer, not the backlog of keys typed ahead; what the game itself tells
// (a shot, a turn, the end) always waits its turn.
void QueueSentences(RowPages& row, const std::vector<std::string>& sentences, std::size_t looks);

// The time the next page is due, or -1 when nothing waits.
std::int64_t NextPageMs(const RowPages& row);

// Shows the next page in `rows` lines of `width` characters when one waits
// and is due at `nowMs`, or the blank before it; true when the row changed.
bool TurnPage(RowPages& row, int width, int rows, std::int64_t nowMs);
