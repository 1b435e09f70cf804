/*
 * Checks the card set: its three decks of 25 cards, shuffled piles, card descriptions, and the
 * rules a card follows in each phase. Most checks go through ResolveCard, which returns a priority
 * in the priority phase and 0 in the others, and acts by calling a table or by changing the amount
 * and slot counter passed in. A recording table stands in for the real one and keeps its calls as
 * strings, so their order and numbers can be compared. Init has to run before cards are read; the
 * fixture does this, and the last test reaches it through the game's start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Str.h"
#include "game/CardSet.h"
#include "support/RecordingCardTable.h"
#include "support/TestGame.h"

namespace {

// Each test gets its own game, so random state, device profile and card data do not carry over
// from one test to another.
class CardSetTest : public ::testing::Test {
 protected:
  void SetUp() override { m_game->m_cardSet.Init(m_game.Get()); }
  CCardSet& Set() { return m_game->m_cardSet; }
  CCard* Card(int32_t deck, int32_t index) { return Set().GetCard(deck, index); }

  std::vector<std::string> Play(int32_t deck, int32_t index, int32_t side, int32_t multiplier) {
    CRecordingCardTable table;
    int32_t scratch = 0;
    EXPECT_EQ(0, Set().ResolveCard(&table, Card(deck, index), side, kCardPhasePlay, &scratch, nullptr, multiplier));
    return table.calls;
  }

  CTestGame m_game;
};

TEST_F(CardSetTest, FillsTheCardsDeckMajorWithPictureIdsOfTheLayout) {
  // The expected ids follow the position. Normal ids are 3570 + 30 * deck + index, so card 4 of
  // deck 1 has 3604. Small ids are 3952 + 25 * deck + index, which gives 3981 for the same card.
  struct Case {
    int32_t deck, index;
    const char* name;
    int32_t copies, kind, v1, v2, v3;
    uint16_t normalId, smallId;
  };
  const Case cases[] = {
      {0, 0, "Slash", 3, kCardInstant, 2, 0, 0, 3570, 3952},
      {0, 24, "Berzerk", 1, kCardLasting, 50, 30, 2, 3594, 3976},
      {1, 4, "Moon node", 3, kCardLasting, 25, 0, 4, 3604, 3981},
      {1, 24, "Mana storm", 1, kCardCombo, 0, 0, 0, 3624, 4001},
      {2, 10, "Bone wall", 3, kCardDefence, 0, 0, 6, 3640, 4012},
      {0, 12, "Battle axe", 2, kCardWeapon, 20, 0, 7, 3582, 3964},
      {2, 24, "Soul pile", 1, kCardCombo, 0, 0, 0, 3654, 4026},
  };
  for (int32_t profile : {1, 2}) {
    m_game->m_deviceProfile = profile;
    // The profile must be set before Init, since the card data filled there carries the picture
    // ids of the layout.
    Set().Init(m_game.Get());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      CCard* card = Card(c.deck, c.index);
      ASSERT_NE(nullptr, card);
      // Cards lie deck after deck in one array, so card 10 of deck 2 is element 60.
      EXPECT_EQ(&Set().m_cards[c.deck * 25 + c.index], card);
      EXPECT_EQ(c.deck, card->m_deck);
      EXPECT_EQ(c.index, card->m_index);
      EXPECT_STREQ(c.name, card->m_name);
      EXPECT_EQ(c.copies, card->m_copies);
      EXPECT_EQ(c.kind, card->m_kind);
      EXPECT_EQ(c.v1, card->m_value1);
      EXPECT_EQ(c.v2, card->m_value2);
      EXPECT_EQ(c.v3, card->m_value3);
      EXPECT_EQ(profile == 2 ? c.smallId : c.normalId, card->m_pictureId);
      ASSERT_NE(nullptr, card->m_picture);
    }
  }
  EXPECT_EQ(nullptr, Card(3, 0));
  // Each index needs its own range check: 25 in deck 0 would otherwise land on the first card of
  // deck 1.
  EXPECT_EQ(nullptr, Card(0, 25));
  EXPECT_EQ(nullptr, Card(-1, 0));
  // Every card has exactly one kind bit; texts keep their spelling.
  for (const CCard& card : Set().m_cards) {
    // A single bit lets a kind be tested with a mask. Together with the limit of 32 it allows just
    // the values 1, 2, 4, 8 and 16.
    EXPECT_EQ(1, __builtin_popcount(static_cast<unsigned>(card.m_kind))) << card.m_name;
    EXPECT_LT(card.m_kind, 32);
  }
  EXPECT_STREQ("Increases the damage infilcted, by %u%% per turn. Turns:\v%u.", Card(1, 4)->m_format);
  // No expectation follows; the pair only has to run through without failing.
  Set().LoadPictures();
  Set().ReleasePictures();
}

TEST_F(CardSetTest, BuildDeckHoldsEveryCopyAndReplaysTheHundredSwaps) {
  const int32_t sizes[] = {55, 54, 56};
  for (int32_t deck = 0; deck < 3; ++deck) {
    SCOPED_TRACE(deck);
    const uint32_t seed = 1234 + static_cast<uint32_t>(deck);
    // The same seed goes into the twin generator below, which makes the shuffle repeatable step by
    // step.
    m_game->m_random->SeedWith(seed);
    CIntArray pile(10);
    pile.Push(99);  // replaced whole
    Set().BuildDeck(deck, &pile);
    ASSERT_EQ(sizes[deck], pile.GetCount());

    std::vector<int32_t> expected;
    // Before the shuffle the pile lists each index once per copy, in index order. Slash has 3
    // copies, so deck 0 begins with 0, 0, 0.
    for (int32_t index = 0; index < 25; ++index) {
      expected.insert(expected.end(), static_cast<size_t>(Card(deck, index)->m_copies), index);
    }
    ASSERT_EQ(static_cast<size_t>(sizes[deck]), expected.size());
    CRandom twin;
    twin.SeedWith(seed);
    // Replays the shuffle: each swap draws two positions within the whole pile. They may be equal,
    // and that swap still uses up two draws, so the two generators stay in step.
    for (int32_t k = 0; k < 100; ++k) {
      const int32_t i = twin.Next(sizes[deck]);
      const int32_t j = twin.Next(sizes[deck]);
      std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(j)]);
    }
    for (int32_t k = 0; k < sizes[deck]; ++k) EXPECT_EQ(expected[static_cast<size_t>(k)], pile[k]) << k;
    // The generator drew exactly 200 values.
    EXPECT_EQ(twin.NextRaw(), m_game->m_random->NextRaw());
  }
}

// A counter of -1 means the card is not in play, and value3 is shown as its turns or durability.
// Any other counter replaces value3, including 0, which is why the bone wall can show "Hp: 0".
// Instant and combo cards ignore the counter.
TEST_F(CardSetTest, FormatDescriptionFillsThePlaceholdersByKind) {
  // Fixture cards, each field its own value.
  auto fixture = [](CCard* card, int32_t kind, int32_t v1, int32_t v2, int32_t v3, const char* format) {
    card->m_kind = kind;
    card->m_value1 = v1;
    card->m_value2 = v2;
    card->m_value3 = v3;
    card->m_format = format;
  };
  CCard instantOfThree, lastingOfThree, comboOfOne;
  fixture(&instantOfThree, kCardInstant, 4, 5, 6, "%u %u %u");
  fixture(&lastingOfThree, kCardLasting, 4, 5, 6, "%u %u %u");
  fixture(&comboOfOne, kCardCombo, 7, 8, 9, "x%u");
  struct Case {
    CCard* card;
    int32_t counter;
    const char* text;
  };
  const Case cases[] = {
      {Card(0, 9), -1, "20% damage reduction per turn. Durability:\v8\vHp."},
      {Card(0, 9), 5, "20% damage reduction per turn. Durability:\v5\vHp."},
      {Card(0, 16), -1, "Heals 7 points plus 1 point per turn. Turns:\v3."},
      {Card(0, 16), 2, "Heals 7 points plus 1 point per turn. Turns:\v2."},
      {Card(0, 8), -1, "Combo card, you can table another card which effect's doubled."},
      {Card(2, 3), -1, "Inflicts 5 damage for suffering 3 damage."},
      {Card(0, 0), 4, "Inflicts 2 damage to the enemy."},
      {Card(2, 10), 0, "Defensive bone wall. Hp:\v0."},
      {Card(0, 24), -1, "50% damage bonus but 30% more damage taken per turn. Turns:\v2."},
      {&instantOfThree, -1, ""},
      {&lastingOfThree, 1, "4 5 1"},
      {&comboOfOne, 3, "x7"},
  };
  for (const Case& c : cases) {
    // Starts with old text so that a description that comes out empty must really clear it, as the
    // instant card with three placeholders does.
    CStr text("stale");
    c.card->FormatDescription(&text, c.counter);
    EXPECT_STREQ(c.text, text.GetText()) << c.text;
  }
}

// Calls the four percentage rules directly. Shares are truncated to whole numbers, and a share of
// 0 is then treated as 1. A shield of 20 percent takes 2 from 10, leaving 8, and lowers its
// counter from 8 to 6; raising 2 by 20 percent gives 3.
TEST_F(CardSetTest, AmountRules) {
  enum Rule { Shield, Reduce, RaiseUsingAttack, Raise };
  struct Case {
    Rule rule;
    // A negative p in a Reduce row makes the amount grow: -30 percent of 10 is -3, and taking that
    // away gives 13.
    int32_t p, amount, counter;
    // marks is how often the rule reported its slot to the table as used. The two reducing rules
    // do so once even when a shield is spent; the raising rules receive no table.
    int32_t amountAfter, counterAfter, marks;
  };
  const Case cases[] = {
      {Shield, 20, 10, 8, 8, 6, 1},   // absorbs its share
      {Shield, 20, 0, 8, 0, 7, 1},    // at least 1, even from nothing
      {Shield, 50, 10, 3, 7, 0, 1},   // a counter below the share gives what it has
      {Shield, 100, 6, 6, 0, 0, 1},   // a share equal to the counter empties it
      {Shield, 25, 2, 0, 2, 0, 1},    // a spent shield absorbs nothing
      {Reduce, -30, 3, 9, 2, 9, 1},   // Berzerk: the share truncates to 0, still 1 off
      {Reduce, -30, 10, 9, 13, 9, 1}, // Berzerk: 30% more
      {Reduce, 25, 10, 9, 8, 9, 1},
      {Reduce, 50, 1, 9, 0, 9, 1},    // at least 1, not below 0
      {Reduce, 25, 0, 9, 0, 9, 1},
      {RaiseUsingAttack, 20, 10, 1, 12, 0, 0},
      {RaiseUsingAttack, 20, 10, 0, 12, 0, 0},  // a weapon boosts at 0 attacks
      {RaiseUsingAttack, 20, 2, 5, 3, 4, 0},
      {Raise, 25, 10, 4, 12, 4, 0},
      {Raise, 25, 1, 4, 2, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " " << c.p << " " << c.amount << " " << c.counter);
    CRecordingCardTable table;
    // The same card serves all rows although p differs, so the result must come from the arguments
    // and the counter, not from the card's own values.
    CCardSlot slot{Card(0, 9), c.counter};
    int32_t amount = c.amount;
    switch (c.rule) {
      case Shield:
        CardShieldAbsorb(&table, c.p, &amount, &slot);
        break;
      case Reduce:
        CardReduceByPercent(&table, c.p, &amount, &slot);
        break;
      case RaiseUsingAttack:
        CardRaiseByPercentUsingAttack(c.p, &amount, &slot);
        break;
      case Raise:
        CardRaiseByPercent(c.p, &amount);
        break;
    }
    EXPECT_EQ(c.amountAfter, amount);
    EXPECT_EQ(c.counterAfter, slot.counter);
    EXPECT_EQ(c.marks, table.usedMarks);
    // These rules change the amount and the counter only; hitting, healing and placing are left to
    // their callers.
    EXPECT_TRUE(table.calls.empty());
  }
}

// Plays single cards and compares the recorded calls, including their order. The multiplier scales
// amounts and the turns or durability of placed cards: Tower shield goes from 8 to 16. Marker
// removal is repeated instead, so Card 4 of deck 0 removes two markers but strikes once, with 4.
TEST_F(CardSetTest, PlayPhaseCallsTheTable) {
  struct Case {
    int32_t deck, index, side, multiplier;
    // Each entry is the call's name and its arguments. Strikes, hits and heals give the amount
    // before the side, while Place gives the card name, the side and the starting counter.
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {2, 3, 1, 1, {"Strike 5 1", "HitWithCards 3 0"}},  // Sacrifice: the user suffers 3
      {2, 3, 0, 2, {"Strike 10 0", "HitWithCards 6 1"}},
      {0, 3, 1, 1, {"Strike 1 1", "Place Bleeding 1 3"}},
      {0, 3, 1, 2, {"Strike 2 1", "Place Bleeding 1 6"}},  // doubled: twice the turns
      {0, 5, 0, 1, {"Strike 4 0", "HitWithCards 4 0"}},    // Dual strike, half each way
      {0, 2, 1, 1, {"Strike 2 1", "HitWithCards 2 1"}},
      {0, 4, 1, 1, {"RemoveMarker 0", "Strike 2 1"}},
      {0, 4, 1, 2, {"RemoveMarker 0", "RemoveMarker 0", "Strike 4 1"}},
      {0, 6, 1, 1, {"HitWithCards 5 1"}},  // Backstab: the enemy's incoming cards apply
      {0, 8, 1, 2, {"SetCombo 1 2"}},
      {0, 23, 1, 1, {"SetCombo 1 1", "Heal 5 1"}},  // a ×1 combo; half of 40 - 30
      {0, 23, 1, 2, {"SetCombo 1 2", "Heal 10 1"}},
      {0, 15, 0, 2, {"Heal 10 0"}},
      {0, 16, 1, 1, {"Heal 7 1", "Place Healing potion 1 3"}},
      {0, 17, 1, 1, {"Heal 5 1"}},
      {0, 18, 1, 1, {"RaiseMaxHp 5 1", "Heal 5 1"}},
      {0, 20, 0, 1, {"RemoveMarker 1"}},
      {0, 9, 1, 2, {"Place Tower shield 1 16"}},
      {1, 11, 1, 1, {"RemoveMarker 0", "Strike 5 1"}},
      {1, 13, 0, 1, {"RemoveAllMarkers 1"}},
      {1, 24, 0, 1, {"SetCombo 0 2"}},
      {1, 22, 1, 1, {"Heal 15 1"}},
      {2, 4, 1, 1, {"HitWithCards 3 1", "Heal 3 1"}},
      {2, 9, 1, 2, {"HitWithCards 24 1", "Heal 24 1"}},
      {2, 11, 0, 1, {"Place Blood golem 0 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deck << "/" << c.index << " n " << c.multiplier);
    CRecordingCardTable table;
    // Side 1 starts 10 points below 40, so card 23 of deck 0 has something to heal: 5 for the
    // plain card, 10 when doubled.
    table.hp[1] = 30;
    int32_t scratch = 0;
    // No slot is passed, because a card gets its place on the table only through the Place call
    // made here.
    EXPECT_EQ(0, Set().ResolveCard(&table, Card(c.deck, c.index), c.side, kCardPhasePlay, &scratch, nullptr,
                                   c.multiplier));
    EXPECT_EQ(c.calls, table.calls);
  }
}

// Covers cards already lying in a slot. In these rows phase 2 acts through table calls, phase 3
// raises the amount and phase 4 mostly lowers it. Amounts and counters are checked even where
// nothing should change, so a rule that runs in the wrong phase is noticed.
TEST_F(CardSetTest, TablePhasesCallTheTableOrChangeTheAmount) {
  struct Case {
    int32_t deck, index, side, phase, amount, counter;
    std::vector<std::string> calls;
    int32_t amountAfter, counterAfter;
  };
  // Block takes half without a minimum: 9 loses 4 and leaves 5, and 1 loses 0. Aura of fire leaves
  // the amount alone and strikes back with a part of it, 2 for 8 and at least 1. Bone wall absorbs
  // up to its counter, so 4 against 6 leaves 0 and a counter of 2.
  const Case cases[] = {
      {0, 3, 1, 2, 0, 3, {"HitWithoutCards 3 1"}, 0, 3},
      {0, 16, 0, 2, 0, 3, {"Heal 1 0"}, 0, 3},
      {0, 19, 1, 2, 0, 3, {"Strike 3 1"}, 0, 3},
      {0, 21, 1, 2, 0, 5, {"Absorb 3 1"}, 0, 5},
      {1, 0, 1, 2, 0, 10, {"Heal 2 1"}, 0, 10},
      {2, 16, 0, 2, 0, 3, {"HitWithoutCards 3 0", "Heal 3 0"}, 0, 3},
      {2, 13, 1, 2, 0, 4, {"Strike 2 1"}, 0, 4},  // a minion strikes each turn
      {0, 7, 1, 4, 9, 2, {}, 5, 2},               // Block: 50%, no minimum
      {0, 7, 1, 4, 1, 2, {}, 1, 2},
      {0, 14, 1, 4, 10, 2, {}, 5, 2},             // Mourner lowers incoming damage
      {1, 17, 1, 4, 10, 3, {}, 9, 3},             // Will-o'-the-wisp: 2%, at least 1
      {0, 10, 1, 3, 10, 5, {}, 12, 4},
      {0, 24, 1, 3, 10, 2, {}, 15, 2},
      {0, 24, 1, 4, 10, 2, {}, 13, 2},
      {1, 2, 0, 3, 8, 4, {}, 10, 4},
      {2, 10, 1, 4, 4, 6, {}, 0, 2},              // Bone wall takes all
      {1, 5, 1, 4, 8, 4, {"Strike 2 1"}, 8, 4},   // Aura of fire strikes back
      {1, 5, 0, 4, 1, 4, {"Strike 1 0"}, 1, 4},
      {0, 0, 1, 3, 10, 0, {}, 10, 0},             // no rule in this phase
      {0, 10, 1, 2, 10, 5, {}, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deck << "/" << c.index << " phase " << c.phase);
    CRecordingCardTable table;
    CCardSlot slot{Card(c.deck, c.index), c.counter};
    int32_t amount = c.amount;
    EXPECT_EQ(0, Set().ResolveCard(&table, slot.card, c.side, c.phase, &amount, &slot, 1));
    EXPECT_EQ(c.calls, table.calls);
    EXPECT_EQ(c.amountAfter, amount);
    EXPECT_EQ(c.counterAfter, slot.counter);
  }
  // Will-o'-the-wisp on 100 takes 2 percent.
  CRecordingCardTable table;
  CCardSlot slot{Card(1, 17), 3};
  // Large enough that 2 percent is more than the minimum of 1; with 10, as in the table above, the
  // minimum alone would give the result.
  int32_t amount = 100;
  Set().ResolveCard(&table, slot.card, 1, kCardPhaseIncoming, &amount, &slot, 1);
  EXPECT_EQ(98, amount);
}

TEST_F(CardSetTest, PriorityOfEveryCardOnBothSidesOfItsTest) {
  struct Case {
    int32_t deck, index;
    // Expected priority when the condition the card asks about holds and when it does not. Equal
    // values mean that the card does not depend on it.
    int32_t whenTrue, whenFalse;
  };
  const Case cases[] = {
      {0, 0, 80, 80}, {0, 3, 40, 60}, {0, 4, 70, 70}, {0, 15, 90, 30}, {0, 16, 90, 30}, {0, 18, 70, 70},
      {0, 20, 60, 60}, {0, 23, 95, 45}, {0, 24, 40, 75}, {1, 0, 40, 70}, {1, 13, 90, 50}, {1, 20, 85, 45},
      {1, 23, 85, 45}, {1, 24, 75, 75}, {2, 0, 20, 80}, {2, 4, 85, 85}, {2, 9, 80, 80}, {2, 10, 40, 75},
      {2, 23, 90, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deck << "/" << c.index);
    // Low hit points and full slots are switched together for the asked side, so one loop covers
    // cards that test either.
    for (bool holds : {true, false}) {
      CRecordingCardTable table;
      // Card 13 of deck 1 asks about the enemy's slots; the others their own side.
      const int32_t asked = (c.deck == 1 && c.index == 13) ? 0 : 1;
      table.hpLow[asked] = holds;
      table.slotsFull[asked] = holds;
      // The result is the priority itself, and the amount and slot may be null because this phase
      // uses neither.
      EXPECT_EQ(holds ? c.whenTrue : c.whenFalse,
                Set().ResolveCard(&table, Card(c.deck, c.index), 1, kCardPhasePriority, nullptr, nullptr, 1));
    }
  }
  // Every card, whatever the table: at least 20, so the opponent always finds one.
  for (CCard& card : Set().m_cards) {
    // The four low bits are the four table conditions, so 0 to 15 covers all combinations; 5, for
    // example, sets low hit points and full slots for side 0.
    for (int32_t state = 0; state < 16; ++state) {
      CRecordingCardTable table;
      table.hpLow[0] = state & 1;
      table.hpLow[1] = state & 2;
      table.slotsFull[0] = state & 4;
      table.slotsFull[1] = state & 8;
      for (int32_t side : {0, 1}) {
        EXPECT_GE(Set().ResolveCard(&table, &card, side, kCardPhasePriority, nullptr, nullptr, 1), 20) << card.m_name;
      }
      // Asking for a priority must have no effect on the table, since it is only a question about
      // a possible move.
      EXPECT_TRUE(table.calls.empty());
    }
  }
}

}  // namespace

namespace {

// Uses its own game rather than the fixture, whose SetUp calls Init directly and would hide a
// start that leaves the card set out. The last card of the last deck shows that the set was filled
// to its end.
TEST(CardSetStartTest, TheCataloguesStartFillTheCardSet) {
  CTestGame game;
  game->StartCatalogues();
  EXPECT_EQ(game.Get(), game->m_cardSet.m_game);
  ASSERT_NE(nullptr, game->m_cardSet.GetCard(2, 24));
  EXPECT_STREQ("Soul pile", game->m_cardSet.GetCard(2, 24)->m_name);
}

}  // namespace
