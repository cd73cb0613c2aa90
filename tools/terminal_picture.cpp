// Draws a terminal's cells as a picture, from what `tmux capture-pane -p -e`
// printed of a pane: each cell's character in a PC console font, in the
// colours that the capture's SGR sequences give it, in the sixteen colours of
// the VGA palette, as the Linux console shows them.
//
//   torvenhald-terminal-picture CAPTURE FONT COLUMNS ROWS OUT.png
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "png_file.h"
#include "psf_font.h"

namespace {

// The terminal's colours 0 to 15: black, red, green, yellow (brown), blue,
// magenta, cyan, white, and their bright forms.
constexpr std::uint32_t Palette[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
constexpr int DefaultText = 7;
constexpr int DefaultBackground = 0;

struct Pen {
  int text = DefaultText;
  int background = DefaultBackground;
  bool bold = false;
  bool reverse = false;
};

struct Cell {
  char32_t character = U' ';
  Pen pen;
};

// One of the 256 colours as the nearest of the sixteen: the cube's and the
// greys' levels by their brightness.
int SixteenOf(int index) {
  if (index < 16) return index;
  if (index >= 232) return index < 244 ? 8 : 15;
  const int n = index - 16, r = n / 36, g = n / 6 % 6, b = n % 6;
  const bool bright = r > 3 || g > 3 || b > 3;
  return (r > 1 ? 1 : 0) | (g > 1 ? 2 : 0) | (b > 1 ? 4 : 0) | (bright ? 8 : 0);
}

// The parameters of one SGR sequence applied to the pen.
void ApplySgr(const std::string& parameters, Pen& pen) {
  std::vector<int> values;
  std::stringstream in(parameters);
  std::string value;
  while (std::getline(in, value, ';')) values.push_back(value.empty() ? 0 : std::stoi(value));
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) pen = Pen{};
    else if (v == 1) pen.bold = true;
    else if (v == 22) pen.bold = false;
    else if (v == 7) pen.reverse = true;
    else if (v == 27) pen.reverse = false;
    else if (v >= 30 && v <= 37) pen.text = v - 30;
    else if (v == 39) pen.text = DefaultText;
    else if (v >= 40 && v <= 47) pen.background = v - 40;
    else if (v == 49) pen.background = DefaultBackground;
    else if (v >= 90 && v <= 97) pen.text = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen.background = v - 100 + 8;
    else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? pen.text : pen.background) = SixteenOf(values[i + 2]);
      i += 2;
    }
  }
}

// The next character of a UTF-8 line from `at`, which it moves past it.
char32_t NextCharacter(const std::string& line, std::size_t& at) {
  const auto byte = static_cast<unsigned char>(line[at++]);
  int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? byte & 0x07 : more == 2 ? byte & 0x0F : more == 1 ? byte & 0x1F : byte;
  for (; more > 0 && at < line.size(); --more) c = (c << 6) | (static_cast<unsigned char>(line[at++]) & 0x3F);
  return c;
}

// The capture's cells, COLUMNS x ROWS, blanks where a line ends early.
bool ReadCapture(const std::string& path, int columns, int rows, std::vector<Cell>& cells) {
  std::ifstream in(path);
  if (!in) return false;
  cells.assign(static_cast<std::size_t>(columns) * rows, Cell{});
  Pen pen;
  std::string line;
  for (int y = 0; y < rows && std::getline(in, line); ++y) {
    int x = 0;
    for (std::size_t at = 0; at < line.size();) {
      if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
        const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhlnsu", at + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') ApplySgr(line.substr(at + 2, end - at - 2), pen);
        at = end + 1;
        continue;
      }
      const char32_t c = NextCharacter(line, at);
      if (x < columns) cells[static_cast<std::size_t>(y) * columns + x] = {c, pen};
      ++x;
    }
    // The rest of the line keeps the last background, as tmux's capture means.
    for (; x < columns; ++x) cells[static_cast<std::size_t>(y) * columns + x] = {U' ', pen};
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: torvenhald-terminal-picture CAPTURE FONT COLUMNS ROWS OUT.png\n");
    return 2;
  }
  PsfFont font;
  std::string error;
  if (!ReadPsfFont(argv[2], font, error)) {
    std::fprintf(stderr, "torvenhald-terminal-picture: %s\n", error.c_str());
    return 1;
  }
  if (font.width != 8) {
    std::fprintf(stderr, "torvenhald-terminal-picture: %s is not 8 pixels wide\n", argv[2]);
    return 1;
  }
  const int columns = std::stoi(argv[3]), rows = std::stoi(argv[4]);
  std::vector<Cell> cells;
  if (!ReadCapture(argv[1], columns, rows, cells)) {
    std::fprintf(stderr, "torvenhald-terminal-picture: cannot read %s\n", argv[1]);
    return 1;
  }
  const int width = columns * font.width, height = rows * font.height;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const Cell& cell = cells[static_cast<std::size_t>(y) * columns + x];
      const auto found = font.glyphOf.find(cell.character);
      if (found == font.glyphOf.end()) {
        std::fprintf(stderr, "torvenhald-terminal-picture: %s has no glyph for U+%04X (row %d, column %d)\n",
                     argv[2], static_cast<unsigned>(cell.character), y + 1, x + 1);
        return 1;
      }
      // Bold brightens the first eight colours, as the console does.
      int text = cell.pen.text, background = cell.pen.background;
      if (cell.pen.bold && text < 8) text += 8;
      if (cell.pen.reverse) std::swap(text, background);
      for (int row = 0; row < font.height; ++row) {
        const std::uint8_t bits = GlyphRow(font, found->second, row);
        for (int bit = 0; bit < 8; ++bit)
          pixels[static_cast<std::size_t>(y * font.height + row) * width + x * 8 + bit] =
              Palette[(bits >> (7 - bit)) & 1 ? text : background];
      }
    }
  if (!WritePng(argv[5], width, height, pixels)) {
    std::fprintf(stderr, "torvenhald-terminal-picture: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
