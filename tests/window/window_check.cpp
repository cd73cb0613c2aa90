// What the window tests check with: the picture the window should show,
// made by the renderer from a headless game, against a screenshot of the
// window; where a cell is in the window; the background's flashes as the X
// server shows them; the close button's request to the window; whether the
// display takes a connection; the game's answers to pings over a time; the
// game-over banner; and the sound played, against the tones of the cues.
//
//   torvenhald-window-check compare SHOT.ppm placement|battle
//   torvenhald-window-check mark SHOT.ppm ROW COL
//   torvenhald-window-check cell WIDTH HEIGHT ROW COL
//   torvenhald-window-check wait-flash WINDOW-ID MILLISECONDS
//   torvenhald-window-check close WINDOW-ID
//   torvenhald-window-check wait-picture MILLISECONDS
//   torvenhald-window-check text SHOT.ppm ROW COL TEXT
//   torvenhald-window-check row SHOT.ppm ROW
//   torvenhald-window-check connect
//   torvenhald-window-check hold WINDOW-ID MILLISECONDS TIMEOUT-MILLISECONDS
//   torvenhald-window-check marks SHOT.ppm
//   torvenhald-window-check player-marks SHOT.ppm
//   torvenhald-window-check heard SOUND.raw CUE|-...
//   torvenhald-window-check cut SOUND.raw BYTES CUE|-...
//   torvenhald-window-check heard-end SOUND.raw CUE
//   torvenhald-window-check banner SHOT.ppm
//   torvenhald-window-check gentle SOUND.raw
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expected_screens.h"
#include "frontends/pixels/font_table.h"
#include "frontends/pixels/renderer.h"
#include "listeners/sound.h"
#include "screen/console.h"
#include "frontends/window/speaker.h"
#include "screen/drawing.h"
#include "screen/screen_map.h"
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
               "       torvenhald-window-check row SHOT.ppm ROW\n"
               "       torvenhald-window-check connect\n"
               "       torvenhald-window-check hold WINDOW-ID MILLISECONDS TIMEOUT-MILLISECONDS\n"
               "       torvenhald-window-check marks SHOT.ppm\n"
               "       torvenhald-window-check player-marks SHOT.ppm\n"
               "       torvenhald-window-check heard SOUND.raw CUE|-...\n"
               "       torvenhald-window-check cut SOUND.raw BYTES CUE|-...\n"
               "       torvenhald-window-check heard-end SOUND.raw CUE\n"
               "       torvenhald-window-check banner SHOT.ppm\n"
               "       torvenhald-window-check gentle SOUND.raw\n");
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

// The text that row shows in white, printed without the blanks at its ends;
// a cell of no printable character as '?'. For what the test cannot know
// beforehand, such as a room's code.
int Row(const char* shotPath, int row) {
  Image shot;
  if (!ReadPpm(shotPath, shot)) return 2;
  std::string text;
  for (int col = 1; col <= ScreenCols; ++col) {
    char shown = '?';
    for (int glyph = ' '; glyph <= '~'; ++glyph)
      if (ShowsGlyph(shot, row, col, static_cast<std::uint8_t>(glyph))) {
        shown = static_cast<char>(glyph);
        break;
      }
    text += shown;
  }
  const std::size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::printf("%s\n", text.c_str());
  return 0;
}

// The marks on the player's grid: "HITS MISSES", or each mark's cell and
// kind, "X,Y hit|miss" a line.
int Marks(const char* shotPath, bool cells) {
  Image shot;
  if (!ReadPpm(shotPath, shot)) return 2;
  int hits = 0, misses = 0;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      const bool hit =
          ShowsGlyph(shot, y + GridTop, x + PlayerGridLeft, static_cast<std::uint8_t>(GlyphHit));
      const bool miss =
          ShowsGlyph(shot, y + GridTop, x + PlayerGridLeft, static_cast<std::uint8_t>(GlyphMiss));
      hits += hit;
      misses += miss;
      if (cells && (hit || miss)) std::printf("%d,%d %s\n", x, y, hit ? "hit" : "miss");
    }
  if (!cells) std::printf("%d %d\n", hits, misses);
  return 0;
}

// The game-over banner shows: prints the cue of its words, Won or Lost.
int Banner(const char* shotPath) {
  Image shot;
  if (!ReadPpm(shotPath, shot)) return 2;
  for (const auto& [words, cue] : {std::pair{WinBanner, Cue::Won}, std::pair{LossBanner, Cue::Lost}}) {
    bool shows = true;
    for (std::size_t i = 0; i < words.size() && shows; ++i)
      shows = ShowsGlyph(shot, BannerWordsRow, LegendTextLeft + static_cast<int>(i),
                         static_cast<std::uint8_t>(words[i]));
    if (shows) {
      std::printf("%s\n", CueName(cue));
      return 0;
    }
  }
  return 1;
}

// ---- The sound the window played, as SDL's disk driver wrote it: 16-bit
// samples, one channel, at the window's rate.

constexpr int SoundRate = 48000;

// A stretch of the samples: sounding (one tone, with its frequency) or
// quiet.
struct Stretch {
  bool sounding;
  long start, length;  // in samples
  double hertz;
  long silence;        // quiet: its longest run of zero samples
};

// A sample below an eighth of the speaker's level is quiet: only the edges
// of a tone's ramps and silence are. A quiet run of a quarter of a
// millisecond ends a tone.
std::vector<Stretch> Stretches(const std::vector<std::int16_t>& samples) {
  const int quiet = SpeakerLevel / 8;
  const long minQuiet = SoundRate / 4000;
  std::vector<Stretch> stretches;
  long i = 0;
  const long n = static_cast<long>(samples.size());
  while (i < n) {
    long j = i;
    while (j < n && std::abs(samples[j]) < quiet) ++j;
    if (j - i >= minQuiet || (j > i && (i == 0 || j == n))) {
      long silence = 0, zeros = 0;
      for (long k = i; k < j; ++k) {
        zeros = samples[k] == 0 ? zeros + 1 : 0;
        silence = std::max(silence, zeros);
      }
      stretches.push_back({false, i, j - i, 0, silence});
      i = j;
      continue;
    }
    // A tone: up to the next quiet run long enough.
    long end = i;
    for (;;) {
      while (end < n && std::abs(samples[end]) >= quiet) ++end;
      long q = end;
      while (q < n && std::abs(samples[q]) < quiet) ++q;
      if (q == n || q - end >= minQuiet) break;
      end = q;
    }
    // Its frequency from its sign changes, first to last.
    long first = -1, last = -1, changes = 0;
    int sign = 0;
    for (long k = i; k < end; ++k) {
      if (std::abs(samples[k]) < quiet) continue;
      const int s = samples[k] > 0 ? 1 : -1;
      if (sign != 0 && s != sign) {
        if (first < 0) first = k;
        last = k;
        ++changes;
      }
      sign = s;
    }
    const double hertz =
        changes >= 2 ? SoundRate * (changes - 1) / (2.0 * static_cast<double>(last - first)) : 0;
    stretches.push_back({true, i, end - i, hertz, 0});
    i = end;
  }
  return stretches;
}

std::vector<std::int16_t> ReadSound(const char* soundPath) {
  std::ifstream in(soundPath, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  return samples;
}

// No sound starts or stops at once: next to a silent sample, none louder
// than an eighth of the speaker's level. Says where one does.
bool Gentle(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const int a = std::abs(int{samples[i - 1]}), b = std::abs(int{samples[i]});
    if ((a == 0 && b > SpeakerLevel / 8) || (b == 0 && a > SpeakerLevel / 8)) {
      std::fprintf(stderr, "sound %s at once at %.4f s\n", a == 0 ? "starts" : "stops",
                   static_cast<double>(i) / SoundRate);
      return false;
    }
  }
  return true;
}

// What the sound is held to: the cues' tones and nothing else (Whole); the
// same up to a tone that stops short of its length, and nothing after it
// (Cut); or its last tones only (End).
enum class Match { Whole, Cut, End };

// The sound since byte FROM of the file against the tones of the cues named,
// in order; a "-" between two cues asks for silence there, every sample
// zero, of at least a unit of the game's pause. Frequencies within 3 %,
// lengths within 3 ms of the table's; and every edge gentle. 0 when the
// sound is held as asked; 3 when Cut finds the tones whole or stopped between
// two tones; 1 otherwise; 2 for a name that is no cue.
int Heard(const char* soundPath, long from, Match match, int count, char** names) {
  std::vector<std::int16_t> samples = ReadSound(soundPath);
  samples.erase(samples.begin(), samples.begin() + std::min<long>(from / 2, static_cast<long>(samples.size())));
  if (!Gentle(samples)) return 1;
  struct Expected {
    Tone tone;
    bool afterSilence;
    std::string cue;
  };
  std::vector<Expected> expected;
  bool silence = false;
  for (int i = 0; i < count; ++i) {
    const std::string name = names[i];
    if (name == "-") {
      silence = true;
      continue;
    }
    bool known = false;
    for (int c = 1; c < CueCount; ++c) {
      if (name != CueName(static_cast<Cue>(c))) continue;
      known = true;
      for (const Tone& tone : CueTones(static_cast<Cue>(c))) {
        if (tone.hertz == 0) continue;
        expected.push_back({tone, silence, name});
        silence = false;
      }
    }
    if (!known) {
      std::fprintf(stderr, "no cue named %s\n", name.c_str());
      return 2;
    }
  }
  std::vector<Stretch> stretches = Stretches(samples);
  if (match == Match::End) {
    // From the first of the last tones, as many as the cues hold.
    std::size_t tones = 0, first = stretches.size();
    while (first > 0 && tones < expected.size()) tones += stretches[--first].sounding;
    if (tones < expected.size()) {
      std::fprintf(stderr, "%zu tones heard in all, fewer than the %zu of the end\n", tones,
                   expected.size());
      return 1;
    }
    stretches.erase(stretches.begin(), stretches.begin() + static_cast<long>(first));
  }
  std::size_t next = 0;
  long silentBefore = match == Match::End ? SoundRate : 0;
  const long unit = SoundRate * 25 / 1000;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const Stretch& s = stretches[i];
    if (!s.sounding) {
      silentBefore = std::max(silentBefore, s.silence);
      continue;
    }
    const double ms = s.length * 1000.0 / SoundRate;
    if (next == expected.size()) {
      std::fprintf(stderr, "a tone of %.0f Hz for %.1f ms more than the cues hold\n", s.hertz, ms);
      return 1;
    }
    const Expected& e = expected[next];
    const double wantMs = e.tone.units * 25.0;
    const bool rightPitch = std::abs(s.hertz - e.tone.hertz) <= 0.03 * e.tone.hertz;
    if (match == Match::Cut && ms < wantMs - 3 &&
        std::none_of(stretches.begin() + static_cast<long>(i) + 1, stretches.end(),
                     [](const Stretch& later) { return later.sounding; })) {
      // Too short to count its periods, or of the tone's own pitch.
      if (rightPitch || s.hertz == 0) {
        std::printf("cut %.1f ms into tone %zu (of %s), of %.0f ms, and nothing after\n", ms,
                    next + 1, e.cue.c_str(), wantMs);
        return 0;
      }
    }
    if (!rightPitch || std::abs(ms - wantMs) > 3) {
      std::fprintf(stderr, "tone %zu (of %s): %.1f Hz for %.1f ms, expected %d Hz for %.0f ms\n",
                   next + 1, e.cue.c_str(), s.hertz, ms, e.tone.hertz, wantMs);
      return 1;
    }
    if (e.afterSilence && silentBefore < unit) {
      std::fprintf(stderr, "no silence before %s: %.1f ms\n", e.cue.c_str(),
                   silentBefore * 1000.0 / SoundRate);
      return 1;
    }
    silentBefore = 0;
    ++next;
  }
  if (match == Match::Cut) {
    std::printf("not cut within a tone: %zu of %zu tones heard whole\n", next, expected.size());
    return 3;
  }
  if (next < expected.size()) {
    std::fprintf(stderr, "%zu of %zu tones heard; the next: %d Hz of %s\n", next,
                 expected.size(), expected[next].tone.hertz, expected[next].cue.c_str());
    return 1;
  }
  std::printf("%zu tones as expected in %.2f s of sound\n", next,
              static_cast<double>(samples.size()) / SoundRate);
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
  if (command == "marks" && argc == 3) return Marks(argv[2], false);
  if (command == "player-marks" && argc == 3) return Marks(argv[2], true);
  if (command == "gentle" && argc == 3) return Gentle(ReadSound(argv[2])) ? 0 : 1;
  if (command == "heard" && argc >= 3) return Heard(argv[2], 0, Match::Whole, argc - 3, argv + 3);
  if (command == "cut" && argc >= 4)
    return Heard(argv[2], std::atol(argv[3]), Match::Cut, argc - 4, argv + 4);
  if (command == "heard-end" && argc >= 4) return Heard(argv[2], 0, Match::End, argc - 3, argv + 3);
  if (command == "banner" && argc == 3) return Banner(argv[2]);
  if (command == "row" && argc == 4) return Row(argv[2], std::atoi(argv[3]));
  if (command == "text" && argc == 6) return Text(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  Usage();
}
