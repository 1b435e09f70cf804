/*
 * Checks how a map creates and removes monsters and keeps the timed effects and diseases on them.
 * Effects are held in lists found by monster id, not by pointer, so many tests put effects on id 1
 * without creating a monster. AddEffect and AddDisease fill a list, TickEffects runs it down, and
 * other calls sum it or turn it into text. Ticks also change the monster's hit points and flags
 * and report to the game view, where a fake records poison marks and redraw requests for the tests
 * to read.
 */
#include "world/MapMonster.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "support/FakeGameView.h"
#include "support/TestGame.h"
#include "world/AbilityList.h"
#include "world/Effect.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"

namespace {

// The map, the view and the two monster types are members, so the raw pointers handed out in SetUp
// and to the monsters stay valid for a whole test.
class MapMonsterTest : public testing::Test {
 protected:
  void SetUp() override {
    m_game->m_gameView = &m_view;
    m_game->m_skillTable.Init(m_game.Get());
    m_game->m_attributeTable.Init(m_game.Get());
    m_map.SetGame(m_game.Get());
    m_wolf.m_baseKind = kMonsterCreature;
    m_wolf.m_flags = 0;  // placed hostile, yet peaceful
    // Statistic 3 is the hit point maximum: a new wolf starts with 250 and no change takes it
    // higher.
    m_wolf.m_statistics[3] = 250;
    m_citizen.m_baseKind = kMonsterCityNpc;
    m_citizen.m_statistics[3] = 40;
  }
  // Members are destroyed in reverse order, so the view goes before the game. The pointer is
  // cleared first so that the game does not keep one to a dead object.
  void TearDown() override { m_game->m_gameView = nullptr; }

  CDisease* AddDisease(const char* name, const char* title) {
    CDisease* disease = new CDisease;
    disease->SetName(name);
    disease->m_displayName = DuplicateText(title);
    m_game->m_diseaseList.Add(disease);
    return disease;
  }
  // The text is returned without a null check, since even a monster without effects gives
  // "none\r".
  std::string Describe(int32_t id) {
    CStr text;
    m_map.DescribeEffects(id, &text);
    return text.GetText();
  }
  CMapEffectList* List(int32_t id) { return m_map.FindEffectList(id); }

  CTestGame m_game;
  CFakeGameView m_view;
  CMap m_map;
  CMonsterType m_wolf;
  CMonsterType m_citizen;
};

// Both setting and adding keep the result between 0 and the type's maximum. Adding 32700 to 249
// gives 32949, more than an int16_t holds, so the sum has to be limited before it is stored.
TEST_F(MapMonsterTest, HitPointsStayWithinTheType) {
  CMonster monster;
  monster.m_type = &m_wolf;
  struct Case {
    int32_t start;
    bool add;
    int32_t v;
    int16_t hp;
    int32_t percent;
  };
  const Case cases[] = {
      {0, false, 300, 250, 100}, {0, false, -5, 0, 0},   {0, false, 125, 125, 50},
      {100, true, -150, 0, 0},   {100, true, 30, 130, 52}, {249, true, 32700, 250, 100},  // no 16-bit wrap
  };
  for (const Case& c : cases) {
    // The hit points are written directly to give AddHp a known start, without passing through the
    // limits under test.
    monster.m_hp = static_cast<int16_t>(c.start);
    c.add ? monster.AddHp(c.v) : monster.SetHp(c.v);
    EXPECT_EQ(monster.m_hp, c.hp) << c.start << " " << c.v;
    EXPECT_EQ(monster.GetHpPercent(), c.percent) << c.start << " " << c.v;
  }
  monster.SetFullHp();
  EXPECT_EQ(monster.m_hp, 250);

  // A monster whose type no loaded world defines has no hit points to keep.
  CMonster lost;
  // With no type there is no maximum, so adding 10 leaves 0 and the percentage is 0 instead of a
  // division by nothing.
  lost.SetFullHp();
  lost.AddHp(10);
  EXPECT_EQ(lost.m_hp, 0);
  EXPECT_EQ(lost.GetHpPercent(), 0);
}

// Bit 0x04 on the monster makes it aggressive whatever its type, and bit 0x02 does so only
// together with a hostile type. City people are never aggressive, even with all bits set. Without
// a type 0x04 still counts and 0x02 does not.
TEST_F(MapMonsterTest, AggressionByFlagsAndType) {
  CMonsterType hostileType;
  hostileType.m_flags = CMonsterType::kFlagHostile;
  hostileType.m_baseKind = kMonsterHumanoid;
  CMonsterType cityHostile;
  cityHostile.m_flags = CMonsterType::kFlagHostile;
  cityHostile.m_baseKind = kMonsterCityNpc;
  struct Case {
    CMonsterType* type;
    uint8_t flags;
    bool aggressive;
  };
  const Case cases[] = {
      {&m_wolf, 0, false},         {&m_wolf, 0x02, false},       {&m_wolf, 0x04, true},
      {&hostileType, 0x02, true},  {&hostileType, 0, false},     {&cityHostile, 0x06, false},
      {&m_citizen, 0xFF, false},   {nullptr, 0x04, true},        {nullptr, 0x02, false},
  };
  for (const Case& c : cases) {
    CMonster monster;
    monster.m_type = c.type;
    monster.m_flags = c.flags;
    EXPECT_EQ(monster.IsAggressive(), c.aggressive) << int(c.flags);
  }
  CMonster monster;
  monster.m_flags = 0x83;
  // 0x83 becomes 0x85: bit 0x02 is cleared, 0x04 is set and the rest is kept. SetPeaceful clears
  // both, so 0x87 becomes 0x81.
  monster.SetAggressive();
  EXPECT_EQ(monster.m_flags, 0x85);
  monster.m_flags |= 0x02;
  monster.SetPeaceful();
  EXPECT_EQ(monster.m_flags, 0x81);
}

TEST_F(MapMonsterTest, CreateMonsterFillsTheRecord) {
  // The serial comes from the game view, and the container made for the citizen below must carry
  // it.
  m_view.serial = 7;
  CMonster* wolf = m_map.CreateMonster(&m_wolf, 4, 5);
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ(wolf->m_id, 1);
  EXPECT_EQ(wolf->m_hp, 250);
  EXPECT_EQ(wolf->m_x, 4);
  EXPECT_EQ(wolf->m_y, 5);
  EXPECT_EQ(wolf->m_homeX, 4);
  EXPECT_EQ(wolf->m_homeY, 5);
  // The hostile flag is set although the wolf's type has no flags, so being placed hostile does
  // not make it aggressive.
  EXPECT_EQ(wolf->m_flags, CMonster::kFlagHostile);
  EXPECT_EQ(wolf->m_startFlags, CMonster::kFlagHostile);
  EXPECT_EQ(wolf->m_containerId, 0);
  EXPECT_EQ(m_map.m_inventories.GetCount(), 0);

  // City people get a container for their goods.
  CMonster* citizen = m_map.CreateScriptMonster(&m_citizen, 1, 2);
  ASSERT_NE(citizen, nullptr);
  EXPECT_EQ(citizen->m_id, 2);
  // The script flag goes into the current flags only; the start flags are the same as for a placed
  // monster.
  EXPECT_EQ(citizen->m_flags, CMonster::kFlagHostile | CMonster::kFlagScript);
  EXPECT_EQ(citizen->m_startFlags, CMonster::kFlagHostile);
  ASSERT_NE(m_map.FindInventory(citizen->m_containerId), nullptr);
  EXPECT_EQ(m_map.FindInventory(citizen->m_containerId)->m_serial, 7);
  EXPECT_EQ(m_map.FindMonster(2), citizen);

  // An unknown type makes no monster and takes no id.
  EXPECT_EQ(m_map.CreateMonster(nullptr, 1, 1), nullptr);
  EXPECT_EQ(m_map.CreateScriptMonster(nullptr, 1, 1), nullptr);
  // Ids 1 and 2 are taken, and the failed calls must leave the counter at 3.
  EXPECT_EQ(m_map.m_nextMonsterId, 3);
}

TEST_F(MapMonsterTest, CreateMonsterWithoutFreeIds) {
  // Container ids are stored in a uint8_t and 0 means none, so 255 inventories use up the whole
  // range.
  for (int32_t i = 1; i <= 255; ++i) {
    CInventory* inventory = new CInventory;
    inventory->m_id = static_cast<uint8_t>(i);
    m_map.m_inventories.Add(inventory);
  }
  m_map.m_nextInventoryId = 255;
  // The lack of a container id does not stop the monster from being created; it only goes without
  // a container.
  CMonster* citizen = m_map.CreateMonster(&m_citizen, 1, 1);
  ASSERT_NE(citizen, nullptr);
  EXPECT_EQ(citizen->m_containerId, 0);  // no container to hold its goods

  // The citizen already holds one id, so 254 wolves fill the range and the next request returns
  // null.
  for (int32_t i = 2; i <= 255; ++i) ASSERT_NE(m_map.CreateMonster(&m_wolf, 0, 0), nullptr);
  EXPECT_EQ(m_map.CreateMonster(&m_wolf, 0, 0), nullptr);
  EXPECT_EQ(m_map.m_monsters.GetCount(), 255);
}

// Removal needs both the script flag and the given type: the placed wolf lacks the flag and the
// citizen has another type, so both stay with their effect lists. The pointers a and b must not be
// used once the removal has run.
TEST_F(MapMonsterTest, ScriptMonstersLeaveWithTheirEffects) {
  CMonster* a = m_map.CreateScriptMonster(&m_wolf, 0, 0);
  CMonster* b = m_map.CreateScriptMonster(&m_wolf, 0, 0);  // follows a: the scan must not skip it
  CMonster* placed = m_map.CreateMonster(&m_wolf, 0, 0);
  CMonster* other = m_map.CreateScriptMonster(&m_citizen, 0, 0);
  // The arguments of AddEffect are monster id, value, duration, effect type, sub id and target
  // name.
  for (CMonster* m : {a, b, placed, other}) m_map.AddEffect(m->m_id, 5, 3, 5, 0, nullptr);

  m_map.RemoveScriptMonsters(&m_wolf);
  ASSERT_EQ(m_map.m_monsters.GetCount(), 2);
  EXPECT_EQ(m_map.m_monsters.GetAt(0), placed);
  EXPECT_EQ(m_map.m_monsters.GetAt(1), other);
  EXPECT_EQ(m_map.m_effectLists.GetCount(), 2);
  EXPECT_NE(List(placed->m_id), nullptr);
  EXPECT_NE(List(other->m_id), nullptr);

  m_map.DeleteAllMonsters();
  EXPECT_EQ(m_map.m_monsters.GetCount(), 0);
  EXPECT_EQ(m_map.m_effectLists.GetCount(), 0);
}

// A higher value replaces the old entry together with its duration, even by a shorter one: 1 for 2
// turns beats 0 for 5. With equal values the longer duration stays, and a lower value is ignored.
TEST_F(MapMonsterTest, AddEffectStrengthensTheSameEffect) {
  struct Case {
    int32_t value, duration;
    int16_t keptValue;
    int8_t keptDuration;
  };
  // Against a paralysis of value 0 for 5 turns.
  const Case cases[] = {{0, 3, 0, 5}, {0, 7, 0, 7}, {1, 2, 1, 2}, {-1, 9, 0, 5},
                        {0, 200, 0, 127}};  // a long one saturates instead of wrapping to -56
  for (const Case& c : cases) {
    // The list is dropped so that each row starts from the same single paralysis.
    m_map.DeleteEffectList(1);
    m_map.AddEffect(1, 0, 5, 28, 0, nullptr);
    m_map.AddEffect(1, c.value, c.duration, 28, 0, nullptr);
    ASSERT_EQ(List(1)->m_entries.GetCount(), 1);
    EXPECT_EQ(List(1)->m_entries.GetAt(0)->m_value, c.keptValue) << c.value << " " << c.duration;
    EXPECT_EQ(List(1)->m_entries.GetAt(0)->m_duration, c.keptDuration) << c.value << " " << c.duration;
  }

  // Another sub id or target name is another effect.
  m_map.AddEffect(1, 4, 2, 1, 3, nullptr);
  m_map.AddEffect(1, 4, 2, 1, 4, nullptr);
  m_map.AddEffect(1, 4, 2, 17, 0, "visg_plague");
  m_map.AddEffect(1, 4, 2, 17, 0, "visg_cough");
  m_map.AddEffect(1, 9, 2, 17, 0, "visg_plague");
  // The paralysis left by the loop plus two sub ids and two target names make 5. The last call
  // found the plague entry again and only raised its value to 9.
  EXPECT_EQ(List(1)->m_entries.GetCount(), 5);
  const CMapEffect* plague = m_map.FindEffect(1, 17, 0, "visg_plague");
  ASSERT_NE(plague, nullptr);
  EXPECT_EQ(plague->m_value, 9);
  EXPECT_EQ(plague->m_kind, kMapEffectEffect);
  // A null name does not act as a wildcard: it does not find an entry that has a target name.
  EXPECT_EQ(m_map.FindEffect(1, 17, 0, nullptr), nullptr);
  EXPECT_EQ(m_map.m_effectLists.GetCount(), 1);
}

TEST_F(MapMonsterTest, SumsOfEffects) {
  m_map.AddEffect(1, 0, 4, 28, 0, nullptr);
  m_map.AddEffect(1, 0, 4, 28, 1, nullptr);
  m_map.AddEffect(1, 3, 4, 5, 0, nullptr);
  m_map.AddEffect(1, 4, 4, 5, 1, nullptr);
  m_map.AddEffect(1, 12, 0, 26, 0, nullptr);
  m_map.AddEffect(1, 130, 0, 22, 0, nullptr);
  m_map.AddEffect(1, -130, 0, 22, 1, nullptr);
  struct Case {
    int32_t type;
    int32_t sum;
  };
  // Type 28 is a yes or no: two entries of value 0 give 1, not 0 or 2. Types 5 and 26 add up their
  // values, and the opposite entries of type 22 cancel out.
  const Case cases[] = {{28, 1}, {27, 0}, {39, 0}, {5, 7}, {26, 12}, {22, 0}, {11, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(m_map.SumEffects(1, c.type), c.sum) << c.type;
    EXPECT_EQ(m_map.GetEffectTotal(1, c.type), c.sum) << c.type;
  }
  EXPECT_EQ(m_map.IsParalyzed(1), 1);
  EXPECT_EQ(m_map.IsCursed(1), 0);
  EXPECT_EQ(m_map.GetPoison(1), 12);
  m_map.RemoveEffectsOfType(1, 28);
  EXPECT_EQ(m_map.IsParalyzed(1), 0);
  // Seven entries were added and both paralysis entries are gone, whatever their sub id.
  EXPECT_EQ(List(1)->m_entries.GetCount(), 5);
  // Monsters without a list, and ids that name no monster, have no effects.
  EXPECT_EQ(m_map.SumEffects(2, 5), 0);
  EXPECT_EQ(m_map.GetPoison(0), 0);
  m_map.AddEffect(0, 5, 5, 5, 0, nullptr);
  // Valid ids run from 1 to 255, so neither 0 nor 256 may create a list.
  m_map.AddEffect(256, 5, 5, 5, 0, nullptr);
  EXPECT_EQ(m_map.m_effectLists.GetCount(), 1);
}

TEST_F(MapMonsterTest, DiseasesAndTheirEffects) {
  CDisease* plague = AddDisease("visg_plague", "Plague");
  CDisease* cough = AddDisease("visg_cough", "Cough");
  // Both effects carry parameter 1, which is matched against the sub id when the effects of a
  // disease are summed.
  for (int32_t value : {-20, 130}) {
    CEffect* weak = new CEffect;
    weak->m_type = 2;
    weak->m_parameter = 1;
    weak->m_baseValue = static_cast<int16_t>(value);
    plague->m_effects.AddEffect(weak);
  }
  CEffect* other = new CEffect;
  other->m_type = 2;
  other->m_parameter = 2;
  other->m_baseValue = 50;
  plague->m_effects.AddEffect(other);

  EXPECT_FALSE(m_map.HasDisease(1, nullptr));
  m_map.AddDisease(1, plague);
  // Catching the same disease again adds no second entry.
  m_map.AddDisease(1, plague);
  EXPECT_EQ(List(1)->m_entries.GetCount(), 1);
  EXPECT_EQ(List(1)->m_entries.GetAt(0)->m_kind, kMapEffectDisease);
  EXPECT_TRUE(m_map.HasDisease(1, plague));
  EXPECT_FALSE(m_map.HasDisease(1, cough));
  EXPECT_TRUE(m_map.HasDisease(1, nullptr));  // any disease

  // Values beyond 100 count by their remainder: 110 gives 10, and the plague's 130 gives 30.
  m_map.AddEffect(1, 110, 3, 2, 1, nullptr);
  m_map.AddEffect(1, 7, 3, 2, 2, nullptr);
  // 10 from the effect, -20 and 30 from the plague.
  EXPECT_EQ(m_map.SumEffectsWithDiseases(1, 2, 1, nullptr), 20);
  // 7 from the effect plus the plague's 50 for parameter 2.
  EXPECT_EQ(m_map.SumEffectsWithDiseases(1, 2, 2, nullptr), 57);
  // A name that no entry carries leaves nothing to sum.
  EXPECT_EQ(m_map.SumEffectsWithDiseases(1, 2, 1, "visg_x"), 0);

  // Curing a disease the monster does not have leaves the others alone.
  m_map.CureDisease(1, cough);
  EXPECT_TRUE(m_map.HasDisease(1, plague));
  m_map.CureDisease(1, plague);
  EXPECT_FALSE(m_map.HasDisease(1, nullptr));
  EXPECT_EQ(m_map.SumEffectsWithDiseases(1, 2, 1, nullptr), 10);
}

TEST_F(MapMonsterTest, PoisonHurtsAndShades) {
  struct Case {
    int16_t hp;
    int16_t poison;
    int16_t hpAfter;
    uint16_t shade;
  };
  // The shade is 50 + 2 * (poison - 10), held between 50 and 100: poison 11 gives 52, 12 gives 54,
  // 3 stays at 50 and 60 is capped at 100. Poison equal to the hit points takes them to 0, while
  // 12 against 5 leaves 1.
  const Case cases[] = {
      {12, 12, 0, 54},     {5, 12, 1, 54},     {200, 10, 190, 50},  {200, 3, 197, 50},
      {200, 11, 189, 52},  {200, 60, 140, 100}, {200, 90, 110, 100},
  };
  for (const Case& c : cases) {
    m_map.DeleteAllMonsters();
    // The recorded marks outlast the monsters, so they are cleared for the size check below to
    // count a single tick.
    m_view.poisonMarks.clear();
    CMonster* monster = m_map.CreateMonster(&m_wolf, 0, 0);
    monster->m_hp = c.hp;
    monster->m_flags = 0x7F;
    monster->m_viewSlot = 6;
    m_map.AddEffect(monster->m_id, c.poison, 0, 26, 0, nullptr);
    m_map.TickEffects(monster->m_id, 1);
    EXPECT_EQ(monster->m_hp, c.hpAfter) << c.hp << " " << c.poison;
    // From 0x7F the tick clears the bits 0x60 and sets 0x80; the lower five stay.
    EXPECT_EQ(monster->m_flags, 0x9F);
    EXPECT_EQ(monster->m_poisonDisplayCounter, 10);
    ASSERT_EQ(m_view.poisonMarks.size(), 1u);
    EXPECT_EQ(m_view.poisonMarks[0].slot, 6);
    EXPECT_EQ(m_view.poisonMarks[0].shade, c.shade) << c.poison;
  }
}

// One call takes off three turns at once. An entry of duration 2 or 3 is then used up, 9 becomes
// 6, and an entry added with duration 0 does not run down. The paralysis and the entry behind it
// expire together, so removing one must not make the scan skip the next.
TEST_F(MapMonsterTest, TicksRunEffectsDown) {
  CDisease* plague = AddDisease("visg_plague", "Plague");
  CMonster* monster = m_map.CreateMonster(&m_wolf, 0, 0);
  const uint8_t id = monster->m_id;
  m_wolf.m_normalPictureSet = 0x0A0B;
  m_wolf.m_paralysedPictureSet = 0x0C0D;
  // The creature starts with the paralysed picture set, so the change to 0x0A0B shows that the end
  // of the paralysis redrew it.
  m_view.creatureEntries[monster].record.palette = 0x0C0D;
  m_map.AddEffect(id, 5, 2, 5, 0, nullptr);    // expires
  m_map.AddEffect(id, 5, 0, 10, 0, nullptr);   // lasts until removed
  m_map.AddEffect(id, 0, 3, 28, 0, nullptr);   // paralysis, expires
  m_map.AddEffect(id, 5, 3, 11, 0, nullptr);   // expires right after the paralysis
  m_map.AddEffect(id, 5, 9, 36, 0, nullptr);   // runs down to 6
  m_map.AddDisease(id, plague);
  m_map.TickEffects(id, 3);

  const CMapEffectList* list = List(id);
  ASSERT_EQ(list->m_entries.GetCount(), 3);
  EXPECT_EQ(list->m_entries.GetAt(0)->m_type, 10);
  EXPECT_EQ(list->m_entries.GetAt(0)->m_duration, 0);
  EXPECT_EQ(list->m_entries.GetAt(1)->m_type, 36);
  EXPECT_EQ(list->m_entries.GetAt(1)->m_duration, 6);
  EXPECT_EQ(list->m_entries.GetAt(2)->m_kind, kMapEffectDisease);
  ASSERT_EQ(m_view.entryRequests.size(), 1u);  // the paralysis ended
  EXPECT_EQ(m_view.entryRequests[0].monster, monster);
  EXPECT_EQ(m_view.entryRequests[0].map, &m_map);
  EXPECT_EQ(m_view.creatureEntries[monster].record.palette, 0x0A0B);  // the picture set of the unparalysed
  EXPECT_TRUE(m_view.poisonMarks.empty());
  // No poison was at work, so the flags stay as they were set at creation.
  EXPECT_EQ(monster->m_flags, CMonster::kFlagHostile);

  // A list whose monster is gone still runs down; a monster of unknown type is not redrawn.
  m_map.AddEffect(40, 0, 1, 28, 0, nullptr);
  m_map.AddEffect(40, 9, 0, 26, 0, nullptr);
  m_map.TickEffects(40, 1);
  // The paralysis of one turn is gone and the poison of duration 0 stays.
  EXPECT_EQ(List(40)->m_entries.GetCount(), 1);
  CMonster* lost = new CMonster;
  lost->m_id = 41;
  m_map.AddMonster(lost);
  m_map.AddEffect(41, 0, 1, 28, 0, nullptr);
  m_map.TickEffects(41, 1);
  // The request count is still the 1 from the wolf, so neither the missing monster nor the one
  // without a type asked for a redraw.
  EXPECT_EQ(m_view.entryRequests.size(), 1u);
  m_map.TickEffects(42, 1);  // no list: nothing
}

TEST_F(MapMonsterTest, StatusLinesOfEveryEffect) {
  AddDisease("visg_plague", "Plague");
  struct Case {
    int8_t type;
    int16_t value;
    int8_t duration;
    uint8_t subId;
    const char* name;
    const char* line;
  };
  // Percentages beyond 100 show their remainder with the sign kept, so 130 reads +30% and -130
  // reads -30%, while exactly 100 and -100 are written in full. The words "round" and "turn" are
  // singular for a duration of 1. For types 1 and 2 the sub id picks the name, and type 17 looks
  // its disease up by target name.
  const Case cases[] = {
      {1, 3, 2, 1, nullptr, "+3 Block (2 rounds)\r"},
      {2, -2, 1, 1, nullptr, "-2 Strength (1 round)\r"},
      {5, 10, 3, 0, nullptr, "+10 hp (3 rounds)\r"},
      {8, 4, 3, 0, nullptr, "+4 unholy hp (3 rounds)\r"},
      {10, 6, 1, 0, nullptr, "+6 mana (1 round)\r"},
      {11, -1, 2, 0, nullptr, "-1 ac (2 rounds)\r"},
      {15, 130, 2, 0, nullptr, "+30% poison resistance (2 rounds)\r"},
      {16, -130, 2, 0, nullptr, "-30% paralysis resistance (2 rounds)\r"},
      {17, 20, 2, 0, "visg_plague", "+20% Plague resistance (2 rounds)\r"},
      {17, 20, 2, 0, "visg_unknown", ""},
      {18, 150, 4, 0, nullptr, "+50% normal weapon resistance (4 rounds)\r"},
      {20, 2, 2, 0, nullptr, "+2 feather (2 rounds)\r"},
      {22, 40, 1, 0, nullptr, "+40% magic resistance (1 round)\r"},
      {26, 12, 0, 0, nullptr, "Poisoned, 12 hp\r"},
      {27, 0, 1, 0, nullptr, "Cursed, 1 turn\r"},
      {28, 0, 4, 0, nullptr, "Paralyzed, 4 turns\r"},
      {33, 101, 3, 0, nullptr, "+1% diseases resistance (3 rounds)\r"},
      {36, 100, 3, 0, nullptr, "+100% magic (3 rounds)\r"},
      {38, -100, 3, 0, nullptr, "-100% melee (3 rounds)\r"},
      {39, 0, 2, 0, nullptr, "Magic immunity, 2 turns\r"},
      {53, 1, 0, 0, nullptr, "Level drop\r"},
      {58, 5, 2, 0, nullptr, "+5 outfit (2 rounds)\r"},
      {3, 5, 2, 0, nullptr, ""},
      {57, 5, 2, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    m_map.DeleteEffectList(1);
    m_map.AddEffect(1, c.value, c.duration, c.type, c.subId, c.name);
    // The leading \r appears as soon as the list has an entry, even for types that have no line of
    // their own.
    EXPECT_EQ(Describe(1), std::string("\r") + c.line) << int(c.type);
  }
}

TEST_F(MapMonsterTest, StatusTextOfSeveralEntries) {
  EXPECT_EQ(Describe(1), "none\r");
  // An empty list reads like a missing one, without the leading \r.
  m_map.NewEffectList(1);
  EXPECT_EQ(Describe(1), "none\r");
  CDisease* plague = AddDisease("visg_plague", "Plague");
  m_map.AddEffect(1, 12, 0, 26, 0, nullptr);
  m_map.AddDisease(1, plague);
  m_map.AddEffect(1, 0, 2, 27, 0, nullptr);
  // The lines follow the order in which the entries were added.
  EXPECT_EQ(Describe(1), "\rPoisoned, 12 hp\rPlague disease\rCursed, 2 turns\r");
  m_game->m_diseaseList.Clear();  // a disease no loaded world defines says nothing
  EXPECT_EQ(Describe(1), "\rPoisoned, 12 hp\rCursed, 2 turns\r");
}

// A list can be taken off the map and put back: DetachEffectList hands it over without deleting
// it, and AddEffectList files it under the monster id it still carries. DeleteEffectList removes
// it for good.
TEST_F(MapMonsterTest, EffectListsAreKeptPerMonster) {
  CMapEffectList* list = m_map.NewEffectList(3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_monsterId, 3);
  EXPECT_EQ(m_map.NewEffectList(3), list);  // at most one list per monster
  EXPECT_EQ(m_map.NewEffectList(0), nullptr);
  EXPECT_EQ(m_map.NewEffectList(256), nullptr);
  EXPECT_EQ(m_map.DetachEffectList(3), list);
  EXPECT_EQ(m_map.FindEffectList(3), nullptr);
  m_map.AddEffectList(list);
  EXPECT_EQ(m_map.FindEffectList(3), list);
  m_map.DeleteEffectList(3);
  EXPECT_EQ(m_map.m_effectLists.GetCount(), 0);
  EXPECT_EQ(m_map.DetachEffectList(3), nullptr);
}

}  // namespace
