#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "support/FakeSavedTables.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"

namespace {

class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_game->m_itemDatabase.Init(m_game.Get());
    m_sword = AddType("visg_sword");
    m_ring = AddType("visg_ring");
  }

  CItemType* AddType(const char* name) {
    CItemType* type = new CItemType;
    type->SetName(name);
    m_game->m_itemDatabase.m_itemTypes.Add(type);
    return type;
  }

  static CItemInstance* Item(CItemType* type, uint16_t value, CEffectList* effects = nullptr) {
    CItemInstance* item = new CItemInstance;
    item->m_type = type;
    item->m_value = value;
    item->m_effects = effects;
    return item;
  }

  std::string Written(const std::function<void(CByteStream*)>& write) { return StreamWrittenHex(m_game.Get(), write); }
  // The call's result, and false when bytes are left over or the stream failed.
  bool Read(const std::string& hex, const std::function<bool(CByteStream*)>& read) {
    bool result = false;
    return StreamReadsWhole(m_game.Get(), hex.c_str(), [&](CByteStream* s) { result = read(s); }) && result;
  }

  CTestGame m_game;
  CItemType* m_sword = nullptr;
  CItemType* m_ring = nullptr;
};

// A pack with the player's id 7: no flags, no position, no items.
TEST_F(InventoryTest, EmptyContainerIsTwoBytesAndReadsBackWithoutPosition) {
  CInventory pack;
  pack.m_id = 7;
  pack.m_x = pack.m_y = 255;
  EXPECT_EQ(Written([&](CByteStream* s) {
              s->U8(&pack.m_id);
              pack.Write(s, 121, nullptr);
            }),
            HexOf("07 00"));
  CInventory read;
  read.m_x = 3;
  read.m_y = 4;
  int32_t equipped[CInventory::kEquipmentSlots + 1] = {};
  CItemInstance* equipment[CInventory::kEquipmentSlots + 1] = {};
  ASSERT_TRUE(Read("07 00", [&](CByteStream* s) { return read.ReadPlayer(s, 121, nullptr, equipped, equipment); }));
  EXPECT_EQ(read.m_id, 7);
  EXPECT_EQ(read.m_x, 255);
  EXPECT_EQ(read.m_y, 255);
  EXPECT_EQ(read.GetCount(), 0);
}

// A sword at value 0, one at value 9, a ring of value 0x102 with its own effect list,
// in a container with flags and a position. The item layout by hand: type index,
// field flags (1 value, 4 own effects), the value aligned to 2, the effect list.
const char* const kThreeItems =
    "07 05 03 04  03 00"                    // fields: flags, position, items; 3 items
    "01 00 00"                              // sword, nothing more
    "00 01 00 01 00 09 00"                  // sword, value 9
    "02 00 05 00 02 01  00 00"              // ring, value and own effects
    "44 33 22 11 01 00  61 62 00  00"       // the list's value word, one effect named "ab"
    "05 00 06 00 07 00 08 00  01 03 02 00";  // its values, parameter, kind, type, area

TEST_F(InventoryTest, ItemsWithAndWithoutValueAndOwnEffects) {
  CInventory chest;
  chest.m_flags = 0x05;
  chest.m_x = 3;
  chest.m_y = 4;
  chest.Add(Item(m_sword, 0));
  chest.Add(Item(m_sword, 9));
  CEffectList* effects = new CEffectList;
  effects->m_value = 0x11223344;
  CEffect* effect = new CEffect;
  effect->SetTargetName("ab");
  effect->m_baseValue = 5;
  effect->m_valuePerLevel = 6;
  effect->m_duration = 7;
  effect->m_durationPerLevel = 8;
  effect->m_parameter = 1;
  effect->m_kind = 3;
  effect->m_type = 2;
  effects->AddEffect(effect);
  chest.Add(Item(m_ring, 0x102, effects));
  CFakeSavedTables tables(m_game.Get());
  EXPECT_EQ(Written([&](CByteStream* s) { chest.Write(s, 121, &tables); }), HexOf(kThreeItems));
  EXPECT_EQ(tables.itemNames, (std::vector<std::string>{"visg_sword", "visg_ring"}));

  // Reading appends to what the container holds.
  CInventory read;
  read.Add(Item(m_ring, 1));
  ASSERT_TRUE(Read(kThreeItems, [&](CByteStream* s) { return read.Read(s, 121, &tables); }));
  EXPECT_EQ(read.m_flags, 0x05);
  EXPECT_EQ(read.m_x, 3);
  EXPECT_EQ(read.m_y, 4);
  ASSERT_EQ(read.GetCount(), 4);
  EXPECT_EQ(read.GetAt(0)->m_value, 1);
  EXPECT_EQ(read.GetAt(1)->m_type, m_sword);
  EXPECT_EQ(read.GetAt(1)->m_value, 0);
  EXPECT_EQ(read.GetAt(1)->m_effects, nullptr);
  EXPECT_EQ(read.GetAt(2)->m_value, 9);
  const CItemInstance* ring = read.GetAt(3);
  EXPECT_EQ(ring->m_type, m_ring);
  EXPECT_EQ(ring->m_value, 0x102);
  ASSERT_NE(ring->m_effects, nullptr);
  EXPECT_TRUE(ring->m_effects->Equals(effects));
  EXPECT_EQ(ring->m_effects->m_value, 0x11223344);
}

TEST_F(InventoryTest, DamagedRecordsFail) {
  CFakeSavedTables tables(m_game.Get());
  tables.itemNames = {"visg_sword", "visg_ring"};
  const std::string whole = kThreeItems;
  struct Case {
    const char* what;
    std::string hex;
  };
  const Case cases[] = {
      {"cut in the last effect", whole.substr(0, whole.size() - 3)},
      {"cut before the value", "04 00 01 00  01 00 01"},
      {"a count past the record", "04 00 09 00  01 00 00"},
      {"no field flags", ""},
  };
  for (const Case& c : cases) {
    CInventory read;
    EXPECT_FALSE(Read(c.hex, [&](CByteStream* s) { return read.Read(s, 121, &tables); })) << c.what;
  }
}

// The pack reads a gone type, a sword, a ring: the gone item is skipped without
// disturbing the others, and a slot that wore it ends up empty.
TEST_F(InventoryTest, PlayerPackSkipsGoneTypesAndFillsTheEquipment) {
  CFakeSavedTables tables(m_game.Get());
  tables.itemNames = {"visg_gone", "visg_sword", "visg_ring"};
  const char* hex =
      "01 04 03 00"
      "01 00 05 00 04 00 00 00  00 00 00 00 01 00  00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // gone, own effects
      "02 00 01 00 0c 00"                                                               // sword, value 12
      "03 00 00";                                                                       // ring
  CInventory pack;
  int32_t equipped[CInventory::kEquipmentSlots + 1];
  for (int32_t& index : equipped) index = -1;
  equipped[1] = 0;  // wore the gone item
  equipped[2] = 2;
  equipped[3] = 2;  // a second slot with the same number keeps it
  equipped[5] = 1;
  CItemInstance* equipment[CInventory::kEquipmentSlots + 1] = {};
  CItemInstance stale;
  equipment[1] = &stale;  // overwritten with none
  ASSERT_TRUE(Read(hex, [&](CByteStream* s) { return pack.ReadPlayer(s, 121, &tables, equipped, equipment); }));
  EXPECT_EQ(pack.m_id, 1);
  ASSERT_EQ(pack.GetCount(), 2);
  EXPECT_EQ(pack.GetAt(0)->m_type, m_sword);
  EXPECT_EQ(pack.GetAt(0)->m_value, 12);
  EXPECT_EQ(pack.GetAt(1)->m_type, m_ring);
  EXPECT_EQ(equipment[1], nullptr);
  EXPECT_EQ(equipment[5], pack.GetAt(0));
  EXPECT_EQ(equipment[2], pack.GetAt(1));
  EXPECT_EQ(equipment[3], nullptr);
  const int32_t want[CInventory::kEquipmentSlots + 1] = {-1, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  for (int32_t k = 1; k <= CInventory::kEquipmentSlots; ++k) EXPECT_EQ(equipped[k], want[k]) << k;
}

TEST_F(InventoryTest, DeleteItemsByCount) {
  struct Case {
    int32_t n;
    bool noType;
    std::vector<uint16_t> left;  // values of what stays
  };
  const Case cases[] = {
      {2, false, {2, 4}},
      {-1, false, {2}},
      {0, false, {1, 2, 3, 4}},
      {5, false, {2}},
      {2, true, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    CInventory pack;
    pack.Add(Item(m_sword, 1));
    pack.Add(Item(m_ring, 2));
    pack.Add(Item(m_sword, 3));
    pack.Add(Item(m_sword, 4));
    pack.DeleteItems(c.noType ? nullptr : m_sword, c.n);
    std::vector<uint16_t> left;
    for (int32_t i = 0; i < pack.GetCount(); ++i) left.push_back(pack.GetAt(i)->m_value);
    EXPECT_EQ(left, c.left) << c.n;
  }
}

TEST_F(InventoryTest, FindEqualWantsTheSameEffectListObject) {
  CInventory pack;
  CEffectList* held = new CEffectList;
  held->AddEffect(new CEffect);
  pack.Add(Item(m_sword, 5, held));
  CItemInstance* plain = Item(m_sword, 5);
  pack.Add(plain);

  CEffectList* equal = new CEffectList;
  equal->AddEffect(new CEffect);
  ASSERT_TRUE(equal->Equals(held));
  CItemInstance separate;
  separate.m_type = m_sword;
  separate.m_value = 5;
  separate.m_effects = equal;
  EXPECT_EQ(pack.FindEqual(m_sword, &separate), nullptr);
  separate.m_effects = held;
  EXPECT_EQ(pack.FindEqual(m_sword, &separate), pack.GetAt(0));
  separate.m_effects = nullptr;
  EXPECT_EQ(pack.FindEqual(m_sword, &separate), plain);
  separate.m_value = 6;
  EXPECT_EQ(pack.FindEqual(m_sword, &separate), nullptr);
  EXPECT_EQ(pack.FindEqual(m_ring, plain), nullptr);
  delete equal;
}

TEST_F(InventoryTest, WritingTheWorldRecordClearsTheRunTimeMarkInMemoryToo) {
  CInventory chest;
  chest.m_id = 4;
  chest.m_flags = 0x03;
  chest.m_x = 5;
  chest.m_y = 6;
  EXPECT_EQ(Written([&](CByteStream* s) { chest.Serialize(s, 121, 1); }), HexOf("4b 04 01 05 06 00 00 00"));
  EXPECT_EQ(chest.m_flags, 0x01);
}

}  // namespace
