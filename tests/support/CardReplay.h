#pragma once

#include <cstdint>
#include <vector>

class CScreenHost;

// A move of the replay: a user hand position 0..4, or giving up.
constexpr int32_t kCardReplayGiveUp = -1;

struct CCardReplayResult {
  int32_t winner = -1;  // 1 the user, 0 the opponent, -1 not ended; with a bet above 0
  int32_t cardsPlayed = 0;
  int32_t hp[2] = {0, 0};  // opponent, user
  int32_t maxHp[2] = {0, 0};
  int64_t goldChange = 0;
  int32_t hoursPassed = 0;
};

// Plays a card game on the host's card game screen: seeds the generator right before
// opening it with the bet, plays the moves on the user's turns and then the first
// occupied position, and drives the manual clock through flights and pauses, until the
// game ends or the card bound is reached.
CCardReplayResult ReplayCardGame(CScreenHost* host, uint32_t seed, int32_t bet, const std::vector<int32_t>& moves,
                                 int32_t maxCards = 2000);
