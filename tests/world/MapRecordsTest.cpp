/*
 * Checks the binary layout of map records against hand-written hex, in both directions. A typical
 * test builds a map in a small world, writes it through a CByteStream or a CPdbWriter and compares
 * the bytes, then reads the same bytes into a second map and compares the fields. Records refer to
 * textures, palettes and monster types by table index, so the fixture fills the world's tables by
 * hand and gives each definition the matching index. Further tests feed records of older versions,
 * entries that name something unknown, and records that are cut short.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "support/FakeGameView.h"
#include "support/FakeSavedTables.h"
#include "support/FuzzSeeds.h"
#include "support/MapWorld.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectCatalogue.h"
#include "world/MonsterCatalogue.h"
#include "world/SavedGameServices.h"
#include "world/World.h"

namespace {

// Gives each test a fresh game with one world, a few definitions and the index tables that link
// them. An index in the hex resolves through these tables: 1 is the floor, 3 the wall and 4 the
// decor, while palette 2 is m_pal and palette 1 is m_pal2.
class MapRecords : public testing::Test {
 protected:
  void SetUp() override {
    // The catalogues have to be ready first, because Definition and MonsterType add to them.
    m_game->StartCatalogues();
    m_game->m_mapObjectCatalogue.Init(m_game.Get());
    m_game->m_gameView = &m_view;
    m_world = m_game->CreateWorld();
    m_world->SetShortName("visg");
    m_game->m_currentWorld = m_world;
    // The last argument is the index a writer stores for the definition. It must equal the
    // position in m_objectTable below, or what is written would read back as a different object.
    m_floor = Definition(1, "visg_floor", 1);
    m_wall = Definition(5, "visg_wall", 3);
    m_decor = Definition(9, "visg_decor", 4);
    m_pal.SetName("visg_pal");
    // The palettes are numbered against their declaration order, so a mix-up of index and position
    // would show.
    m_pal.m_newIndex = 2;
    m_pal2.SetName("visg_pal2");
    m_pal2.m_newIndex = 1;
    // 250 is the maximum number of hit points, which the tests compare with monsters read back; 1
    // is the type's slot in the monster type table below.
    m_orc = MonsterType("visg_orc", 250, 1, kMonsterHumanoid);
    m_sword = new CItemType;
    m_sword->SetName("visg_sword");
    m_sword->m_nameTableNumber = 1;
    m_game->m_itemDatabase.m_itemTypes.Add(m_sword);
    // The tables a load of these records would have read.
    m_world->m_objectTable = new CMapObject*[5]{nullptr, m_floor, nullptr, m_wall, m_decor};
    // Entry 0 stands for no reference, so the array has one element more than the count: five
    // pointers, count 4. Entry 2 is null, a hole inside the valid range.
    m_world->m_objectTableCount = 4;
    m_world->m_paletteTable = new CPalette*[3]{nullptr, &m_pal2, &m_pal};
    m_world->m_paletteTableCount = 2;
    m_world->m_monsterTypeTable = new CMonsterType*[2]{nullptr, m_orc};
    m_world->m_monsterTypeTableCount = 1;
    m_world->m_itemTypeTable = new CItemType*[2]{nullptr, m_sword};
    m_world->m_itemTypeTableCount = 1;
  }
  void TearDown() override {
    // The view is a member of the fixture and is destroyed before m_game, so the game has to let
    // go of it first. The worlds are unloaded here, while the palettes that their maps point to
    // still exist.
    m_game->m_gameView = nullptr;
    m_game->UnloadWorlds();
  }

  // The index is set by hand because no name table has been written yet; writing the tables
  // replaces it.
  CMapObject* Definition(int32_t kind, const char* name, uint16_t index) {
    CMapObject* definition = m_game->m_mapObjectCatalogue.CreateObject(kind, 1);
    definition->SetName(name);
    definition->m_newIndex = index;
    m_game->m_mapObjectCatalogue.Add(definition);
    return definition;
  }
  // Entry 3 of the statistics holds the maximum hit points, the value a monster read from a world
  // record starts with.
  CMonsterType* MonsterType(const char* name, uint16_t maxHp, uint16_t index, uint8_t baseKind) {
    CMonsterType* type = new CMonsterType;
    type->SetName(name);
    type->m_statistics[3] = maxHp;
    type->m_tableIndex = index;
    type->m_baseKind = baseKind;
    m_game->m_monsterCatalogue.AddType(type);
    return type;
  }
  // The size follows from the flags, so they are set before SetSizeFromFlags: kFlagSmall gives 21
  // by 21 cells, 0 gives 35 by 35. The map joins the world's list, which makes its contents count
  // when the world writes its name tables. There are no cells until AllocateCells is called.
  CMap* NewMap(uint16_t flags) {
    CMap* map = new CMap;
    map->SetGame(m_game.Get());
    map->SetWorld(m_world);
    map->m_flags = flags;
    map->SetSizeFromFlags();
    m_world->m_maps.Add(map);
    return map;
  }

  // What the call writes into a fresh stream, as hex.
  std::string Written(const std::function<void(CByteStream*)>& write) { return StreamWrittenHex(m_game.Get(), write); }
  // Reads the bytes with the call; false when the stream reports an error or bytes are
  // left over.
  bool Read(const char* hex, const std::function<void(CByteStream*)>& read) {
    // Because leftovers fail too, a true result proves that the reader took exactly the bytes of
    // the layout. The tests of older versions rely on this.
    return StreamReadsWhole(m_game.Get(), hex, read);
  }

  CTestGame m_game;
  CFakeGameView m_view;
  CWorld* m_world = nullptr;
  CMapObject* m_floor = nullptr;
  CMapObject* m_wall = nullptr;
  CMapObject* m_decor = nullptr;
  CPalette m_pal;
  CPalette m_pal2;
  CMonsterType* m_orc = nullptr;
  CItemType* m_sword = nullptr;
};

// Two-byte values are stored low byte first, so colour 0x0421 appears as 21 04. A zero byte is
// inserted where such a value would start at an odd offset: counted from the tag at 0, the view
// distance 32 sits at offset 20, so a 00 at 21 moves the default fog to 22.
const char* const kSmallHeader =
    "47  48 75 74 00  76 69 73 67 5f 6d 30 31 30 31 00"  // tag, Hut, visg_m0101
    "80 00  21 04 32  00 42 08 64"                       // flags, fog and view, default fog and view
    "00 34 12  78 56  ff  14 14 01 01"                   // rain by day and night, weather, bounds
    "00 01 00  02 00  00 00  00 00";                     // floor, its palette; no ceiling on small maps

// Writes a small map without cell content, compares header and body separately, and then reads the
// header into a second map.
TEST_F(MapRecords, EmptySmallMapIsExactToTheByte) {
  CMap* map = NewMap(CMap::kFlagSmall);
  map->SetName("visg_m0101");
  map->m_title = DuplicateText("Hut");
  map->m_fogColour = 0x0421;
  // Differs from the default distance of 100, so swapping the two fields would show: 50 is 32 in
  // the hex and 100 is 64.
  map->m_viewDistance = 50;
  map->m_defaultFogColour = 0x0842;
  map->m_dayRainColour = 0x1234;
  map->m_nightRainColour = 0x5678;
  // Both pairs are set, yet the header has to end in zeros for the second one, because a small map
  // has no ceiling to store.
  map->m_defaultTexture1 = map->m_defaultTexture2 = m_floor;
  map->m_defaultPalette1 = map->m_defaultPalette2 = &m_pal;
  // Starts at 1 because both writing and reading a header have to clear it.
  map->m_stateFlag = 1;
  ASSERT_TRUE(map->AllocateCells());
  // With no cell in use the bounds collapse to the last cell, 20, 20 with size 1 by 1, which gives
  // the bytes 14 14 01 01. The last argument selects the direction: 1 writes, 0 reads.
  EXPECT_EQ(Written([map](CByteStream* s) { map->SerializeHeader(s, CWorld::kVersion, 1); }), HexOf(kSmallHeader));
  EXPECT_EQ(map->m_stateFlag, 0u);

  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("Maps", "Dnwd", "Dnmc", 0, 0);
  std::vector<uint8_t> buffer(4096);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  // The counter hands out record ids. WriteBody uses up five of them, 4100 to 4104, even though
  // this map yields just two records.
  uint32_t counter = 4100;
  ASSERT_TRUE(map->WriteBody(&writer, &counter, &stream, CWorld::kVersion));
  EXPECT_EQ(counter, 4105u);
  // One empty cell; its entry starts right after the tag, before the pad byte.
  std::vector<PdbImageRecord> want = {{4100, HexBytes("48 00 00 00")}, {4101, HexBytes("4a 00 01 00")}};
  EXPECT_EQ(WrittenFileHex(m_game, &writer), ExpectedFileHex(writer, want));

  // This map is not in the world's list, but it still needs the world to turn table indexes back
  // into pointers.
  CMap read;
  read.SetGame(m_game.Get());
  read.SetWorld(m_world);
  read.m_stateFlag = 1;
  ASSERT_TRUE(Read(kSmallHeader, [&read](CByteStream* s) { read.SerializeHeader(s, CWorld::kVersion, 0); }));
  EXPECT_STREQ(read.GetName(), "visg_m0101");
  EXPECT_STREQ(read.m_title, "Hut");
  // The size is not a field of its own: 21 follows from the small flag in the header.
  EXPECT_EQ(read.m_width, 21);
  EXPECT_EQ(read.m_height, 21);
  EXPECT_EQ(read.m_stateFlag, 0u);
  EXPECT_EQ(read.m_fogColour, 0x0421);
  EXPECT_EQ(read.m_viewDistance, 50);
  EXPECT_EQ(read.m_defaultFogColour, 0x0842);
  EXPECT_EQ(read.m_nightRainColour, 0x5678);
  EXPECT_EQ(read.m_boundsX, 20);
  EXPECT_EQ(read.m_boundsWidth, 1);
  EXPECT_EQ(read.m_defaultTexture1, m_floor);
  EXPECT_EQ(read.m_defaultPalette1, &m_pal);
  EXPECT_EQ(read.m_defaultTexture2, nullptr);  // small maps have no ceiling
}

// Fills one cell of a large map with a mix of layers, sides and upper data, and adds one monster,
// one placed object and one container. Some run-time values are set on purpose; they must be
// missing from the bytes and must not come back on reading.
TEST_F(MapRecords, OneCellMapWithEveryBodyRecordIsExact) {
  CMap* map = NewMap(0);
  map->SetName("visg_m0102");
  ASSERT_TRUE(map->AllocateCells());
  CMapCell* cell = map->GetCell(3, 4);
  cell->m_layer1Object = m_floor;
  cell->m_layer1Palette = &m_pal;
  cell->m_layer3Object = m_wall;
  // Instance id and state lie side by side in the record, as 05 02.
  cell->m_layer3InstanceId = 5;
  cell->m_layer3State = 0x02;
  cell->m_sideObjects[1] = m_decor;
  cell->m_sidePalettes[1] = &m_pal2;
  cell->m_sideInstanceIds[1] = 7;
  cell->m_sideObjects2[2] = m_decor;
  cell->m_firstMonster = 1;  // run-time only
  CMapCellExtra* upper = map->GetUpperCell(3, 4);
  upper->m_layerBObject = m_wall;
  upper->m_layerBPalette = &m_pal;
  upper->m_layerBInstanceId = 9;

  CMonster* orc = new CMonster;
  orc->m_type = m_orc;
  orc->m_id = 1;
  // Start flags and current flags differ on purpose. The record takes 0x02, and the monster read
  // back begins with m_flags equal to that, not to 0x06.
  orc->m_startFlags = 0x02;
  orc->m_flags = 0x06;
  orc->m_boundInstanceId = 5;
  orc->m_homeX = 3;
  orc->m_homeY = 4;
  orc->m_x = orc->m_y = 9;  // the home position is stored
  map->AddMonster(orc);
  // The monster's id was chosen by hand, so the counter has to be moved above it by hand as well.
  // The record stores it as the next free id.
  map->m_nextMonsterId = 2;
  CPlacedObject* door = new CPlacedObject;
  door->SetName("visg_door");
  door->m_firstText = DuplicateText("key");
  door->m_state = 0x0140;
  door->m_id = 5;
  door->m_x = 3;
  door->m_y = 4;
  door->m_initialFlags = 0x03;
  map->m_placedObjects.Add(door);
  map->m_nextPlacedObjectId = 6;
  // NewInventory assigns the id itself, 1 here, so the container record gives 2 as the next id.
  CInventory* chest = map->NewInventory();
  chest->m_x = 3;
  chest->m_y = 4;
  CItemDrop* drop = new CItemDrop;
  drop->SetItemTypeName("visg_sword");
  chest->m_drops.Add(drop);

  std::vector<uint8_t> buffer(4096);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  // The header is written first because that computes the bounds. Only cell 3, 4 is in use, so the
  // cells record holds one entry instead of 35 * 35 = 1225.
  map->SerializeHeader(&stream, CWorld::kVersion, 1);
  EXPECT_EQ(map->m_boundsX, 3);
  EXPECT_EQ(map->m_boundsY, 4);
  EXPECT_EQ(map->m_boundsWidth, 1);
  EXPECT_EQ(map->m_boundsHeight, 1);
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("Maps", "Dnwd", "Dnmc", 0, 0);
  uint32_t counter = 4100;
  // The stream has just held the header. The expected records contain none of it, so WriteBody has
  // to start the stream afresh.
  ASSERT_TRUE(map->WriteBody(&writer, &counter, &stream, CWorld::kVersion));
  // There is no record 4101, yet the monsters still go to 4102. The ids are fixed offsets from the
  // first one: 0 for the cells, 2 for monsters, 3 for placed objects and 4 for containers.
  const std::vector<PdbImageRecord> records = {
      // Mask 0x9425: layer 1 with palette, layer 3, side 1, second side 2, upper record.
      {4100, HexBytes("48 00  25 94  01 00 02 00 00 00  03 00 05 02  04 00 01 00 07"
                      "00 04 00 00 00"
                      "04 40  03 00 02 00 09 00")},  // upper: layer B with palette
      {4102, HexBytes("01 00 00 00  02  00 01 00  01 02 05  03 04  00")},
      {4103, HexBytes("49 06 01 00  40 01  76 69 73 67 5f 64 6f 6f 72 00  6b 65 79 00  00"
                      "05 00  03 04  03")},
      {4104, HexBytes("01 00  02  4b 01 00 03 04  01 00  18 00 01 00 01 01 64 64")},
  };
  EXPECT_EQ(WrittenFileHex(m_game, &writer), ExpectedFileHex(writer, records));

  CRecordFile file(m_game, records);
  CMap read;
  read.SetGame(m_game.Get());
  read.SetWorld(m_world);
  // ReadBody relies on what a header normally supplies, so the test sets it: the first record id,
  // the size, and the bounds that say which cells the entries belong to.
  read.m_firstBodyRecordId = 4100;
  read.SetSizeFromFlags();
  read.m_boundsX = 3;
  read.m_boundsY = 4;
  read.m_boundsWidth = read.m_boundsHeight = 1;
  CByteStream in(m_game.Get());
  ASSERT_TRUE(read.ReadBody(file.Get(), &in, CWorld::kVersion));
  const CMapCell* c = read.GetCell(3, 4);
  EXPECT_EQ(c->m_layer1Object, m_floor);
  EXPECT_EQ(c->m_layer1Palette, &m_pal);
  EXPECT_EQ(c->m_layer3Object, m_wall);
  EXPECT_EQ(c->m_layer3State, 0x02);
  EXPECT_EQ(c->m_sidePalettes[1], &m_pal2);
  EXPECT_EQ(c->m_sideInstanceIds[1], 7);
  EXPECT_EQ(c->m_sideObjects2[2], m_decor);
  EXPECT_EQ(c->m_firstMonster, 0);
  EXPECT_EQ(read.GetUpperCell(3, 4)->m_layerBInstanceId, 9);
  // Cells outside the stored bounds exist after the read, but stay empty.
  EXPECT_TRUE(read.GetCell(3, 3)->IsEmpty());
  ASSERT_EQ(read.m_monsters.GetCount(), 1);
  const CMonster* monster = read.m_monsters.GetAt(0);
  EXPECT_EQ(monster->m_type, m_orc);
  EXPECT_EQ(monster->m_hp, 250);  // the type's maximum
  EXPECT_EQ(monster->m_flags, 0x02);
  // The position starts at the home cell 3, 4; the 9 that the written monster had is not kept.
  EXPECT_EQ(monster->m_x, 3);
  EXPECT_EQ(monster->m_homeY, 4);
  ASSERT_EQ(read.m_placedObjects.GetCount(), 1);
  EXPECT_STREQ(read.m_placedObjects.GetAt(0)->m_firstText, "key");
  EXPECT_EQ(read.m_placedObjects.GetAt(0)->m_flags, 0x03);
  EXPECT_EQ(read.m_nextPlacedObjectId, 6);
  ASSERT_EQ(read.m_inventories.GetCount(), 1);
  ASSERT_EQ(read.m_inventories.GetAt(0)->m_drops.GetCount(), 1);
  EXPECT_STREQ(read.m_inventories.GetAt(0)->m_drops.GetAt(0)->m_itemTypeName, "visg_sword");
  EXPECT_EQ(read.m_nextInventoryId, 2);
}

// Reads headers of five versions, with an empty title and name and flags 0. A field that a version
// lacks must take its default without consuming any bytes.
TEST_F(MapRecords, OlderHeaders) {
  struct Case {
    int32_t version;
    const char* hex;
    uint16_t fog;        // current fog colour read or copied from the default
    uint8_t weather;
    bool textures;       // default textures stored
  };
  // Version 117 adds the current fog, its distance and the rain colours, and 118 adds the weather
  // byte 07. That one byte shifts the offsets: after the bounds the next offset is 22 in version
  // 117 but 23 in 118, so only 118 needs a 00 before the texture index 03 00.
  const Case cases[] = {
      // No default textures before 13, and none taken from the catalogue either.
      {12, "47 00 00 00 00 00  42 08 64 01 02 03 04", 0x0842, 255, false},
      {13, "47 00 00 00 00 00  42 08 64 01 02 03 04  00 03 00 00 00 00 00 00 00", 0x0842, 255, true},
      // No current fog, rain or weather before 117: the defaults stand.
      {116, "47 00 00 00 00 00  42 08 64 01 02 03 04  00 03 00 00 00 00 00 00 00", 0x0842, 255, true},
      {117, "47 00 00 00 00 00  21 04 32 00 42 08 64 00 34 12 78 56  01 02 03 04  03 00 00 00 00 00 00 00",
       0x0421, 255, true},
      {118, "47 00 00 00 00 00  21 04 32 00 42 08 64 00 34 12 78 56 07  01 02 03 04  00 03 00 00 00 00 00 00 00",
       0x0421, 7, true},
  };
  // A new map for each case, since a field that the header leaves alone would otherwise keep the
  // value from the case before.
  for (const Case& c : cases) {
    CMap map;
    map.SetGame(m_game.Get());
    map.SetWorld(m_world);
    ASSERT_TRUE(Read(c.hex, [&](CByteStream* s) { map.SerializeHeader(s, c.version, 0); })) << c.version;
    EXPECT_EQ(map.m_width, 35) << c.version;
    EXPECT_EQ(map.m_fogColour, c.fog) << c.version;
    // Without a current pair in the header, both values come from the default pair, fog 0x0842
    // with distance 100. From 117 on the current pair is read, 0x0421 with distance 50.
    EXPECT_EQ(map.m_viewDistance, c.fog == 0x0842 ? 100 : 50) << c.version;
    EXPECT_EQ(map.m_dayRainColour, c.version >= 117 ? 0x1234 : 0xA534) << c.version;
    EXPECT_EQ(map.m_weather, c.weather) << c.version;
    EXPECT_EQ(map.m_boundsX, 1) << c.version;
    EXPECT_EQ(map.m_boundsHeight, 4) << c.version;
    // Texture index 3 is the wall; the missing ceiling is the catalogue's first texture.
    EXPECT_EQ(map.m_defaultTexture1, c.textures ? m_wall : nullptr) << c.version;
    EXPECT_EQ(map.m_defaultTexture2, c.textures ? m_floor : nullptr) << c.version;
  }
}

// The cells in all three records use mask 0x0005, layers 1 and 3, with no bit for a palette.
// Version 33 still has palette index 2 after each object and an upper entry after the cell; at 34
// both are gone. In the record of version 43 the byte after instance id 5 carries state 2.
TEST_F(MapRecords, OlderCells) {
  struct Case {
    int32_t version;
    const char* hex;
    bool palettes;  // a palette stored whatever the mask, and an upper entry after every cell
    uint8_t state;
  };
  const Case cases[] = {
      {33, "48 00  05 00  01 00 02 00 00 00  03 00 02 00 05 00  04 00 03 00 02 00 09 00", true, 0},
      {34, "48 00  05 00  01 00 00 00  03 00 05 00", false, 0},
      {43, "48 00  05 00  01 00 00 00  03 00 05 02", false, 2},
  };
  for (const Case& c : cases) {
    CMap map;
    map.SetGame(m_game.Get());
    map.SetWorld(m_world);
    map.SetSizeFromFlags();
    // The cells record does not carry the bounds. A size of 1 by 1 makes the reader take a single
    // entry, for cell 0, 0.
    map.m_boundsWidth = map.m_boundsHeight = 1;
    ASSERT_TRUE(Read(c.hex, [&](CByteStream* s) { map.SerializeCells(s, c.version, 0); })) << c.version;
    const CMapCell* cell = map.GetCell(0, 0);
    EXPECT_EQ(cell->m_layer1Object, m_floor) << c.version;
    EXPECT_EQ(cell->m_layer1Palette, c.palettes ? &m_pal : nullptr) << c.version;
    EXPECT_EQ(cell->m_layer3Object, m_wall) << c.version;
    EXPECT_EQ(cell->m_layer3Palette, c.palettes ? &m_pal : nullptr) << c.version;
    EXPECT_EQ(cell->m_layer3InstanceId, 5) << c.version;
    EXPECT_EQ(cell->m_layer3State, c.state) << c.version;
    const CMapCellExtra* upper = map.GetUpperCell(0, 0);
    EXPECT_EQ(upper->m_layerBObject, c.palettes ? m_wall : nullptr) << c.version;
    EXPECT_EQ(upper->m_layerBPalette, c.palettes ? &m_pal : nullptr) << c.version;
  }
}

// The stored hit points 2c 01 are 300, but the monster ends with the type's 250. Flags 1e without
// 0x18 leave 0x06, in the start flags and the current ones alike. The bytes aa bb have to be
// passed over, or the home position 8, 9 would be taken from them.
TEST_F(MapRecords, MonstersOfOldWorlds) {
  // Version 65: hit points, two obsolete bytes, no container; flags 0x18 are dropped.
  CMap map;
  map.SetGame(m_game.Get());
  map.SetWorld(m_world);
  ASSERT_TRUE(Read("01 00 00 00  05  00 01 00  2c 01  03 1e 06  aa bb  08 09",
                   [&](CByteStream* s) { map.SerializeMonsters(s, 65, 0); }));
  ASSERT_EQ(map.m_monsters.GetCount(), 1);
  const CMonster* monster = map.m_monsters.GetAt(0);
  EXPECT_EQ(monster->m_id, 3);
  EXPECT_EQ(monster->m_startFlags, 0x06);
  EXPECT_EQ(monster->m_flags, 0x06);
  EXPECT_EQ(monster->m_boundInstanceId, 6);
  EXPECT_EQ(monster->m_homeX, 8);
  // The record holds the home position alone; the current position is set from it.
  EXPECT_EQ(monster->m_y, 9);
  EXPECT_EQ(monster->m_hp, 250);
  EXPECT_EQ(map.m_nextMonsterId, 5);
}

// An entry that names an unknown index still has to be consumed in full, or the next one would
// start at the wrong byte. Each part therefore puts a good entry behind the bad one and checks
// that it arrives intact.
TEST_F(MapRecords, UnknownTypesAndIndexesInTheMiddleLeaveTheRestInStep) {
  CMap map;
  map.SetGame(m_game.Get());
  map.SetWorld(m_world);
  // Three monsters; the second names index 7 of a table of one.
  ASSERT_TRUE(Read("03 00 00 00  04"
                   "00 01 00  01 02 00 01 01 00"
                   "07 00  02 02 00 02 02 00"
                   "01 00  03 04 00 03 03 07",
                   [&](CByteStream* s) { map.SerializeMonsters(s, CWorld::kVersion, 0); }));
  // The second monster is dropped altogether, not kept without a type.
  ASSERT_EQ(map.m_monsters.GetCount(), 2);
  EXPECT_EQ(map.m_monsters.GetAt(0)->m_id, 1);
  EXPECT_EQ(map.m_monsters.GetAt(1)->m_id, 3);
  EXPECT_EQ(map.m_monsters.GetAt(1)->m_startFlags, 0x04);
  EXPECT_EQ(map.m_monsters.GetAt(1)->m_containerId, 7);

  // A cell naming object 9 and palette 6 of the shorter tables reads them as none.
  map.SetSizeFromFlags();
  map.m_boundsWidth = 2;
  map.m_boundsHeight = 1;
  // Mask 0x1001 is layer 1 with a palette, followed by object 9, palette 6 and second object 3.
  // The first two come out null, while the wall behind them and the floor of the next cell are
  // still found.
  ASSERT_TRUE(Read("48 00  01 10 09 00 06 00 03 00  01 00 01 00 00 00",
                   [&](CByteStream* s) { map.SerializeCells(s, CWorld::kVersion, 0); }));
  EXPECT_EQ(map.GetCell(0, 0)->m_layer1Object, nullptr);
  EXPECT_EQ(map.GetCell(0, 0)->m_layer1Palette, nullptr);
  EXPECT_EQ(map.GetCell(0, 0)->m_layer1Object2, m_wall);
  EXPECT_EQ(map.GetCell(1, 0)->m_layer1Object, m_floor);
}

// Read gives false for a stream error as well as for bytes left over. A reader may therefore
// refuse a count at once or run into the end of the record; both satisfy these checks.
TEST_F(MapRecords, MalformedRecordsFail) {
  CMap map;
  map.SetGame(m_game.Get());
  map.SetWorld(m_world);
  // Bounds 30 + 6 pass the 35 cells of the grid.
  EXPECT_FALSE(Read("47 00 00 00 00 00  42 08 64 1e 00 06 01  00 00 00 00 00 00 00 00 00",
                    [&](CByteStream* s) { map.SerializeHeader(s, 116, 0); }));
  // More monsters, placed objects and containers than the records can hold.
  EXPECT_FALSE(Read("ff ff ff ff  01  00 00", [&](CByteStream* s) { map.SerializeMonsters(s, CWorld::kVersion, 0); }));
  // The count 40 00 announces 64 objects, with two bytes left to hold them.
  EXPECT_FALSE(Read("49 01 40 00  00 00", [&](CByteStream* s) { map.SerializePlacedObjects(s, CWorld::kVersion, 0); }));
  EXPECT_FALSE(Read("30 00 01", [&](CByteStream* s) { map.SerializeInventories(s, CWorld::kVersion, 0); }));
  // A cells record that ends inside its entries.
  map.SetSizeFromFlags();
  map.m_boundsWidth = map.m_boundsHeight = 2;
  // Four cells are due. The first entry has mask 1 and object 1, and the record ends before the
  // second object of that layer.
  EXPECT_FALSE(Read("48 00 01 00 01 00", [&](CByteStream* s) { map.SerializeCells(s, CWorld::kVersion, 0); }));

  // Without its cells record a map does not read.
  CRecordFile file(m_game, {{4102, HexBytes("00 00 00 00 01")}});
  CByteStream in(m_game.Get());
  map.m_firstBodyRecordId = 4100;
  EXPECT_FALSE(map.ReadBody(file.Get(), &in, CWorld::kVersion));
}

// The map state of a map with two placed objects, two monsters, two containers and an
// effect list, written by hand from the layout.
const char* const kState =
    "02 00 00 00  01 00 00 00  03 03  02 00"
    "05 06 40 01 03  06 00"                      // door: state word and flags; an object with nothing
    "01"                                         // grid filled
    "02 00  01 00 01 00 17 00 1e 00 06 05 09 0a"  // orc 1: hp, flags, bound id, position
    "02 00 01 00 00"                             // orc 2: nothing
    "00 02 00  01 00"                            // container 1: nothing
    "02 07 01 03 04 00 01 00  01 00 01 00 07 00"  // container 2: flags, position, one sword of value 7
    "01 00  01 00 01 00  02 1c 00 00 00 00 05 00";  // paralysis of monster 1 for 5 turns

// Builds the map that kState describes, writes it, and restores it into a map with different
// contents. Fields at their defaults are not stored, so the lever, the second orc and the first
// container shrink to an id and an empty mask, plus a type index for the orc.
TEST_F(MapRecords, SavedStateIsExactAndRoundTrips) {
  CMap* map = NewMap(0);
  ASSERT_TRUE(map->AllocateCells());
  // With this flag at 0 the record would hold no monsters and no containers.
  map->m_stateFlag = 1;
  map->m_nextMonsterId = 3;
  map->m_nextInventoryId = 3;
  CPlacedObject* door = new CPlacedObject;
  door->m_id = 5;
  door->m_state = 0x0140;
  door->m_flags = 0x03;
  map->m_placedObjects.Add(door);
  CPlacedObject* lever = new CPlacedObject;
  lever->m_id = 6;
  lever->m_flags = 0;
  map->m_placedObjects.Add(lever);
  CMonster* first = new CMonster;
  first->m_id = 1;
  first->m_type = m_orc;
  first->m_hp = 30;
  first->m_flags = 0x06;
  first->m_boundInstanceId = 5;
  first->m_x = 9;
  first->m_y = 10;
  map->AddMonster(first);
  CMonster* second = new CMonster;
  second->m_id = 2;
  second->m_type = m_orc;
  map->AddMonster(second);
  CInventory* pile = new CInventory;
  pile->m_id = 1;
  // 255, 255 counts as no position and is left out of the record.
  pile->m_x = pile->m_y = 255;
  map->m_inventories.Add(pile);
  CInventory* chest = new CInventory;
  chest->m_id = 2;
  chest->m_flags = 0x01;
  chest->m_x = 3;
  chest->m_y = 4;
  chest->AddNew(m_game.Get(), m_sword, 1);
  chest->GetAt(0)->m_value = 7;
  map->m_inventories.Add(chest);
  // The monster id comes first, then 5 is the number of turns and 28 the kind, which is the 1c in
  // the last line of kState.
  map->AddEffect(1, 0, 5, 28, 0, nullptr);

  // One tables object serves both directions. The state names monster and item types by an index
  // into it, so reading with another object could resolve them to other types.
  CFakeSavedTables tables(m_game.Get());
  EXPECT_EQ(Written([&](CByteStream* s) { map->SerializeState(s, CWorld::kVersion, &tables); }), HexOf(kState));
  KeepFuzzSeed("SavedStateFuzz", "map-state.pdb", SavedStateImage({{kLargeMapName, HexBytes(kState)}}));

  // The map as a world file gives it, then changed in play: restoring brings back the
  // saved state. Monster 1 keeps its home; a list of a monster gone before is dropped.
  CMap* restored = NewMap(0);
  ASSERT_TRUE(restored->AllocateCells());
  CPlacedObject* door2 = new CPlacedObject;
  door2->m_id = 5;
  restored->m_placedObjects.Add(door2);
  CPlacedObject* lever2 = new CPlacedObject;
  lever2->m_id = 6;
  lever2->m_state = 0x0140;  // locked in the world file, unlocked in the saved game
  lever2->m_flags = 0x03;
  lever2->m_containerId = 4;
  restored->m_placedObjects.Add(lever2);
  // Has to get id 1, so that the saved entry for monster 1 meets this monster. Its home 12, 13 is
  // not part of the saved state and must survive the read.
  CMonster* home = restored->CreateMonster(m_orc, 12, 13);
  ASSERT_EQ(home->m_id, 1);
  // Two lists that the read has to remove: the effect of kind 5 on monster 1 gives way to the
  // saved list, and monster 9 does not exist.
  restored->AddEffect(1, 3, 2, 5, 0, nullptr);
  restored->AddEffect(9, 3, 2, 5, 0, nullptr);
  restored->NewInventory();
  ASSERT_TRUE(Read(kState, [&](CByteStream* s) { EXPECT_TRUE(restored->ReadState(s, CWorld::kVersion, &tables)); }));

  EXPECT_EQ(door2->m_state, 0x0140);
  EXPECT_EQ(door2->m_flags, 0x03);
  // A field missing from an entry means zero, not unchanged. The lever's empty mask therefore
  // resets its state, its flags and its container id.
  EXPECT_EQ(lever2->m_state, 0);
  EXPECT_EQ(lever2->m_flags, 0);
  EXPECT_EQ(lever2->m_containerId, 0);
  EXPECT_EQ(restored->m_stateFlag, 1u);
  ASSERT_EQ(restored->m_monsters.GetCount(), 2);
  const CMonster* orc = restored->FindMonster(1);
  EXPECT_EQ(orc->m_type, m_orc);
  EXPECT_EQ(orc->m_hp, 30);
  EXPECT_EQ(orc->m_flags, 0x06);
  EXPECT_EQ(orc->m_boundInstanceId, 5);
  EXPECT_EQ(orc->m_x, 9);
  EXPECT_EQ(orc->m_y, 10);
  EXPECT_EQ(orc->m_homeX, 12);
  EXPECT_EQ(orc->m_homeY, 13);
  // Monster 2 comes from the saved state alone, so there was no home to keep.
  EXPECT_EQ(restored->FindMonster(2)->m_homeX, 0);
  EXPECT_EQ(restored->m_nextMonsterId, 3);
  ASSERT_EQ(restored->m_inventories.GetCount(), 2);
  EXPECT_EQ(restored->FindInventory(1)->m_x, 255);
  const CInventory* restoredChest = restored->FindInventory(2);
  EXPECT_EQ(restoredChest->m_flags, 0x01);
  EXPECT_EQ(restoredChest->m_y, 4);
  ASSERT_EQ(restoredChest->GetCount(), 1);
  EXPECT_EQ(restoredChest->GetAt(0)->m_type, m_sword);
  EXPECT_EQ(restoredChest->GetAt(0)->m_value, 7);
  ASSERT_EQ(restored->m_effectLists.GetCount(), 1);
  EXPECT_EQ(restored->IsParalyzed(1), 1);
  EXPECT_EQ(restored->SumEffects(1, 5), 0);
  EXPECT_EQ(restored->FindEffectList(9), nullptr);

  // And it writes the same record again.
  EXPECT_EQ(Written([&](CByteStream* s) { restored->SerializeState(s, CWorld::kVersion, &tables); }), HexOf(kState));
}

TEST_F(MapRecords, SavedStateSkipsWhatIsGoneAndCutsToTheType) {
  CMap* map = NewMap(0);
  ASSERT_NE(map->CreateMonster(m_orc, 1, 1), nullptr);
  CFakeSavedTables tables(m_game.Get());
  // The order of these calls fixes the indexes used in the hex: the orc is monster type 1 and the
  // gone type 2, while the gone item is 1 and the sword 2.
  tables.IndexOfMonsterTypeName("visg_orc");
  tables.IndexOfMonsterTypeName("visg_gone");
  tables.IndexOfItemTypeName("visg_gone");
  tables.IndexOfItemTypeName("visg_sword");
  // An object the map does not have and a monster of a type no world has, each in the
  // middle; a container with an item of a type gone; hit points past the maximum.
  const char* hex =
      "02 00 00 00  01 00 00 00  0a 05  01 00"
      "63 0f 01 00 40 01 03 01"            // object 99: container, state, flags, state byte
      "00"                                 // grid
      "00 03 00  04 00 02 00 13 00 05 00 01 07 08"  // monster 4 of the gone type
      "04 01 00 03 00 2c 01 1a"            // monster 4 of the orc type: 300 hp, flags
      "05 01 00 00"                        // monster 5
      "00 01 00  02 04 02 00  01 00 01 00 05 00  02 00 01 00 09 00"  // container 2: a gone item, a sword
      "00 00";
  ASSERT_TRUE(Read(hex, [&](CByteStream* s) { EXPECT_TRUE(map->ReadState(s, 121, &tables)); }));
  KeepFuzzSeed("SavedStateFuzz", "map-state-gone.pdb", SavedStateImage({{kLargeMapName, HexBytes(hex)}}));
  EXPECT_EQ(map->FindMonster(1), nullptr);  // the world file's monster is gone
  ASSERT_EQ(map->m_monsters.GetCount(), 2);
  // The skipped monster had id 4 as well; it must not block the later entry with the same id.
  EXPECT_EQ(map->m_monsters.GetAt(0)->m_id, 4);
  // Stored as 2c 01, which is 300, and cut to the maximum of the orc type.
  EXPECT_EQ(map->m_monsters.GetAt(0)->m_hp, 250);
  EXPECT_EQ(map->m_monsters.GetAt(0)->m_flags, 0x02);  // only 0x01, 0x02 and 0x04 stay
  EXPECT_EQ(map->m_monsters.GetAt(1)->m_id, 5);
  // The saved counters already stand above the ids read.
  EXPECT_EQ(map->m_nextMonsterId, 10);
  ASSERT_EQ(map->m_inventories.GetCount(), 1);
  ASSERT_EQ(map->FindInventory(2)->GetCount(), 1);
  EXPECT_EQ(map->FindInventory(2)->GetAt(0)->m_value, 9);
  EXPECT_EQ(map->m_nextInventoryId, 5);

  // A saved game of version 92 keeps no next ids: they come from the ids read.
  CMap* old = NewMap(0);
  const char* old92 = "02 00 00 00  01 00 00 00  00 00  00 00  01 00  07 00 01 00 00  00 00 00  00 00";
  ASSERT_TRUE(Read(old92, [&](CByteStream* s) { EXPECT_TRUE(old->ReadState(s, 92, &tables)); }));
  KeepFuzzSeed("SavedStateFuzz", "map-state-92.pdb", SavedStateImage({{kLargeMapName, HexBytes(old92)}}));
  // Monster 7 gives 7 + 1 = 8. There are no containers, so their next id is 1.
  EXPECT_EQ(old->m_nextMonsterId, 8);
  EXPECT_EQ(old->m_nextInventoryId, 1);
  EXPECT_EQ(old->m_effectLists.GetCount(), 0);
}

// With the flag at 0 the record leaves out the monsters and containers. Reading it must not touch
// those lists, since a list that was not stored is different from an empty one.
TEST_F(MapRecords, SavedStateWithoutFlagKeepsTheWorldFileState) {
  CMap* map = NewMap(0);
  map->CreateMonster(m_orc, 1, 1);
  map->NewInventory();
  CFakeSavedTables tables(m_game.Get());
  EXPECT_EQ(Written([&](CByteStream* s) { map->SerializeState(s, CWorld::kVersion, &tables); }),
            HexOf("02 00 00 00  00 00 00 00  02 02  00 00  00"));
  ASSERT_TRUE(Read("02 00 00 00  00 00 00 00  02 02  00 00  00",
                   [&](CByteStream* s) { EXPECT_TRUE(map->ReadState(s, CWorld::kVersion, &tables)); }));
  EXPECT_EQ(map->m_monsters.GetCount(), 1);
  EXPECT_EQ(map->m_inventories.GetCount(), 1);
  // A state record cut short fails.
  EXPECT_FALSE(Read("02 00 00 00  01 00 00 00  02 02  00 00  00  05 00",
                    [&](CByteStream* s) { EXPECT_FALSE(map->ReadState(s, CWorld::kVersion, &tables)); }));
}

// Writing the tables also renumbers the definitions. Indexes left by SetUp are replaced, such as 3
// for the wall, which becomes 1, and the floor that the map does not use drops from 1 to 0.
TEST_F(MapRecords, NameTablesListTheRowsTheMapsUse) {
  // A texture of another world used by this world's map is listed by name; a definition
  // nobody uses is not.
  CMapObject* foreign = Definition(1, "base_floor", 0);
  Definition(5, "visg_unused", 9);
  CMap* map = NewMap(CMap::kFlagSmall);
  ASSERT_TRUE(map->AllocateCells());
  map->GetCell(0, 0)->m_layer1Object = foreign;
  map->GetCell(0, 1)->m_layer3Object = m_wall;
  // The wall now has two uses, which raises its count to 2 but must still give a single row.
  map->GetCell(0, 1)->m_sideObjects[0] = m_wall;
  map->CreateMonster(m_orc, 0, 1);
  CMonsterType* goblin = MonsterType("visg_goblin", 10, 4, kMonsterHumanoid);
  CItemDrop* loot = new CItemDrop;
  loot->SetItemTypeName("visg_sword");
  // No map holds a goblin, so its type gets no row and its index 4 is reset to 0. Its loot is
  // still what puts the sword into the item table, since nothing else here names an item.
  goblin->m_loot->m_drops.Add(loot);

  CPdbWriter writer;
  writer.Attach(m_game.Get());
  writer.SetHeader("Tables", "Dnwd", "Dnmc", 0, 0);
  std::vector<uint8_t> buffer(4096);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  uint32_t counter = 4000;
  ASSERT_TRUE(m_world->WriteNameTables(&writer, &counter, &stream, CWorld::kVersion));
  // The monster types are written by a separate call that carries on with the same counter, so
  // their table lands in 4003, behind the other three.
  ASSERT_TRUE(m_world->WriteNameTableE(&writer, &counter, &stream, CWorld::kVersion));
  EXPECT_EQ(counter, 4004u);
  EXPECT_EQ(WrittenFileHex(m_game, &writer),
            ExpectedFileHex(writer, {
                                        {4000, HexBytes("43 00 02 00  76 69 73 67 5f 77 61 6c 6c 00"  // visg_wall
                                                        "62 61 73 65 5f 66 6c 6f 6f 72 00")},         // base_floor
                                        {4001, HexBytes("44 00 01 00  76 69 73 67 5f 73 77 6f 72 64 00")},
                                        {4002, HexBytes("46 00 00 00")},
                                        {4003, HexBytes("45 00 01 00  76 69 73 67 5f 6f 72 63 00")},
                                    }));
  EXPECT_EQ(m_wall->m_useCount, 2u);
  EXPECT_EQ(m_wall->m_newIndex, 1);
  EXPECT_EQ(foreign->m_newIndex, 2);
  EXPECT_EQ(m_floor->m_newIndex, 0);
  EXPECT_EQ(m_sword->m_nameTableNumber, 1);
  EXPECT_EQ(goblin->m_tableIndex, 0);

  // Reading: a name no row has gives none, as does every index beyond the table.
  CRecordFile file(m_game, {{4000, HexBytes("43 00 03 00  62 61 73 65 5f 66 6c 6f 6f 72 00  6e 6f 00"
                                            "76 69 73 67 5f 77 61 6c 6c 00")},
                            {4001, HexBytes("44 00 00 00")},
                            {4002, HexBytes("46 00 00 00")}});
  CByteStream in(m_game.Get());
  counter = 4000;
  ASSERT_TRUE(m_world->ReadNameTables(file.Get(), &counter, &in, CWorld::kVersion));
  // Reading covers three tables, 4000 to 4002; the monster type table is not part of this call.
  EXPECT_EQ(counter, 4003u);
  EXPECT_EQ(m_world->m_objectTableCount, 3);
  EXPECT_EQ(m_world->GetObjectEntry(1), foreign);
  EXPECT_EQ(m_world->GetObjectEntry(2), nullptr);
  EXPECT_EQ(m_world->GetObjectEntry(3), m_wall);
  EXPECT_EQ(m_world->GetObjectEntry(4), nullptr);
  EXPECT_EQ(m_world->GetObjectEntry(0), nullptr);
  // The empty tables in the file replace those from SetUp, so the sword and the palettes can no
  // longer be reached by index.
  EXPECT_EQ(m_world->m_itemTypeTableCount, 0);
  EXPECT_EQ(m_world->GetItemTypeEntry(1), nullptr);
  EXPECT_EQ(m_world->GetPaletteEntry(1), nullptr);
  // A count beyond the record fails and keeps the table.
  CRecordFile broken(m_game, {{4000, HexBytes("43 00 ff 00  00")}});
  counter = 4000;
  // The count ff 00 is 255 names, with one byte left in the record. The table of three from the
  // read before has to stay in use.
  EXPECT_FALSE(m_world->ReadNameTables(broken.Get(), &counter, &in, CWorld::kVersion));
  EXPECT_EQ(m_world->m_objectTableCount, 3);
}

}  // namespace
