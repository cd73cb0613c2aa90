// The audio device is opened for a cue and closed once the cues have played
// and a little more time has passed: open but silent, SDL would keep its
// thread and the sound server busy with silence, and an idle game must cost
// next to nothing. Where there is no sound to be had (no server, no card,
// SDL_AUDIODRIVER naming none), the game plays on silent: with one line on
// standard error where a sound system is there and fails, with none where
// the machine has none to try.
#include "frontends/window/window_sound.h"

#include <SDL.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/front_end.h"
#include "frontends/window/speaker.h"
#include "listeners/sound.h"

namespace {

constexpr int Rate = 48000;
// About 11 ms a buffer: a cue starts within half a unit.
constexpr Uint16 BufferSamples = 512;
// Shots come a second or two apart in play: the device stays open between
// them, so that a cue does not wait for it to open.
constexpr auto Hold = std::chrono::seconds(3);

struct SoundState {
  bool failed;  // no sound to be had: said once, never tried again
  bool started; // SDL's audio subsystem
  SDL_AudioDeviceID device;  // 0 while closed
  SpeakerQueue speaker;      // on or off, and what the device was given
  Clock::time_point quietAt;  // when what was queued has played
};

SoundState Sound;

void GiveUp(const std::string& why) {
  std::fprintf(stderr, "torvenhald-sdl: playing without sound: %s\n", why.c_str());
  Sound.failed = true;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// Without the player's own choice of driver, only the sound systems that are
// there are tried: ALSA's library would write a screenful to standard error
// for want of a card.
std::string AudioDrivers() {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string run = runtime != nullptr ? runtime : "";
  std::string drivers;
  if (std::getenv("PULSE_SERVER") != nullptr || (!run.empty() && Exists(run + "/pulse/native")) ||
      Exists("/run/pulse/native"))
    drivers += "pulseaudio,";
  if (std::getenv("PIPEWIRE_REMOTE") != nullptr || (!run.empty() && Exists(run + "/pipewire-0")))
    drivers += "pipewire,";
  if (Exists("/dev/snd")) drivers += "alsa,";
  if (Exists("/dev/dsp")) drivers += "dsp,";
  if (!drivers.empty()) drivers.pop_back();
  return drivers;
}

bool OpenDevice() {
  if (Sound.device != 0) return true;
  if (Sound.failed) return false;
  if (!Sound.started) {
    const std::string drivers = AudioDrivers();
    if (drivers.empty()) {
      Sound.failed = true;
      return false;
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "TORVENHALD");
    // The disk driver's own warnings: a test's, not a player's.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      GiveUp(SDL_GetError());
      return false;
    }
    Sound.started = true;
  }
  SDL_AudioSpec want{};
  want.freq = Rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BufferSamples;
  // No changes allowed: SDL converts to what the device takes, so that the
  // samples are always the speaker's.
  Sound.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (Sound.device == 0) {
    GiveUp(SDL_GetError());
    return false;
  }
  return true;
}

void CloseDevice() {
  if (Sound.device == 0) return;
  SDL_CloseAudioDevice(Sound.device);
  Sound.device = 0;
}

void Play(Cue cue) {
  if (!OpenDevice()) return;
  const std::vector<std::int16_t> samples =
      SpeakerSamples(CueTones(cue), Rate, static_cast<int>(PauseUnit.count() * 1000));
  // A cue is as long as what it goes with, so what is left of the one before
  // is at most a device's buffer: the new one follows it, never cut off.
  const Clock::time_point now = Clock::now();
  const Clock::time_point from = std::max(now, Sound.quietAt);
  QueueOnSpeaker(Sound.speaker, samples, SDL_GetQueuedAudioSize(Sound.device) / 2);
  SDL_QueueAudio(Sound.device, samples.data(), static_cast<Uint32>(samples.size() * 2));
  SDL_PauseAudioDevice(Sound.device, 0);
  Sound.quietAt = from + std::chrono::microseconds(samples.size() * 1000000 / Rate);
}

}  // namespace

void StartSound(bool on) {
  Sound = {};
  Sound.speaker.on = on;
}

void StartCue(Cue cue) {
  if (cue != Cue::None && Sound.speaker.on) {
    Play(cue);
    return;
  }
  if (Sound.device == 0 || SDL_GetQueuedAudioSize(Sound.device) != 0) return;
  // Played out: paused until the next cue, closed once the hold is over, or
  // at once when the sound is off.
  SDL_PauseAudioDevice(Sound.device, 1);
  if (!Sound.speaker.on || Clock::now() >= Sound.quietAt + Hold) CloseDevice();
}

std::uint32_t SoundWaiting() {
  return Sound.device != 0 ? SDL_GetQueuedAudioSize(Sound.device) : 0;
}

// Turned off in the middle of a cue: what the device has not taken yet is
// replaced by a fade from where it stands, which the device plays out
// before it is paused and closed. Locked, so that the device takes nothing
// between the count of what waits and its replacement.
void ToggleSound() {
  if (Sound.device == 0) {
    ToggleSpeaker(Sound.speaker, 0, Rate);
    return;
  }
  SDL_LockAudioDevice(Sound.device);
  const std::optional<std::vector<std::int16_t>> faded =
      ToggleSpeaker(Sound.speaker, SDL_GetQueuedAudioSize(Sound.device) / 2, Rate);
  if (faded) {
    SDL_ClearQueuedAudio(Sound.device);
    SDL_QueueAudio(Sound.device, faded->data(), static_cast<Uint32>(faded->size() * 2));
  }
  SDL_UnlockAudioDevice(Sound.device);
}
