// What the window tests check with: the picture the window should show,
// made by the renderer from a headless game, against a screenshot of the
// window; where a cell is in the window; the background's flashes as the X
// server shows them; the close button's request to the window; whether the
// display takes a connection; and the game's answers to pings over a time.
//
//   torvenhald-window-check compare SHOT.ppm placement|battle
//   torvenhald-window-check mark SHOT.ppm ROW COL
//   torvenhald-window-check cell WIDTH HEIGHT ROW COL
//   torvenhald-window-check wait-flash WINDOW-ID MILLISECONDS
//   torvenhald-window-check close WINDOW-ID
//   torvenhald-window-check wait-picture MILLISECONDS
//   torvenhald-window-check text SHOT.ppm ROW COL TEXT
//   torvenhald-window-check connect
//   torvenhald-window-check hold WINDOW-ID MILLISECONDS TIMEOUT-MILLISECONDS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "frontends/pixels/font_table.h"
#include "frontends/pixels/renderer.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "x_window.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The next number of a PPM header, past blanks and comments.
bool HeaderNumber(std::istream& in, int& number) {
  for (;;) {
    in >> std::ws;
    if (in.peek() != '#') break;
    std::string comment;
    std::getline(in, comment);
  }
  return static_cast<bool>(in >> number);
}

// A binary PPM of 8-bit samples, as ImageMagick writes it.
bool ReadPpm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic;
  if (magic != "P6" || !HeaderNumber(in, image.width) || !HeaderNumber(in, image.height) ||
      !HeaderNumber(in, maxValue) || maxValue != 255 || image.width <= 0 || image.height <= 0)
    return false;
  in.get();
  std::vector<unsigned char> bytes(static_cast<std::size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) return false;
  image.pixels.resize(bytes.size() / 3);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
  return true;
}

void Usage() {
  std::fprintf(stderr,
               "usage: torvenhald-window-check compare SHOT.ppm placement|battle\n"
               "       torvenhald-window-check mark SHOT.ppm ROW COL\n"
               "       torvenhald-window-check cell WIDTH HEIGHT ROW COL\n"
               "       torvenhald-window-check wait-flash WINDOW-ID MILLISECONDS\n"
               "       torvenhald-window-check close WINDOW-ID\n"
               "       torvenhald-window-check wait-picture MILLISECONDS\n"
               "       torvenhald-window-check text SHOT.ppm ROW COL TEXT\n"
               "       torvenhald-window-check connect\n"
               "       torvenhald-window-check hold WINDOW-ID MILLISECONDS TIMEOUT-MILLISECONDS\n");
  std::exit(2);
}

// Every pixel of the screenshot against the picture, undoing the scale:
// black around the picture, and the expected pixel at every fixed cell.
int Compare(const char* shotPath, const std::string& state) {
  Image shot;
  if (!ReadPpm(shotPath, shot)) {
    std::fprintf(stderr, "cannot read %s as a PPM image\n", shotPath);
    return 2;
  }
  const bool battle = state == "battle";
  if (!battle && state != "placement") Usage();
  const ExpectedScreen which = battle ? ExpectedScreen::Battle : ExpectedScreen::Placement;
  PlayToScreen(which);
  auto picture = std::make_unique<Picture>();
  RenderScreen(Screen, *picture);
  const Viewport v = FitViewport(shot.width, shot.height);
  long checked = 0, wrong = 0;
  for (int py = 0; py < shot.height; ++py)
    for (int px = 0; px < shot.width; ++px) {
      const std::uint32_t got = shot.at(px, py);
      std::int16_t row = 0, col = 0;
      std::uint32_t expected = 0x000000;
      if (CellAt(v, px, py, row, col)) {
        if (CellVaries(row, col, which)) continue;
        expected = picture->pixels[MachineRowAt(v, py - v.y)][(px - v.x) / v.scale];
      }
      ++checked;
      if (got == expected) continue;
      if (++wrong <= 5)
        std::fprintf(stderr, "pixel (%d, %d) of cell (%d, %d) is %06X, expected %06X\n", px, py,
                     row, col, static_cast<unsigned>(got), static_cast<unsigned>(expected));
    }
  if (wrong > 0) {
    std::fprintf(stderr, "%ld of %ld pixels differ (scale %d, picture at %d, %d in %d x %d)\n",
                 wrong, checked, v.scale, v.x, v.y, shot.width, shot.height);
    return 1;
  }
  std::printf("%ld pixels as expected (scale %d)\n", checked, v.scale);
  return 0;
}

// The cell (row, col) of the screenshot shows the glyph in white over the
// screen's background.
bool ShowsGlyph(const Image& shot, int row, int col, std::uint8_t glyph) {
  const Viewport v = FitViewport(shot.width, shot.height);
  const std::uint32_t background = shot.at(v.x + 1, v.y + 1);
  for (int my = 0; my < 8; ++my)
    for (int mx = 0; mx < 8; ++mx) {
      const int px = v.x + ((col - 1) * 8 + mx) * v.scale;
      const int py = v.y + PictureRowTop(v, (row - 1) * 8 + my);
      const bool ink = (FontGlyphs[glyph][my] & (0x80 >> mx)) != 0;
      if (shot.at(px, py) != (ink ? PaletteRgb[White] : background)) return false;
    }
  return true;
}

// The cell shows a shot's mark: a miss's dot or a hit's X.
int Mark(const char* shotPath, int row, int col) {
  Image shot;
  if (!ReadPpm(shotPath, shot)) return 2;
  const bool marked = ShowsGlyph(shot, row, col, static_cast<std::uint8_t>(GlyphMiss)) ||
                      ShowsGlyph(shot, row, col, static_cast<std::uint8_t>(GlyphHit));
  return marked ? 0 : 1;
}

// The cells from (row, col) to the right show the text.
int Text(const char* shotPath, int row, int col, const std::string& text) {
  Image shot;
  if (!ReadPpm(shotPath, shot)) return 2;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!ShowsGlyph(shot, row, col + static_cast<int>(i), static_cast<std::uint8_t>(text[i])))
      return 1;
  return 0;
}

int Cell(int width, int height, int row, int col) {
  const Viewport v = FitViewport(width, height);
  const int x = v.x + ((col - 1) * 8 + 4) * v.scale;
  const int y = v.y + (PictureRowTop(v, (row - 1) * 8) + PictureRowTop(v, row * 8)) / 2;
  std::printf("%d %d\n", x, y);
  return 0;
}

}  // namespace

PicturePlace PlaceOf(int width, int height) {
  const Viewport v = FitViewport(width, height);
  return {v.x, v.y};
}

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  const std::string command = argv[1];
  if (command == "compare" && argc == 4) return Compare(argv[2], argv[3]);
  if (command == "mark" && argc == 5) return Mark(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "cell" && argc == 6)
    return Cell(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (command == "wait-flash" && argc == 4)
    return WaitFlash(std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]));
  if (command == "close" && argc == 3) return Close(std::strtoul(argv[2], nullptr, 0));
  if (command == "wait-picture" && argc == 3) return WaitPicture(std::atoi(argv[2]));
  if (command == "connect" && argc == 2) return Connect();
  if (command == "hold" && argc == 5)
    return Hold(std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "text" && argc == 6) return Text(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  Usage();
}
