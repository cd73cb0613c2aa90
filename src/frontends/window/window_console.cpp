// The console in a window of its own, through SDL2: the machine's 320 x 200
// screen drawn by the pixel renderer, scaled by whole pixels.
//
// The screen model (console.cpp) stays the truth: the window is brought up to
// date from it whenever the game waits or polls, and only the cells that
// changed are drawn and sent. The waits sleep on SDL's event queue, so an idle
// game costs next to nothing. The quit signals are taken by a thread of their
// own and come to the waits as an SDL event.
#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontends/common/console_turn.h"
#include "frontends/common/front_end.h"
#include "frontends/common/records.h"
#include "frontends/pixels/icon.h"
#include "frontends/pixels/input.h"
#include "frontends/pixels/renderer.h"
#include "frontends/window/window_console.h"
#include "frontends/window/window_input.h"
#include "frontends/window/window_sound.h"
#include "screen/console.h"
#include "screen/input_queue.h"
#include "screen/screen_changes.h"

namespace {

// The scale the window opens at.
constexpr int OpeningScale = 3;

struct WindowState {
  SDL_Window* window;
  SDL_Surface* canvas;   // the window's own surface; null after a resize
  SDL_Surface* staging;  // 32-bit pixels when the window's are not
  Viewport viewport;
  ShownScreen shown;
  Picture picture;
  InputQueue queue;
  PointerEvent lastMove;   // the cell the pointer was last seen over
  Arrival textArrival;     // the repeat mark of the key whose text comes next
  Uint32 signalEvent;      // SDL event type of a quit signal
};

WindowState Win;

[[noreturn]] void RefuseToOpen(const std::string& why) {
  SDL_Quit();
  RefuseToStart(why);
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// SDL would fall back to a window nobody sees, and its Wayland probe writes
// to standard error where there is no Wayland: without the player's own
// choice of driver, only the displays that are there are tried.
void ChooseVideoDrivers() {
  if (IsSet("SDL_VIDEODRIVER")) return;
  std::string drivers;
  if (IsSet("WAYLAND_DISPLAY")) drivers += "wayland,";
  if (IsSet("DISPLAY")) drivers += "x11,";
  drivers += "KMSDRM";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

void StartVideo() {
  ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
  if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    RefuseToOpen("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
  RefuseToOpen(std::string("cannot open a window: ") + SDL_GetError());
}

// ---- Signals -----------------------------------------------------------------

sigset_t QuitSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : QuitSignals) sigaddset(&set, signal);
  return set;
}

// Blocked before SDL starts threads of its own, so that only the waiting
// thread ever takes them. A shell's background job ignores SIGINT; the game
// ends by it all the same, as the terminal game does.
void BlockQuitSignals() {
  for (const int signal : QuitSignals) std::signal(signal, SIG_DFL);
  const sigset_t set = QuitSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WatchQuitSignals() {
  std::thread([] {
    const sigset_t set = QuitSignalSet();
    int signal = 0;
    while (sigwait(&set, &signal) == 0) {
      SDL_Event event{};
      event.type = Win.signalEvent;
      event.user.code = signal;
      SDL_PushEvent(&event);
    }
  }).detach();
}

// The window goes with the program's connection to the display, not by
// SDL_Quit: on X11, SDL wakes its own wait by a message to the window sent on
// a second connection, which may reach the server after the window is gone,
// and Xlib would end the program with status 1 for it. The game keeps no
// modes of the display to restore (its full screen is the desktop's size).
[[noreturn]] void CloseWindow() { std::exit(0); }

// ---- Drawing -------------------------------------------------------------------

// The window's surface, or a 32-bit one of the same size to blit from.
SDL_Surface* DrawingSurface() {
  const SDL_PixelFormat* f = Win.canvas->format;
  if (f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0) return Win.canvas;
  if (Win.staging == nullptr || Win.staging->w != Win.canvas->w || Win.staging->h != Win.canvas->h) {
    SDL_FreeSurface(Win.staging);
    Win.staging = SDL_CreateRGBSurfaceWithFormat(0, Win.canvas->w, Win.canvas->h, 32,
                                                 SDL_PIXELFORMAT_XRGB8888);
  }
  return Win.staging;
}

// Brings the window up to date with the screen model.
void Present() {
  if (Win.canvas == nullptr) {
    Win.canvas = SDL_GetWindowSurface(Win.window);
    if (Win.canvas == nullptr) return;
    Win.viewport = FitViewport(Win.canvas->w, Win.canvas->h);
    Win.shown.stale = true;
  }
  const ScreenChanges changes = TakeChanges(Win.shown);
  if (changes.count == 0) return;
  const bool all = changes.whole;
  SDL_Rect rects[ScreenRows];
  // Only what lies on the surface is sent: the display refuses the rest.
  int sent = 0;
  for (int i = 0; i < changes.count; ++i) {
    const CellSpan& span = changes.spans[i];
    const PixelRect cells =
        CellsRect(Win.viewport, Win.canvas->w, Win.canvas->h, span.row, span.col, span.cols);
    if (cells.width > 0) rects[sent++] = {cells.x, cells.y, cells.width, cells.height};
  }

  RenderScreen(Screen, Win.picture);
  SDL_Surface* surface = DrawingSurface();
  if (surface == nullptr) {
    Win.shown.stale = true;
    return;
  }
  const SDL_PixelFormat* f = surface->format;
  const PixelFormat format = {f->Rshift, f->Gshift, f->Bshift, f->Amask};
  const Viewport& v = Win.viewport;
  // A window smaller than the picture at scale 1 shows black until it grows.
  const bool fits = v.scale > 0;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  if (all) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (fits) ScaleCells(Win.picture, v, format, pixels, pitch, 0, 0, ScreenRows, ScreenCols);
  } else if (fits) {
    for (int i = 0; i < changes.count; ++i) {
      const CellSpan& span = changes.spans[i];
      ScaleCells(Win.picture, v, format, pixels, pitch, span.row, span.col, 1, span.cols);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (surface != Win.canvas) SDL_BlitSurface(surface, nullptr, Win.canvas, nullptr);
  if (all)
    SDL_UpdateWindowSurface(Win.window);
  else if (sent > 0)
    SDL_UpdateWindowSurfaceRects(Win.window, rects, sent);
}

// The game's icon for the window's frame and the task bar.
void SetWindowIcon() {
  constexpr int size = 64;
  std::vector<std::uint32_t> pixels = RenderIcon(size);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_XRGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(Win.window, icon);
  SDL_FreeSurface(icon);
}

void ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(Win.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(Win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Win.canvas = nullptr;
}

// ---- Events --------------------------------------------------------------------

void QueueMouse(PointerAction action, int x, int y) {
  PointerEvent event{};
  if (!PointerAt(Win.viewport, action, x, y, event)) return;
  if (action == PointerAction::Move) {
    // Moves within one cell mean nothing to the game.
    if (event == Win.lastMove) return;
    Win.lastMove = event;
  }
  QueuePointer(Win.queue, event);
}

void HandleEvent(const SDL_Event& event) {
  if (event.type == Win.signalEvent) EndBySignal(event.user.code);
  switch (event.type) {
    case SDL_QUIT:
      CloseWindow();
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseWindow();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Win.canvas = nullptr;
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Win.shown.stale = true;
      return;
    case SDL_KEYDOWN: {
      const bool repeat = event.key.repeat != 0;
      Win.textArrival = repeat ? Arrival::Repeat : Arrival::Press;
      const KeyPress meaning = MeaningOfKeyDown(event.key.keysym.scancode, event.key.keysym.mod);
      if (meaning.meaning == KeyMeaning::GameKey)
        QueueKey(Win.queue, meaning.key, event.key.timestamp, Win.textArrival);
      else if (meaning.meaning == KeyMeaning::ToggleFullScreen && !repeat)
        ToggleFullScreen();
      else if (meaning.meaning == KeyMeaning::ToggleSound && !repeat)
        ToggleSound();
      return;
    }
    case SDL_TEXTINPUT: {
      Key key{};
      if (KeyOfText(event.text.text, key))
        QueueKey(Win.queue, key, event.text.timestamp, Win.textArrival);
      return;
    }
    case SDL_MOUSEMOTION:
      QueueMouse(PointerAction::Move, event.motion.x, event.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
      QueueMouse(ActionOfButton(event.button.button, SDL_BUTTON_LEFT), event.button.x,
                 event.button.y);
      return;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.y == 0) return;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      QueueMouse(PointerAction::Wheel, x, y);
      return;
    }
    default:
      return;
  }
}

void HandleWaitingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

// The window brought up to date, once the events that wait are taken: a
// resize or an exposure among them is drawn at once.
void ShowChanges() {
  HandleWaitingEvents();
  Present();
}

void TakeWindowOptions(const Options& options) { StartSound(options.sound); }

int KeepWindowGames(const Options& options) {
  return TakeRecordOptions(options, "torvenhald-sdl", "window", false);
}

}  // namespace

const FrontEnd WindowFrontEnd = {"torvenhald-sdl", false, false, true, TakeWindowOptions,
                                 KeepWindowGames, nullptr};

// The window does not narrate; its sound is window_sound.cpp's.
const ConsolePrimitives Primitives = {ShowChanges, nullptr, StartCue, &Win.queue};

// Keeps the window going until `until`: sleeps on the event queue, takes
// events and draws what changed. The events that came before are taken by
// ShowChanges.
void TakeEventsUntil(Clock::time_point until) {
  for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) != 0) HandleEvent(event);
    HandleWaitingEvents();
    Present();
  }
}

void SetTextScreen() {
  BlockQuitSignals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A game in a window leaves the desktop's compositing alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  StartVideo();
  // On X11 the window's pixels go straight to the server: no GPU, and under
  // a virtual display no software OpenGL either.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Win.window = SDL_CreateWindow("TORVENHALD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                PixelWidth * OpeningScale, PixelHeight * 6 / 5 * OpeningScale,
                                SDL_WINDOW_RESIZABLE);
  if (Win.window == nullptr) RefuseToOpen(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(Win.window, PixelWidth, PixelHeight * 6 / 5);
  SetWindowIcon();
  Win.queue = {};
  Win.lastMove = {};
  Win.signalEvent = SDL_RegisterEvents(1);
  WatchQuitSignals();
  Win.canvas = nullptr;
  StartScreen(Win.shown);
  StartTurns();
}

void EndProgram() { CloseWindow(); }
