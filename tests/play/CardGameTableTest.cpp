#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "play/CardGameScreen.h"
#include "support/ScreenHost.h"

namespace {

// The card game screen's table, set up by hand on a context started by the host.
class CardGameTableTest : public ::testing::Test {
 protected:
  CardGameTableTest() {
    m_screen.Attach(m_host.Game());
    for (int32_t side : {0, 1}) {
      m_screen.Side(side).hp = 40;
      m_screen.Side(side).maxHp = 40;
    }
  }
  CCard* Card(int32_t deck, int32_t index) { return m_host->m_cardSet.GetCard(deck, index); }
  void Play(int32_t side, CCard* card, int32_t multiplier = 1) {
    int32_t scratch = 0;
    m_host->m_cardSet.ResolveCard(&m_screen, card, side, kCardPhasePlay, &scratch, nullptr, multiplier);
  }

  CScreenHost m_host;
  CCardGameScreen m_screen;
};

TEST_F(CardGameTableTest, AttachRemembersTheCardSet) { EXPECT_EQ(&m_host->m_cardSet, m_screen.m_cardSet); }

// A defence card with durability 5 against strikes of 8 and 4, for either side: the
// shield belongs to the struck side.
TEST_F(CardGameTableTest, ShieldsAbsorbStrikesUpToTheirDurability) {
  struct Case {
    int32_t strike, durabilityAfter, hpAfter;
  };
  const Case cases[] = {{8, 0, 37}, {4, 1, 40}, {5, 0, 40}};
  for (int32_t attacker : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "attacker " << attacker << " strike " << c.strike);
      CCardSide& defender = m_screen.Side(1 - attacker);
      defender.hp = 40;
      defender.slots[1] = CCardSlot{Card(2, 10), 5};  // Bone wall
      defender.slots[0] = CCardSlot{Card(1, 0), 9};   // a lasting card does not absorb
      m_screen.Strike(c.strike, attacker);
      EXPECT_EQ(c.durabilityAfter, defender.slots[1].counter);
      EXPECT_EQ(9, defender.slots[0].counter);
      EXPECT_EQ(c.hpAfter, defender.hp);
      EXPECT_EQ(40, m_screen.Side(attacker).hp);
      EXPECT_EQ(1, m_screen.m_usedMarksShown);
      EXPECT_EQ(1, (attacker == 1 ? m_screen.m_opponentSlots : m_screen.m_userSlots)[1].m_overlay1Shown);
      m_screen.ClearMarks();
      EXPECT_EQ(0, m_screen.m_usedMarksShown);
    }
  }
}

TEST_F(CardGameTableTest, HitsWithCardsRunBothSidesCardsButNoShields) {
  CCardSide& user = m_screen.Side(1);
  CCardSide& opponent = m_screen.Side(0);
  user.slots[0] = CCardSlot{Card(0, 10), 5};      // Long sword: +20%, at least 1
  opponent.slots[0] = CCardSlot{Card(0, 9), 8};   // Tower shield: 20% of the blow
  opponent.slots[1] = CCardSlot{Card(0, 14), 2};  // Mourner: 50% less
  m_screen.DealDamage(10, 1, true);
  // 10 + 2 = 12; the shield takes 2 (10), Mourner halves it (5).
  EXPECT_EQ(35, opponent.hp);
  EXPECT_EQ(4, user.slots[0].counter);
  EXPECT_EQ(6, opponent.slots[0].counter);
  // Without cards nothing changes the amount, and hp stops at 0.
  m_screen.DealDamage(50, 1, false);
  EXPECT_EQ(0, opponent.hp);
  EXPECT_EQ(1, m_screen.m_gameOver);
}

TEST_F(CardGameTableTest, AurasOfFireOnBothSidesEndTheirStrikesBack) {
  m_screen.Side(0).slots[0] = CCardSlot{Card(1, 5), 4};
  m_screen.Side(1).slots[0] = CCardSlot{Card(1, 5), 4};
  m_screen.DealDamage(8, 1, true);
  EXPECT_EQ(32, m_screen.Side(0).hp);  // the blow
  EXPECT_EQ(38, m_screen.Side(1).hp);  // the strike back, answered by no card
}

TEST_F(CardGameTableTest, HealsStayWithinMaxAndMultiplyWhileAComboIsPending) {
  CCardSide& user = m_screen.Side(1);
  user.hp = 10;
  m_screen.Heal(5, 1);
  EXPECT_EQ(15, user.hp);
  m_screen.Heal(100, 1);
  EXPECT_EQ(40, user.hp);
  // Bloodlust played after a ×2 combo: the combo is set again and Heal multiplies the
  // doubled amount once more. Missing 9: half 4, × 4 is 16 (the line fills to 40), where a
  // single doubling would stop at 39.
  user.hp = 31;
  m_screen.m_comboPending = 0;
  Play(1, Card(0, 23), 2);
  EXPECT_EQ(1, m_screen.m_comboPending);
  EXPECT_EQ(2, m_screen.m_comboMultiplier);
  EXPECT_EQ(40, user.hp);
  // Without a pending combo a ×1 Bloodlust heals half once and sets a ×1 combo.
  m_screen.m_comboPending = 0;
  user.hp = 30;
  Play(1, Card(0, 23), 1);
  EXPECT_EQ(35, user.hp);
  EXPECT_EQ(1, m_screen.m_comboMultiplier);
  user.maxHp = 200;
  m_screen.RaiseMaxHp(5, 1);
  EXPECT_EQ(205, user.maxHp);  // a ×1 combo is pending
}

TEST_F(CardGameTableTest, PlacingFillsFreeSlotsThenReplacesAtRandom) {
  m_host.Seed(7);
  auto twin = m_host.Twin();
  Play(0, Card(0, 3), 2);  // Bleeding, doubled: 6 turns
  EXPECT_EQ(Card(0, 3), m_screen.Side(0).slots[0].card);
  EXPECT_EQ(6, m_screen.Side(0).slots[0].counter);
  m_screen.PlaceCard(Card(0, 9), 0, 0);
  m_screen.PlaceCard(Card(0, 10), 0, 0);
  EXPECT_TRUE(m_screen.AreSlotsFull(0));
  EXPECT_FALSE(m_screen.AreSlotsFull(1));
  m_screen.PlaceCard(Card(0, 11), 0, 0);
  const int32_t replaced = twin->Next(3);
  EXPECT_EQ(Card(0, 11), m_screen.Side(0).slots[replaced].card);
  EXPECT_EQ(12, m_screen.Side(0).slots[replaced].counter);
  // Removing all clears the side; removing one from an empty side draws nothing.
  m_screen.RemoveAllMarkers(0);
  EXPECT_FALSE(m_screen.Side(0).slots[0].card || m_screen.Side(0).slots[1].card || m_screen.Side(0).slots[2].card);
  m_screen.RemoveMarker(0);
  EXPECT_EQ(twin->NextRaw(), m_host->m_random->NextRaw());
}

TEST_F(CardGameTableTest, RemovingSpentCardsClearsOnlyCountersAtZero) {
  CCardSide& user = m_screen.Side(1);
  user.slots[0] = CCardSlot{Card(0, 3), 0};
  user.slots[1] = CCardSlot{Card(0, 9), 1};
  m_screen.RemoveSpentCards(1);
  EXPECT_EQ(nullptr, user.slots[0].card);
  EXPECT_EQ(Card(0, 9), user.slots[1].card);
}

// Sacrifice brings both sides to 0: the opponent's hp reaches 0 first, so the user
// wins; the later loss changes nothing.
TEST_F(CardGameTableTest, TheFirstZeroHpDecidesAndTheGameEndsOnce) {
  const uint32_t gold = m_host->m_player.GetGold();
  m_screen.m_bet = 30;
  m_screen.Side(0).hp = 5;
  m_screen.Side(1).hp = 3;
  Play(1, Card(2, 3));
  EXPECT_EQ(0, m_screen.Side(0).hp);
  EXPECT_EQ(0, m_screen.Side(1).hp);
  EXPECT_EQ(1, m_screen.m_gameOver);
  EXPECT_EQ(gold + 60, m_host->m_player.GetGold());
  m_screen.Win();
  m_screen.Lose();
  EXPECT_EQ(gold + 60, m_host->m_player.GetGold());
}

TEST_F(CardGameTableTest, HpLinesShowHpOfMax) {
  m_screen.Side(1).hp = 7;
  m_screen.Heal(0, 1);
  CStr expected("hp: 7/40");
  EncodeDigitGlyphs(expected.GetBuffer());
  EXPECT_STREQ(expected.GetText(), m_screen.m_userHpLine.m_text.GetText());
  EXPECT_TRUE(m_screen.IsHpLow(1));
  EXPECT_FALSE(m_screen.IsHpLow(0));
}

}  // namespace
