// The terminal's input decoder: byte strings, as they arrive, and what they
// give.
#include "frontends/terminal/input_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Bytes read together at a time; no bytes: the terminal woke at that time
// and found none.
struct Arrival {
  // Raw bytes as one read delivers them, and a sequence may be split between two arrivals.
  // PartOfAKnownSequenceWaitsForTheRest sends "\x1b[1" and then "1~".
  std::string bytes;
  // Milliseconds on a clock of the case's own, handed to the decoder as the present time. Only
  // differences count, so LoneEscAfterItsWait may start at 100. Times must not go back within a
  // case.
  std::int64_t ms;
};

// The board on terminals of 80 x 25 and 40 x 25, and centred on 100 x 31
// and 60 x 29.
constexpr TerminalShape Wide = {.cellWidth = 2, .top = 0, .left = 0};
// One terminal column to a cell, so column 40 is the board's last and column 41 lies outside.
constexpr TerminalShape Narrow = {.cellWidth = 1, .top = 0, .left = 0};
// The margins are half of what the 80 x 25 board leaves free: (100 - 80) / 2 = 10 columns and (31
// - 25) / 2 = 3 rows. Terminal column 11, row 4 is therefore the cell 1,1, and column 90, row 28
// the cell 25,40.
constexpr TerminalShape WideCentred = {.cellWidth = 2, .top = 3, .left = 10};
// Here the board takes 40 columns of 60 and 25 rows of 29, which leaves 10 at the left and 2
// above. Column 50, row 27 is the last cell.
constexpr TerminalShape NarrowCentred = {.cellWidth = 1, .top = 2, .left = 10};

// An xterm's keypad mode, as its description names the keys.
const std::vector<KnownSequence> Xterm = {
    {"\x1bOA", {KeyUp, true}},   {"\x1bOD", {KeyLeft, true}}, {"\x1bOC", {KeyRight, true}},
    {"\x1bOB", {KeyDown, true}}, {"\x1bOF", {KeyEnd, true}},  {"\x1bOM", {KeyEnter, false}}};
// A terminal of its own ways.
const std::vector<KnownSequence> Odd = {{"\x1bOq", {KeyEnd, true}},
                                        {"\x1b[11~", {KeyEnter, false}}};

// One row of the tables below. The cases name their fields, so a field left out keeps its default,
// and the fields named must stand in the order declared here.
struct DecodeCase {
  // Printed when the comparison fails, so that the case can be found in its table.
  const char* name;
  // Fed in this order to a single decoder, which carries an unfinished sequence from one arrival
  // to the next.
  std::vector<Arrival> arrivals;
  // What each arrival gives, its entries separated by blanks, arrivals by
  // " | ".
  std::string gives;
  // Matters to the mouse reports only: it turns terminal columns and rows into cells of the board.
  TerminalShape shape = Wide;
  // Points at one of the two lists above, which live as long as the program. Sequences found in
  // neither list, such as "\x1b[A", must be understood all the same.
  const std::vector<KnownSequence>* known = &Xterm;
  // The wait after an Esc; most cases' times are set around ESCDELAY=25.
  std::int64_t wait = 25;
};

// Writes an entry as the word the tables use for it. The pointer is looked at first, since an
// entry with a pointer action is named by that alone and its key is ignored.
std::string Named(const InputEntry& entry) {
  const PointerEvent& p = entry.pointer;
  if (p.action != PointerAction::None) {
    // Indexed by the action's numeric value, so the words must stand in the order of
    // PointerAction's values. The first only fills the place of None, which the condition above
    // keeps out.
    const char* names[] = {"none", "move", "left", "middle", "right", "wheel"};
    // Row before column, both counted from 1 in cells of the board. The reports sent in have the
    // terminal's column first, so Sgr(0, 3, 1) on the wide board reads left@1,2.
    return std::string(names[static_cast<int>(p.action)]) + "@" + std::to_string(p.row) + "," +
           std::to_string(p.col);
  }
  // A code means different keys with and without the extended flag: 117 is CtrlEnd when extended
  // and the letter u when not.
  const Key k = entry.key;
  // Each branch returns, the default too, so an extended key never falls through to the plain
  // names below.
  if (k.extended) switch (k.code) {
      case KeyUp: return "Up";
      case KeyDown: return "Down";
      case KeyLeft: return "Left";
      case KeyRight: return "Right";
      case KeyEnd: return "End";
      case 117: return "CtrlEnd";
      case 159: return "AltEnd";
      // An extended key that no case expects still gets a readable name, so a failure shows its
      // code.
      default: return "ext" + std::to_string(k.code);
    }
  // Enter and Esc get words, as their characters could not be read in a table or a failure
  // message.
  if (k.code == KeyEnter) return "Enter";
  if (k.code == KeyEsc) return "Esc";
  // Any other key stands for itself, a blank too. That is why "O h" is expected with three blanks
  // between: the separator, the blank typed and the next separator.
  return std::string(1, static_cast<char>(k.code));
}

// Holds no state: each case builds a decoder of its own, so nothing left unfinished by one case
// reaches another.
class Decoder : public ::testing::TestWithParam<DecodeCase> {};

// Plays the arrivals through one decoder and writes down what each gave, in the notation of the
// tables. Comparing one string checks at once the keys, their order and the arrival at which each
// came out.
TEST_P(Decoder, Gives) {
  const DecodeCase& c = GetParam();
  // Starts with no sequence under way; the three settings below are all a case can vary.
  InputDecoder decoder{};
  decoder.known = *c.known;
  decoder.shape = c.shape;
  decoder.escapeWaitMs = c.wait;
  std::string gives;
  for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
    const Arrival& a = c.arrivals[i];
    // New for each arrival, so that it holds only what this arrival gave.
    std::vector<InputEntry> out;
    // As the terminal does: the bytes, then a look for a stalled sequence.
    DecodeBytes(decoder, a.bytes, a.ms, out);
    // At the same time as the bytes, so with a wait of 0 an Esc is given in the arrival that
    // brought it. For an arrival without bytes this call does the work.
    DecodeStall(decoder, a.ms, out);
    // An arrival that gives nothing still leaves its bar, so a key that comes too early or too
    // late fails the case even when the keys themselves are right.
    if (i > 0) gives += " |";
    // Appended in two steps: GCC 12 at -O3 takes " " + a string for an
    // overlapping copy.
    for (const InputEntry& entry : out) {
      // Every entry brings its blank in front, the first one too, which the comparison below
      // allows for.
      gives += ' ';
      gives += Named(entry);
    }
  }
  // The blank is added to the expected text because each entry and each bar begins with one. "|
  // Enter" becomes " | Enter": nothing from the first arrival, then the bar and the key. Where
  // nothing is expected at all, no blank is added either.
  EXPECT_EQ(gives, c.gives.empty() ? "" : " " + c.gives) << "bytes of " << c.name;
}

// Puts no separator between the copies, as it builds input bytes; Words builds the matching
// expected text.
std::string Times(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}
// Times("M", 3) is the input "MMM", and Words("M", 3) is "M M M", what those bytes should give.
std::string Words(const std::string& word, int n) {
  std::string all;
  // The blank goes in front of each word but the first, so the text has none at its ends and can
  // be joined with " |" as it is.
  for (int i = 0; i < n; ++i) all += (i > 0 ? " " : "") + word;
  return all;
}
// An SGR report: button code, terminal column and row from 1.
std::string Sgr(int button, int col, int row, char final = 'M') {
  // Sgr(35, 20, 10) is "\x1b[<35;20;10M". On the wide board column 20 is cell column 10, hence
  // move@10,10. The final letter is M for a press or a movement and m for a release.
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" +
         std::to_string(row) + final;
}
// The older report: each number plus 32, as a byte.
std::string X10(int button, int col, int row) {
  // X10(0, 1, 1) ends in a blank and "!!", the bytes 32, 33 and 33. Starting from a std::string
  // makes each + append one character. A byte holds no number above 223 in this form; column 200
  // is sent as the byte 232.
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

// The Esc cases turn on what comes with it and when. Alone it becomes a key once 25 ms have
// passed: sent at 100, it is still held at 124 and given at 125. A letter inside that time makes
// it Alt and a key, which gives nothing; a whole sequence behind it leaves it a key of its own. As
// the last byte of a burst it gives nothing. Literals such as "\x1b" "a" are written in two pieces
// because a hex escape would take the a as another digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, Decoder,
    ::testing::Values(
        DecodeCase{.name = "CsiArrows",
                   .arrivals = {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}},
                   .gives = "Up Down Right Left"},
        DecodeCase{.name = "Ss3Arrows",
                   .arrivals = {{"\x1bOA\x1bOB\x1bOC\x1bOD", 0}},
                   .gives = "Up Down Right Left"},
        DecodeCase{.name = "ModifiedArrowsStayArrows",
                   .arrivals = {{"\x1b[1;5C\x1b[1;2A", 0}},
                   .gives = "Right Up"},
        DecodeCase{.name = "LettersAreLetters",
                   .arrivals = {{"HKMPO hk ", 0}},
                   .gives = "H K M P O   h k  "},
        DecodeCase{.name = "EndForms",
                   .arrivals = {{"\x1b[F\x1bOF\x1b[4~\x1b[8~\x1b[1;2F\x1b[4;2~", 0}},
                   .gives = "End End End End End End"},
        DecodeCase{.name = "CtrlEndIsAnotherKey",
                   .arrivals = {{"\x1b[1;5F\x1b[4;5~\x1b[8;5~\x1bO5F\x1b[1;7F", 0}},
                   .gives = "CtrlEnd CtrlEnd CtrlEnd CtrlEnd CtrlEnd"},
        DecodeCase{.name = "AltEndIsAnotherKey",
                   .arrivals = {{"\x1b[1;3F\x1b[1;9F\x1b[4;3~\x1b[1;4F", 0}},
                   .gives = "AltEnd AltEnd AltEnd AltEnd"},
        DecodeCase{.name = "HomeIsNotEnd",
                   .arrivals = {{"\x1b[H\x1b[1~\x1b[7~\x1bOH", 0}},
                   .gives = ""},
        DecodeCase{.name = "EnterForms",
                   .arrivals = {{"\r\n\x1bOM", 0}},
                   .gives = "Enter Enter Enter"},
        DecodeCase{.name = "TheTerminalsOwnSequencesFirst",
                   .arrivals = {{"\x1bOq\x1b[11~\x1b[A", 0}},
                   .gives = "End Enter Up",
                   .known = &Odd},
        DecodeCase{.name = "PartOfAKnownSequenceWaitsForTheRest",
                   .arrivals = {{"\x1b[1", 0}, {"1~", 5}},
                   .gives = "| Enter",
                   .known = &Odd},
        DecodeCase{.name = "LoneEscAfterItsWait",
                   .arrivals = {{"\x1b", 100}, {"", 124}, {"", 125}},
                   .gives = "| | Esc"},
        DecodeCase{.name = "EscThenAnotherEscLater",
                   .arrivals = {{"\x1b", 0}, {"\x1b[A", 10}},
                   .gives = "| Esc Up"},
        DecodeCase{.name = "EscEscTogetherIsOneEsc",
                   .arrivals = {{"\x1b\x1b", 0}, {"", 30}},
                   .gives = "| Esc"},
        DecodeCase{.name = "AltAndAKey",
                   .arrivals = {{"\x1bH\x1b" "a", 0}, {"\x1b", 50}, {"M", 60}, {"", 100}},
                   .gives = "| | |"},
        DecodeCase{.name = "EscThenAKeyAfterTheWait",
                   .arrivals = {{"\x1b", 0}, {"", 30}, {"H", 40}},
                   .gives = "| Esc | H"},
        DecodeCase{.name = "PastedBurstGivesEveryKey",
                   .arrivals = {{Times("M", 20), 0}},
                   .gives = Words("M", 20)},
        DecodeCase{.name = "EscEndingABurstIsNoKey",
                   .arrivals = {{Times("M", 20) + "\x1b", 0}, {"", 100}},
                   .gives = Words("M", 20) + " |"},
        DecodeCase{.name = "EscAfterABurstInABurstOfItsOwn",
                   .arrivals = {{Times("M", 20) + "\x1b", 0}, {"\x1b[<35;1;1M", 10}},
                   .gives = Words("M", 20) + " | move@1,1"},
        DecodeCase{.name = "EscTypedAfterABurst",
                   .arrivals = {{Times("M", 20), 0}, {"\x1b", 50}, {"", 100}},
                   .gives = Words("M", 20) + " | | Esc"},
        DecodeCase{.name = "EscThenAnArrowInOneRead",
                   .arrivals = {{"\x1b\x1b[A", 0}},
                   .gives = "Esc Up"},
        DecodeCase{.name = "EscThenAKnownSequenceInOneRead",
                   .arrivals = {{"\x1b\x1bOq", 0}},
                   .gives = "Esc End",
                   .known = &Odd},
        DecodeCase{.name = "EscThenAStringInOneRead",
                   .arrivals = {{"\x1b\x1b]0;HOMP\x07" "A", 0}},
                   .gives = "Esc A"},
        DecodeCase{.name = "EscEscThenAnArrowInOneRead",
                   .arrivals = {{"\x1b\x1b\x1b[A", 0}, {"", 100}},
                   .gives = "Esc Esc Up |"}),
    ByName());

// Bytes over a slow link, with the wait a terminal gets when ESCDELAY is not
// set.
INSTANTIATE_TEST_SUITE_P(
    SlowLink, Decoder,
    ::testing::Values(
        DecodeCase{.name = "ArrowWithItsBytesApart",
                   .arrivals = {{"\x1b", 0}, {"", 500}, {"[", 600}, {"", 1000}, {"A", 1599}},
                   .gives = "| | | | Up",
                   .wait = DefaultEscapeWaitMs},
        DecodeCase{.name = "Ss3ArrowWithItsBytesApart",
                   .arrivals = {{"\x1bO", 0}, {"C", 300}},
                   .gives = "| Right",
                   .wait = DefaultEscapeWaitMs},
        DecodeCase{.name = "ReportWithItsLastByteLate",
                   .arrivals = {{"\x1b[<35;20;10", 0}, {"", 30}, {"M", 30}},
                   .gives = "| | move@10,10",
                   .wait = DefaultEscapeWaitMs},
        DecodeCase{.name = "LoneEscAfterTheWait",
                   .arrivals = {{"\x1b", 0}, {"", 999}, {"", 1000}},
                   .gives = "| | Esc",
                   .wait = DefaultEscapeWaitMs},
        DecodeCase{.name = "LoneEscAtOnceWithNoWait",
                   .arrivals = {{"\x1b", 0}, {"[A", 0}},
                   .gives = "Esc | [ A",
                   .wait = 0},
        DecodeCase{.name = "WaitOverBeforeTheNextBytesWereRead",
                   .arrivals = {{"\x1b", 0}, {"[B", 40}},
                   .gives = "| Esc [ B"}),
    ByName());

// What stops coming for the wait is cut off: neither it nor its rest, however
// late, gives keys; a byte that cannot belong to it starts afresh.
INSTANTIATE_TEST_SUITE_P(
    CutOff, Decoder,
    ::testing::Values(
        DecodeCase{.name = "TheRestOfAReport",
                   .arrivals = {{"\x1b[<35;20;10", 0}, {"", 30}, {"M", 40}},
                   .gives = "| |"},
        DecodeCase{.name = "TheRestOfACsi",
                   .arrivals = {{"\x1b[1;", 0}, {"", 25}, {"5H", 30}, {"P", 35}},
                   .gives = "| | | P"},
        DecodeCase{.name = "TheRestOfAnSs3",
                   .arrivals = {{"\x1bO", 0}, {"", 30}, {"MK", 45}},
                   .gives = "| | K"},
        DecodeCase{.name = "TheRestOfAnOldReport",
                   .arrivals = {{"\x1b[M ", 0}, {"", 30}, {"HP", 45}},
                   .gives = "| |"},
        DecodeCase{.name = "TheRestMuchLater",
                   .arrivals = {{"\x1b[<35;20", 0}, {"", 30}, {"", 5000}, {";10M", 9000}, {"M", 9001}},
                   .gives = "| | | | M"},
        DecodeCase{.name = "EnterAfterACutOffSequence",
                   .arrivals = {{"\x1b[<35;20", 0}, {"", 30}, {"\rM", 40}},
                   .gives = "| | Enter M"},
        DecodeCase{.name = "AnArrowAfterACutOffSequence",
                   .arrivals = {{"\x1b[1", 0}, {"", 30}, {"\x1b[C", 35}},
                   .gives = "| | Right"},
        DecodeCase{.name = "AnEscBeforeACutOffSequenceActs",
                   .arrivals = {{"\x1b\x1b[<0;1", 0}, {"", 30}, {";1M", 40}},
                   .gives = "| Esc |"}),
    ByName());

// Input that must not turn into false keys. Of the overlong sequence, "\x1b[" and 31 of the 40
// digits are swallowed, and the 9 left over come out as keys with the A. A string ends at \x07 or
// at \x1b\\, or when it grows too long. The two kinds differ after a stall: the A after a stalled
// "\x1bO" is dropped as its rest and only the next A is a key, while the A after a stalled string
// is a key at once.
INSTANTIATE_TEST_SUITE_P(
    Junk, Decoder,
    ::testing::Values(
        DecodeCase{.name = "PartialSequencesAreDropped",
                   .arrivals = {{"\x1b[", 0}, {"", 30}, {"\x1b[1;", 40}, {"", 70},
                                {"\x1bO", 80}, {"", 110}, {"A", 130}, {"A", 140}},
                   .gives = "| | | | | | | A"},
        DecodeCase{.name = "UnknownSequencesAreDropped",
                   .arrivals = {{"\x1b[15~\x1bOP\x1b[200~\x1b[I\x1b[1;5Q\x1b[?99z\x1b[[A\x1b[A", 0}},
                   .gives = "Up"},
        DecodeCase{.name = "AControlByteBreaksASequence",
                   .arrivals = {{"\x1b[1\x01" "A", 0}},
                   .gives = "A"},
        DecodeCase{.name = "AnOverlongSequenceIsCutOff",
                   .arrivals = {{"\x1b[" + Times("1", 40) + "A", 0}},
                   .gives = Words("1", 9) + " A"},
        DecodeCase{.name = "TerminalStringsToTheirEnd",
                   .arrivals = {{"\x1b]0;HOMP\x07" "A\x1bPHO\x1b\\B\x1b_M\x07\x1b^P\x07\x1bXO\x07", 0}},
                   .gives = "A B"},
        DecodeCase{.name = "AStalledStringIsDropped",
                   .arrivals = {{"\x1b]2", 0}, {"", 30}, {"A", 40}},
                   .gives = "| | A"},
        DecodeCase{.name = "AnOverlongStringEnds",
                   .arrivals = {{"\x1b]" + Times("H", 4097) + "A", 0}},
                   .gives = "A"},
        DecodeCase{.name = "NonAsciiAndControlBytesAreDropped",
                   .arrivals = {{"\xc3\xa9\xe2\x82\xac\xff\t\x7f\x08", 0}},
                   .gives = ""}),
    ByName());

// On the wide board terminal columns 1 and 2 are both cell column 1, 3 is column 2 and 80 is
// column 40; a report outside the board gives nothing. The button code carries more than the
// button: 4, 8 and 16 are added for modifiers, so 18 is still the right button, and 32 marks
// movement, with a button held (32, 34) or without (35). 64 and 65 are both the wheel. The older
// report has no m for a release but uses button 3, so the seven reports of X10Buttons give six
// entries.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Decoder,
    ::testing::Values(
        DecodeCase{.name = "SgrWideCorners",
                   .arrivals = {{Sgr(0, 1, 1) + Sgr(0, 2, 1) + Sgr(0, 3, 1) + Sgr(0, 80, 25), 0}},
                   .gives = "left@1,1 left@1,1 left@1,2 left@25,40"},
        DecodeCase{.name = "SgrWideOutside",
                   .arrivals = {{Sgr(0, 81, 25) + Sgr(0, 1, 26) + Sgr(0, 0, 1), 0}},
                   .gives = ""},
        DecodeCase{.name = "SgrNarrowEdges",
                   .arrivals = {{Sgr(0, 1, 1) + Sgr(0, 40, 25) + Sgr(0, 41, 1) + Sgr(0, 1, 26), 0}},
                   .gives = "left@1,1 left@25,40",
                   .shape = Narrow},
        DecodeCase{.name = "SgrWideCentred",
                   .arrivals = {{Sgr(0, 11, 4) + Sgr(0, 90, 28) + Sgr(0, 10, 4) + Sgr(0, 11, 3) +
                                     Sgr(0, 91, 28) + Sgr(0, 90, 29),
                                 0}},
                   .gives = "left@1,1 left@25,40",
                   .shape = WideCentred},
        DecodeCase{.name = "SgrNarrowCentred",
                   .arrivals = {{Sgr(0, 11, 3) + Sgr(0, 50, 27) + Sgr(0, 10, 3) + Sgr(0, 51, 27) +
                                     Sgr(0, 50, 28),
                                 0}},
                   .gives = "left@1,1 left@25,40",
                   .shape = NarrowCentred},
        DecodeCase{.name = "SgrButtons",
                   .arrivals = {{Sgr(1, 3, 2) + Sgr(2, 3, 2) + Sgr(64, 3, 2) + Sgr(65, 3, 2) +
                                     Sgr(35, 3, 2) + Sgr(32, 3, 2) + Sgr(34, 3, 2),
                                 0}},
                   .gives = "middle@2,2 right@2,2 wheel@2,2 wheel@2,2 move@2,2 move@2,2 move@2,2"},
        DecodeCase{.name = "SgrModifiersKeepTheButton",
                   .arrivals = {{Sgr(4, 3, 2) + Sgr(8, 3, 2) + Sgr(16, 3, 2) + Sgr(18, 3, 2), 0}},
                   .gives = "left@2,2 left@2,2 left@2,2 right@2,2"},
        DecodeCase{.name = "SgrReleasesAndExtraButtonsGiveNothing",
                   .arrivals = {{Sgr(0, 3, 2, 'm') + Sgr(2, 3, 2, 'm') + Sgr(3, 3, 2) +
                                     Sgr(128, 3, 2) + Sgr(129, 3, 2),
                                 0}},
                   .gives = ""},
        DecodeCase{.name = "SgrMalformed",
                   .arrivals = {{"\x1b[<0;1M\x1b[<0;1;1;1M\x1b[<99999999;1;1M\x1b[<;;M\x1b[<0:1;1M", 0}},
                   .gives = ""},
        DecodeCase{.name = "SgrSplitAcrossReads",
                   .arrivals = {{"\x1b[<0;1", 0}, {"0;5M", 3}},
                   .gives = "| left@5,5"},
        DecodeCase{.name = "SgrBetweenKeys",
                   .arrivals = {{"\x1b[A" + Sgr(35, 20, 10) + "\x1b[B", 0}},
                   .gives = "Up move@10,10 Down"},
        DecodeCase{.name = "X10Buttons",
                   .arrivals = {{X10(0, 1, 1) + X10(1, 3, 2) + X10(2, 3, 2) + X10(64, 3, 2) +
                                     X10(35, 3, 2) + X10(3, 3, 2) + X10(16, 3, 2),
                                 0}},
                   .gives = "left@1,1 middle@2,2 right@2,2 wheel@2,2 move@2,2 left@2,2"},
        DecodeCase{.name = "X10WideEdges",
                   .arrivals = {{X10(0, 80, 25) + X10(0, 81, 25) + X10(0, 40, 26) + X10(0, 200, 1), 0}},
                   .gives = "left@25,40"},
        DecodeCase{.name = "X10NarrowCentred",
                   .arrivals = {{X10(0, 11, 3) + X10(0, 50, 27) + X10(0, 10, 3) + X10(0, 51, 3), 0}},
                   .gives = "left@1,1 left@25,40",
                   .shape = NarrowCentred},
        DecodeCase{.name = "X10SplitAcrossReads",
                   .arrivals = {{"\x1b[M ", 0}, {"!!", 2}},
                   .gives = "| left@1,1"},
        DecodeCase{.name = "EscWaitingThenAReport",
                   .arrivals = {{"\x1b", 0}, {Sgr(35, 1, 1), 10}},
                   .gives = "| Esc move@1,1"},
        DecodeCase{.name = "EscThenAReportInOneRead",
                   .arrivals = {{"\x1b" + Sgr(35, 20, 10), 0}},
                   .gives = "Esc move@10,10"},
        DecodeCase{.name = "EscThenReportsInABurst",
                   .arrivals = {{Sgr(35, 20, 10) + "\x1b" + Sgr(35, 21, 10) + Sgr(35, 23, 10), 0}},
                   .gives = "move@10,10 Esc move@10,11 move@10,12"}),
    ByName());

// Follows the time at which the decoder next wants a look for a stalled sequence, with -1 when it
// wants none. The steps build on each other: they share one decoder and one list of entries.
TEST(DecoderDeadline, OnlyWhileASequenceIsUnderWay) {
  InputDecoder decoder{};
  decoder.shape = Wide;
  decoder.escapeWaitMs = DefaultEscapeWaitMs;
  // Never emptied, so its size counts all that the whole test has given.
  std::vector<InputEntry> out;
  EXPECT_EQ(DecoderDeadline(decoder), -1);
  DecodeBytes(decoder, "\x1b[A", 1000, out);
  // The arrow was complete in its one read, so nothing is left to wait for.
  EXPECT_EQ(DecoderDeadline(decoder), -1);
  DecodeBytes(decoder, "\x1b", 2000, out);
  EXPECT_EQ(DecoderDeadline(decoder), 2000 + DefaultEscapeWaitMs);
  // Continues the Esc sent before, which turns the two into the start of a terminal string.
  DecodeBytes(decoder, "]0;title", 2010, out);
  // The wait runs from the latest bytes, not from the Esc: the deadline moves from 2000 to 2010
  // plus the wait.
  EXPECT_EQ(DecoderDeadline(decoder), 2010 + DefaultEscapeWaitMs);
  // Exactly at the deadline, which must already count as stalled.
  DecodeStall(decoder, 2010 + DefaultEscapeWaitMs, out);
  EXPECT_EQ(DecoderDeadline(decoder), -1);
  // The one entry is the Up from the start. The Esc that opened the dropped string did not come
  // out as a key.
  EXPECT_EQ(out.size(), 1u);
  // A cut-off sequence waits for nothing: its rest is dropped whenever.
  DecodeBytes(decoder, "\x1b[1", 5000, out);
  EXPECT_EQ(DecoderDeadline(decoder), 5000 + DefaultEscapeWaitMs);
  DecodeStall(decoder, 5000 + DefaultEscapeWaitMs, out);
  // Unlike the sequence itself, the state of dropping its rest has no deadline, so the caller has
  // no reason to wake for it.
  EXPECT_EQ(DecoderDeadline(decoder), -1);
  EXPECT_EQ(out.size(), 1u);
}

// ESCDELAY as curses takes it, and the game's longest wait.
const struct {
  // The variable's value as text. Blanks and a sign in front are accepted, but nothing after the
  // digits is, and a number may be written as in C: 0x64 and 0144 (64 + 32 + 4) are both 100, and
  // 08 is no octal number.
  const char* escDelay;
  // A value that cannot be read gives the default, while one that is merely too long is cut to the
  // longest wait. 2147483647 is therefore cut, and 2147483648, which no 32-bit int holds, gives
  // the default.
  std::int64_t ms;
} EscDelays[] = {
    {"", DefaultEscapeWaitMs},       {" ", DefaultEscapeWaitMs},
    {"0", 0},                        {"25", 25},
    {"1000", 1000},                  {"+100", 100},
    {"-0", 0},                       {" 100", 100},
    {"\t 100", 100},                 {"\n100", 100},
    {"0x64", 100},                   {"0X64", 100},
    {"0144", 100},                   {"0300", 192},
    {"00100", 64},                   {"08", DefaultEscapeWaitMs},
    {"0x", DefaultEscapeWaitMs},     {"100 ", DefaultEscapeWaitMs},
    {"100\t", DefaultEscapeWaitMs},  {"100\n", DefaultEscapeWaitMs},
    {"-5", DefaultEscapeWaitMs},     {"10ms", DefaultEscapeWaitMs},
    {"1e3", DefaultEscapeWaitMs},    {"abc", DefaultEscapeWaitMs},
    {"60000", 60000},                {"60001", MaxEscapeWaitMs},
    {"2147483647", MaxEscapeWaitMs}, {"2147483648", DefaultEscapeWaitMs},
    {"99999999999999999999", DefaultEscapeWaitMs},
};

TEST(EscapeWaitOf, ReadsEscDelayAsCursesDoes) {
  // A null pointer is what getenv returns for a variable that is not set. It gives the same wait
  // as an empty one.
  EXPECT_EQ(EscapeWaitOf(nullptr), DefaultEscapeWaitMs);
  for (const auto& c : EscDelays) EXPECT_EQ(EscapeWaitOf(c.escDelay), c.ms) << c.escDelay;
}

// The curses the game is linked with reads every case as the table does,
// but for the longest waits: a setting means the same to the game as to the
// other programs of the terminal. The game waits a minute at most; ncurses
// 6.5 (Debian 13) waits 30 seconds at most, and 6.4 (Debian 12) longer.
TEST(EscapeWaitOf, AgreesWithTheLinkedCurses) {
  const char* const saved = getenv("ESCDELAY");
  // Copied before the first setenv, which may change or free the text that saved points to. After
  // this, saved is only compared with null.
  const std::string before = saved != nullptr ? saved : "";
  for (const auto& c : EscDelays) {
    ASSERT_EQ(setenv("ESCDELAY", c.escDelay, 1), 0);
    // A screen needs a stream each way; through these its output vanishes and no key ever comes
    // in.
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(out != nullptr && in != nullptr);
    // A value curses refuses leaves the one before it, here one that no
    // case gives.
    constexpr int Refused = 12345;
    // Must come before newterm, which reads the variable. Set afterwards, it would replace the
    // very value under test.
    set_escdelay(Refused);
    // The dumb terminal's description is in every terminfo database.
    SCREEN* screen = newterm("dumb", out, in);
    ASSERT_NE(screen, nullptr);
    // Read before the screen is torn down, and widened because std::min below needs both its
    // arguments of one type.
    const std::int64_t curses = ESCDELAY;
    // The streams are closed last, as curses may still write to them while it ends the screen.
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
    constexpr std::int64_t CursesLongestWaitMs = 30000;
    const std::int64_t game = EscapeWaitOf(c.escDelay);
    // Where curses has cut a wait to its own limit, the two may differ, as 30000 and 60000 do for
    // "60000". No case in the table asks for exactly 30000, so no other difference is hidden.
    if (curses == CursesLongestWaitMs && game >= CursesLongestWaitMs) continue;
    // For "08" curses keeps 12345, which stands for the default here. For "2147483647" a curses
    // without the lower limit reports the full number, which is cut to the game's longest wait
    // before comparing.
    EXPECT_EQ(curses == Refused ? DefaultEscapeWaitMs : std::min(curses, MaxEscapeWaitMs), game)
        << c.escDelay;
  }
  // A variable that was not set is removed again rather than left empty, so that later tests find
  // the environment as it was.
  if (saved != nullptr)
    setenv("ESCDELAY", before.c_str(), 1);
  else
    unsetenv("ESCDELAY");
}

}  // namespace
