/*
 * Loads a console font into a PsfFont and answers lookups from it. ReadPsfFont takes the whole
 * file into memory, has gzip unpack it when its first two bytes say so, and picks a parser by the
 * magic number. Both parsers read the header, copy the bitmaps, then walk the Unicode table behind
 * them, which holds one list of characters per glyph, in glyph order. GlyphOfCode and GlyphRow
 * read what the parsers filled in, so they need a ReadPsfFont that returned true; after a failed
 * parse the font may be half filled.
 */
#include "psf_font.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Stream-buffer iterators take the bytes raw, with no whitespace skipped. An empty file gives an
  // empty vector, which later matches no magic number.
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// gzip -dc, run without a shell so that no path needs quoting.
bool Gunzip(const std::string& path, std::vector<std::uint8_t>& bytes) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end; its two original descriptors are
  // then no longer needed.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  // "--" ends the options, so a path that starts with a dash is still taken as a file.
  const char* argv[] = {"gzip", "-dc", "--", path.c_str(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "gzip", &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading: while any writer is open, read() would
  // wait instead of reporting the end.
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
  // Waiting comes after the pipe is drained, since gzip would block on a full pipe and never exit.
  // When the spawn failed there is no child, hence the return above.
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Little-endian; the caller makes sure that at + 3 is inside b. The top byte is widened to
// unsigned first, as a shift by 24 could reach an int's sign bit.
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
  // at + extra is the index of the character's last byte. On failure `at` stays where it was.
  if (at + extra >= b.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    if ((b[at + i] & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 98 BA goes 0x2, 0x98, 0x263A.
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
  // One byte per row makes the height also the glyph's size: 256 glyphs of 16 rows take 4096
  // bytes, and the table starts at 4100.
  const std::size_t glyphBytes = static_cast<std::size_t>(font.glyphCount) * font.height;
  // The comma expression sets the reason and yields false, here and in the returns like it.
  if (b.size() < 4 + glyphBytes) return error = "font file cut short", false;
  font.bitmaps.assign(b.begin() + 4, b.begin() + 4 + static_cast<long>(glyphBytes));
  if ((mode & 0x02) == 0) return error = "font has no Unicode table", false;
  std::size_t at = 4 + glyphBytes;
  for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > b.size()) return error = "Unicode table cut short", false;
      const char32_t c = b[at] | b[at + 1] << 8;
      at += 2;
      // 0xFFFF ends this glyph's list. After 0xFFFE come sequences, skipped up to that end mark.
      if (c == 0xFFFF) break;
      if (c == 0xFFFE) inSequence = true;
      else if (!inSequence) Note(font, c, glyph);
    }
  }
  return true;
}

bool ParsePsf2(const std::vector<std::uint8_t>& b, PsfFont& font, std::string& error) {
  if (b.size() < 32) return error = "font file cut short", false;
  // The bitmaps start where the header says it ends, which may be beyond the 32 bytes read here.
  const std::uint32_t headerSize = Le32(b, 8);
  const std::uint32_t flags = Le32(b, 12);
  font.glyphCount = static_cast<int>(Le32(b, 16));
  const std::uint32_t glyphSize = Le32(b, 20);
  font.height = static_cast<int>(Le32(b, 24));
  font.width = static_cast<int>(Le32(b, 28));
  // Rows are padded to whole bytes: a width of 8 takes 1, a width of 12 takes 2.
  font.bytesPerRow = (font.width + 7) / 8;
  // Values too large for int turn negative in the casts above and are refused here too.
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
      // 0xFF and 0xFE never occur in UTF-8, so they can be tested as marks before decoding.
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
      // Note's emplace keeps the first entry, so a character listed by several glyphs stays with
      // the lowest index.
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
  // Entries of an earlier font must go, as emplace would not replace them.
  font = {};
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) return ParsePsf1(bytes, font, error);
  if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A && bytes[3] == 0x86)
    return ParsePsf2(bytes, font, error);
  return error = path + " is no PSF font", false;
}

int GlyphOfCode(const PsfFont& font, std::uint8_t code) {
  // Codes 0 and 255 are looked up like the others, as U+0000 and U+00A0, and give -1 unless the
  // font lists those.
  const auto found = font.glyphOf.find(Cp437Unicode[code]);
  return found == font.glyphOf.end() ? -1 : found->second;
}

std::uint8_t GlyphRow(const PsfFont& font, int glyph, int y) {
  // Glyph 65 of a font 16 rows high, row 3, one byte per row: 65 * 16 + 3 = 1043. Of wider fonts
  // this is the leftmost eight pixels. Nothing is checked here, so a -1 from GlyphOfCode must be
  // handled before the call.
  const std::size_t at = (static_cast<std::size_t>(glyph) * font.height + y) * font.bytesPerRow;
  return font.bitmaps[at];
}

// Codes 0 and 255 are blanks on the machine; 0x01 to 0x1F and 0x7F are its
// pictures, not control characters.
const char32_t Cp437Unicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
