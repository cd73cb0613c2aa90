// The machine's speaker for the window: a cue's tones as 16-bit samples.
// Pure: the tones and the rate in, the samples out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "screen/sound.h"

// A tenth of full scale: beside other programs' sound, a square wave that
// is heard but does not startle.
constexpr std::int16_t SpeakerLevel = 3277;
// Each tone rises from silence and falls back to it over this long, so
// that it starts and stops without a click.
constexpr int SpeakerRampMicroseconds = 4000;

// The tones at `rate` samples a second, `unitMicroseconds` to a unit of the
// game's pause: square waves of SpeakerLevel, each with its ramps, and
// silence for a tone of 0 hertz. As many samples as the units take.
std::vector<std::int16_t> SpeakerSamples(std::span<const Tone> tones, int rate,
                                         int unitMicroseconds);

// Sound stopped in the middle: the samples from `from` on, over one ramp
// (or what is left, when less), each taken down by its share of the ramp,
// so that what played until `from` falls to silence without a click.
std::vector<std::int16_t> SpeakerFadeOut(std::span<const std::int16_t> samples, std::size_t from,
                                         int rate);
