/*
 * Builds square-wave samples from tones and records what the audio device was given, so that a
 * sound can be cut short. The record grows until a cue arrives with nothing waiting. Switching off
 * counts back from its end to where the device stands and fades from there; the caller does the
 * device work.
 */
#include "frontends/window/speaker.h"

#include <algorithm>

std::vector<std::int16_t> SpeakerSamples(std::span<const Tone> tones, int rate,
                                         int unitMicroseconds) {
  std::vector<std::int16_t> samples;
  const long long ramp = std::max(1LL, static_cast<long long>(rate) * SpeakerRampMicroseconds / 1000000);
  for (const Tone& tone : tones) {
    // Multiplied in 64 bits before dividing: 48000 x 10 units x 55000 microseconds overflows 32
    // bits, yet gives 26400 samples.
    const long long count = static_cast<long long>(rate) * tone.units * unitMicroseconds / 1000000;
    if (tone.hertz <= 0) {
      samples.insert(samples.end(), static_cast<std::size_t>(count), 0);
      continue;
    }
    for (long long i = 0; i < count; ++i) {
      // Which half of its period the sample falls in, counted in whole
      // numbers so that no period drifts.
      const bool high = (2 * i * tone.hertz / rate) % 2 == 0;
      // Zero at both ends, so neighbouring tones meet at silence. A short tone never reaches full
      // level: 5 samples with a ramp of 10 give 0, 1, 2, 1, 0.
      const long long edge = std::min({i, count - 1 - i, ramp});
      const long long level = SpeakerLevel * edge / ramp;
      samples.push_back(static_cast<std::int16_t>(high ? level : -level));
    }
  }
  return samples;
}

std::vector<std::int16_t> SpeakerFadeOut(std::span<const std::int16_t> samples, std::size_t from,
                                         int rate) {
  const auto ramp = static_cast<std::size_t>(
      std::max(1LL, static_cast<long long>(rate) * SpeakerRampMicroseconds / 1000000));
  // Testing `from` first keeps the unsigned subtraction from wrapping.
  const std::size_t count = from < samples.size() ? std::min(ramp, samples.size() - from) : 0;
  std::vector<std::int16_t> faded(count);
  for (std::size_t i = 0; i < count; ++i)
    faded[i] = static_cast<std::int16_t>(static_cast<long long>(samples[from + i]) *
                                         static_cast<long long>(ramp - 1 - i) /
                                         static_cast<long long>(ramp));
  return faded;
}

void QueueOnSpeaker(SpeakerQueue& queue, std::span<const std::int16_t> samples,
                    std::size_t waiting) {
  if (waiting == 0) queue.queued.clear();
  queue.queued.insert(queue.queued.end(), samples.begin(), samples.end());
}

std::optional<std::vector<std::int16_t>> ToggleSpeaker(SpeakerQueue& queue, std::size_t waiting,
                                                       int rate) {
  queue.on = !queue.on;
  if (queue.on) return std::nullopt;
  // With 1000 recorded and 300 waiting, the fade starts at 700.
  const std::size_t from = queue.queued.size() - std::min(waiting, queue.queued.size());
  queue.queued = SpeakerFadeOut(queue.queued, from, rate);
  return queue.queued;
}
