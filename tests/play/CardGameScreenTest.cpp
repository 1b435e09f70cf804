#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Random.h"
#include "game/Game.h"
#include "play/CardGameScreen.h"
#include "support/ScreenHost.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kBet = 30;

// Layout 14 with the card table's items: piles at the sides, hands in rows, the played
// card in the middle.
CHostLayout CardLayout() {
  CHostLayout layout{14, 480, 320, {}, {}};
  layout.items = {{19, 0, 0, 480, 320},   {133, 400, 280, 60, 20}, {124, 400, 10, 40, 40}, {130, 400, 60, 60, 12},
                  {129, 10, 10, 40, 60},  {109, 400, 200, 40, 40}, {131, 400, 250, 60, 12}, {128, 10, 240, 40, 60},
                  {120, 200, 120, 40, 60}, {132, 10, 290, 380, 24}, {110, 10, 290, 380, 24}};
  const uint16_t opponentHand[] = {115, 116, 117, 118, 119};
  const uint16_t userHand[] = {108, 111, 112, 113, 114};
  for (uint16_t i = 0; i < 5; ++i) {
    layout.items.push_back({opponentHand[i], static_cast<uint16_t>(60 + 42 * i), 10, 40, 60});
    layout.items.push_back({userHand[i], static_cast<uint16_t>(60 + 42 * i), 240, 40, 60});
  }
  const uint16_t opponentSlots[] = {125, 126, 127};
  const uint16_t userSlots[] = {121, 122, 123};
  for (uint16_t i = 0; i < 3; ++i) {
    layout.items.push_back({opponentSlots[i], static_cast<uint16_t>(100 + 42 * i), 80, 40, 30});
    layout.items.push_back({userSlots[i], static_cast<uint16_t>(100 + 42 * i), 200, 40, 30});
  }
  return layout;
}

class CardGameScreenTest : public ::testing::Test {
 protected:
  CardGameScreenTest() : m_host({CardLayout()}) {
    m_screen = static_cast<CCardGameScreen*>(m_host->m_fullScreens[10]);
    m_host->m_player.AddGold(1000, 0, 0);
  }

  void Open(uint32_t seed = 5) {
    m_host.Seed(seed);
    m_gold = m_host->m_player.GetGold();
    m_screen->Open(kBet, nullptr, 0, nullptr);
  }
  // Ticks until no card flies; the number of ticks.
  int32_t Fly() {
    int32_t ticks = 0;
    while (m_screen->m_flights.GetCount() > 0 && ticks < 1000) {
      m_host.Tick(0, m_screen);
      ++ticks;
    }
    return ticks;
  }
  void EndPause() {
    m_host.Advance(1000);
    m_host.Tick(0, m_screen);
  }
  void SetHand(int32_t side, std::vector<CCard*> cards) {
    for (int32_t i = 0; i < 5; ++i) m_screen->Side(side).hand[i] = i < static_cast<int32_t>(cards.size()) ? cards[i] : nullptr;
  }
  CCard* Card(int32_t deck, int32_t index) { return m_host->m_cardSet.GetCard(deck, index); }

  CScreenHost m_host;
  CCardGameScreen* m_screen = nullptr;
  uint32_t m_gold = 0;
};

TEST_F(CardGameScreenTest, TheGameContextCreatesTheScreenInItsSlot) {
  ASSERT_NE(nullptr, m_screen);
  EXPECT_EQ(m_screen, m_host->GetScreenByCode(12));
  EXPECT_EQ(&m_host->m_cardSet, m_screen->m_cardSet);
}

TEST_F(CardGameScreenTest, OpenTakesTheBetAndDealsTenCardsInTurn) {
  Open();
  EXPECT_EQ(m_gold - kBet, m_host->m_player.GetGold());
  EXPECT_NE(m_screen->m_user.deck, m_screen->m_opponent.deck);
  for (int32_t side : {0, 1}) {
    EXPECT_EQ(40, m_screen->Side(side).hp);
    EXPECT_EQ(40, m_screen->Side(side).maxHp);
  }
  CStr line("hp: 40/40");
  EncodeDigitGlyphs(line.GetBuffer());
  EXPECT_STREQ(line.GetText(), m_screen->m_userHpLine.m_text.GetText());
  EXPECT_STREQ(line.GetText(), m_screen->m_opponentHpLine.m_text.GetText());
  EXPECT_LE(m_screen->m_userHpLine.m_font, 2);
  ASSERT_EQ(10, m_screen->m_flights.GetCount());
  for (int32_t i = 0; i < 10; ++i) {
    const CCardFlight* flight = m_screen->m_flights.GetAt(i);
    EXPECT_EQ(6 * i, flight->delay) << i;
    EXPECT_EQ(i % 2 == 0 ? 1 : 0, flight->side) << i;
    EXPECT_EQ(i / 2, flight->handPosition) << i;
    EXPECT_EQ(0, flight->play);
  }
  // Decks of 55, 54 and 56 cards: five drawn from each.
  const int32_t sizes[] = {55, 54, 56};
  EXPECT_EQ(sizes[m_screen->m_user.deck] - 5, m_screen->m_user.pile.GetCount());
  EXPECT_EQ(sizes[m_screen->m_opponent.deck] - 5, m_screen->m_opponent.pile.GetCount());
  EXPECT_EQ(m_screen->m_user.pile.GetCount(), m_screen->m_userPile.GetCount());
  EXPECT_EQ(1, m_screen->m_turn);
  // The last card starts after 54 ticks and takes 6 more steps and its landing.
  EXPECT_EQ(54 + 7, Fly());
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m_screen->m_handRestX[1][i], m_screen->m_userHand[i].m_x);
    EXPECT_EQ(m_screen->m_handRestY[1][i], m_screen->m_userHand[i].m_y);
    EXPECT_TRUE(m_screen->m_userHand[i].IsShown());
    EXPECT_EQ(1, m_screen->m_userHand[i].m_faceUp);
    EXPECT_EQ(0, m_screen->m_opponentHand[i].m_faceUp);
  }
  m_screen->Close();
}

TEST_F(CardGameScreenTest, HandKeyRaisesThenPlaysAndWaitsForFlightsAndTurn) {
  Open();
  m_screen->OnCommand(108);  // a card is flying
  EXPECT_EQ(-1, m_screen->m_selected);
  Fly();
  m_screen->OnCommand(111);
  EXPECT_EQ(1, m_screen->m_selected);
  EXPECT_EQ(1, m_screen->m_userHand[1].m_raised);
  EXPECT_STREQ(m_screen->m_user.hand[1]->m_name, m_screen->m_infoLine.m_label.GetText());
  m_screen->OnCommand(112);
  EXPECT_EQ(2, m_screen->m_selected);
  EXPECT_EQ(0, m_screen->m_userHand[1].m_raised);
  m_screen->OnCommand(112);
  ASSERT_EQ(1, m_screen->m_flights.GetCount());
  EXPECT_EQ(1, m_screen->m_flights.GetAt(0)->play);
  m_screen->m_turn = 2;
  Fly();
  EXPECT_EQ(nullptr, m_screen->m_user.hand[2]);
  EXPECT_EQ(1, m_screen->m_pauseRunning);
  m_screen->OnCommand(113);  // the opponent's turn
  EXPECT_EQ(2, m_screen->m_selected);
  m_screen->Close();
}

// A combo keeps the user's turn and the next card acts doubled, with a hand position
// empty; the opponent's extra card after its own combo acts ×1.
TEST_F(CardGameScreenTest, CombosKeepTheTurnAndDoubleTheNextCard) {
  Open();
  Fly();
  SetHand(1, {Card(0, 8), Card(0, 0), Card(0, 0), Card(0, 0), Card(0, 0)});  // War cry, Slash
  m_screen->OnCommand(108);
  m_screen->OnCommand(108);
  Fly();
  EndPause();
  EXPECT_EQ(1, m_screen->m_turn);
  EXPECT_EQ(1, m_screen->m_comboPending);
  m_screen->OnCommand(111);
  m_screen->OnCommand(111);
  Fly();
  EXPECT_EQ(36, m_screen->m_opponent.hp);  // Slash 2, doubled
  EXPECT_EQ(0, m_screen->m_comboPending);

  // The opponent: a combo, then its extra card.
  m_host.Advance(1000);
  SetHand(0, {Card(0, 8), nullptr, nullptr, nullptr, nullptr});
  m_host.Tick(0, m_screen);  // the pause ends: the opponent plays War cry
  EXPECT_EQ(2, m_screen->m_turn);
  Fly();
  SetHand(0, {nullptr, Card(0, 1), nullptr, nullptr, nullptr});  // Crush 3
  EndPause();
  Fly();
  EXPECT_EQ(37, m_screen->m_user.hp);  // ×1
  m_screen->Close();
}

// An empty hand with a combo pending: the combo is lost and the turn passes, for either
// side; an empty position plays nothing.
TEST_F(CardGameScreenTest, EmptyHandsEndTheTurn) {
  Open();
  Fly();
  SetHand(1, {Card(0, 8), nullptr, nullptr, nullptr, nullptr});
  m_screen->m_selected = 1;
  m_screen->m_comboPending = 1;
  m_screen->OnCommand(111);  // the selection names an empty position
  EXPECT_EQ(0, m_screen->m_flights.GetCount());
  m_screen->m_comboPending = 0;
  SetHand(1, {Card(0, 8), Card(0, 0), Card(0, 0), Card(0, 0), Card(0, 0)});
  m_screen->OnCommand(108);
  m_screen->OnCommand(108);
  SetHand(1, {nullptr, nullptr, nullptr, nullptr, nullptr});
  Fly();
  EXPECT_EQ(1, m_screen->m_comboPending);
  SetHand(0, {Card(0, 8), nullptr, nullptr, nullptr, nullptr});
  EndPause();  // the user cannot use the combo: the opponent's turn
  EXPECT_EQ(2, m_screen->m_turn);
  EXPECT_EQ(0, m_screen->m_comboPending);
  Fly();  // the opponent's War cry lands, its hand is empty
  EXPECT_EQ(1, m_screen->m_comboPending);
  EndPause();
  EXPECT_EQ(1, m_screen->m_turn);
  EXPECT_EQ(0, m_screen->m_comboPending);
  EXPECT_GT(m_screen->m_flights.GetCount(), 0);  // the hands are refilled
  m_screen->Close();
}

TEST_F(CardGameScreenTest, LastingCardWithOneTurnFiresOnceMoreThenLeaves) {
  Open();
  Fly();
  m_screen->m_user.slots[0] = CCardSlot{Card(0, 19), 1};  // Arrow storm, 3 a turn
  SetHand(1, {Card(0, 15), Card(0, 15), Card(0, 15), Card(0, 15), Card(0, 15)});  // Remedy
  m_screen->OnCommand(108);
  m_screen->OnCommand(108);
  Fly();
  EXPECT_EQ(37, m_screen->m_opponent.hp);
  EXPECT_EQ(0, m_screen->m_user.slots[0].counter);
  EXPECT_EQ(Card(0, 19), m_screen->m_user.slots[0].card);
  EndPause();
  EXPECT_EQ(nullptr, m_screen->m_user.slots[0].card);
  m_screen->Close();
}

TEST_F(CardGameScreenTest, GivingUpAsksAndYesLosesTheBet) {
  Open();
  Fly();
  m_screen->OnCommand(133);
  EXPECT_NE(nullptr, m_screen->m_child);
  m_screen->OnCommand(8);  // No
  EXPECT_EQ(nullptr, m_screen->m_child);
  EXPECT_EQ(0, m_screen->m_gameOver);
  m_screen->OnCommand(133);
  m_screen->OnCommand(4);  // Yes
  EXPECT_EQ(1, m_screen->m_gameOver);
  EXPECT_EQ(m_gold - kBet, m_host->m_player.GetGold());
  EXPECT_EQ(1, m_host.View().m_hoursPassed);
  m_screen->Lose();
  EXPECT_EQ(1, m_host.View().m_hoursPassed);
  EXPECT_EQ(99, m_screen->OnCommand(1));
  m_screen->Close();
}

TEST_F(CardGameScreenTest, AWinPaysTwiceTheBet) {
  Open();
  Fly();
  m_screen->DealDamage(40, 1, false);
  EXPECT_EQ(1, m_screen->m_gameOver);
  EXPECT_EQ(m_gold + kBet, m_host->m_player.GetGold());
  EXPECT_EQ(1, m_host.View().m_hoursPassed);
  // Ticks stop acting.
  EXPECT_EQ(0, m_host.Tick(0, m_screen));
  m_screen->Close();
}

}  // namespace

namespace {

// A per-turn heal that fires right after a combo card lands is doubled by the pending
// combo.
TEST_F(CardGameScreenTest, PerTurnHealsDoubleWhileAComboIsPending) {
  Open();
  Fly();
  m_screen->m_user.hp = 20;
  m_screen->m_user.slots[0] = CCardSlot{Card(0, 16), 3};  // Healing potion: 1 a turn
  SetHand(1, {Card(0, 8), Card(0, 0), Card(0, 0), Card(0, 0), Card(0, 0)});
  m_screen->OnCommand(108);
  m_screen->OnCommand(108);
  Fly();
  EXPECT_EQ(22, m_screen->m_user.hp);
  EXPECT_EQ(2, m_screen->m_user.slots[0].counter);
  m_screen->Close();
}

// The screen with the interface pictures filled plays and draws as without them.
TEST_F(CardGameScreenTest, PlaysWithInterfacePictures) {
  m_host.FillPictures();
  Open(9);
  Fly();
  m_screen->OnCommand(108);
  m_screen->OnCommand(108);
  Fly();
  EndPause();
  Fly();
  EXPECT_EQ(1, m_screen->m_pauseRunning);
  EXPECT_EQ(2, m_screen->m_turn);
  m_screen->Invalidate();
  m_screen->Draw();
  m_screen->Close();
}

TEST_F(CardGameScreenTest, DecksDifferForEverySeed) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Open(seed);
    EXPECT_NE(m_screen->m_user.deck, m_screen->m_opponent.deck) << seed;
    m_screen->Close();
  }
}

}  // namespace

namespace {

// The conversation switches to code 12 with the bet and the character as its first two
// open values.
TEST(CardGameSwitchTest, SwitchingToTwelveOpensTheGameWithTheBetAndCharacter) {
  CScreenHost host({CardLayout()});
  host->m_player.AddGold(500, 0, 0);
  const uint32_t gold = host->m_player.GetGold();
  CRecordingScreen talk(&host, "talk");
  host.SetScreen(2, &talk);
  host.Switch(2);
  CNpc npc;
  talk.m_openValue1 = 40;
  talk.m_openObject1 = &npc;
  host.Switch(12);
  auto* screen = static_cast<CCardGameScreen*>(host->GetScreenByCode(12));
  ASSERT_EQ(screen, host->m_currentScreen);
  EXPECT_EQ(40, screen->m_bet);
  EXPECT_EQ(&npc, screen->m_opponentRecord);
  EXPECT_EQ(gold - 40, host->m_player.GetGold());
  host.Switch(2);
}

}  // namespace
