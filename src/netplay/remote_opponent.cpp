/*
 * Carries a match between the link, the match's rules and the game's grids. Pump turns link events
 * into seat and presence flags and feeds the peer's payloads to the match; Flush then hands the
 * match's own payloads to the link and sorts its events into an answer, a queue of shots, turn
 * flags or a result. The game collects these with TakeAnswer and TakeShot, while Start, Shoot and
 * Resign flush at once. Seating has to come before Start, which uses the side and room code it
 * brought. The first result recorded stands.
 */
#include "netplay/remote_opponent.h"

#include <variant>

#include "fleet/grids.h"
#include "match/system_random.h"
#include "listeners/narration.h"

namespace netplay {

namespace {

// Each short enough that "Cheat at J 10: ", it and a full stop fit the
// screen's width.
std::string_view ShortFault(match::Fault fault) {
  using match::Fault;
  // The longest phrase, "a message out of order", has 22 characters: with 15 for "Cheat at J 10: "
  // and the full stop, the line takes 38. There is no default, so a value outside the list falls
  // through to the general phrase at the end.
  switch (fault) {
    case Fault::Malformed: return "a malformed message";
    case Fault::TooBig: return "an oversized message";
    case Fault::Version: return "another version";
    case Fault::HelloAgain: return "a second hello";
    case Fault::OutOfOrder: return "a message out of order";
    case Fault::OutOfTurn: return "a shot out of turn";
    case Fault::ShotAgain: return "a cell shot twice";
    case Fault::UnaskedAnswer: return "an unasked answer";
    case Fault::WrongCell: return "a wrong cell answered";
    case Fault::FalseAnswer: return "a false answer";
    case Fault::FalseCoin: return "a false coin";
    case Fault::EarlyOpen: return "a fleet opened early";
    case Fault::AfterEnd: return "play after the end";
    case Fault::FalseOpen: return "a false opening";
    case Fault::ShipsTouch: return "ships that touch";
    case Fault::ShipTooLong: return "a ship too long";
    case Fault::WrongFleet: return "a wrong fleet";
    case Fault::FleetShort: return "a fleet too short";
  }
  return "a fault";
}

// The match counts cells from 0 and the game from 1: the match's (2, 3) is the game's (3, 4).
// Shoot makes the opposite step.
std::pair<std::int16_t, std::int16_t> GameCell(match::Cell cell) {
  return {static_cast<std::int16_t>(cell.x + 1), static_cast<std::int16_t>(cell.y + 1)};
}

}  // namespace

// A fault without a cell leaves the place out, as in "Cheat: another version."
std::string CheatText(match::Fault fault, std::optional<match::Cell> cell) {
  std::string text = "Cheat";
  if (cell) {
    const auto [x, y] = GameCell(*cell);
    text += " at " + CellName(x, y);
  }
  return text + ": " + std::string(ShortFault(fault)) + ".";
}

bool RemoteOpponent::Pump() {
  const std::vector<LinkEvent> events = link_.Take();
  for (const LinkEvent& event : events) {
    switch (event.kind) {
      case LinkEvent::Kind::Seated:
        seated_ = true;
        code_ = event.code;
        side_ = event.seat;
        // The guest joins a room whose host is there.
        peerPresent_ = side_ == match::Side::Guest;
        break;
      case LinkEvent::Kind::Peer:
        // The other player may finish placing first, so payloads can come before Start has made
        // our match. They are kept in order of arrival, and Start replays them in that order.
        if (match_) {
          match_->Receive(event.text);
        } else {
          early_.push_back(event.text);
        }
        peerPresent_ = true;
        break;
      case LinkEvent::Kind::Present:
        peerPresent_ = true;
        peerAbsent_ = false;
        break;
      case LinkEvent::Kind::Absent:
        peerAbsent_ = true;
        break;
      case LinkEvent::Kind::Forfeit:
        if (event.seat != side_) {
          // With a match, the forfeit goes in through PeerGone and its result comes back as an
          // event in the Flush below. Before Start there is no match to report it, so the result
          // is set here.
          if (match_) match_->PeerGone();
          else End({MatchResult::Outcome::Won, "The other player left: a win by forfeit."});
        } else {
          End({MatchResult::Outcome::Lost, "You were gone too long: lost by forfeit."});
        }
        break;
      case LinkEvent::Kind::Dropped:
        dropped_ = true;
        break;
      case LinkEvent::Kind::Resumed:
        dropped_ = false;
        break;
      case LinkEvent::Kind::Ended:
        // Ended while away: the relay has given our seat up, or will have
        // by the time the retries run out.
        if (dropped_)
          End({MatchResult::Outcome::Lost, "You were gone too long: lost by forfeit."});
        else
          End({MatchResult::Outcome::NoWinner, event.text});
        dropped_ = false;
        break;
    }
  }
  // Runs once after the whole batch, so the match has seen all of it before its payloads and
  // events are collected.
  Flush();
  return !events.empty();
}

void RemoteOpponent::Start() {
  const std::optional<match::MatchSecrets> secrets = match::DrawMatchSecrets();
  // On this path match_ stays empty, so Shoot and Resign do nothing and Flush returns at once.
  if (!secrets) return End({MatchResult::Outcome::NoWinner, "The system's random source failed."});
  match::ShipBits fleet{};
  // The grid takes its row first and counts from 1: the match's cell x = 0, y = 9 is read from
  // PlayerGrid(10, 1).
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) fleet[match::CellIndex({x, y})] = PlayerGrid(y + 1, x + 1) == Ship;
  match_.emplace(side_, code_, fleet, *secrets);
  for (const std::string& payload : early_) match_->Receive(payload);
  early_.clear();
  Flush();
}

bool RemoteOpponent::Shoot(std::int16_t x, std::int16_t y) {
  // The result is tested as well as the match, because a forfeit of our own seat ends the game
  // here without telling the match.
  if (!match_ || result_) return false;
  if (!match_->Shoot({x - 1, y - 1})) return false;
  firstShooter_ = false;
  Flush();
  return true;
}

std::optional<std::pair<std::int16_t, std::int16_t>> RemoteOpponent::TakeAnswer() {
  if (!answered_) return std::nullopt;
  const auto [x, y] = GameCell(*answered_);
  // The grid is written before the cell is handed out, so the caller finds the true content there.
  // Emptying the slot afterwards gives each answer out once and lets Waiting move on from Answer.
  ComputerGrid(y, x) = answerHit_ ? Ship : Empty;
  answered_.reset();
  return std::pair{x, y};
}

std::optional<std::pair<std::int16_t, std::int16_t>> RemoteOpponent::TakeShot() {
  if (shots_.empty()) return std::nullopt;
  const match::OpponentShot shot = shots_.front();
  shots_.erase(shots_.begin());
  return GameCell(shot.cell);
}

void RemoteOpponent::Resign() {
  if (match_ && !result_) {
    match_->Resign();
    Flush();
  }
}

Awaited RemoteOpponent::Waiting() const {
  // The order of these tests matters: a result outranks every other state, and the phase can be
  // asked for only once a match exists.
  if (result_) return Awaited::Over;
  if (!seated_) return Awaited::Seat;
  if (!peerPresent_) return Awaited::Joining;
  if (!match_) return Awaited::Placing;
  switch (match_->phase()) {
    case match::Phase::Greeting:
    case match::Phase::Committing:
    case match::Phase::Tossing:
    case match::Phase::Revealing:
      return Awaited::Placing;
    case match::Phase::Battle:
      // An answer that has come but has not been taken still counts as awaited, so our turn is not
      // announced before the last shot is shown.
      if (match_->awaiting() || answered_) return Awaited::Answer;
      // One batch can bring both the other player's shot and the turn's return to us. While that
      // shot is still queued the state stays Aiming, so that it is shown first.
      return match_->shooter() == side_ && shots_.empty() ? Awaited::Nothing : Awaited::Aiming;
    case match::Phase::Opening:
    case match::Phase::Judged:
      return Awaited::Checking;
    case match::Phase::Over:
      break;
  }
  return Awaited::Over;
}

void RemoteOpponent::Flush() {
  if (!match_) return;
  for (std::string& payload : match_->TakeSends()) link_.Send(std::move(payload));
  for (const match::MatchEvent& event : match_->TakeEvents()) Take(event);
}

void RemoteOpponent::Take(const match::MatchEvent& event) {
  if (const auto* shot = std::get_if<match::OpponentShot>(&event)) {
    shots_.push_back(*shot);
  } else if (const auto* answer = std::get_if<match::ShotAnswered>(&event)) {
    answered_ = answer->cell;
    answerHit_ = answer->hit;
  } else if (const auto* turn = std::get_if<match::TurnChanged>(&event)) {
    // Only the first turn tells what the coin chose; later ones leave the flag alone.
    if (!started_) firstShooter_ = turn->shooter == side_;
    started_ = true;
  } else if (const auto* over = std::get_if<match::MatchOver>(&event)) {
    const bool won = over->winner == side_;
    const auto outcome = won ? MatchResult::Outcome::Won : MatchResult::Outcome::Lost;
    switch (over->ending) {
      case match::Ending::FleetSunk:
        End({outcome, won ? "Their fleet is sunk, and found fair." : "Your fleet is sunk."});
        break;
      case match::Ending::Resigned:
        End({outcome, won ? "The other player resigned." : "You resigned."});
        break;
      case match::Ending::Forfeit:
        End({outcome, won ? "The other player left: a win by forfeit."
                          : "You were gone too long: lost by forfeit."});
        break;
      case match::Ending::Cheat:
        End({outcome, over->fault ? CheatText(*over->fault, over->cell)
                                  : std::string("Cheat: the other player broke the rules.")});
        break;
      case match::Ending::Stopped:
        End({outcome, "The other player stopped the match."});
        break;
    }
  }
}

void RemoteOpponent::End(MatchResult result) {
  // A later ending, such as the room closing after the match was decided, cannot replace the
  // first.
  if (!result_) result_ = std::move(result);
}

}  // namespace netplay
