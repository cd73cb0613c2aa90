// The window's sound: the cues of the sound table played through SDL's
// audio, from the console's waits and polls.
#pragma once

#include <cstdint>

#include "frontends/common/console_primitives.h"

// Sound on (the default) or off (--mute); nothing is opened yet.
void StartSound(bool on);
// At each wait and each poll, once the screen is shown: starts the cue that
// the moment has, and gives the audio device back once everything has
// played (the window's startCue, console_primitives.h).
void StartCue(Cue cue);
// F2: sound off at once (what still plays fades out), or on from the next
// cue.
void ToggleSound();
// The bytes of sound queued that the device has not taken yet; 0 while it
// is closed. For the benchmarks: the moment they fall is the moment the
// first samples of a cue go to the device.
std::uint32_t SoundWaiting();
