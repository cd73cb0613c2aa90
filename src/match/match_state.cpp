/*
 * Plays one side of a match by reacting to payloads and player actions, queueing in sends_ and
 * events_ what the caller must then take. Receive decodes a payload and hands it to the On for its
 * kind; a set-up, battle or opening message must fit phase_, or PeerFault ends the match.
 * Commitments taken before the battle are kept, and later answers, the coin and the opened fleet
 * are recomputed against them. After the coin picks the first shooter, the turn passes on a miss,
 * until one fleet has been hit in full.
 */
#include "match/match_state.h"

#include <utility>
#include <variant>

#include "fleet/grids.h"
#include "match/commitments.h"
#include "match/fleet_check.h"

namespace match {

namespace {

// With every cell but a fleet's own answered a miss, the next miss proves
// that the fleet is short of ship cells.
constexpr int MostMisses = CellCount - FleetCells;

// The cell must be on the board, as the arrays are indexed unchecked: Shoot tests OnBoard first,
// and cells from messages leave ParseCell with each coordinate 0 to 9. Column 3, row 4 gives 43.
std::size_t At(Cell cell) { return static_cast<std::size_t>(CellIndex(cell)); }

}  // namespace

Match::Match(Side side, const RoomCode& code, const ShipBits& fleet, const MatchSecrets& secrets)
    : side_(side), peer_(Other(side)), code_(code), fleet_(fleet), secrets_(secrets) {
  Send(Hello{ProtocolVersion, secrets_.hello});
}

void Match::Receive(std::string_view payload) {
  if (phase_ == Phase::Over) return;
  // The result is known: only the other side's verdict on our fleet is left
  // to read, and whatever comes in its place ends the match as it stands.
  if (phase_ == Phase::Judged) {
    phase_ = Phase::Over;
    if (payload.size() > MaxPayloadBytes) return;
    const auto message = DecodeMessage(payload);
    if (const auto* verdict = message ? std::get_if<Verdict>(&*message) : nullptr)
      events_.push_back(PeerVerdict{*verdict});
    return;
  }
  // Cleared so that a payload too long or undecodable is reported with an empty kind, not with the
  // kind of the message before it.
  receiving_ = {};
  if (payload.size() > MaxPayloadBytes) return PeerFault(Fault::TooBig, std::nullopt);
  const auto message = DecodeMessage(payload);
  if (!message) return PeerFault(Fault::Malformed, std::nullopt);
  receiving_ = KindWord(*message);
  // Each kind's On called directly, not through std::visit's table of
  // pointers: on the page the digest waits for the browser, and Asyncify
  // there follows no indirect call to the wait.
  [&]<std::size_t... Kind>(std::index_sequence<Kind...>) {
    ((message->index() == Kind ? On(*std::get_if<Kind>(&*message)) : void()), ...);
  }(std::make_index_sequence<std::variant_size_v<Message>>{});
}

bool Match::Shoot(Cell cell) {
  // OnBoard has to stand before the array lookup, which it keeps in range. A set pending_ blocks
  // further shots until On(Answer) clears it.
  if (phase_ != Phase::Battle || shooter_ != side_ || pending_ || !OnBoard(cell) ||
      shotAtPeer_[At(cell)])
    return false;
  shotAtPeer_[At(cell)] = true;
  pending_ = cell;
  Send(Shot{cell});
  return true;
}

void Match::Resign() {
  if (phase_ == Phase::Judged || phase_ == Phase::Over) return;
  // The qualified name is needed: inside the class, plain Resign is this method, not the message.
  Send(match::Resign{});
  Finish({peer_, Ending::Resigned, std::nullopt, std::nullopt, {}});
}

void Match::PeerGone() {
  // The MatchOver event was queued when the other fleet was checked, so this ends only the wait
  // for a verdict and adds no second result.
  if (phase_ == Phase::Judged) phase_ = Phase::Over;
  if (phase_ == Phase::Over) return;
  Finish({side_, Ending::Forfeit, std::nullopt, std::nullopt, {}});
}

// Moves the queue out and leaves it empty, so each payload is handed over once. The first call
// already finds the hello that the constructor queued.
std::vector<std::string> Match::TakeSends() { return std::exchange(sends_, {}); }
std::vector<MatchEvent> Match::TakeEvents() { return std::exchange(events_, {}); }

void Match::On(const Hello& m) {
  if (phase_ != Phase::Greeting) return PeerFault(Fault::HelloAgain, std::nullopt);
  if (m.version != ProtocolVersion) return PeerFault(Fault::Version, std::nullopt);
  // Both sides must pass the nonces in the same order, host's first, to reach the same id. It goes
  // into each commitment made or checked from here on.
  const Nonce& host = side_ == Side::Host ? secrets_.hello : m.nonce;
  const Nonce& guest = side_ == Side::Host ? m.nonce : secrets_.hello;
  matchId_ = MatchId(code_, host, guest);
  FleetCommit fleet;
  for (int i = 0; i < CellCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    fleet.cells[at] = CellCommitment(matchId_, side_, CellAt(i), fleet_[at], secrets_.salts[at]);
  }
  Send(fleet);
  Send(Coin{CoinCommitment(matchId_, side_, secrets_.coin)});
  phase_ = Phase::Committing;
}

void Match::On(const FleetCommit& m) {
  if (phase_ != Phase::Committing) return PeerFault(Fault::OutOfOrder, std::nullopt);
  peerFleet_ = m;
  phase_ = Phase::Tossing;
}

void Match::On(const Coin& m) {
  if (phase_ != Phase::Tossing) return PeerFault(Fault::OutOfOrder, std::nullopt);
  peerCoin_ = m.commitment;
  // Our coin went out before the other side could have seen anything of
  // its own coin but the commitment: opening ours now gives it nothing.
  Send(CoinOpen{secrets_.coin});
  phase_ = Phase::Revealing;
}

void Match::On(const CoinOpen& m) {
  if (phase_ != Phase::Revealing) return PeerFault(Fault::OutOfOrder, std::nullopt);
  if (CoinCommitment(matchId_, peer_, m.coin) != peerCoin_)
    return PeerFault(Fault::FalseCoin, std::nullopt);
  phase_ = Phase::Battle;
  // The host's coin comes first on both sides, so that each works out the same first shooter.
  PassTurn(side_ == Side::Host ? FirstShooter(secrets_.coin, m.coin)
                               : FirstShooter(m.coin, secrets_.coin));
}

void Match::On(const Shot& m) {
  if (phase_ == Phase::Opening) return PeerFault(Fault::AfterEnd, m.cell);
  if (phase_ != Phase::Battle) return PeerFault(Fault::OutOfOrder, std::nullopt);
  if (shooter_ != peer_) return PeerFault(Fault::OutOfTurn, m.cell);
  if (shotAtUs_[At(m.cell)]) return PeerFault(Fault::ShotAgain, m.cell);
  shotAtUs_[At(m.cell)] = true;
  const bool hit = fleet_[At(m.cell)];
  Send(Answer{m.cell, hit, secrets_.salts[At(m.cell)]});
  events_.push_back(OpponentShot{m.cell, hit});
  if (!hit) return PassTurn(side_);
  // A hit leaves the turn with the shooter. The answer is queued before EndBattle queues our Open,
  // so the other side counts the last hit first; an Open that reached it during the battle would
  // be a fault.
  if (++hitsOnUs_ == FleetCells) EndBattle(peer_);
}

void Match::On(const Answer& m) {
  if (phase_ == Phase::Opening) return PeerFault(Fault::AfterEnd, m.cell);
  if (phase_ != Phase::Battle) return PeerFault(Fault::OutOfOrder, std::nullopt);
  if (!pending_) return PeerFault(Fault::UnaskedAnswer, m.cell);
  // The cell reported is the one we shot, not the one that the answer named.
  if (m.cell != *pending_) return PeerFault(Fault::WrongCell, *pending_);
  // Recomputed from the claimed bit and salt, so turning a hit into a miss no longer gives the
  // digest committed to before the battle.
  if (CellCommitment(matchId_, peer_, m.cell, m.ship, m.salt) != peerFleet_.cells[At(m.cell)])
    return PeerFault(Fault::FalseAnswer, m.cell);
  pending_.reset();
  events_.push_back(ShotAnswered{m.cell, m.ship});
  if (m.ship) {
    if (++hitsOnPeer_ == FleetCells) EndBattle(side_);
    return;
  }
  if (++missesOnPeer_ > MostMisses) return PeerFault(Fault::FleetShort, m.cell);
  PassTurn(peer_);
}

void Match::On(const Open& m) {
  if (phase_ != Phase::Opening) return PeerFault(Fault::EarlyOpen, std::nullopt);
  // Every answer opened the same commitments, so an opening that matches
  // them all agrees with every answer given.
  for (int i = 0; i < CellCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (CellCommitment(matchId_, peer_, CellAt(i), m.ships[at], m.salts[at]) != peerFleet_.cells[at])
      return PeerFault(Fault::FalseOpen, CellAt(i));
  }
  if (const auto problem = CheckFleet(m.ships)) return PeerFault(problem->fault, problem->cell);
  Send(Verdict{});
  events_.push_back(MatchOver{battleWinner_, Ending::FleetSunk, std::nullopt, std::nullopt, {}});
  // Set here instead of calling Finish, so that Receive still takes one more payload, the other
  // side's verdict on our fleet.
  phase_ = Phase::Judged;
}

void Match::On(const Verdict& m) {
  Finish({side_, Ending::Stopped, m.fault, m.cell, {}});
}

void Match::On(const match::Resign&) {
  Finish({side_, Ending::Resigned, std::nullopt, std::nullopt, {}});
}

void Match::Send(const Message& message) { sends_.push_back(EncodeMessage(message)); }

void Match::PassTurn(Side shooter) {
  shooter_ = shooter;
  events_.push_back(TurnChanged{shooter});
}

// Each side gets here by its own count of hits: the one shot at when it answers the last hit, the
// shooter when that answer arrives. So both fleets are opened, the winner's too.
void Match::EndBattle(Side winner) {
  battleWinner_ = winner;
  phase_ = Phase::Opening;
  events_.push_back(BattleOver{winner});
  Send(Open{fleet_, secrets_.salts});
}

void Match::Finish(MatchOver result) {
  events_.push_back(result);
  phase_ = Phase::Over;
}

// Called while a payload is being taken, so receiving_ names the message at fault. The phase is
// Over afterwards, so a handler must return at once and change nothing more.
void Match::PeerFault(Fault fault, std::optional<Cell> cell) {
  Send(Verdict{fault, cell});
  Finish({side_, Ending::Cheat, fault, cell, receiving_});
}

}  // namespace match
