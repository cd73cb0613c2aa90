// A kept game played again on a console on a real clock: the game runs for
// real from the record's seed, past the numbers drawn before it, and the
// consoles' turn answers its polls with the recorded inputs at their polls,
// and with nothing otherwise, so it waits as it waited when it was played.
// The player's own keys do nothing but Esc, which ends the program, and End,
// which shows the game's end at once.
#pragma once

#include <string>

#include "records/game_record.h"
#include "screen/input_queue.h"

// Before the game starts: the first game of the run is `record`'s, at its
// level. `name` is how messages call the game ("game 3"); `tell` says it when
// the game goes another way than the record, before the program ends.
void StartReplay(const GameRecord& record, const std::string& name,
                 void (*tell)(const std::string& message));

// True from StartReplay on.
bool Replaying();
// True while End is bringing the replay to its end: the turn then neither
// shows nor waits.
bool SkippingReplay();

// PollKey's answer while replaying: the recorded input of this poll, or "";
// what the player typed since is taken from `queue` and acted on.
std::string ReplayInput(InputQueue& queue);

// The recorded input the last ReplayInput gave, named for a reader
// ("Replay: Space."), then "" until the next one: the consoles' turn tells it
// before the sentences of what it did.
std::string TakeReplayedInputName();

// No replay, as when the program starts: for the tests that run many games
// in one process.
void EraseReplayRecords();
