// What a side can do wrong, each with the word that names it in a verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace match {

enum class Fault : std::uint8_t {
  Malformed,      // not a message of the protocol
  TooBig,         // longer than a message may be
  Version,        // a hello of another version
  HelloAgain,     // a second hello
  OutOfOrder,     // a message of the set-up before its time, or twice
  OutOfTurn,      // a shot while the other side fires
  ShotAgain,      // a shot at a cell already shot
  UnaskedAnswer,  // an answer when no shot waits for one
  WrongCell,      // an answer for another cell than the one shot
  FalseAnswer,    // an answer that does not open the cell's commitment
  FalseCoin,      // a coin that does not open its commitment
  EarlyOpen,      // the fleet opened before the end
  AfterEnd,       // a shot or an answer after the end
  FalseOpen,      // an opened cell that does not open its commitment
  ShipsTouch,     // ships touching by a side or a corner, or a bent ship
  ShipTooLong,    // a ship longer than the fleet's longest
  WrongFleet,     // other ships than the fleet's ten
  FleetShort,     // more misses than a whole fleet leaves room for
};

// The word of a verdict: "malformed", "too-big", "ships-touch"...
std::string_view FaultWord(Fault fault);
std::optional<Fault> FaultFromWord(std::string_view word);
// A sentence for the player, without the cell: "the answer does not match
// the cell's commitment".
std::string_view FaultText(Fault fault);

}  // namespace match
