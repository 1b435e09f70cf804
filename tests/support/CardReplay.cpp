/*
 * Plays one card game from a seed, a bet and a list of moves, and reports the outcome as
 * differences in gold, hours and hp. The main loop alternates between sending commands when the
 * user may act and ticking the host. Gold and hours are read before the screen opens, so the bet
 * counts in the change.
 */
#include "support/CardReplay.h"

#include "game/Game.h"
#include "play/CardGameScreen.h"
#include "support/ScreenHost.h"

namespace {

constexpr int32_t kHandCommands[CCardSide::kHandSize] = {108, 111, 112, 113, 114};
constexpr int32_t kGiveUpYes = 4;
constexpr uint32_t kPauseMs = 1000;

bool UserMayPlay(CCardGameScreen* screen) {
  if (screen->m_turn != 1 || screen->m_flights.GetCount() > 0 || screen->m_pauseRunning) return false;
  // A pending combo skips the full-hand test below, so the user may then move with empty positions
  // on either side.
  if (screen->m_comboPending) return true;
  for (int32_t side : {0, 1}) {
    for (CCard* card : screen->Side(side).hand) {
      if (!card) return false;
    }
  }
  return true;
}

int32_t FirstOccupied(CCardGameScreen* screen) {
  for (int32_t i = 0; i < CCardSide::kHandSize; ++i) {
    if (screen->m_user.hand[i]) return i;
  }
  return -1;
}

}  // namespace

CCardReplayResult ReplayCardGame(CScreenHost* host, uint32_t seed, int32_t bet, const std::vector<int32_t>& moves,
                                 int32_t maxCards) {
  CCardReplayResult result;
  CGame* game = host->Game();
  auto* screen = static_cast<CCardGameScreen*>(game->GetScreenByCode(12));
  if (!screen) return result;
  const int64_t gold = game->m_player.GetGold();
  const int32_t hours = host->View().m_hoursPassed;
  host->Seed(seed);
  screen->Open(bet, nullptr, 0, nullptr);
  size_t next = 0;
  // Each played card ends in a pause; a bound on the steps keeps a stuck game finite.
  int32_t pauses = 0;
  for (int64_t steps = 0; !screen->m_gameOver && pauses < maxCards && steps < 100LL * maxCards + 1000; ++steps) {
    if (UserMayPlay(screen)) {
      // A move is used up only when the user may act. FirstOccupied returns -1 for an empty hand,
      // which equals kCardReplayGiveUp.
      const int32_t move = next < moves.size() ? moves[next++] : FirstOccupied(screen);
      if (move == kCardReplayGiveUp) {
        screen->OnCommand(kGiveUpYes);
        continue;
      }
      if (move >= 0 && move < CCardSide::kHandSize) {
        // An unselected position gets its command twice, a selected one once: move 2 sends 112
        // and, if it was not selected, 112 again.
        if (screen->m_selected != move) screen->OnCommand(kHandCommands[move]);
        screen->OnCommand(kHandCommands[move]);
      }
    }
    if (screen->m_pauseRunning) host->Advance(kPauseMs);
    // Taken before the tick so that a pause lasting several ticks counts once.
    const int32_t wasPaused = screen->m_pauseRunning;
    host->Tick(0, screen);
    if (!wasPaused && screen->m_pauseRunning) ++pauses;
  }
  result.cardsPlayed = pauses;
  // A win pays twice the bet taken at the opening; hp may change after the decision.
  if (screen->m_gameOver) result.winner = static_cast<int64_t>(game->m_player.GetGold()) > gold ? 1 : 0;
  for (int32_t side : {0, 1}) {
    result.hp[side] = screen->Side(side).hp;
    result.maxHp[side] = screen->Side(side).maxHp;
  }
  result.goldChange = static_cast<int64_t>(game->m_player.GetGold()) - gold;
  result.hoursPassed = host->View().m_hoursPassed - hours;
  screen->Close();
  host->ClearEvents();
  return result;
}
