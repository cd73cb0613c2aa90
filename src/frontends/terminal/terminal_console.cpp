// The console in a real terminal, through ncursesw. Every curses call of the
// game lives in this file.
//
// The screen model (console.cpp) stays the truth: the terminal is brought up
// to date from it whenever the game waits or polls, and ncurses sends only
// the cells that changed. Keys and mouse reports are read as raw bytes and
// decoded by the input decoder, into the queue shared by the real consoles.
// Signals only set flags; the waits notice them and do the work.
#define NCURSES_WIDECHAR 1

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/common/console_turn.h"
#include "frontends/common/front_end.h"
#include "frontends/common/records.h"
#include "frontends/terminal/narration_row.h"
#include "frontends/terminal/input_decoder.h"
#include "frontends/terminal/terminal_console.h"
#include "listeners/narration.h"
#include "netplay/match_game.h"
#include "screen/code_page.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_queue.h"
#include "screen/screen_changes.h"
#include "screen/screen_map.h"

namespace {

// The smallest terminal that shows the board, down to the legend's bottom
// edge; with the narration, it needs NarrationRow too.
constexpr int MinRows = LegendBottomRow;
constexpr int MinCols = ScreenCols;
// From this width on, a cell takes two columns, as on the 40-column screen.
constexpr int WideCols = 2 * ScreenCols;

// ---- Colours ---------------------------------------------------------------

enum class ColourDepth { Full, Eight, None };

// A colour of the PC palette on a terminal: its curses colour when the
// terminal has 16 or more, and the nearest of eight (brightened by bold when
// it is the text) when it has fewer. Light blue becomes cyan on eight colours
// so that the flash of a miss still differs from the blue of play.
struct PaletteRole {
  short full;
  short eight;
  bool brightText;
};

constexpr PaletteRole Palette[16] = {
    {COLOR_BLACK, COLOR_BLACK, false},        // 0 black
    {COLOR_BLUE, COLOR_BLUE, false},          // 1 blue: the screen in play
    {COLOR_GREEN, COLOR_GREEN, false},        // 2 green
    {COLOR_CYAN, COLOR_CYAN, false},          // 3 cyan
    {COLOR_RED, COLOR_RED, false},            // 4 red
    {COLOR_MAGENTA, COLOR_MAGENTA, false},    // 5 magenta
    {COLOR_YELLOW, COLOR_YELLOW, false},      // 6 brown
    {COLOR_WHITE, COLOR_WHITE, false},        // 7 light grey
    {8 + COLOR_BLACK, COLOR_BLACK, true},     // 8 dark grey
    {8 + COLOR_BLUE, COLOR_CYAN, true},       // 9 light blue: a miss
    {8 + COLOR_GREEN, COLOR_GREEN, true},     // 10 light green
    {8 + COLOR_CYAN, COLOR_CYAN, true},       // 11 light cyan
    {8 + COLOR_RED, COLOR_RED, true},         // 12 light red: a hit, a misfit
    {8 + COLOR_MAGENTA, COLOR_MAGENTA, true}, // 13 light magenta
    {8 + COLOR_YELLOW, COLOR_YELLOW, true},   // 14 yellow: a hit
    {8 + COLOR_WHITE, COLOR_WHITE, true},     // 15 white: all text
};

// ---- Glyphs ----------------------------------------------------------------

// A code-page-437 glyph in the terminal: its Unicode character, and its
// line-drawing character where the locale is not UTF-8.
struct Glyph {
  wchar_t unicode;
  chtype lineDrawing;
};

// The line-drawing character of each glyph the game draws beyond ASCII, 0
// for any other code. They exist only once curses has started.
chtype LineDrawingOf(std::uint8_t code) {
  switch (static_cast<char>(code)) {
    case GlyphMiss: return ACS_BULLET;
    case GlyphShip: return ACS_BLOCK;
    case GlyphShade: return ACS_CKBOARD;
    case GlyphTopLeft: return ACS_ULCORNER;
    case GlyphHorizontal: return ACS_HLINE;
    case GlyphTopRight: return ACS_URCORNER;
    case GlyphVertical: return ACS_VLINE;
    case GlyphBottomLeft: return ACS_LLCORNER;
    case GlyphBottomRight: return ACS_LRCORNER;
    default: return 0;
  }
}

// Printable ASCII as itself, the game's other glyphs by the code page, any
// other code blank.
Glyph GlyphOf(std::uint8_t code) {
  if (code >= 0x20 && code <= 0x7E) return {static_cast<wchar_t>(code), code};
  const chtype line = LineDrawingOf(code);
  if (line == 0) return {L' ', ' '};
  return {static_cast<wchar_t>(Cp437Unicode[code]), line};
}

// What the second column of a wide cell shows: the line or block goes on
// where the glyph joins the cell to its right, a blank elsewhere.
std::uint8_t RightHalfOf(std::uint8_t code) {
  switch (static_cast<char>(code)) {
    case GlyphTopLeft:
    case GlyphBottomLeft:
    case GlyphHorizontal: return static_cast<std::uint8_t>(GlyphHorizontal);
    case GlyphShip:
    case GlyphShade: return code;
    default: return ' ';
  }
}

// ---- Keys and the mouse ------------------------------------------------------

// Keys as the terminal's own description names them, for the terminals whose
// sequences differ from the usual ones.
constexpr NamedKey TerminfoKeys[] = {
    {"kcuu1", {KeyUp, true}},
    {"kcub1", {KeyLeft, true}},
    {"kcuf1", {KeyRight, true}},
    {"kcud1", {KeyDown, true}},
    {"kend", {KeyEnd, true}},
    {"kent", {KeyEnter, false}},
};

// xterm's mouse reporting: presses and releases, motion with a button held,
// all motion, and the SGR form of the reports. A terminal without the SGR
// form sends the older one; one without all motion sends what it has.
constexpr char MouseOn[] = "\x1B[?1000h\x1B[?1002h\x1B[?1003h\x1B[?1006h";
constexpr char MouseOff[] = "\x1B[?1006l\x1B[?1003l\x1B[?1002l\x1B[?1000l";

// ---- The terminal's state ----------------------------------------------------

struct TerminalState {
  bool utf8;
  ColourDepth depth;
  short pairs[16][16];  // colour pair of (text, background), -1 when not made
  short nextPair;

  // The shape on the terminal: columns per cell (1 or 2), the board's corner.
  int cellWidth;
  int top;
  int left;
  bool tooSmall;
  bool messageDue;   // the terminal, too small, still needs its message
  ShownScreen shown;
  // Whether the terminal reports the mouse to the game (--no-mouse).
  bool mouseReporting = true;
  // Whether the cursor shows and the narration is written below the board
  // (--screen-reader).
  bool screenReader = false;
  // What the game has told; the terminal's cursor is parked where a reader
  // should be (ReaderSpot), shown or not.
  RowPages told;         // the sentences below the board, with --screen-reader
  ScreenSpot shownSpot;  // where the cursor was last parked

  InputQueue queue;
  InputDecoder decoder;
  std::vector<InputEntry> decoded;  // what the last bytes gave

};

TerminalState Term;

// ---- Signals -----------------------------------------------------------------

// Set by the handlers, acted on by the waits.
volatile std::sig_atomic_t QuitSignal = 0;
volatile std::sig_atomic_t SuspendWanted = 0;
volatile std::sig_atomic_t Resized = 0;
volatile std::sig_atomic_t CursesActive = 0;
int WakePipe[2] = {-1, -1};

// What a crash writes to put the terminal back, prepared at start because a
// crash handler may only write bytes and set the line modes.
char RestoreBytes[256];
std::size_t RestoreLength = 0;
termios ShellModes;

extern "C" void NoteSignal(int signal) {
  const int savedErrno = errno;
  // A continue after a stop from outside (SIGSTOP) redraws everything too:
  // the terminal may have been written over meanwhile.
  if (signal == SIGWINCH || signal == SIGCONT)
    Resized = 1;
  else if (signal == SIGTSTP)
    SuspendWanted = 1;
  else if (QuitSignal == 0)
    QuitSignal = signal;
  if (WakePipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(WakePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

// A crash: the terminal back as it was, then the default action (a core
// dump), so that the crash still shows.
extern "C" void RestoreAndCrash(int signal) {
  if (CursesActive != 0) {
    [[maybe_unused]] const ssize_t written =
        write(STDOUT_FILENO, RestoreBytes, RestoreLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &ShellModes);
  }
  raise(signal);
}

constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGQUIT,
                                SIGILL, SIGTRAP, SIGSYS};

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void InstallHandlers() {
  if (pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) WakePipe[0] = WakePipe[1] = -1;
  for (int signal : QuitSignals) Handle(signal, NoteSignal, SA_RESTART);
  Handle(SIGTSTP, NoteSignal, SA_RESTART);
  Handle(SIGWINCH, NoteSignal, SA_RESTART);
  Handle(SIGCONT, NoteSignal, SA_RESTART);
  for (int signal : CrashSignals) Handle(signal, RestoreAndCrash, SA_RESETHAND);
}

// ---- Starting ------------------------------------------------------------------

// A terminfo string without its padding ("$<5>"), which is for the old
// terminals' timing and would print as text.
void AppendCapability(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (RestoreLength < sizeof RestoreBytes) RestoreBytes[RestoreLength++] = *p;
  }
}

void AppendBytes(const char* text) {
  for (const char* p = text; *p != '\0'; ++p)
    if (RestoreLength < sizeof RestoreBytes) RestoreBytes[RestoreLength++] = *p;
}

void WriteBytes(const char* text) {
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text, std::strlen(text));
}

// Mouse reporting goes with the terminal's other modes: on while the game
// has the terminal, off whenever the shell gets it back.
void StartMouse() {
  if (Term.mouseReporting) WriteBytes(MouseOn);
}

void StopMouse() {
  if (Term.mouseReporting) WriteBytes(MouseOff);
}

// Checks that the game has a terminal it can draw on, before anything is
// written to it: anything else ends the program with one line on stderr.
void CheckTerminal() {
  if (isatty(STDIN_FILENO) == 0) RefuseToStart("standard input is not a terminal");
  if (isatty(STDOUT_FILENO) == 0) RefuseToStart("standard output is not a terminal");
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0')
    RefuseToStart("TERM is not set; set it to the type of your terminal");
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK) {
    if (error < 0) RefuseToStart("no terminal description (terminfo) database found");
    RefuseToStart("unknown terminal type '" + std::string(type) + "'");
  }
  const char* move = tigetstr("cup");
  const bool canMove = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!canMove)
    RefuseToStart("terminal type '" + std::string(type) + "' cannot move the cursor");
}

void StartColours() {
  Term.depth = ColourDepth::None;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16)
      Term.depth = ColourDepth::Full;
    else if (COLORS >= 8)
      Term.depth = ColourDepth::Eight;
  }
  std::memset(Term.pairs, -1, sizeof Term.pairs);
  Term.nextPair = 1;
  if (Term.depth == ColourDepth::None) return;
  // White on blue, the colours of play, as curses' own pair 0: ncurses goes
  // back to pair 0 after every update, and then a blink costs no colour
  // sequences at all.
  const bool full = Term.depth == ColourDepth::Full;
  const short text = full ? Palette[White].full : Palette[White].eight;
  const short background = full ? Palette[Blue].full : Palette[Blue].eight;
  if (assume_default_colors(text, background) == OK) Term.pairs[text][background] = 0;
}

void StartCurses() {
  tcgetattr(STDIN_FILENO, &ShellModes);
  if (newterm(nullptr, stdout, stdin) == nullptr)
    RefuseToStart("cannot start the terminal");
  cbreak();
  noecho();
  nonl();
  // Keys are read as raw bytes without waiting (TakeEventsUntil); keypad
  // mode makes the terminal send the key sequences its description names.
  keypad(stdscr, TRUE);
  // The cursor is parked on the active cell after every update.
  leaveok(stdscr, FALSE);
  // Keys must not hold back the drawing, or a flood of them would freeze it.
  typeahead(-1);
  curs_set(Term.screenReader ? 1 : 0);
  StartColours();
  // Flow control off: a stray Ctrl-S would otherwise stop all output and
  // with it the game, until a Ctrl-Q.
  termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();

  RestoreLength = 0;
  if (Term.mouseReporting) AppendBytes(MouseOff);
  for (const char* name : {"sgr0", "op", "rmkx", "cnorm", "rmcup"}) AppendCapability(name);
  Term.decoder.known.clear();
  for (const NamedKey& key : TerminfoKeys) {
    const char* text = tigetstr(key.name);
    if (text != nullptr && text != reinterpret_cast<char*>(-1) && text[0] == '\x1B')
      Term.decoder.known.push_back({text, key.key});
  }
  CursesActive = 1;
  StartMouse();
}

// ---- The shape on the terminal -------------------------------------------------

int NeededRows() { return Term.screenReader ? NarrationRow : MinRows; }

void FitToTerminal() {
  Term.tooSmall = LINES < NeededRows() || COLS < MinCols;
  Term.cellWidth = COLS >= WideCols ? 2 : 1;
  Term.top = LINES > ScreenRows ? (LINES - ScreenRows) / 2 : 0;
  Term.left = (COLS - ScreenCols * Term.cellWidth) / 2;
  if (Term.left < 0) Term.left = 0;
  Term.decoder.shape = {Term.cellWidth, Term.top, Term.left};
  Term.messageDue = true;
  Term.shown.stale = true;
}

void TakeNewSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  FitToTerminal();
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// ---- Drawing -------------------------------------------------------------------

short PairOf(short text, short background) {
  short& pair = Term.pairs[text][background];
  if (pair < 0) {
    if (Term.nextPair >= COLOR_PAIRS) return 0;
    init_pair(Term.nextPair, text, background);
    pair = Term.nextPair++;
  }
  return pair;
}

struct Look {
  attr_t attributes;
  short pair;
};

// Text colour on background colour, both of the PC palette. Without colours
// the flashes show as reverse video and text other than the white of play is
// underlined, so that a ship that does not fit still shows.
Look LookOf(std::uint8_t text, std::uint8_t background) {
  const PaletteRole& ink = Palette[text & 15];
  const PaletteRole& paper = Palette[background & 15];
  switch (Term.depth) {
    case ColourDepth::Full:
      return {A_NORMAL, PairOf(ink.full, paper.full)};
    case ColourDepth::Eight:
      return {ink.brightText ? A_BOLD : A_NORMAL, PairOf(ink.eight, paper.eight)};
    case ColourDepth::None:
      break;
  }
  attr_t attributes = A_NORMAL;
  if (background != Blue) attributes |= A_REVERSE;
  if (text != White) attributes |= A_UNDERLINE;
  return {attributes, 0};
}

void PutGlyph(int y, int x, const Glyph& glyph, const Look& look) {
  if (y < 0 || y >= LINES || x < 0 || x >= COLS) return;
  if (Term.utf8) {
    const wchar_t text[2] = {glyph.unicode, L'\0'};
    cchar_t cell;
    setcchar(&cell, text, look.attributes, look.pair, nullptr);
    mvwadd_wch(stdscr, y, x, &cell);
  } else {
    mvwaddch(stdscr, y, x, glyph.lineDrawing | look.attributes | COLOR_PAIR(look.pair));
  }
}

void DrawCell(int row, int col) {
  const ScreenCell& cell = Screen.cells[row][col];
  const Look look = LookOf(cell.foreground, Screen.background);
  const Glyph glyph = GlyphOf(cell.glyph);
  const int y = Term.top + row;
  const int x = Term.left + col * Term.cellWidth;
  PutGlyph(y, x, glyph, look);
  if (Term.cellWidth == 2) PutGlyph(y, x + 1, GlyphOf(RightHalfOf(cell.glyph)), look);
}

void FillTerminal(const Look& look) {
  for (int y = 0; y < LINES; ++y)
    for (int x = 0; x < COLS; ++x) PutGlyph(y, x, GlyphOf(' '), look);
}

void DrawTooSmall() {
  const Look look = LookOf(White, Blue);
  FillTerminal(look);
  const std::string message[] = {
      "Terminal too small",
      "needs " + std::to_string(MinCols) + " x " + std::to_string(NeededRows()),
  };
  const int first = (LINES - 2) / 2;
  for (int i = 0; i < 2; ++i) {
    const int width = static_cast<int>(message[i].size());
    const int x0 = width < COLS ? (COLS - width) / 2 : 0;
    for (int k = 0; k < width; ++k)
      PutGlyph(first + i, x0 + k, GlyphOf(static_cast<std::uint8_t>(message[i][k])), look);
  }
}

// The narration's row below the board, and the row under it where the
// terminal has one, as wide as the board.
int NarrationWidth() { return std::min(COLS - Term.left, ScreenCols * Term.cellWidth); }
int NarrationRows() { return std::min(2, LINES - (Term.top + NarrationRow - 1)); }

void DrawNarration() {
  const int y = Term.top + NarrationRow - 1;
  const int width = NarrationWidth();
  const std::vector<std::string>& shown = Term.told.shown;
  const Look look = LookOf(White, Screen.background);
  for (int line = 0; line < NarrationRows(); ++line) {
    const std::string text = line < static_cast<int>(shown.size()) ? shown[line] : "";
    for (int x = 0; x < width; ++x)
      PutGlyph(y + line, Term.left + x,
               GlyphOf(x < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[x]) : ' '),
               look);
  }
}

// The cursor on the terminal cell of the active spot, the left column of a
// wide cell.
void ParkCursor() {
  const ScreenSpot spot = ReaderSpot();
  Term.shownSpot = spot;
  if (spot.row == 0) return;
  wmove(stdscr, Term.top + spot.row - 1, Term.left + (spot.col - 1) * Term.cellWidth);
}

// Brings the terminal up to date with the screen model. A span may hold
// cells that did not change: ncurses sends only what differs.
void ShowScreen() {
  if (Term.tooSmall) {
    if (!Term.messageDue) return;
    DrawTooSmall();
    Term.messageDue = false;
  } else {
    const ScreenChanges changes = TakeChanges(Term.shown);
    if (changes.whole) FillTerminal(LookOf(White, Screen.background));
    for (int i = 0; i < changes.count; ++i) {
      const CellSpan& span = changes.spans[i];
      for (int c = span.col; c < span.col + span.cols; ++c) DrawCell(span.row, c);
    }
    // The fill above blanks the narration's rows too.
    const bool turned = Term.screenReader &&
                        TurnPage(Term.told, NarrationWidth(), NarrationRows(), NowMs());
    const bool tell = turned || (Term.screenReader && changes.whole);
    if (tell) DrawNarration();
    if (changes.count == 0 && !tell && ReaderSpot() == Term.shownSpot) return;
    ParkCursor();
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// ---- Ending and suspending -------------------------------------------------------

void LeaveCurses() {
  if (CursesActive == 0) return;
  CursesActive = 0;
  StopMouse();
  endwin();
}

// The terminal back to the shell, then the end the signal asks for.
[[noreturn]] void QuitBySignal(int signal) {
  LeaveCurses();
  EndBySignal(signal);
}

// Ctrl-Z: the terminal back to the shell, then stop; on `fg`, everything is
// drawn afresh, at whatever size the terminal has by then.
void Suspend() {
  SuspendWanted = 0;
  LeaveCurses();
  Handle(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  Handle(SIGTSTP, NoteSignal, SA_RESTART);
  CursesActive = 1;
  reset_prog_mode();
  StartMouse();
  TakeNewSize();
}

void ActOnSignals() {
  if (QuitSignal != 0) QuitBySignal(QuitSignal);
  if (SuspendWanted != 0) Suspend();
  if (Resized != 0) {
    Resized = 0;
    TakeNewSize();
  }
}

// ---- Reading keys and the mouse ----------------------------------------------------

// What the decoder gave, into the queue; while the terminal is too small the
// game waits and takes nothing.
void QueueDecoded(std::int64_t nowMs) {
  if (!Term.tooSmall)
    for (const InputEntry& entry : Term.decoded) {
      if (entry.pointer.action != PointerAction::None)
        QueuePointer(Term.queue, entry.pointer);
      else
        QueueKey(Term.queue, entry.key, nowMs, Arrival::Unmarked);
    }
  Term.decoded.clear();
}

// The terminal is gone: end as if it had hung up.
[[noreturn]] void TerminalGone() { QuitBySignal(SIGHUP); }

void ReadKeys() {
  char bytes[4096];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count == 0) TerminalGone();
  if (count < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    TerminalGone();
  }
  const std::int64_t now = NowMs();
  DecodeBytes(Term.decoder, std::string_view(bytes, static_cast<std::size_t>(count)), now,
              Term.decoded);
  QueueDecoded(now);
}

void EndStalledSequence() {
  const std::int64_t now = NowMs();
  DecodeStall(Term.decoder, now, Term.decoded);
  QueueDecoded(now);
}

void DrainWakePipe() {
  char bytes[64];
  while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

// The terminal brought up to date, once the signals that change it (a
// resize, a continue) are acted on.
void ShowChanges() {
  ActOnSignals();
  ShowScreen();
}

void TakeOptions(const Options& options) {
  Term.mouseReporting = options.mouse;
  Term.screenReader = options.screenReader;
}

// What the game has done since the last wait or poll, queued for the row
// only where it is shown: the terminal narrates without it too, for the
// cursor.
void TellSentences(const std::vector<std::string>& sentences, std::size_t looks) {
  if (Term.screenReader) QueueSentences(Term.told, sentences, looks);
}

// Told once the terminal is given back: a line on stderr now would land on
// the board.
int KeepTerminalGames(const Options& options) {
  return TakeRecordOptions(options, "torvenhald", "terminal", true);
}

}  // namespace

const FrontEnd TerminalFrontEnd = {"torvenhald", true, true, false, TakeOptions, KeepTerminalGames,
                                   netplay::PlayMatch};

// The terminal makes no sound.
const ConsolePrimitives Primitives = {ShowChanges, TellSentences, nullptr, &Term.queue};

// Keeps the terminal going until `until`: reads keys, acts on signals and
// resizes, draws. While the terminal is too small the game's time stands
// still: this returns only once it is large enough again.
void TakeEventsUntil(Clock::time_point until) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = Term.tooSmall ? Clock::time_point::max() : until;
    const std::int64_t stall = DecoderDeadline(Term.decoder);
    if (stall >= 0)
      wake = std::min(wake, Clock::time_point(std::chrono::milliseconds(stall)));
    // The narration's next page is shown on time, in a long wait too.
    const std::int64_t page = Term.screenReader && !Term.tooSmall ? NextPageMs(Term.told) : -1;
    if (page >= 0) wake = std::min(wake, Clock::time_point(std::chrono::milliseconds(page)));
    int timeout = -1;
    if (wake != Clock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
      timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
    }
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    if (poll(watched, WakePipe[0] >= 0 ? 2 : 1, timeout) > 0) {
      if ((watched[1].revents & POLLIN) != 0) DrainWakePipe();
      if ((watched[0].revents & POLLIN) != 0)
        ReadKeys();
      else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        TerminalGone();
    }
    EndStalledSequence();
    ActOnSignals();
    if (!Term.tooSmall && Clock::now() >= until) return;
    ShowChanges();
  }
}

void SetTextScreen() {
  std::setlocale(LC_ALL, "");
  CheckTerminal();
  const char* codeset = nl_langinfo(CODESET);
  Term.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  InstallHandlers();
  StartCurses();
  FitToTerminal();
  Term.queue = {};
  Term.decoder.lastBytesMs = NowMs();
  Term.decoder.escapeWaitMs = EscapeWaitOf(std::getenv("ESCDELAY"));
  StartTurns();
  Term.told = {};
  Term.shownSpot = {};
  StartScreen(Term.shown);
}

void EndProgram() {
  LeaveCurses();
  std::exit(0);
}
