// The sound table as JSON, for the page's tests: the speaker's voice (its
// share of full scale, its ramps in seconds) and each cue's name with its
// tones as [hertz, units] pairs.
#include <cstdio>

#include "listeners/sound.h"

int main() {
  std::printf("{\"speaker\": {\"level\": %.17g, \"ramp\": %.17g}, \"cues\": {", SpeakerVolume,
              SpeakerRampMicroseconds / 1e6);
  for (int c = 1; c < CueCount; ++c) {
    const Cue cue = static_cast<Cue>(c);
    std::printf("%s\"%s\": [", c > 1 ? ", " : "", CueName(cue));
    bool first = true;
    for (const Tone& tone : CueTones(cue)) {
      std::printf("%s[%d, %d]", first ? "" : ", ", tone.hertz, tone.units);
      first = false;
    }
    std::printf("]");
  }
  std::printf("}}\n");
  return std::ferror(stdout) != 0;
}
