// torvenhald-web-icon: the page's icon, drawn by the renderer, as a PNG.
//
//   node torvenhald-web-icon.js FILE
//
// Four of the game's own glyphs (a ship, a hit, a miss and the battle cursor)
// in white on the blue of play, 2 x 2 cells, each machine pixel 2 x 2 pixels
// of the 32 x 32 icon. Built by Emscripten with the page and run by Node.js,
// so the page's build needs no native tools; the PNG is written with stored
// (uncompressed) deflate blocks, as Emscripten's own libpng would have to be
// downloaded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/pixels/renderer.h"

namespace {

constexpr int Scale = 2;
constexpr int Size = 16 * Scale;

Picture Drawn;

std::uint32_t Crc(const std::uint8_t* bytes, std::size_t length, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& body) {
  PutBig(png, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBig(png, Crc(typed.data(), typed.size()));
}

// RGB rows, each after its filter byte 0, in one zlib stream of stored blocks.
std::vector<std::uint8_t> ImageData(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> z = {0x78, 0x01};
  constexpr std::size_t Block = 65535;
  for (std::size_t at = 0; at < raw.size(); at += Block) {
    const std::size_t length = std::min(Block, raw.size() - at);
    z.push_back(at + length == raw.size() ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(length));
    z.push_back(static_cast<std::uint8_t>(length >> 8));
    z.push_back(static_cast<std::uint8_t>(~length));
    z.push_back(static_cast<std::uint8_t>(~length >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig(z, (b << 16) | a);
  return z;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: torvenhald-web-icon FILE\n", stderr);
    return 2;
  }
  ScreenModel screen{};
  screen.background = Blue;
  screen.cells[0][0] = {static_cast<std::uint8_t>(GlyphShip), White};
  screen.cells[0][1] = {static_cast<std::uint8_t>(GlyphHit), White};
  screen.cells[1][0] = {static_cast<std::uint8_t>(GlyphMiss), White};
  screen.cells[1][1] = {static_cast<std::uint8_t>(GlyphShade), White};
  RenderScreen(screen, Drawn);

  std::vector<std::uint8_t> raw;
  for (int y = 0; y < Size; ++y) {
    raw.push_back(0);
    for (int x = 0; x < Size; ++x) {
      const std::uint32_t rgb = Drawn.pixels[y / Scale][x / Scale];
      raw.push_back(static_cast<std::uint8_t>(rgb >> 16));
      raw.push_back(static_cast<std::uint8_t>(rgb >> 8));
      raw.push_back(static_cast<std::uint8_t>(rgb));
    }
  }
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig(header, Size);
  PutBig(header, Size);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, not interlaced
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ImageData(raw));
  PutChunk(png, "IEND", {});

  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(png.data(), 1, png.size(), file) != png.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "torvenhald-web-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
