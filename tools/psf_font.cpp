/*
 * Turns a console font file into glyph bitmaps and a map from Unicode characters to glyph indices.
 * ReadPsfFont loads the file, replaces the bytes with gzip's output when they start with gzip's
 * signature, and picks the PSF 1 or PSF 2 parser by the leading bytes. Both parsers copy the
 * bitmaps first and then walk the Unicode table behind them, one run of entries per glyph.
 * GlyphOfCode and GlyphRow only look things up in the filled font, so a successful ReadPsfFont has
 * to come first.
 */
#include "psf_font.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "screen/code_page.h"

extern char** environ;

namespace {

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// gzip -dc, run without a shell so that no path needs quoting.
bool Gunzip(const std::string& path, std::vector<std::uint8_t>& bytes) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const char* argv[] = {"gzip", "-dc", "--", path.c_str(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "gzip", &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before the read loop: read reports the end only
  // once every writer has closed, so the loop would otherwise wait forever.
  close(out[1]);
  bytes.clear();
  if (spawned == 0) {
    std::uint8_t buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  }
  close(out[0]);
  if (spawned != 0) return false;
  int status = 0;
  // gzip can fail after writing part of its output, so the bytes alone prove nothing and the exit
  // status decides; waiting also reaps the child.
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// One UTF-8 character from bytes[at...]; false when broken.
bool Utf8At(const std::vector<std::uint8_t>& b, std::size_t& at, char32_t& c) {
  const std::uint8_t lead = b[at];
  int extra = 0;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    c = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    c = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    c = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  if (at + extra >= b.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    if ((b[at + i] & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 96 B6 gives 0x02, then 0x96, then 0x25B6.
    c = c << 6 | (b[at + i] & 0x3F);
  }
  at += extra + 1;
  return true;
}

// A character that maps to the glyph by itself; sequences (combining forms)
// are of no use to the machine's codes.
void Note(PsfFont& font, char32_t c, int glyph) { font.glyphOf.emplace(c, glyph); }

bool ParsePsf1(const std::vector<std::uint8_t>& b, PsfFont& font, std::string& error) {
  const int mode = b[2];
  font.glyphCount = (mode & 0x01) != 0 ? 512 : 256;
  font.width = 8;
  font.height = b[3];
  font.bytesPerRow = 1;
  const std::size_t glyphBytes = static_cast<std::size_t>(font.glyphCount) * font.height;
  if (b.size() < 4 + glyphBytes) return error = "font file cut short", false;
  font.bitmaps.assign(b.begin() + 4, b.begin() + 4 + static_cast<long>(glyphBytes));
  if ((mode & 0x02) == 0) return error = "font has no Unicode table", false;
  std::size_t at = 4 + glyphBytes;
  // Entries come in glyph order, and emplace in Note leaves an existing key alone, so a character
  // listed for two glyphs stays with the lower index.
  for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > b.size()) return error = "Unicode table cut short", false;
      const char32_t c = b[at] | b[at + 1] << 8;
      at += 2;
      if (c == 0xFFFF) break;
      // 0xFFFE opens the sequences, which run on to the glyph's closing 0xFFFF, so the later
      // entries of this glyph are skipped.
      if (c == 0xFFFE) inSequence = true;
      else if (!inSequence) Note(font, c, glyph);
    }
  }
  return true;
}

bool ParsePsf2(const std::vector<std::uint8_t>& b, PsfFont& font, std::string& error) {
  if (b.size() < 32) return error = "font file cut short", false;
  const std::uint32_t headerSize = Le32(b, 8);
  const std::uint32_t flags = Le32(b, 12);
  font.glyphCount = static_cast<int>(Le32(b, 16));
  const std::uint32_t glyphSize = Le32(b, 20);
  font.height = static_cast<int>(Le32(b, 24));
  font.width = static_cast<int>(Le32(b, 28));
  // Rows are padded to whole bytes: a width of 8 takes 1 byte, a width of 9 takes 2.
  font.bytesPerRow = (font.width + 7) / 8;
  if (font.glyphCount <= 0 || font.height <= 0 || font.width <= 0 ||
      glyphSize != static_cast<std::uint32_t>(font.bytesPerRow * font.height))
    return error = "font header makes no sense", false;
  const std::size_t glyphBytes = static_cast<std::size_t>(font.glyphCount) * glyphSize;
  if (b.size() < headerSize + glyphBytes) return error = "font file cut short", false;
  font.bitmaps.assign(b.begin() + headerSize, b.begin() + static_cast<long>(headerSize + glyphBytes));
  if ((flags & 0x01) == 0) return error = "font has no Unicode table", false;
  std::size_t at = headerSize + glyphBytes;
  for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at >= b.size()) return error = "Unicode table cut short", false;
      // 0xFF and 0xFE never occur in UTF-8, so they can serve as markers; they must be tested
      // before decoding, as Utf8At would reject them as broken.
      if (b[at] == 0xFF) {
        ++at;
        break;
      }
      if (b[at] == 0xFE) {
        inSequence = true;
        ++at;
        continue;
      }
      char32_t c = 0;
      if (!Utf8At(b, at, c)) return error = "broken UTF-8 in the Unicode table", false;
      if (!inSequence) Note(font, c, glyph);
    }
  }
  return true;
}

}  // namespace

bool ReadPsfFont(const std::string& path, PsfFont& font, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWhole(path, bytes)) return error = "cannot read " + path, false;
  if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B && !Gunzip(path, bytes))
    return error = "cannot uncompress " + path, false;
  // Clears what an earlier read left, as the parsers add to glyphOf without emptying it.
  font = {};
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) return ParsePsf1(bytes, font, error);
  if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A && bytes[3] == 0x86)
    return ParsePsf2(bytes, font, error);
  return error = path + " is no PSF font", false;
}

int GlyphOfCode(const PsfFont& font, std::uint8_t code) {
  const auto found = font.glyphOf.find(Cp437Unicode[code]);
  return found == font.glyphOf.end() ? -1 : found->second;
}

std::uint8_t GlyphRow(const PsfFont& font, int glyph, int y) {
  // Rows lie back to back: in an 8 x 8 font, row 3 of glyph 2 is byte 2 * 8 + 3 = 19. Only the
  // row's first byte is returned, so a wider font gives just its left 8 pixels.
  const std::size_t at = (static_cast<std::size_t>(glyph) * font.height + y) * font.bytesPerRow;
  return font.bitmaps[at];
}
