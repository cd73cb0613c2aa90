// The X server's side of the window tests, apart from the game's headers,
// whose names Xlib's macros would take.
#pragma once

// Where the picture's top left is in a window of that size.
struct PicturePlace {
  int x, y;
};
PicturePlace PlaceOf(int width, int height);

// Watches a pixel of the screen's top row, always background, until it is
// anything but the blue of play, and prints that colour; "watching" on the
// first line once the watch is on. 1 when nothing came within the time.
int WaitFlash(unsigned long window, int milliseconds);

// Waits for the game's window (named TORVENHALD) to show its first picture:
// the blue of play at the picture's top left. Prints the moment it did, in
// microseconds of the real-time clock; 1 when nothing came within the time.
int WaitPicture(int milliseconds);

// Opens a connection to the display and makes one round trip: prints
// "connected" and returns 0 when the server answered, prints "unreachable"
// and returns 1 when it cannot be reached (yet).
int Connect();

// Pings the game's window as a window manager does (_NET_WM_PING), over and
// over, until the game's answers span `milliseconds` by their arrival: the
// game has run its loop, drawing included, over that long. 1 when it stopped
// answering for `timeout` milliseconds.
int Hold(unsigned long window, int milliseconds, int timeout);

// Sends what a window manager sends when the close button is pressed.
int Close(unsigned long window);
