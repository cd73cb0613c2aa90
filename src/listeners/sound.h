// The game heard: a short cue of square-wave tones for each moment the
// screen shows, as the machine's one-voice speaker would play it.
//
// A console listens at the moments it already has, its waits and its polls:
// it hands over what the screen shows, the player's grid, calm mode's frames
// and the length of the wait that begins, and is told the cue to start now;
// then it tells the listener the input the game has just taken. Nothing
// here draws, waits or draws random numbers, so the game runs exactly as
// without it, and calm mode sounds as the flashing one does.
#pragma once

#include <cstdint>
#include <span>

#include "fleet/grids.h"
#include "listeners/stage.h"
#include "screen/console.h"

enum class Cue : std::uint8_t {
  None,
  ShipFits,     // the ship being placed has room again where it stands
  ShipBlocked,  // it has no room there (its preview turns red)
  ShipSet,
  RandomFleet,
  PlayerMiss,
  PlayerHit,
  PlayerAgain,  // the player fired at a cell already shot
  ComputerMiss,
  ComputerHit,
  Won,
  Lost,
  NewGame,  // a game replaces another
};
constexpr int CueCount = static_cast<int>(Cue::NewGame) + 1;

// One tone of the speaker: a square wave of `hertz`, or silence for 0, for
// `units` of the game's pause.
struct Tone {
  std::int16_t hertz;
  std::int16_t units;
  bool operator==(const Tone&) const = default;
};

// The speaker's voice, wherever a console plays the cues: a tenth of full
// scale, beside other programs' sound a square wave that is heard but does
// not startle; each tone rising from silence and falling back to it over a
// ramp, so that it starts and stops without a click.
constexpr double SpeakerVolume = 0.1;
constexpr int SpeakerRampMicroseconds = 4000;

// The tones of a cue, in order; none for Cue::None.
std::span<const Tone> CueTones(Cue cue);
// The units that a cue's tones take together.
std::int16_t CueUnits(Cue cue);
// The cue's name, as the tests and tools spell it ("PlayerMiss").
const char* CueName(Cue cue);

// The units of pause a shot's flash takes, from its first light to the blue
// of play again: the same wait in calm mode, where the frame shows it.
std::int16_t ShotUnits(Cue shot);

// What the listener keeps from one moment to the next.
struct Listener {
  Stage stage;              // what the screen showed last
  int shipCells;            // ship cells of the player's grid last seen
  std::int8_t fits;         // the preview's room last seen: 1, 0, or -1 unseen
  std::int16_t shotLeft;    // units of the shot in progress still to wait
  bool endTaken;            // the input taken last acts as End
};

// What a console sees at one moment.
struct Hearing {
  const ScreenModel& screen;
  const Grid<std::int16_t>& player;
  bool placing;               // the records: the fleet is being placed,
  std::int16_t gameState;     // and GameState
  bool calm;                  // CalmMode
  std::int16_t heldFrames[2]; // calm mode's colours held back (CalmFrames)
  std::int16_t units;         // the wait that begins now; 0 at a poll
  bool playerShooting;        // and PlayerShooting
};

// A listener that has heard nothing yet.
Listener StartListening();

// The cue that begins at this moment, Cue::None mostly.
Cue Hear(Listener& listener, const Hearing& hearing);

// Hear with the screen model and the game's records as they stand: what a
// console calls at its waits (the units it is asked to wait) and polls (0).
Cue HearNow(Listener& listener, std::int16_t units);

// The game has just taken an input: a key code, or the pointer's event when
// it took one (its action None otherwise).
void NoteHeardInput(Listener& listener, std::int16_t key, PointerEvent pointer);
