// torvenhald-test-pictures: what the pixel screen must show, from the renderer
// and a headless game, for the tests of the front ends that draw pixels.
//
//   torvenhald-test-pictures DIR
//
// writes into DIR, as binary PPM (P6) pictures of 320 x 200 and PGM (P5)
// masks (255 where the screen is fixed, 0 where it may differ):
//   font.ppm                  every glyph 0 to 255 in white on black, row by
//                             row, 40 to a row, so that a test can read a
//                             picture back into characters
//   placement.ppm, placement-mask.pgm
//                             the board as the game opens, the placement
//                             legend shown; the player's grid varies (the
//                             ship blinks in it)
//   battle.ppm, battle-mask.pgm
//                             the board once End has taken a random fleet;
//                             the player's fleet and the blinking cursor vary
#include <cstdio>
#include <string>

#include "expected_screens.h"
#include "frontends/pixels/renderer.h"
#include "screen/console.h"
#include "screen/drawing.h"

namespace {

Picture Shot;
unsigned char Mask[PixelHeight][PixelWidth];

bool WritePicture(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", PixelWidth, PixelHeight);
  for (const auto& row : Shot.pixels)
    for (const std::uint32_t rgb : row) {
      const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                      static_cast<unsigned char>(rgb >> 8),
                                      static_cast<unsigned char>(rgb)};
      std::fwrite(bytes, 1, 3, file);
    }
  return std::fclose(file) == 0;
}

bool WriteMask(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P5\n%d %d\n255\n", PixelWidth, PixelHeight);
  std::fwrite(Mask, 1, sizeof Mask, file);
  return std::fclose(file) == 0;
}

// The mask of a screen: 0 on every cell that may differ, 255 elsewhere.
void MaskVaryingCells(ExpectedScreen which) {
  for (int y = 0; y < PixelHeight; ++y)
    for (int x = 0; x < PixelWidth; ++x)
      Mask[y][x] = CellVaries(y / 8 + 1, x / 8 + 1, which) ? 0 : 255;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: torvenhald-test-pictures DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  bool written = true;

  ScreenModel sheet{};
  for (int code = 0; code < 256; ++code)
    sheet.cells[code / ScreenCols][code % ScreenCols] = {static_cast<std::uint8_t>(code), White};
  RenderScreen(sheet, Shot);
  written = written && WritePicture(dir + "/font.ppm");

  PlayToScreen(ExpectedScreen::Placement);
  RenderScreen(Screen, Shot);
  MaskVaryingCells(ExpectedScreen::Placement);
  written = written && WritePicture(dir + "/placement.ppm") && WriteMask(dir + "/placement-mask.pgm");

  PlayToScreen(ExpectedScreen::Battle);
  RenderScreen(Screen, Shot);
  MaskVaryingCells(ExpectedScreen::Battle);
  written = written && WritePicture(dir + "/battle.ppm") && WriteMask(dir + "/battle-mask.pgm");

  if (!written) {
    std::fprintf(stderr, "torvenhald-test-pictures: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
