#include "netplay/match_game.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "battle/shots.h"
#include "fleet/grids.h"
#include "frontends/common/front_end.h"
#include "game/new_game.h"
#include "match/room_code.h"
#include "netplay/link.h"
#include "netplay/remote_opponent.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/pointer_actions.h"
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

// The other player's fleet as far as the shots have shown it: every cell
// not yet shot holds a hidden ship, so that DrawGrids does not take the
// fleet for sunk; the answers then say what each cell held.
void HideOpponentFleet() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) ComputerGrid(r, c) = Ship;
}

// Once the match is over: the cells never shot show nothing.
void ClearUnshotCells() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (ComputerGrid(r, c) == Ship) ComputerGrid(r, c) = Empty;
}

bool FleetAfloat() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (PlayerGrid(r, c) == Ship) return true;
  return false;
}

struct Game {
  RemoteOpponent& opponent;
  bool hosting;
  // The relay as the other player reaches it, for the invitation.
  RelayAddress shown;
  std::string status;
  bool invited = false;
  bool over = false;
};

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
  ClearUnshotCells();
  DrawGrids();
  DrawBanner(result.outcome == MatchResult::Outcome::Won    ? WinBanner
             : result.outcome == MatchResult::Outcome::Lost ? LossBanner
                                                            : EndedBanner);
}

// What came over the link, shown: the answer to the player's shot marked
// by the game's own PlayerFire, the other player's shots by FireAtPlayer.
void Carry(Game& game) {
  game.opponent.Pump();
  while (!game.over) {
    if (const auto answer = game.opponent.TakeAnswer()) {
      PlayerFire(answer->first, answer->second);
      DrawGrids();
    } else if (const auto shot = game.opponent.TakeShot()) {
      FireAtPlayer(shot->first, shot->second);
      // The player's fleet sunk: lost, with the other's hidden cells blank,
      // before DrawGrids could show them or take the other fleet for sunk.
      if (!FleetAfloat()) {
        GameState = -1;
        ClearUnshotCells();
      }
      DrawGrids();
    } else {
      break;
    }
    game.opponent.Pump();
  }
  ShowResult(game);
  // The invitation before the status that asks for the other player.
  if (game.hosting && !game.invited && game.opponent.Seated()) {
    game.invited = true;
    ShowRow(InviteRow, Invitation(game.shown, game.opponent.Code()));
  }
  ShowStatus(game);
}

// The last messages sent before the end: a resignation, given a second to
// go out.
[[noreturn]] void LeaveMatch(Game& game) {
  game.opponent.Resign();
  for (int i = 0; i < 8 && !game.opponent.Sent(); ++i) Pause(BlinkUnits);
  EndProgram();
}

// Until `done`, or the player's Esc, which leaves.
template <typename Done>
void WaitUntil(Game& game, Done done) {
  while (!done()) {
    Carry(game);
    if (KeyCodeOf(PollKey()) == KeyEsc) LeaveMatch(game);
    Pause(BlinkUnits);
  }
}

void MatchPass(Game& game) {
  // While a shot waits for its answer the cursor stays on it, where its mark
  // will show.
  const bool steady = game.opponent.Waiting() == Awaited::Answer;
  std::int16_t key = KeyCodeOf(PollKey());
  if (Pointer.action != PointerAction::None) {
    const PointerOutcome outcome = MapPointerInBattle(Pointer, game.over ? 1 : 0, CursorCol, CursorRow);
    if (outcome.x != 0 && !steady) {
      CursorCol = outcome.x;
      CursorRow = outcome.y;
    }
    key = outcome.key;
  }
  if (key == KeyUp && !steady)
    CursorRow = static_cast<std::int16_t>(std::max(CursorRow - 1, 1));
  else if (key == KeyLeft && !steady)
    CursorCol = static_cast<std::int16_t>(std::max(CursorCol - 1, 1));
  else if (key == KeyRight && !steady)
    CursorCol = static_cast<std::int16_t>(std::min(CursorCol + 1, 10));
  else if (key == KeyDown && !steady)
    CursorRow = static_cast<std::int16_t>(std::min(CursorRow + 1, 10));
  else if (key == KeySpace && !game.over && !steady) {
    // A cell already shot shows so, as against the computer.
    if (IsResolved(ComputerGrid(CursorRow, CursorCol)))
      PlayerFire(CursorCol, CursorRow);
    else
      game.opponent.Shoot(CursorCol, CursorRow);
  }
  Carry(game);
  if (game.over) {
    Pause(BlinkUnits);
    Pause(BlinkUnits);
  } else {
    ShowCursor(CursorCol, CursorRow);
  }
  if (key == KeyEsc) {
    if (game.over) EndProgram();
    LeaveMatch(game);
  }
}

}  // namespace

void PlayMatch(const Options& options) {
  const Setup setup = SetupOf(options);
  RelayAddress relayAddress = setup.relay;
  // Neither is ever destroyed: the program ends through EndProgram.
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
    CursorCol = 5;
    CursorRow = 5;
    HideOpponentFleet();
    DrawLegend(MatchLegend);
    DrawGrids();
    opponent->Start();
  }
  for (;;) MatchPass(game);
}

}  // namespace netplay
