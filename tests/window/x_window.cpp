/*
 * Watches and drives another program's window over the X protocol, for the commands that `main`
 * hands on; what each function returns becomes the exit status. Each public function opens its own
 * connection to the display named in the environment, so no state passes between calls. Two of
 * them poll a single pixel, one in from the picture's corner that `PlaceOf` works out from the
 * window's size, and take 0x0000AA there as the picture at rest. The others test the connection or
 * send client messages to the window. Waits are bounded by the steady clock, which a change of the
 * system time does not disturb.
 */
#include "x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

int WaitFlash(unsigned long window, int milliseconds) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  // Closed on every way out: the sanitize build's leak check watches it.
  const auto close = [display](int status) {
    XCloseDisplay(display);
    return status;
  };
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return close(2);
  const PicturePlace place = PlaceOf(attributes.width, attributes.height);
  const int x = place.x + 1, y = place.y + 1;
  std::printf("watching\n");
  // Piped output is held in a buffer until flushed; whoever reads it learns here that the size is
  // known and the polling is about to start.
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return close(2);
    // Keeps the 24 colour bits only: 0xFF0000AA would compare as 0x0000AA.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    if (pixel != 0x0000AA) {
      std::printf("%06lX\n", pixel);
      return close(0);
    }
    // The gap between two reads; a flash that comes and goes within it is not seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  return close(1);
}

namespace {

// The colour of a pixel of the window, as 0xRRGGBB; false when the window
// cannot be read (not mapped yet, or gone).
bool PixelOf(Display* display, Window window, int x, int y, unsigned long& rgb) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  rgb = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return true;
}

// Looks at the root's direct children only, so it relies on no window manager having put the
// window inside a frame. The title must match exactly, the first match wins, and 0 means none.
Window FindGameWindow(Display* display) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (std::strcmp(name, "TORVENHALD") == 0) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

// Looks the window up afresh each round, so it may be started before the window exists.
int WaitPicture(int milliseconds) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  // A window that goes before it is read must not end the wait.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const Window window = FindGameWindow(display);
    XWindowAttributes attributes;
    unsigned long rgb = 0;
    // Reading the pixels of a window that is not viewable is an X error, hence the test of the map
    // state first.
    if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      const PicturePlace place = PlaceOf(attributes.width, attributes.height);
      if (PixelOf(display, window, place.x + 1, place.y + 1, rgb) && rgb == 0x0000AA) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Microseconds since the Unix epoch: 5 s and 250000 ns print as 5000250.
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
        return 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 1;
}

int Connect() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::printf("unreachable\n");
    return 1;
  }
  // A full round trip: the server has to answer a request, not just accept the connection.
  XSync(display, False);
  XCloseDisplay(display);
  std::printf("connected\n");
  return 0;
}

// Sends one ping at a time, the next as soon as the last is answered. The timeout holds for each
// ping by itself, and one answer later than that ends the run with 1.
int Hold(unsigned long window, int milliseconds, int timeout) {
  using Clock = std::chrono::steady_clock;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window root = DefaultRootWindow(display);
  // The answer goes to the root window, to whoever manages the windows:
  // there is no window manager on the tests' display.
  XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  Clock::time_point first{};
  long sent = 0;
  for (;;) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    // The serial number travels in the ping's timestamp field, which the answer carries back
    // unchanged, so an answer can be matched to its ping.
    event.xclient.data.l[1] = ++sent;
    event.xclient.data.l[2] = static_cast<long>(window);
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
    bool answered = false;
    while (!answered) {
      // `XNextEvent` blocks with no time limit, so it is called only once something is queued;
      // that keeps the deadline in force.
      while (XPending(display) == 0) {
        if (Clock::now() >= deadline) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      XNextEvent(display, &event);
      answered = event.type == ClientMessage && event.xclient.message_type == protocols &&
                 static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                 event.xclient.data.l[1] == sent;
    }
    const Clock::time_point now = Clock::now();
    // The span is counted from the first answer, so a slow first reply does not shorten it; a span
    // of 0 ends after one answer.
    if (sent == 1) first = now;
    if (now - first >= std::chrono::milliseconds(milliseconds)) break;
  }
  XCloseDisplay(display);
  return 0;
}

// Asks rather than destroys: the program gets the message and closes in its own way. Returns
// without waiting for that.
int Close(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // Closing the connection also sends what is still buffered, so the message needs no flush of its
  // own.
  XCloseDisplay(display);
  return 0;
}

