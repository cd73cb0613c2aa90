// The other side of the battle. The battle never asks who that is: it asks
// the current opponent to lay its fleet, to answer the player's shot and to
// fire its own. The computer at a level is one opponent (ComputerOpponent,
// its procedures from its Level entry); a player elsewhere is another kind,
// whose record lives with its connection.
//
// A new kind of opponent is one record of these procedures, made current by
// setting CurrentOpponent before the game's set-up (NewGame); nothing of the
// battle changes. Its duties:
// - ComputerGrid is the opponent's fleet as the player may know it. Its
//   open cells (Empty, Ship) hold the truth wherever the player has fired;
//   elsewhere, an opponent whose fleet is not known here (fleetHidden)
//   leaves them Empty. PlayerFire marks the cell, and DrawGrids draws it.
// - Its shots go through FireAtPlayer, which marks PlayerGrid, flashes and
//   rules out the cells around a hit, as the computer's do.
// - On the page, whose waits (Asyncify) follow direct calls alone, the
//   battle calls the computer's procedures directly; an opponent whose
//   procedures wait must be called the same way there, or named to Asyncify.
#pragma once

#include <cstdint>

struct Opponent {
  // True when its fleet is known here only by its answers to the player's
  // shots: DrawGrids then decides the game by the hits on ComputerGrid.
  bool fleetHidden;
  // At the new game, once the player's fleet is placed and ComputerGrid is
  // blank: lays its fleet into ComputerGrid, Ship cells on Empty ones, or
  // leaves ComputerGrid blank where its fleet is hidden.
  void (*layFleet)();
  // Just before the game's first shot, the player's or its own.
  void (*beforeFirstShot)();
  // Answers the player's shot at the open cell (x, y) of a running game,
  // before PlayerFire marks it: ComputerGrid(y, x) is then Ship or Empty.
  void (*answer)(std::int16_t x, std::int16_t y);
  // Fires one shot at PlayerGrid through FireAtPlayer: 1 for a hit, 0
  // otherwise. Asked again after each hit, even once the game is decided:
  // with nothing left to fire at, it gives 0.
  std::int16_t (*fire)();
  // True when the player fires the game's first shot.
  bool (*playerFiresFirst)();
};

// The computer at ComputerLevel: lays its fleet as its level does, taking
// NextComputerLevel as ComputerLevel first; answers from ComputerGrid, which
// holds its whole fleet; fires at its level; lets the player fire first.
extern const Opponent ComputerOpponent;

// The opponent of the game: ComputerOpponent unless another is set before
// NewGame. EraseRecords sets ComputerOpponent again.
extern const Opponent* CurrentOpponent;

// The current opponent's procedures, as the battle calls them.
void OpponentLaysFleet();
void OpponentBeforeFirstShot();
void OpponentAnswers(std::int16_t x, std::int16_t y);
std::int16_t OpponentFires();
bool PlayerFiresFirst();

// A level chosen between the set-up and the battle's first shot, taken just
// before that shot (the computer's beforeFirstShot): ComputerLevel becomes
// NextComputerLevel, and where the new level lays its fleet another way
// (hard near the border, the others at random), the computer's fleet is laid
// again. Nothing is drawn, and no random number is drawn unless the fleet is
// laid again.
void TakeChosenLevel();
