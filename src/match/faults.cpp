/*
 * Ties each way a side can break the protocol to two spellings: a short word that travels in a
 * verdict message, and a phrase for the player. One table holds both, read by position when going
 * from a fault to its text and searched by word when going back.
 */
#include "match/faults.h"

#include <array>

namespace match {

namespace {

struct FaultName {
  Fault fault;
  std::string_view word;
  std::string_view text;
};

// In the order of the enumeration.
constexpr std::array<FaultName, 18> Names{{
    {Fault::Malformed, "malformed", "a message that is not one of the protocol's"},
    {Fault::TooBig, "too-big", "a message longer than the protocol allows"},
    {Fault::Version, "version", "another version of the protocol"},
    {Fault::HelloAgain, "hello-again", "a second hello"},
    {Fault::OutOfOrder, "out-of-order", "a message out of the match's order"},
    {Fault::OutOfTurn, "out-of-turn", "a shot out of turn"},
    {Fault::ShotAgain, "shot-again", "a shot at a cell already shot"},
    {Fault::UnaskedAnswer, "unasked-answer", "an answer to no shot"},
    {Fault::WrongCell, "wrong-cell", "an answer for another cell than the one shot"},
    {Fault::FalseAnswer, "false-answer", "an answer that does not match the cell's commitment"},
    {Fault::FalseCoin, "false-coin", "a coin that does not match its commitment"},
    {Fault::EarlyOpen, "early-open", "the fleet opened before the end"},
    {Fault::AfterEnd, "after-end", "a shot or an answer after the end"},
    {Fault::FalseOpen, "false-open", "an opened cell that does not match its commitment"},
    {Fault::ShipsTouch, "ships-touch", "ships that touch, or a ship that is not straight"},
    {Fault::ShipTooLong, "ship-too-long", "a ship longer than the fleet's longest"},
    {Fault::WrongFleet, "wrong-fleet", "a fleet other than the game's ten ships"},
    {Fault::FleetShort, "fleet-short", "more misses than a whole fleet leaves room for"},
}};

// The fault's number is the index, with no check, so a new fault needs its row at the same place
// as in the enumeration: Fault::Version is 2 and reads the third row.
const FaultName& NameOf(Fault fault) { return Names[static_cast<std::size_t>(fault)]; }

}  // namespace

std::string_view FaultWord(Fault fault) { return NameOf(fault).word; }
std::string_view FaultText(Fault fault) { return NameOf(fault).text; }

// The word must match exactly, letter case included. An unknown one gives nothing, and
// DecodeVerdict then refuses the whole message.
std::optional<Fault> FaultFromWord(std::string_view word) {
  for (const FaultName& name : Names)
    if (name.word == word) return name.fault;
  return std::nullopt;
}

}  // namespace match
