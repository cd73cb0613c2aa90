// Writes the game's pictures as PNG files, drawn by the pixel renderer: the
// icon at the sizes of the desktop's icon theme, and the screens that
// README shows, from a scripted game without a console.
//
//   torvenhald-pictures icons DIR     DIR/NxN/apps/torvenhald.png
//   torvenhald-pictures screens DIR   DIR/placement.png, DIR/battle.png
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fleet/grids.h"
#include "frontends/headless/headless_console.h"
#include "frontends/pixels/icon.h"
#include "frontends/pixels/renderer.h"
#include "game/battle_loop.h"
#include "png_file.h"

namespace {

constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};
// The screens at k = 2: 640 x 480, each pixel twice as wide and 2.4 tall.
constexpr int ScreenScale = 2;

bool WritePngAt(const std::filesystem::path& path, int width, int height,
                const std::vector<std::uint32_t>& rgb) {
  std::filesystem::create_directories(path.parent_path());
  if (WritePng(path.c_str(), width, height, rgb)) return true;
  std::fprintf(stderr, "torvenhald-pictures: cannot write %s\n", path.c_str());
  return false;
}

bool WriteScreen(const std::filesystem::path& path) {
  auto picture = std::make_unique<Picture>();
  RenderScreen(Screen, *picture);
  const Viewport v = FitViewport(PixelWidth * ScreenScale, PixelHeight * 6 / 5 * ScreenScale);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(v.width) * v.height);
  ScaleCells(*picture, v, Xrgb8888, pixels.data(), v.width, 0, 0, ScreenRows, ScreenCols);
  return WritePngAt(path, v.width, v.height, pixels);
}

// The keys that take the battle cursor from where it is to grid cell
// (col, row) and fire there.
void AimAndFire(std::int16_t& col, std::int16_t& row, std::int16_t toCol, std::int16_t toRow) {
  for (; col < toCol; ++col) Headless.keys.push_back(KeyStrRight);
  for (; col > toCol; --col) Headless.keys.push_back(KeyStrLeft);
  for (; row < toRow; ++row) Headless.keys.push_back(KeyStrDown);
  for (; row > toRow; --row) Headless.keys.push_back(KeyStrUp);
  Headless.keys.push_back(" ");
}

// The placement with its first ship, and a battle some shots in: a random
// fleet by End, then a few shots of which some hit, with the computer's
// answers. The seed fixes everything, so the pictures change only when the
// game does.
bool WriteScreens(const std::filesystem::path& dir) {
  // The first ship shows where it stands at the first wait of its blink.
  ResetHeadless(7);
  Headless.keys.push_back("");
  Headless.onWait = [] { throw KeysUsedUp{}; };
  try {
    RunGame();
  } catch (const KeysUsedUp&) {
  }
  if (!WriteScreen(dir / "placement.png")) return false;

  ResetHeadless(7);
  Headless.keys.push_back(KeyStrEnd);
  bool aimed = false;
  Headless.onPoll = [&aimed] {
    if (aimed || !Headless.keys.empty()) return;
    aimed = true;
    std::int16_t col = CursorCol, row = CursorRow;
    int hits = 0;
    // Two ships' cells, found where the computer hid them, and misses
    // around the middle.
    for (std::int16_t r = 1; r <= 10 && hits < 3; ++r)
      for (std::int16_t c = 1; c <= 10 && hits < 3; ++c)
        if (ComputerGrid(r, c) == Ship && (r + c) % 3 == 0) {
          AimAndFire(col, row, c, r);
          ++hits;
        }
    for (const auto& [c, r] : {std::pair{4, 6}, std::pair{7, 3}, std::pair{2, 9}})
      AimAndFire(col, row, static_cast<std::int16_t>(c), static_cast<std::int16_t>(r));
  };
  try {
    RunGame();
  } catch (const KeysUsedUp&) {
  }
  return WriteScreen(dir / "battle.png");
}

bool WriteIcons(const std::filesystem::path& dir) {
  for (const int size : IconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    if (!WritePngAt(dir / name / "apps" / "torvenhald.png", size, size, RenderIcon(size))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc == 3 ? argv[1] : "";
  if (what == "icons") return WriteIcons(argv[2]) ? 0 : 1;
  if (what == "screens") return WriteScreens(argv[2]) ? 0 : 1;
  std::fprintf(stderr, "usage: torvenhald-pictures icons|screens DIR\n");
  return 2;
}
