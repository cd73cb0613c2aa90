// The console on a web page: the renderer's picture on a canvas, keys and
// the pointer from the browser's events, and waits that hand control back to
// the browser (Asyncify's sleep), so that the game's loops keep their shape
// while the page stays responsive.
//
// The screen model stays the truth: the canvas is brought up to date from it
// when the game waits or polls, and only when the picture changed, so an idle
// page does nothing between two blinks. The browser's events arrive while
// the game sleeps and wait in the shared input queue.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "battle/levels.h"
#include "fleet/grids.h"
#include "frontends/common/console_turn.h"
#include "frontends/common/front_end.h"
#include "frontends/pixels/input.h"
#include "frontends/pixels/renderer.h"
#include "frontends/web/browser_keys.h"
#include "frontends/web/web_console.h"
#include "game/new_game.h"
#include "game/played_game.h"
#include "game/options.h"
#include "listeners/sound.h"
#include "records/figures.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_log.h"
#include "screen/input_queue.h"
#include "screen/screen_changes.h"

namespace {

constexpr const char* CanvasSelector = "#screen";

struct WebState {
  InputQueue input;
  ShownScreen shown;
  Picture picture;
  std::uint8_t rgba[PixelHeight][PixelWidth][4];  // the picture as a canvas takes it
  // What the page was last told of the level chosen: whether it waits for
  // the next game, and which.
  bool levelWaits;
  std::int16_t levelTold;
};

WebState Web;

// ---- The page ---------------------------------------------------------------

// The page lays the canvas out (before the module has loaded, so that nothing
// moves once it has); the game only draws into it.

// Only the changed rectangle goes to the canvas, so that a blink costs the
// browser one cell, not the whole screen.
EM_JS(void, ShowRgba, (const std::uint8_t* rgba, int x, int y, int width, int height), {
  const canvas = Module.canvas;
  const picture = new ImageData(
      new Uint8ClampedArray(HEAPU8.buffer, rgba, canvas.width * canvas.height * 4),
      canvas.width, canvas.height);
  canvas.getContext('2d').putImageData(picture, 0, 0, x, y, width, height);
  if (Module.onPicture) Module.onPicture();
});

// One sentence of the narration, for the page's live region.
EM_JS(void, TellPageSentence, (const char* sentence), {
  if (Module.onNarration) Module.onNarration(UTF8ToString(sentence));
});

// A cue of the sound table for the page to play: its tones as hertz and
// milliseconds, and the speaker's voice, its share of full scale and its
// ramps in seconds. The page plays it or not (its Sound box, the browser's
// leave to play); the game never waits for it.
EM_JS(void, TellPageCue, (const std::int16_t* tones, int count, int unitMs, double level,
                          int rampMicroseconds), {
  if (!Module.onSound) return;
  const cue = [];
  for (let i = 0; i < count; ++i)
    cue.push({ hertz: HEAP16[(tones >> 1) + 2 * i], ms: HEAP16[(tones >> 1) + 2 * i + 1] * unitMs });
  Module.onSound(cue, level, rampMicroseconds / 1e6);
});

// The level chosen waits for the next game (the game in play has fired its
// first shot at another), or waits no longer.
EM_JS(void, TellPageLevelWaits, (int waits, int place), {
  if (Module.onLevelWaits) Module.onLevelWaits(waits !== 0, place);
});

// The page says that the game has ended and offers another.
EM_JS(void, TellPageEnded, (), {
  if (Module.onEnded) Module.onEnded();
});

// The changed spans into the canvas's pixels, then the rectangle around
// them to the canvas in one piece: the page sees each picture whole.
void Present() {
  const ScreenChanges changes = TakeChanges(Web.shown);
  if (changes.count == 0) return;
  RenderScreen(Screen, Web.picture);
  int left = ScreenCols, right = 0;
  for (int i = 0; i < changes.count; ++i) {
    const CellSpan& span = changes.spans[i];
    left = std::min(left, span.col);
    right = std::max(right, span.col + span.cols);
    for (int y = span.row * 8; y < span.row * 8 + 8; ++y)
      for (int x = span.col * 8; x < (span.col + span.cols) * 8; ++x) {
        const std::uint32_t rgb = Web.picture.pixels[y][x];
        std::uint8_t* out = Web.rgba[y][x];
        out[0] = static_cast<std::uint8_t>(rgb >> 16);
        out[1] = static_cast<std::uint8_t>(rgb >> 8);
        out[2] = static_cast<std::uint8_t>(rgb);
        out[3] = 0xFF;
      }
  }
  const int top = changes.spans[0].row;
  const int bottom = changes.spans[changes.count - 1].row + 1;
  ShowRgba(&Web.rgba[0][0][0], left * 8, top * 8, (right - left) * 8, (bottom - top) * 8);
}

std::int64_t NowMs() { return static_cast<std::int64_t>(emscripten_get_now()); }

// ---- The browser's events -----------------------------------------------------

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  Key key{};
  if (!MachineKeyOf({event->key, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0},
                    key))
    return EM_FALSE;
  QueueKey(Web.input, key, NowMs(), event->repeat != 0 ? Arrival::Repeat : Arrival::Press);
  // A key of the game must not scroll the page or reach its controls.
  return EM_TRUE;
}

// The pointer at a point of the canvas, in its CSS pixels.
void QueuePointerAt(PointerAction action, double canvasX, double canvasY) {
  double width = 0, height = 0;
  emscripten_get_element_css_size(CanvasSelector, &width, &height);
  std::int16_t row = 0, col = 0;
  if (CellAtCanvasPoint(canvasX, canvasY, width, height, row, col))
    QueuePointer(Web.input, {action, row, col});
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
  const PointerAction action =
      type == EMSCRIPTEN_EVENT_MOUSEMOVE ? PointerAction::Move : ActionOfButton(event->button, 0);
  if (action == PointerAction::None) return EM_FALSE;
  QueuePointerAt(action, event->targetX, event->targetY);
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void*) {
  if (event->deltaY == 0 && event->deltaX == 0) return EM_FALSE;
  QueuePointerAt(PointerAction::Wheel, event->mouse.targetX, event->mouse.targetY);
  return EM_TRUE;
}

// A finger's touch is a tap, which aims before it fires; a finger drawn over
// the screen moves the pointer. Taking the touch keeps the browser from
// scrolling and from making mouse events of it as well.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (touch.isChanged == 0) continue;
    QueuePointerAt(type == EMSCRIPTEN_EVENT_TOUCHSTART ? PointerAction::Tap : PointerAction::Move,
                   touch.targetX, touch.targetY);
    break;
  }
  return EM_TRUE;
}

void ListenToPage() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_FALSE, OnKeyDown);
  emscripten_set_mousedown_callback(CanvasSelector, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(CanvasSelector, nullptr, EM_FALSE, OnMouse);
  emscripten_set_wheel_callback(CanvasSelector, nullptr, EM_FALSE, OnWheel);
  emscripten_set_touchstart_callback(CanvasSelector, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(CanvasSelector, nullptr, EM_FALSE, OnTouch);
}

// Tells the page when the level chosen comes to wait for the next game, or
// to wait for another, or no longer waits.
void TellLevel() {
  const bool waits = BattleBegun() && NextComputerLevel != ComputerLevel;
  if (waits == Web.levelWaits && (!waits || NextComputerLevel == Web.levelTold)) return;
  Web.levelWaits = waits;
  Web.levelTold = NextComputerLevel;
  TellPageLevelWaits(waits ? 1 : 0, static_cast<int>(&LevelOf(NextComputerLevel) - Levels.data()));
}

// What the game has done since the last wait or poll, told to the page,
// after whether the level chosen waits.
void TellSentences(const std::vector<std::string>& sentences, std::size_t) {
  TellLevel();
  for (const std::string& sentence : sentences) TellPageSentence(sentence.c_str());
}

// The cue that this wait or poll begins, for the page.
void StartCue(Cue cue) {
  const std::span<const Tone> tones = CueTones(cue);
  static_assert(sizeof(Tone) == 2 * sizeof(std::int16_t), "the page reads tones as pairs");
  if (!tones.empty())
    TellPageCue(&tones.front().hertz, static_cast<int>(tones.size()),
                static_cast<int>(PauseUnit.count()), SpeakerVolume, SpeakerRampMicroseconds);
}

// ---- The records of the games played -------------------------------------------

// The page keeps every game that ends in the browser's own storage; the game
// works out the figures from them by the rules of --stats, so that the page
// and the terminal cannot count a game differently.

#ifndef TORVENHALD_VERSION
#error "TORVENHALD_VERSION is set by the build"
#endif

struct PageRecords {
  std::vector<GameRecord> games;  // what figures read: those handed back, then this game
  Clock::time_point gameStart;
  std::uint64_t drawsAtStart;
};

PageRecords Recorded;

// The browser's clock as the store writes dates, "2027-01-04T17:31:13.250Z",
// in a string made by allocateUTF8.
EM_JS(char*, PageDate, (), { return allocateUTF8(new Date().toISOString()); });

// A game that ended, for the page to keep. The seed and the draws before are
// decimal (a double would round them); the inputs go as one Int32Array, six
// numbers each: poll, units, key, pointer action, row, column.
EM_JS(void, TellPageRecord, (const char* date, const char* opponent, int won, int left,
                             int playerShots, int playerHits, int computerShots, int computerHits,
                             double ms, const char* version, const char* seed,
                             const char* drawsBefore, const std::int32_t* inputs, int count), {
  if (!Module.onRecord) return;
  Module.onRecord({
    date: UTF8ToString(date), frontEnd: 'page', opponent: UTF8ToString(opponent),
    won: won !== 0, left: left !== 0, playerShots, playerHits, computerShots, computerHits, ms,
    version: UTF8ToString(version), seed: UTF8ToString(seed), drawsBefore: UTF8ToString(drawsBefore),
    inputs: HEAP32.slice(inputs >> 2, (inputs >> 2) + 6 * count),
  });
});

// The figures, row by row, the texts as the terminal's table prints them;
// then the page is told of them all at once.
EM_JS(void, TellPageFigureRow, (const char* opponent, int games, int wins, const char* winRate,
                                int currentStreak, int bestStreak, const char* meanToWin,
                                const char* fewestToWin), {
  if (!Module.figureRows) Module.figureRows = [];
  Module.figureRows.push([UTF8ToString(opponent), games, wins, UTF8ToString(winRate),
                          currentStreak, bestStreak, UTF8ToString(meanToWin),
                          UTF8ToString(fewestToWin)]);
});
EM_JS(void, TellPageFigures, (), {
  const rows = Module.figureRows || [];
  Module.figureRows = [];
  if (Module.onFigures) Module.onFigures(rows);
});

void StartPageGame() {
  Recorded.gameStart = Clock::now();
  Recorded.drawsAtStart = RandomDraws();
}

void KeepPageGame(const PlayedGame& game) {
  char* date = PageDate();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                        Recorded.gameStart);
  const GameRecord& record = Recorded.games.emplace_back(GameRecord{
      date, "page", LevelOf(game.level).name, game.result > 0, game.left, game.playerShots,
      game.playerHits, game.computerShots, game.computerHits, ms.count(), TORVENHALD_VERSION,
      RandomSeed(), Recorded.drawsAtStart, game.inputs});
  std::free(date);
  std::vector<std::int32_t> inputs;
  inputs.reserve(6 * record.inputs.size());
  for (const TakenInput& input : record.inputs)
    inputs.insert(inputs.end(), {static_cast<std::int32_t>(input.poll),
                                 static_cast<std::int32_t>(input.units), input.key,
                                 static_cast<std::int32_t>(input.pointer.action),
                                 input.pointer.row, input.pointer.col});
  TellPageRecord(record.date.c_str(), record.opponent.c_str(), record.won, record.left,
                 record.playerShots, record.playerHits, record.computerShots,
                 record.computerHits, static_cast<double>(record.ms), record.version.c_str(),
                 std::to_string(record.seed).c_str(), std::to_string(record.drawsBefore).c_str(),
                 inputs.data(), static_cast<int>(record.inputs.size()));
  TellFigures();
}

// --no-record keeps nothing; there is nothing else of the records for the
// page to take from a command line.
int TakePageRecords(const Options& options) {
  if (options.record) {
    StartPlayedGame = StartPageGame;
    KeepPlayedGame = KeepPageGame;
  }
  return -1;
}

}  // namespace

EMSCRIPTEN_KEEPALIVE void AddRecordedGame(char* date, char* opponent, int won, int left,
                                          int playerShots) {
  GameRecord record{date, "page", opponent, won != 0, left != 0, playerShots, 0, 0, 0, 0, "", 0,
                    0, {}};
  std::free(date);
  std::free(opponent);
  Recorded.games.push_back(std::move(record));
}

EMSCRIPTEN_KEEPALIVE void TellFigures() {
  std::vector<std::string> levels;
  for (const Level& level : Levels) levels.emplace_back(level.name);
  for (const OpponentFigures& row : FiguresOf(Recorded.games, levels)) {
    // The network's row and no game: the page plays no match to count.
    if (row.games == 0 && std::find(levels.begin(), levels.end(), row.opponent) == levels.end())
      continue;
    const FigureTexts texts = TextsOf(row);
    TellPageFigureRow(row.opponent.c_str(), row.games, row.wins, texts.winRate.c_str(),
                      row.currentStreak, row.bestStreak, texts.meanToWin.c_str(),
                      texts.fewestToWin.c_str());
  }
  TellPageFigures();
}

// ---- The page's start and the console operations ---------------------------------

const FrontEnd PageFrontEnd = {"torvenhald", false, false, false, nullptr, TakePageRecords, nullptr};

const ConsolePrimitives Primitives = {Present, TellSentences, StartCue, &Web.input};

EMSCRIPTEN_KEEPALIVE void SetCalmMode(int calm) { AskCalmMode(calm != 0); }

EMSCRIPTEN_KEEPALIVE void SetComputerLevel(int place) {
  // A place the table does not have leaves the next game's level as it was.
  if (place >= 0 && static_cast<std::size_t>(place) < Levels.size())
    NextComputerLevel = Levels[static_cast<std::size_t>(place)].number;
  TellLevel();
}

// The page's time passes only while the browser has it: the game sleeps,
// and the browser draws and delivers the events meanwhile. A poll gives it
// nothing.
void TakeEventsUntil(Clock::time_point until) {
  const Clock::time_point now = Clock::now();
  if (until <= now) return;
  emscripten_sleep(
      static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
}

void SetTextScreen() {
  Web.input = {};
  StartTurns();
  StartScreen(Web.shown);
  ListenToPage();
}

void EndProgram() {
  Present();
  emscripten_html5_remove_all_event_listeners();
  TellPageEnded();
  emscripten_force_exit(0);
}
