// The machine's speaker for the window: a cue's tones as 16-bit samples,
// and what is queued on the audio device. Pure: the tones, the rate and how
// far the device has got in, the samples out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "listeners/sound.h"

// SpeakerVolume in 16-bit samples, rounded.
constexpr auto SpeakerLevel = static_cast<std::int16_t>(32767 * SpeakerVolume + 0.5);

// The tones at `rate` samples a second, `unitMicroseconds` to a unit of the
// game's pause: square waves of SpeakerLevel, each with its ramps
// (SpeakerRampMicroseconds), and silence for a tone of 0 hertz. As many
// samples as the units take.
std::vector<std::int16_t> SpeakerSamples(std::span<const Tone> tones, int rate,
                                         int unitMicroseconds);

// Sound stopped in the middle: the samples from `from` on, over one ramp
// (or what is left, when less), each taken down by its share of the ramp,
// so that what played until `from` falls to silence without a click.
std::vector<std::int16_t> SpeakerFadeOut(std::span<const std::int16_t> samples, std::size_t from,
                                         int rate);

// The sound switched on or off, and what was queued on the audio device
// since its queue was last empty: where F2 finds the sound to fade out.
// `waiting` below is what the device holds and has not taken yet, in
// samples: how far it has got, read as it stands.
struct SpeakerQueue {
  bool on;
  std::vector<std::int16_t> queued;
};

// `samples` queued on the device behind the `waiting` samples.
void QueueOnSpeaker(SpeakerQueue& queue, std::span<const std::int16_t> samples,
                    std::size_t waiting);

// F2. Turned on: nothing to change on the device. Turned off: the samples
// that take the place of the `waiting` ones, a fade from where the device
// stands (none when nothing waits). The fade is then what the device holds,
// so that F2 off again before the device has taken it fades it further
// instead of dropping it.
std::optional<std::vector<std::int16_t>> ToggleSpeaker(SpeakerQueue& queue, std::size_t waiting,
                                                       int rate);
