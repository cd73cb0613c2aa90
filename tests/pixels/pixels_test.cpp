// The machine's screen as pixels: glyphs against the console font, colours,
// the background, and where the picture stands in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "by_name.h"
#include "frontends/headless/headless_console.h"
#include "frontends/pixels/font_table.h"
#include "frontends/pixels/icon.h"
#include "frontends/pixels/renderer.h"
#include "psf_font.h"
#include "screen/drawing.h"

// Not test_support.h: its Picture of a grid would hide the renderer's.
namespace {

class Fresh : public ::testing::Test {
 protected:
  void SetUp() override { ResetHeadless(1); }
};


constexpr std::uint32_t BlueRgb = 0x0000AA;
constexpr std::uint32_t WhiteRgb = 0xFFFFFF;

std::unique_ptr<Picture> Render() {
  auto picture = std::make_unique<Picture>();
  RenderScreen(Screen, *picture);
  return picture;
}

void PutCode(int row, int col, std::uint8_t code, std::int16_t colour) {
  SetForeground(colour);
  PutAt(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col),
        std::string(1, static_cast<char>(code)));
}

struct GlyphCase {
  const char* name;
  std::uint8_t code;
  // The double lines come from the second font, which tells them apart
  // from the single ones.
  bool boxFont = false;
};

class FontGlyphCells : public Fresh, public ::testing::WithParamInterface<GlyphCase> {};

// Each pixel of the cell is the glyph's pixel in the console font itself,
// found through the font's Unicode table: the table in the sources is the
// font's, and the renderer puts it where the cell is.
TEST_P(FontGlyphCells, AreTheConsoleFontsPixels) {
  const GlyphCase c = GetParam();
  PsfFont font;
  std::string error;
  if (!ReadPsfFont(c.boxFont ? TORVENHALD_BOX_FONT : TORVENHALD_FONT, font, error))
    GTEST_SKIP() << "the console font is not here (" << error
                 << "); install console-setup-linux";
  const int glyph = GlyphOfCode(font, c.code);
  ASSERT_GE(glyph, 0);
  SetBackground(Blue);
  PutCode(3, 5, c.code, White);
  const auto picture = Render();
  int inked = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool set = (GlyphRow(font, glyph, y) & (0x80 >> x)) != 0;
      inked += set;
      EXPECT_EQ(picture->pixels[2 * 8 + y][4 * 8 + x], set ? WhiteRgb : BlueRgb)
          << "pixel (" << x << ", " << y << ")";
    }
  EXPECT_GT(inked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, FontGlyphCells,
    ::testing::Values(GlyphCase{.name = "LetterA", .code = 'A'},
                      GlyphCase{.name = "DigitZero", .code = '0'},
                      GlyphCase{.name = "Ship", .code = 0xDB},
                      GlyphCase{.name = "Miss", .code = 0xFA},
                      GlyphCase{.name = "Shade", .code = 0xB1},
                      GlyphCase{.name = "TopLeftCorner", .code = 0xC9, .boxFont = true},
                      GlyphCase{.name = "DoubleVertical", .code = 0xBA, .boxFont = true},
                      GlyphCase{.name = "SingleVertical", .code = 0xB3},
                      GlyphCase{.name = "Smiley", .code = 0x01}),
    ByName{});

using Pixels = Fresh;

// The frames are drawn with double lines, as on the machine, not with the
// single lines that a font of few glyphs gives them.
TEST(FontTable, DoubleLinesDifferFromSingleOnes) {
  const std::uint8_t pairs[][2] = {{0xC9, 0xDA}, {0xBB, 0xBF}, {0xC8, 0xC0},
                                   {0xBC, 0xD9}, {0xCD, 0xC4}, {0xBA, 0xB3}};
  for (const auto& pair : pairs)
    EXPECT_NE(std::memcmp(FontGlyphs[pair[0]], FontGlyphs[pair[1]], 8), 0)
        << "code " << int{pair[0]} << " looks like " << int{pair[1]};
}

struct ColourCase {
  const char* name;
  std::int16_t colour;
  std::uint32_t rgb;
};

class CellColours : public Fresh, public ::testing::WithParamInterface<ColourCase> {};

// A full block is all ink; the cells around it keep the background.
TEST_P(CellColours, BlockInItsColourOverTheBackground) {
  const ColourCase c = GetParam();
  SetBackground(Blue);
  PutCode(10, 20, 0xDB, c.colour);
  const auto picture = Render();
  for (int y = 8 * 9 - 1; y < 8 * 10 + 1; ++y)
    for (int x = 8 * 19 - 1; x < 8 * 20 + 1; ++x) {
      const bool inside = y >= 72 && y < 80 && x >= 152 && x < 160;
      EXPECT_EQ(picture->pixels[y][x], inside ? c.rgb : BlueRgb) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, CellColours,
    ::testing::Values(ColourCase{.name = "Black", .colour = 0, .rgb = 0x000000},
                      ColourCase{.name = "Brown", .colour = 6, .rgb = 0xAA5500},
                      ColourCase{.name = "LightGrey", .colour = 7, .rgb = 0xAAAAAA},
                      ColourCase{.name = "DarkGrey", .colour = 8, .rgb = 0x555555},
                      ColourCase{.name = "LightBlue", .colour = LightBlue, .rgb = 0x5555FF},
                      ColourCase{.name = "LightRed", .colour = LightRed, .rgb = 0xFF5555},
                      ColourCase{.name = "Yellow", .colour = Yellow, .rgb = 0xFFFF55},
                      ColourCase{.name = "White", .colour = White, .rgb = 0xFFFFFF}),
    ByName{});

// The background is the whole screen's: a change repaints every pixel that
// is not ink, and no ink.
TEST_F(Pixels, ChangeOfBackgroundRepaintsTheWholeScreenAndNoInk) {
  SetBackground(Blue);
  PutCode(1, 1, 'A', White);
  PutCode(25, 40, 0xFA, LightRed);
  const auto before = Render();
  SetBackground(LightRed);
  const auto after = Render();
  int changed = 0;
  for (int y = 0; y < PixelHeight; ++y)
    for (int x = 0; x < PixelWidth; ++x) {
      const std::uint32_t was = before->pixels[y][x];
      if (was == BlueRgb) {
        EXPECT_EQ(after->pixels[y][x], 0xFF5555u);
        ++changed;
      } else {
        EXPECT_EQ(after->pixels[y][x], was);
      }
    }
  EXPECT_GT(changed, PixelWidth * PixelHeight - 64);
}

struct FitCase {
  const char* name;
  int width, height;
  Viewport expected;
};

class Fits : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fits, LargestWholeScaleCentred) {
  const FitCase c = GetParam();
  const Viewport v = FitViewport(c.width, c.height);
  EXPECT_EQ(v.scale, c.expected.scale);
  EXPECT_EQ(v.x, c.expected.x);
  EXPECT_EQ(v.y, c.expected.y);
  EXPECT_EQ(v.width, c.expected.width);
  EXPECT_EQ(v.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, Fits,
    ::testing::Values(
        FitCase{.name = "Exact", .width = 960, .height = 720,
                .expected = {.scale = 3, .x = 0, .y = 0, .width = 960, .height = 720}},
        FitCase{.name = "WideScreen", .width = 1920, .height = 1080,
                .expected = {.scale = 4, .x = 320, .y = 60, .width = 1280, .height = 960}},
        FitCase{.name = "TallWindow", .width = 700, .height = 1000,
                .expected = {.scale = 2, .x = 30, .y = 260, .width = 640, .height = 480}},
        FitCase{.name = "OnePixelShort", .width = 959, .height = 720,
                .expected = {.scale = 2, .x = 159, .y = 120, .width = 640, .height = 480}},
        FitCase{.name = "TooSmallNotShown", .width = 200, .height = 100, .expected = {}},
        FitCase{.name = "Picture", .width = 320, .height = 240,
                .expected = {.scale = 1, .x = 0, .y = 0, .width = 320, .height = 240}},
        FitCase{.name = "OneColumnShort", .width = 319, .height = 240, .expected = {}},
        FitCase{.name = "OneRowShort", .width = 320, .height = 239, .expected = {}},
        FitCase{.name = "OneColumnShortTallWindow", .width = 319, .height = 1000, .expected = {}},
        FitCase{.name = "OneRowShortWideWindow", .width = 1000, .height = 239, .expected = {}},
        FitCase{.name = "WiderOneRowShort", .width = 321, .height = 239, .expected = {}},
        FitCase{.name = "OneColumnMore", .width = 321, .height = 240,
                .expected = {.scale = 1, .x = 0, .y = 0, .width = 320, .height = 240}},
        FitCase{.name = "TwoMore", .width = 322, .height = 242,
                .expected = {.scale = 1, .x = 1, .y = 1, .width = 320, .height = 240}},
        FitCase{.name = "TwiceOneColumnShort", .width = 639, .height = 480,
                .expected = {.scale = 1, .x = 159, .y = 120, .width = 320, .height = 240}},
        FitCase{.name = "TwiceOneRowShort", .width = 640, .height = 479,
                .expected = {.scale = 1, .x = 160, .y = 119, .width = 320, .height = 240}},
        FitCase{.name = "OnePixel", .width = 1, .height = 1, .expected = {}},
        FitCase{.name = "OnePixelWide", .width = 1, .height = 720, .expected = {}},
        FitCase{.name = "Empty", .width = 0, .height = 0, .expected = {}}),
    ByName{});

// At every size the picture lies inside the area, at the largest scale that
// does, centred; it is left out only where not even scale 1 fits.
TEST(Fits, EverySizeToFourThousandInsideTheArea) {
  long shown = 0;
  for (int w = 1; w <= 4000; ++w)
    for (int h = 1; h <= 4000; ++h) {
      const Viewport v = FitViewport(w, h);
      const int largest = std::min(w / 320, h / 240);
      if (v.scale != largest || v.width != 320 * largest || v.height != 240 * largest)
        FAIL() << "scale " << v.scale << " in " << w << " x " << h;
      if (v.scale == 0) {
        if (v.x != 0 || v.y != 0) FAIL() << "empty picture at " << v.x << ", " << v.y;
        continue;
      }
      if (v.x < 0 || v.y < 0 || v.x + v.width > w || v.y + v.height > h ||
          v.x != (w - v.width) / 2 || v.y != (h - v.height) / 2)
        FAIL() << "picture at " << v.x << ", " << v.y << " in " << w << " x " << h;
      ++shown;
    }
  EXPECT_EQ(shown, (4000L - 319) * (4000 - 239));
}

// Rows of 1.2 k: every screen row belongs to exactly one machine row, and
// the rows are 1.2 k tall within a pixel.
TEST(PixelRows, TileThePictureInRowsOfOnePointTwoK) {
  for (int k = 1; k <= 12; ++k) {
    const Viewport v = FitViewport(PixelWidth * k, PixelHeight * 6 / 5 * k);
    ASSERT_EQ(v.scale, k);
    EXPECT_EQ(PictureRowTop(v, 0), 0);
    EXPECT_EQ(PictureRowTop(v, PixelHeight), v.height);
    for (int my = 0; my < PixelHeight; ++my) {
      const int top = PictureRowTop(v, my), bottom = PictureRowTop(v, my + 1);
      EXPECT_GE((bottom - top) * 10, 12 * k - 10) << "k " << k << " row " << my;
      EXPECT_LE((bottom - top) * 10, 12 * k + 10) << "k " << k << " row " << my;
      for (int py = top; py < bottom; ++py) ASSERT_EQ(MachineRowAt(v, py), my) << "k " << k;
    }
  }
}

struct CellCase {
  const char* name;
  int px, py;
  bool inside;
  std::int16_t row = 0, col = 0;
};

class PointerCells : public ::testing::TestWithParam<CellCase> {};

// In a 1000 x 800 window: k 3, the picture at (20, 40), cells 24 x 28.8.
TEST_P(PointerCells, UnderThePointer) {
  const CellCase c = GetParam();
  const Viewport v = FitViewport(1000, 800);
  std::int16_t row = -1, col = -1;
  ASSERT_EQ(CellAt(v, c.px, c.py, row, col), c.inside);
  if (!c.inside) return;
  EXPECT_EQ(row, c.row);
  EXPECT_EQ(col, c.col);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, PointerCells,
    ::testing::Values(
        CellCase{.name = "TopLeft", .px = 20, .py = 40, .inside = true, .row = 1, .col = 1},
        CellCase{.name = "BottomRight", .px = 979, .py = 759, .inside = true, .row = 25, .col = 40},
        CellCase{.name = "LastOfFirstCell", .px = 43, .py = 40 + 28, .inside = true, .row = 1, .col = 1},
        CellCase{.name = "FirstOfSecondCell", .px = 44, .py = 40 + 29, .inside = true, .row = 2, .col = 2},
        CellCase{.name = "LeftBorder", .px = 19, .py = 400, .inside = false},
        CellCase{.name = "AboveThePicture", .px = 500, .py = 39, .inside = false},
        CellCase{.name = "RightBorder", .px = 980, .py = 400, .inside = false},
        CellCase{.name = "BelowThePicture", .px = 500, .py = 760, .inside = false}),
    ByName{});

// Scaled into a window and sampled back at each machine pixel's rows, the
// picture comes back whole, and the black around it stays untouched.
TEST_F(Pixels, ScaledPictureSamplesBackAndKeepsTheBorder) {
  SetBackground(Blue);
  for (int r = 1; r <= ScreenRows; ++r)
    for (int c = 1; c <= ScreenCols; ++c)
      PutCode(r, c, static_cast<std::uint8_t>(r * 40 + c), static_cast<std::int16_t>((r + c) % 16));
  const auto picture = Render();
  const int width = 1000, height = 800;
  const Viewport v = FitViewport(width, height);
  std::vector<std::uint32_t> area(static_cast<std::size_t>(width) * height, 0x12345678);
  ScaleCells(*picture, v, Xrgb8888, area.data(), width, 0, 0, ScreenRows, ScreenCols);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const std::uint32_t got = area[static_cast<std::size_t>(py) * width + px];
      const int x = px - v.x, y = py - v.y;
      if (x < 0 || y < 0 || x >= v.width || y >= v.height) {
        ASSERT_EQ(got, 0x12345678u) << px << ", " << py;
        continue;
      }
      ASSERT_EQ(got, picture->pixels[MachineRowAt(v, y)][x / v.scale]) << px << ", " << py;
    }
}

// Redrawing some cells writes their pixels and nothing beside them.
TEST_F(Pixels, ScalingSomeCellsWritesOnlyThem) {
  SetBackground(Blue);
  const auto picture = Render();
  const int width = 960, height = 720;
  const Viewport v = FitViewport(width, height);
  std::vector<std::uint32_t> area(static_cast<std::size_t>(width) * height, 0);
  ScaleCells(*picture, v, {.redShift = 0, .greenShift = 8, .blueShift = 16, .opaque = 0xFF000000},
             area.data(), width, 4, 10, 2, 3);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      std::int16_t row = 0, col = 0;
      ASSERT_TRUE(CellAt(v, px, py, row, col));
      const bool drawn = row >= 5 && row <= 6 && col >= 11 && col <= 13;
      ASSERT_EQ(area[static_cast<std::size_t>(py) * width + px], drawn ? 0xFFAA0000u : 0u)
          << px << ", " << py;
    }
}

// The whole picture scaled into an area of exactly its size, with a guard
// on either side: nothing is written outside the area, and inside it only
// the viewport, at every size around the picture and its doubles.
TEST_F(Pixels, NothingDrawnOutsideTheAreaAtAnySize) {
  SetBackground(Blue);
  const auto picture = Render();
  constexpr std::uint32_t Untouched = 0x12345678;
  constexpr std::size_t Guard = 4096;
  const int sizes[] = {1, 2, 100, 238, 239, 240, 241, 318, 319, 320, 321, 322,
                       479, 480, 481, 639, 640, 641, 720, 961};
  for (const int w : sizes)
    for (const int h : sizes) {
      const std::size_t n = static_cast<std::size_t>(w) * h;
      std::vector<std::uint32_t> memory(Guard + n + Guard, Untouched);
      std::uint32_t* area = memory.data() + Guard;
      const Viewport v = FitViewport(w, h);
      ScaleCells(*picture, v, Xrgb8888, area, w, 0, 0, ScreenRows, ScreenCols);
      for (std::size_t i = 0; i < Guard; ++i) {
        ASSERT_EQ(memory[i], Untouched) << "before the area of " << w << " x " << h;
        ASSERT_EQ(memory[Guard + n + i], Untouched) << "after the area of " << w << " x " << h;
      }
      long drawn = 0;
      for (std::size_t i = 0; i < n; ++i) drawn += area[i] != Untouched ? 1 : 0;
      ASSERT_EQ(drawn, static_cast<long>(v.width) * v.height) << w << " x " << h;
    }
}

struct RectCase {
  const char* name;
  Viewport viewport;
  int areaWidth, areaHeight;
  int row, col, cols;
  PixelRect expected;
};

class CellsRects : public ::testing::TestWithParam<RectCase> {};

TEST_P(CellsRects, TheCellsPixelsWithinTheArea) {
  const RectCase c = GetParam();
  const PixelRect r = CellsRect(c.viewport, c.areaWidth, c.areaHeight, c.row, c.col, c.cols);
  EXPECT_EQ(r.x, c.expected.x);
  EXPECT_EQ(r.y, c.expected.y);
  EXPECT_EQ(r.width, c.expected.width);
  EXPECT_EQ(r.height, c.expected.height);
}

// In 1000 x 800: k 3, the picture at (20, 40), cells 24 wide, rows of 28.8
// rounded (row 0 from 0 to 29, row 24 from 691 to 720).
constexpr Viewport Scale3 = {.scale = 3, .x = 20, .y = 40, .width = 960, .height = 720};
// The same picture placed partly off a 500 x 300 area.
constexpr Viewport Overhanging = {.scale = 3, .x = -100, .y = -50, .width = 960, .height = 720};

INSTANTIATE_TEST_SUITE_P(
    Pixels, CellsRects,
    ::testing::Values(
        RectCase{.name = "FirstCell", .viewport = Scale3, .areaWidth = 1000, .areaHeight = 800,
                 .row = 0, .col = 0, .cols = 1, .expected = {20, 40, 24, 29}},
        RectCase{.name = "LastRowWhole", .viewport = Scale3, .areaWidth = 1000,
                 .areaHeight = 800, .row = 24, .col = 0, .cols = 40,
                 .expected = {20, 731, 960, 29}},
        RectCase{.name = "NotShown", .viewport = {}, .areaWidth = 1, .areaHeight = 720,
                 .row = 12, .col = 6, .cols = 1, .expected = {}},
        RectCase{.name = "AboveTheArea", .viewport = Overhanging, .areaWidth = 500,
                 .areaHeight = 300, .row = 0, .col = 0, .cols = 5, .expected = {}},
        RectCase{.name = "CutAtLeft", .viewport = Overhanging, .areaWidth = 500,
                 .areaHeight = 300, .row = 2, .col = 0, .cols = 5, .expected = {0, 8, 20, 28}},
        RectCase{.name = "CutAtTopLeftRowTwo", .viewport = Overhanging, .areaWidth = 500,
                 .areaHeight = 300, .row = 1, .col = 4, .cols = 2, .expected = {0, 0, 44, 8}},
        RectCase{.name = "CutAtRight", .viewport = Overhanging, .areaWidth = 500,
                 .areaHeight = 300, .row = 5, .col = 20, .cols = 20,
                 .expected = {380, 94, 120, 29}},
        RectCase{.name = "BelowTheArea", .viewport = Overhanging, .areaWidth = 500,
                 .areaHeight = 300, .row = 24, .col = 0, .cols = 40, .expected = {}}),
    ByName{});

// The maskable icon at the page's sizes: the icon's glyphs, a whole scale of
// them, all inside the circle that launchers keep, blue all round.
class MaskableIcons : public ::testing::TestWithParam<int> {};

TEST_P(MaskableIcons, KeepTheGlyphsInsideTheSafeCircle) {
  const int size = GetParam();
  const std::vector<std::uint32_t> icon = RenderMaskableIcon(size);
  ASSERT_EQ(icon.size(), static_cast<std::size_t>(size) * size);
  int top = size, left = size, bottom = -1, right = -1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (icon[static_cast<std::size_t>(y) * size + x] == PaletteRgb[Blue]) continue;
      const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
      EXPECT_LE(dx * dx + dy * dy, 0.16 * size * size) << "pixel " << x << "," << y;
      top = std::min(top, y);
      left = std::min(left, x);
      bottom = std::max(bottom, y);
      right = std::max(right, x);
    }
  // The glyphs reach the corners of their square (the ship's full block at the
  // top left), which is whole icon pixels of the smaller icon, centred.
  const int side = right - left + 1;
  ASSERT_EQ(bottom - top + 1, side);
  ASSERT_EQ(side % IconBaseSize, 0);
  EXPECT_GT(side + IconBaseSize, 0.8 * size / std::sqrt(2.0)) << "one scale more would not fit";
  EXPECT_LE(std::abs((left + right + 1) - size), 1);
  const std::vector<std::uint32_t> glyphs = RenderIcon(side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      ASSERT_EQ(icon[static_cast<std::size_t>(y + top) * size + x + left],
                glyphs[static_cast<std::size_t>(y) * side + x])
          << "pixel " << x << "," << y << " of the glyphs";
}

INSTANTIATE_TEST_SUITE_P(PageSizes, MaskableIcons, ::testing::Values(192, 512));

}  // namespace
