#include "netplay/match_game.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "battle/opponent.h"
#include "battle/shots.h"
#include "fleet/grids.h"
#include "frontends/common/front_end.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "match/room_code.h"
#include "netplay/link.h"
#include "netplay/remote_opponent.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "server/server.h"

namespace netplay {

namespace {

// The relay when --join names a room alone and --server no relay.
constexpr std::uint16_t DefaultRelayPort = relay::DefaultPort;

struct Setup {
  RelayAddress relay;
  std::optional<match::RoomCode> join;
  // The relay inside the game, for --host without --server.
  std::optional<relay::ServerOptions> embedded;
};

// What the options ask for, or a usage error that ends the program.
Setup SetupOf(const Options& options) {
  Setup setup{{"127.0.0.1", DefaultRelayPort}, std::nullopt, std::nullopt};
  if (!options.server.empty()) {
    const auto relay = ParseServerUrl(options.server);
    if (!relay) RefuseToStart("--server takes ws://HOST:PORT, not '" + options.server + "'");
    setup.relay = *relay;
  }
  if (options.match == MatchRole::Join) {
    std::string_view code = options.join;
    const std::size_t slash = code.rfind('/');
    if (slash != std::string_view::npos) {
      const auto relay = ParseHostPort(code.substr(0, slash));
      if (!relay || !options.server.empty())
        RefuseToStart("--join takes CODE, or HOST:PORT/CODE without --server, not '" +
                      options.join + "'");
      setup.relay = *relay;
      code = code.substr(slash + 1);
    }
    setup.join = match::ParseRoomCode(code);
    if (!setup.join)
      RefuseToStart("--join takes a room's code of six letters and digits, not '" +
                    std::string(code) + "'");
    return setup;
  }
  if (options.server.empty()) {
    relay::ServerOptions embedded;
    embedded.port = 0;
    if (!options.listen.empty()) {
      const auto listen = ParseHostPort(options.listen);
      if (!listen) RefuseToStart("--listen takes ADDR:PORT, not '" + options.listen + "'");
      embedded.address = listen->host;
      embedded.port = listen->port;
    }
    setup.embedded = embedded;
  }
  return setup;
}

// What the other player types to join, the shown relay's host being this
// machine's name where the relay listens on every address.
std::string Invitation(const RelayAddress& relay, const match::RoomCode& code) {
  std::string host = relay.host;
  if (host == "0.0.0.0" || host == "::") {
    char name[256] = {};
    host = gethostname(name, sizeof name - 1) == 0 ? name : "HOST";
  }
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  const std::string where = host + ":" + std::to_string(relay.port) + "/" +
                            std::string(match::Text(code));
  const std::string whole = "torvenhald --join " + where;
  return static_cast<int>(whole.size()) <= ScreenCols ? whole : "--join " + where;
}

void ShowRow(std::int16_t row, std::string_view text) {
  std::string line(text.substr(0, ScreenCols));
  line.resize(ScreenCols, ' ');
  SetForeground(White);
  PutAt(row, 1, line);
}

// The status row: what the game waits for, or how the match ended.
std::string StatusText(const RemoteOpponent& opponent, bool hosting) {
  if (opponent.Result()) return opponent.Result()->text;
  if (opponent.Dropped()) return "Connection lost: trying again.";
  if (opponent.PeerAbsent()) return "The other player dropped; waiting 60 s.";
  switch (opponent.Waiting()) {
    case Awaited::Seat:
      return hosting ? "Opening a room on the relay." : "Joining the room.";
    case Awaited::Joining:
      return "Waiting for the other player to join.";
    case Awaited::Placing:
      return "The other player is placing the fleet.";
    case Awaited::Aiming:
      return "The other player is aiming.";
    case Awaited::Answer:
      // Mostly in a blink: told at every shot, it would only be noise.
      return "";
    case Awaited::Nothing:
      return opponent.FirstShooter() ? "The coin says: you fire first." : "";
    case Awaited::Checking:
      return "Checking the other player's fleet.";
    case Awaited::Over:
      break;
  }
  return "";
}

struct Game {
  RemoteOpponent& opponent;
  bool hosting;
  // The relay as the other player reaches it, for the invitation.
  RelayAddress shown;
  std::string status;
  bool invited = false;
  bool over = false;
  // The threads of the network, ended before the program is: one still
  // running while the program ends would meet what the end destroys.
  Link* link = nullptr;
  relay::EmbeddedRelay* embedded = nullptr;
};

// The match being played, for the opponent's procedures, which the battle
// calls without arguments.
Game* Playing = nullptr;

void ShowStatus(Game& game) {
  const std::string text = StatusText(game.opponent, game.hosting);
  if (text == game.status) return;
  game.status = text;
  ShowRow(StatusRow, text);
}

// The result on the board: the banner and the grids as they end.
void ShowResult(Game& game) {
  if (game.over || !game.opponent.Result()) return;
  game.over = true;
  const MatchResult& result = *game.opponent.Result();
  if (result.outcome != MatchResult::Outcome::NoWinner)
    GameState = result.outcome == MatchResult::Outcome::Won ? 1 : -1;
  DrawGrids();
  DrawBanner(result.outcome == MatchResult::Outcome::Won    ? WinBanner
             : result.outcome == MatchResult::Outcome::Lost ? LossBanner
                                                            : EndedBanner);
}

// What came over the link, taken, and the rows brought up to date.
void Carry(Game& game) {
  game.opponent.Pump();
  ShowResult(game);
  // The invitation before the status that asks for the other player.
  if (game.hosting && !game.invited && game.opponent.Seated()) {
    game.invited = true;
    ShowRow(InviteRow, Invitation(game.shown, game.opponent.Code()));
  }
  ShowStatus(game);
}

[[noreturn]] void EndMatch(Game& game) {
  delete game.link;
  delete game.embedded;
  EndProgram();
}

// The last messages sent before the end: a resignation, given a second to
// go out.
[[noreturn]] void LeaveMatch(Game& game) {
  game.opponent.Resign();
  for (int i = 0; i < 8 && !game.opponent.Sent(); ++i) Pause(BlinkUnits);
  EndMatch(game);
}

// The next key, the arrows and the pointer's moves carried out on the
// battle cursor.
std::int16_t TakeKey(const Game& game) { return AimWith(PollKey(), game.over ? 1 : 0); }

// Until `done` or the match's end, or the player's Esc, which leaves: the
// one wait of a match, through the console's. The player may aim meanwhile.
template <typename Done>
void WaitUntil(Game& game, Done done) {
  for (;;) {
    Carry(game);
    if (game.over || done()) return;
    if (TakeKey(game) == KeyEsc) LeaveMatch(game);
    Pause(BlinkUnits);
  }
}

// The other player as the battle's opponent. Its fleet is hidden:
// ComputerGrid stays blank, and the match starts from the fleet the player
// has placed.
void StartMatch() { Playing->opponent.Start(); }

void BeforeFirstShot() {}

// The coin, once both fleets are committed.
bool CoinSaysPlayer() {
  Game& game = *Playing;
  WaitUntil(game, [&] {
    const Awaited waiting = game.opponent.Waiting();
    return waiting != Awaited::Seat && waiting != Awaited::Joining && waiting != Awaited::Placing;
  });
  return game.over || game.opponent.Waiting() == Awaited::Nothing;
}

void AwaitAnswer(std::int16_t x, std::int16_t y) {
  Game& game = *Playing;
  if (!game.opponent.Shoot(x, y)) return;
  WaitUntil(game, [&] { return game.opponent.TakeAnswer().has_value(); });
}

std::int16_t AwaitShot() {
  Game& game = *Playing;
  if (GameState != 0) return 0;
  std::optional<std::pair<std::int16_t, std::int16_t>> shot;
  WaitUntil(game, [&] {
    shot = game.opponent.TakeShot();
    return shot || game.opponent.Waiting() == Awaited::Nothing;
  });
  if (!shot || GameState != 0) return 0;
  return FireAtPlayer(shot->first, shot->second);
}

const Opponent RemotePlayer = {
    .fleetHidden = true,
    .layFleet = StartMatch,
    .beforeFirstShot = BeforeFirstShot,
    .answer = AwaitAnswer,
    .fire = AwaitShot,
    .playerFiresFirst = CoinSaysPlayer,
};

// The other player fires for as long as it hits.
void OpponentTurn() {
  std::int16_t hit;
  do {
    hit = OpponentFires();
    DrawGrids();
  } while (hit == 1);
}

// The player's shot at the cursor, answered over the link, then the other
// player's turn after a miss. A cell already shot shows so, as against the
// computer, and asks nothing of the other side.
void Fire(Game& game) {
  const bool open = !IsResolved(ComputerGrid(CursorRow, CursorCol));
  if (open && game.opponent.Waiting() != Awaited::Nothing) return;
  if (open) OpponentAnswers(CursorCol, CursorRow);
  // Ended while the shot waited for its answer: it is never marked.
  if (game.over) return;
  const std::int16_t result = PlayerFire(CursorCol, CursorRow);
  DrawGrids();
  if (GameState != 0 || result != 0) return;
  OpponentTurn();
}

// One pass of the battle: as the game's own, but End starts no new game, Esc
// resigns, and the link is taken at every pass.
void MatchPass(Game& game) {
  const std::int16_t key = TakeKey(game);
  if (key == KeySpace && !game.over) Fire(game);
  Carry(game);
  if (game.over) {
    Pause(BlinkUnits);
    Pause(BlinkUnits);
  } else {
    ShowCursor(CursorCol, CursorRow);
  }
  if (key == KeyEsc) {
    if (game.over) EndMatch(game);
    LeaveMatch(game);
  }
}

}  // namespace

void PlayMatch(const Options& options) {
  const Setup setup = SetupOf(options);
  RelayAddress relayAddress = setup.relay;
  relay::EmbeddedRelay* embedded = nullptr;
  if (setup.embedded) {
    embedded = new relay::EmbeddedRelay(*setup.embedded);
    if (embedded->Failure())
      RefuseToStart("cannot listen on " + setup.embedded->address + " port " +
                    std::to_string(setup.embedded->port) + ": " + *embedded->Failure());
    relayAddress = {setup.embedded->address, embedded->Port()};
  }
  const RelayAddress shown = relayAddress;
  if (embedded && (relayAddress.host == "0.0.0.0" || relayAddress.host == "::"))
    relayAddress.host = relayAddress.host == "::" ? "::1" : "127.0.0.1";
  auto* link = new Link(relayAddress, setup.join);
  auto* opponent = new RemoteOpponent(*link);
  Game game{*opponent, options.match == MatchRole::Host, setup.embedded ? shown : setup.relay,
            "x"};
  game.link = link;
  game.embedded = embedded;
  Playing = &game;
  CurrentOpponent = &RemotePlayer;

  SetTextScreen();
  SetForeground(White);
  SetBackground(Blue);
  ClearScreen();
  SeedRandomFromClock();
  MoveTo(TitleRow, TitleCol);
  PutLine(TitleText);
  ShowStatus(game);
  WaitUntil(game, [&] { return opponent->Seated() || game.over; });
  if (!game.over) {
    NewGame();
    DrawLegend(MatchLegend);
    CursorCol = 5;
    CursorRow = 5;
    if (!PlayerFiresFirst()) OpponentTurn();
  }
  for (;;) MatchPass(game);
}

}  // namespace netplay
