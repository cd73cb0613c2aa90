#include "game/battle_loop.h"

#include <algorithm>

#include "battle/opponent.h"
#include "battle/shots.h"
#include "fleet/grids.h"
#include "game/new_game.h"
#include "game/played_game.h"
#include "screen/pointer_actions.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_log.h"

// The opponent fires for as long as it hits, even past the end of the game.
static void OpponentTurn() {
  std::int16_t hit;
  do {
    hit = OpponentFires();
    DrawGrids();
  } while (hit == 1);
}

static void StartBattle() {
  BeginPlayedGame();
  NewGame();
  CursorCol = 5;
  CursorRow = 5;
  if (PlayerFiresFirst()) return;
  OpponentBeforeFirstShot();
  OpponentTurn();
}

void StartGame() {
  SetTextScreen();
  SetForeground(White);
  SetBackground(Blue);
  ClearScreen();
  SeedRandomFromClock();
  MoveTo(TitleRow, TitleCol);
  PutLine(TitleText);
  StartBattle();
}

// The player's shot at the cursor, and the opponent's turn after a miss.
// Once the game is decided the player may fire on at the revealed fleet, and
// the opponent is asked nothing.
static void Fire() {
  if (!BattleBegun()) OpponentBeforeFirstShot();
  if (GameState == 0 && !IsResolved(ComputerGrid(CursorRow, CursorCol)))
    OpponentAnswers(CursorCol, CursorRow);
  const std::int16_t result = PlayerFire(CursorCol, CursorRow);
  DrawGrids();
  if (GameState != 0 || result != 0) return;
  OpponentTurn();
}

std::int16_t AimWith(const std::string& polled, std::int16_t state) {
  std::int16_t key = KeyCodeOf(polled);
  if (Pointer.action != PointerAction::None) {
    const PointerOutcome outcome = MapPointerInBattle(Pointer, state, CursorCol, CursorRow);
    if (outcome.x != 0) {
      CursorCol = outcome.x;
      CursorRow = outcome.y;
    }
    key = outcome.key;
  }
  if (key == KeyUp)
    CursorRow = static_cast<std::int16_t>(std::max(CursorRow - 1, 1));
  else if (key == KeyLeft)
    CursorCol = static_cast<std::int16_t>(std::max(CursorCol - 1, 1));
  else if (key == KeyRight)
    CursorCol = static_cast<std::int16_t>(std::min(CursorCol + 1, 10));
  else if (key == KeyDown)
    CursorRow = static_cast<std::int16_t>(std::min(CursorRow + 1, 10));
  return key;
}

void BattlePass() {
  const std::int16_t key = AimWith(PollKeyLogged(), GameState);
  if (key == KeySpace)
    Fire();
  else if (key == KeyEnd) {
    EndPlayedGame(true);
    StartBattle();
  }
  EndPlayedGame(false);

  if (GameState == 0) {
    ShowCursor(CursorCol, CursorRow);
  } else {
    DrawBanner(GameState > 0 ? WinBanner : LossBanner);
    // As long as a blink, so that the game-over state waits for keys at the
    // pace of play instead of spinning.
    Pause(BlinkUnits);
    Pause(BlinkUnits);
  }
  if (key == KeyEsc) {
    EndPlayedGame(true);
    EndProgram();
  }
}

void RunGame() {
  StartGame();
  for (;;) BattlePass();
}
