#include <gtest/gtest.h>

#include "game/Game.h"
#include "support/CardReplay.h"
#include "support/ScreenHost.h"

namespace {

constexpr int32_t kBet = 20;

TEST(CardReplayTest, AReplayIsTheSameForTheSameSeedAndMoves) {
  CScreenHost host;
  host->m_player.AddGold(100000, 0, 0);
  const CCardReplayResult a = ReplayCardGame(&host, 11, kBet, {4, 3, 2});
  const CCardReplayResult b = ReplayCardGame(&host, 11, kBet, {4, 3, 2});
  EXPECT_EQ(a.winner, b.winner);
  EXPECT_EQ(a.cardsPlayed, b.cardsPlayed);
  EXPECT_EQ(a.hp[0], b.hp[0]);
  EXPECT_EQ(a.hp[1], b.hp[1]);
  EXPECT_EQ(a.goldChange, b.goldChange);
}

TEST(CardReplayTest, GivingUpAtOnceLosesTheBet) {
  CScreenHost host;
  host->m_player.AddGold(1000, 0, 0);
  const CCardReplayResult result = ReplayCardGame(&host, 3, kBet, {kCardReplayGiveUp});
  EXPECT_EQ(0, result.winner);
  EXPECT_EQ(0, result.cardsPlayed);
  EXPECT_EQ(-kBet, result.goldChange);
  EXPECT_EQ(1, result.hoursPassed);
  EXPECT_EQ(40, result.hp[0]);
  EXPECT_EQ(40, result.hp[1]);
}

// Whole games on many seeds: each ends within the bound, keeps hp within 0..max, pays
// or keeps the bet and passes one hour.
TEST(CardReplayTest, SeedSweep) {
  CScreenHost host;
  host->m_player.AddGold(1000000, 0, 0);
  int32_t wins = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    const CCardReplayResult r = ReplayCardGame(&host, seed, kBet, {}, 600);
    ASSERT_NE(-1, r.winner);
    EXPECT_GT(r.cardsPlayed, 0);
    for (int32_t side : {0, 1}) {
      EXPECT_GE(r.hp[side], 0);
      EXPECT_LE(r.hp[side], r.maxHp[side]);
    }
    // The rest of the deciding card and the per-turn cards may still heal a side.
    EXPECT_EQ(r.winner == 1 ? kBet : -kBet, r.goldChange);
    EXPECT_EQ(1, r.hoursPassed);
    wins += r.winner;
  }
  // Both sides win some games.
  EXPECT_GT(wins, 0);
  EXPECT_LT(wins, 300);
}

}  // namespace
