// One side's match, in the protocol's order, as a state machine without
// sockets, threads or a clock: it is told the other side's payloads and the
// local player's actions, and gives the payloads to send and the events for
// the game. It answers the other side's shots itself from the fleet it was
// built with. Anything the other side sends out of the protocol ends the
// match as the other side's loss, with what was wrong and the cell that
// proves it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "match/faults.h"
#include "match/match_types.h"
#include "match/messages.h"
#include "match/room_code.h"

namespace match {

enum class Phase : std::uint8_t {
  Greeting,    // our hello sent, waiting for the other's
  Committing,  // our fleet's and coin's commitments sent, waiting for the other's fleet
  Tossing,     // waiting for the other's coin
  Revealing,   // our coin opened, waiting for the other's
  Battle,      // shots and answers
  Opening,     // a fleet is sunk, our fleet opened, waiting for the other's
  Judged,      // the other's fleet checked, our verdict sent, waiting for the other's
  Over,        // nothing more is taken
};

enum class Ending : std::uint8_t {
  FleetSunk,  // the battle's end, both fleets opened and found fair
  Resigned,   // the loser resigned
  Forfeit,    // the other side was gone past the grace
  Cheat,      // the other side broke the protocol: `fault`, at `cell`
  Stopped,    // the other side ended the match with a verdict of its own
};

// The other side's shot at our fleet and the answer given to it.
struct OpponentShot {
  Cell cell;
  bool hit;
  bool operator==(const OpponentShot&) const = default;
};
// The answer to our shot, checked against its commitment.
struct ShotAnswered {
  Cell cell;
  bool hit;
  bool operator==(const ShotAnswered&) const = default;
};
// Whose turn it is: once the coin is open, then at every miss.
struct TurnChanged {
  Side shooter;
  bool operator==(const TurnChanged&) const = default;
};
// A fleet has no intact cell left; both sides now open their fleets.
struct BattleOver {
  Side winner;
  bool operator==(const BattleOver&) const = default;
};
// The match's result. For Cheat, what the loser did wrong and the cell that
// proves it, if one does, and the kind of the message at fault; for Stopped,
// the verdict that the other side gave.
struct MatchOver {
  Side winner;
  Ending ending;
  std::optional<Fault> fault;
  std::optional<Cell> cell;
  std::string_view message;
  bool operator==(const MatchOver&) const = default;
};
// The other side's verdict on our fleet, after the match's result.
struct PeerVerdict {
  Verdict verdict;
  bool operator==(const PeerVerdict&) const = default;
};
using MatchEvent =
    std::variant<OpponentShot, ShotAnswered, TurnChanged, BattleOver, MatchOver, PeerVerdict>;

class Match {
 public:
  // Our side of the room `code`, with our fleet (the caller gives a legal
  // one: the other side catches any other at the end) and our random bytes.
  // Sends our hello.
  Match(Side side, const RoomCode& code, const ShipBits& fleet, const MatchSecrets& secrets);

  // A payload from the other side, in the relay's order.
  void Receive(std::string_view payload);
  // Our player fires at the other's fleet: false, and nothing sent, unless
  // it is our turn, no shot waits for its answer and the cell is a new one.
  bool Shoot(Cell cell);
  // Our player gives up; the match is ours to lose until its result.
  void Resign();
  // The other side has been silent or gone past the grace: its loss, unless
  // the result is already known.
  void PeerGone();

  // What to send, in order, and what happened, since the last call.
  std::vector<std::string> TakeSends();
  std::vector<MatchEvent> TakeEvents();

  Phase phase() const { return phase_; }
  Side side() const { return side_; }
  // Whose turn it is in the battle.
  Side shooter() const { return shooter_; }
  // Our shot that waits for its answer.
  std::optional<Cell> awaiting() const { return pending_; }

 private:
  void On(const Hello& m);
  void On(const FleetCommit& m);
  void On(const Coin& m);
  void On(const CoinOpen& m);
  void On(const Shot& m);
  void On(const Answer& m);
  void On(const Open& m);
  void On(const Verdict& m);
  void On(const match::Resign& m);
  void Send(const Message& message);
  void PassTurn(Side shooter);
  void EndBattle(Side winner);
  void Finish(MatchOver result);
  void PeerFault(Fault fault, std::optional<Cell> cell);

  Side side_;
  Side peer_;
  RoomCode code_;
  ShipBits fleet_;
  MatchSecrets secrets_;
  Phase phase_ = Phase::Greeting;
  std::string_view receiving_;  // the kind of the message being taken
  Digest matchId_{};
  FleetCommit peerFleet_{};
  Digest peerCoin_{};
  Side shooter_ = Side::Host;
  std::optional<Cell> pending_;
  std::array<bool, CellCount> shotAtPeer_{};
  std::array<bool, CellCount> shotAtUs_{};
  int hitsOnPeer_ = 0;
  int missesOnPeer_ = 0;
  int hitsOnUs_ = 0;
  Side battleWinner_ = Side::Host;
  std::vector<std::string> sends_;
  std::vector<MatchEvent> events_;
};

}  // namespace match
