// The window's speaker: each cue's tones as samples, as long as the table
// says, never louder than the speaker's level, and rising from silence and
// falling back to it at every edge; F2 fading out what the device holds,
// however often it is pressed before the device takes any.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "frontends/window/speaker.h"

namespace {

constexpr int Rate = 48000;
constexpr int UnitMicroseconds = 25000;
constexpr int UnitSamples = Rate / 40;
constexpr int RampSamples = Rate * SpeakerRampMicroseconds / 1000000;

TEST(Speaker, EveryCueAsItsTonesSay) {
  for (int c = 1; c < CueCount; ++c) {
    const Cue cue = static_cast<Cue>(c);
    SCOPED_TRACE(CueName(cue));
    const std::vector<std::int16_t> samples = SpeakerSamples(CueTones(cue), Rate, UnitMicroseconds);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(CueUnits(cue) * UnitSamples));
    std::size_t start = 0;
    for (const Tone& tone : CueTones(cue)) {
      const std::size_t count = static_cast<std::size_t>(tone.units * UnitSamples);
      int changes = 0, peak = 0;
      for (std::size_t i = start; i < start + count; ++i) {
        peak = std::max(peak, std::abs(int{samples[i]}));
        if (i > start && (samples[i] > 0) != (samples[i - 1] > 0) && samples[i] != 0 &&
            samples[i - 1] != 0)
          ++changes;
      }
      EXPECT_EQ(samples[start], 0) << "a tone starts from silence";
      EXPECT_EQ(samples[start + count - 1], 0) << "and ends in it";
      // The ramp: no sample near an edge louder than its share of the level.
      for (int i = 0; i < RampSamples; ++i) {
        EXPECT_LE(std::abs(int{samples[start + i]}), SpeakerLevel * i / RampSamples);
        EXPECT_LE(std::abs(int{samples[start + count - 1 - i]}), SpeakerLevel * i / RampSamples);
      }
      if (tone.hertz == 0) {
        EXPECT_EQ(peak, 0);
      } else {
        EXPECT_EQ(peak, SpeakerLevel);
        // Two changes of sign a period, give or take one at the edges.
        const double periods = tone.hertz * tone.units * 0.025;
        EXPECT_NEAR(changes, 2 * periods, 2) << tone.hertz << " Hz";
      }
      start += count;
    }
  }
}

// Stopped in the middle of a tone: from where it stands down to silence
// over one ramp, never louder than the sound it fades, and nothing past the
// end of what there was.
TEST(Speaker, FadesOutFromWhereItStands) {
  const std::vector<std::int16_t> samples = SpeakerSamples(CueTones(Cue::PlayerHit), Rate, UnitMicroseconds);
  for (const std::size_t from : {std::size_t{0}, std::size_t{5000}, samples.size() - 100, samples.size()}) {
    SCOPED_TRACE(from);
    const std::vector<std::int16_t> faded = SpeakerFadeOut(samples, from, Rate);
    ASSERT_EQ(faded.size(), std::min<std::size_t>(RampSamples, samples.size() - from));
    for (std::size_t i = 0; i < faded.size(); ++i) {
      EXPECT_LE(std::abs(int{faded[i]}), std::abs(int{samples[from + i]}));
      EXPECT_LE(std::abs(int{faded[i]}), SpeakerLevel * (RampSamples - static_cast<int>(i)) / RampSamples);
      if (faded[i] != 0) {
        EXPECT_EQ(faded[i] > 0, samples[from + i] > 0) << "the wave goes on as it was";
      }
    }
    if (!faded.empty()) {
      EXPECT_EQ(faded.back(), 0) << "it ends in silence";
    }
  }
  EXPECT_EQ(SpeakerFadeOut(samples, 5000, Rate)[0], samples[5000] * (RampSamples - 1) / RampSamples);
}

// An audio device as SDL's queue is to the window: it takes what waits one
// buffer at a time, the window's 512 samples.
struct Device {
  static constexpr std::size_t Buffer = 512;
  std::deque<std::int16_t> waiting;
  std::vector<std::int16_t> played;
  void Take() {
    const std::size_t n = std::min(Buffer, waiting.size());
    played.insert(played.end(), waiting.begin(), waiting.begin() + static_cast<long>(n));
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<long>(n));
  }
};

// Steps, one a character: 'c' a hit's cue queued (when the sound is on, as
// the window plays one), 'b' the device takes a buffer, 'p' it plays out
// all it holds, 'f' F2. Then the device plays out what it holds.
struct ToggleCase {
  const char* name;
  const char* steps;
};
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.steps; }

const ToggleCase ToggleCases[] = {
    {"OffMidTone", "cbbbf"},
    {"OffOnOffWithinABuffer", "cbbbfff"},
    {"OffOnOffOnOffWithinABuffer", "cbbbfffff"},
    {"OffOnACueOffWithinABuffer", "cbbbffcf"},
    {"OffOnOffABufferApart", "cbbbffbf"},
    {"OffOnceAllHasPlayed", "cpf"},
    {"OffOnOffOnceAllHasPlayed", "cpfff"},
};

class SpeakerToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(SpeakerToggle, EndsInAFadeFromWhereItStood) {
  const std::vector<std::int16_t> cue = SpeakerSamples(CueTones(Cue::PlayerHit), Rate, UnitMicroseconds);
  SpeakerQueue speaker{true, {}};
  Device device;
  std::size_t offAt = 0;
  bool off = false;
  for (const char* step = GetParam().steps; *step != '\0'; ++step) {
    if (*step == 'c' && speaker.on) {
      QueueOnSpeaker(speaker, cue, device.waiting.size());
      device.waiting.insert(device.waiting.end(), cue.begin(), cue.end());
    } else if (*step == 'b') {
      device.Take();
    } else if (*step == 'p') {
      while (!device.waiting.empty()) device.Take();
    } else if (*step == 'f') {
      const auto faded = ToggleSpeaker(speaker, device.waiting.size(), Rate);
      ASSERT_EQ(faded.has_value(), !speaker.on);
      if (!faded) continue;
      if (!off) offAt = device.played.size();
      off = true;
      device.waiting.assign(faded->begin(), faded->end());
    }
  }
  ASSERT_TRUE(off);
  EXPECT_FALSE(speaker.on);
  while (!device.waiting.empty()) device.Take();
  const std::vector<std::int16_t>& played = device.played;
  ASSERT_GE(played.size(), offAt);
  EXPECT_TRUE(std::equal(played.begin(), played.begin() + static_cast<long>(offAt), cue.begin()))
      << "the cue as it was until F2";
  // From there the wave goes on as it was, softer, down to silence over
  // one ramp at most: no step from the tone's level to nothing.
  EXPECT_LE(played.size(), offAt + RampSamples);
  ASSERT_LE(played.size(), cue.size());
  for (std::size_t i = offAt; i < played.size(); ++i) {
    ASSERT_LE(std::abs(int{played[i]}), std::abs(int{cue[i]})) << i;
    ASSERT_TRUE(played[i] == 0 || (played[i] > 0) == (cue[i] > 0)) << i;
  }
  for (int i = 0; i < std::min<int>(RampSamples, static_cast<int>(played.size())); ++i)
    ASSERT_LE(std::abs(int{played[played.size() - 1 - static_cast<std::size_t>(i)]}),
              SpeakerLevel * i / RampSamples)
        << i << " samples before the end of " << played.size() << ", F2 at " << offAt;
}

INSTANTIATE_TEST_SUITE_P(Table, SpeakerToggle, ::testing::ValuesIn(ToggleCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
