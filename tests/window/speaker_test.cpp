// The window's speaker: each cue's tones as samples, as long as the table
// says, never louder than the speaker's level, and rising from silence and
// falling back to it at every edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

}  // namespace
