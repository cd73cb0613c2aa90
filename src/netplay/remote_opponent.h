// The other player at the far end of a link, as the battle's opponent: it
// answers the player's shots and fires its own through the match's proofs
// (match::Match), and the game shows each through its own shots, marks,
// flashes and narration, as against the computer.
//
// Nothing here waits: the game calls Pump at its waits and polls, which
// takes what came over the link, and the opponent's procedures act only on
// what has arrived.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/match_state.h"
#include "netplay/link.h"

namespace netplay {

// How a match came out, for the player.
struct MatchResult {
  enum class Outcome : std::uint8_t { Won, Lost, NoWinner };
  Outcome outcome;
  std::string text;  // one line of the screen's width: how it ended
};

// What the other side is doing, for the status row.
enum class Awaited : std::uint8_t {
  Seat,      // the relay has not seated us yet
  Joining,   // our room waits for its second player
  Placing,   // the other player's fleet is not committed yet
  Aiming,    // the other player fires
  Answer,    // our shot waits for its answer
  Nothing,   // our turn
  Checking,  // the battle is over, the fleets are being opened and checked
  Over,      // the match has its result
};

class RemoteOpponent {
 public:
  explicit RemoteOpponent(Link& link) : link_(link) {}

  // Takes what the link has brought; true when anything changed.
  bool Pump();
  // The seat the relay gave, once it has.
  bool Seated() const { return seated_; }
  const match::RoomCode& Code() const { return code_; }

  // After the player's placement: the match with PlayerGrid's fleet and
  // fresh secrets; its hello, fleet and coin go out as the other side's
  // arrive. When the system's random source fails, the match ends there.
  void Start();

  // The player's shot at (x, y), 1 to 10: false, and nothing sent, out of
  // turn, while a shot waits, or at a cell already shot.
  bool Shoot(std::int16_t x, std::int16_t y);
  // The answer to the player's shot, once it has come: ComputerGrid(y, x)
  // made Ship or Empty, for PlayerFire to mark. Nothing before.
  std::optional<std::pair<std::int16_t, std::int16_t>> TakeAnswer();
  // The other player's next shot at PlayerGrid (x, y), 1 to 10, once it has
  // come, for FireAtPlayer.
  std::optional<std::pair<std::int16_t, std::int16_t>> TakeShot();

  // The player gives up (Esc): the resignation is sent.
  void Resign();
  // Everything handed to the link has gone out.
  bool Sent() const { return link_.Sent(); }
  // How the match came out, once it has.
  const std::optional<MatchResult>& Result() const { return result_; }
  Awaited Waiting() const;
  // The other player's connection is gone, for now.
  bool PeerAbsent() const { return peerAbsent_; }
  // Our own connection is gone, and the link tries to come back.
  bool Dropped() const { return dropped_; }
  // The coin chose us to fire first; cleared by the first shot.
  bool FirstShooter() const { return firstShooter_; }

 private:
  void Flush();
  void Take(const match::MatchEvent& event);
  void End(MatchResult result);

  Link& link_;
  std::optional<match::Match> match_;
  match::RoomCode code_{};
  match::Side side_ = match::Side::Host;
  bool seated_ = false;
  bool peerPresent_ = false;
  bool peerAbsent_ = false;
  bool dropped_ = false;
  bool firstShooter_ = false;
  bool started_ = false;
  // The other side's payloads that came before our match was made.
  std::vector<std::string> early_;
  std::optional<match::Cell> answered_;
  bool answerHit_ = false;
  std::vector<match::OpponentShot> shots_;
  std::optional<MatchResult> result_;
};

// The sentence of a cheat for the status row: "Cheat at C 4: a false
// answer.", at most the screen's width.
std::string CheatText(match::Fault fault, std::optional<match::Cell> cell);

}  // namespace netplay
