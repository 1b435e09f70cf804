#include <gtest/gtest.h>

#include <string>

#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "support/MapObjectScene.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"

namespace {

// The result of a command, or -1 without one; changed must come back 0.
int32_t RunOn(CMapObject* object, CMap* map, CPlacedObject* inst, int32_t command, const char* text, int32_t number) {
  CScriptValue* argument1 = CScriptValue::ConstructString(text);
  CScriptValue argument2;
  argument2.SetInt(number);
  if (!text) argument1->SetInt(number);
  CScriptValue* result = nullptr;
  int32_t changed = 7;
  object->RunCommand(map, inst, 3, 4, command, argument1, &argument2, nullptr, &result, &changed);
  EXPECT_EQ(changed, 0) << command;
  delete argument1;
  int32_t value = result ? result->GetInt() : -1;
  delete result;
  return value;
}

// The stored level holds four bits of tens: a level outside 0 to 150 is first brought
// inside, so -10 does not turn into 150 nor 160 into 0. A door stops at 110 and 101.
TEST(MapObjectCommands, LockAndTrapLevelsAreClampedBeforeTheyAreStored) {
  CMapObjectScene scene;
  CMapObject* chest = scene.Add(14, "visg_chest");
  CMapObject* door = scene.Add(20, "visg_door");
  struct Case {
    CMapObject* object;
    int32_t command;
    int32_t argument;
    int32_t level;  // as the matching get command gives it back
  };
  const Case cases[] = {
      {chest, 106, 150, 150}, {chest, 106, -10, 0}, {chest, 106, 160, 150}, {chest, 106, 59, 50},
      {chest, 108, 150, 150}, {chest, 108, -10, 0}, {chest, 108, 160, 150}, {door, 106, 150, 110},
      {door, 106, -10, 0},    {door, 106, 160, 110}, {door, 108, 150, 100}, {door, 108, -10, 0},
      {door, 108, 160, 100},
  };
  CMap map;
  for (const Case& c : cases) {
    CPlacedObject inst;
    inst.m_state = 0x8025;  // bits outside the levels stay
    EXPECT_EQ(RunOn(c.object, &map, &inst, c.command, nullptr, c.argument), -1);
    EXPECT_EQ(RunOn(c.object, &map, &inst, c.command - 1, nullptr, 0), c.level) << c.command << " " << c.argument;
    uint16_t field = c.command == 106 ? 0x03C0 : 0x3C00;
    EXPECT_EQ(inst.m_state & ~field, 0x8025) << c.command << " " << c.argument;
  }
}

TEST(MapObjectCommands, TheScriptStateKeepsItsLowByteAndReadsBackSigned) {
  CMapObjectScene scene;
  CMapObject* lever = scene.Add(16, "visg_lever");
  CMap map;
  CPlacedObject inst;
  struct Case {
    int32_t set;
    int32_t get;
  };
  for (const Case& c : {Case{300, 44}, Case{200, -56}, Case{-1, -1}, Case{127, 127}}) {
    EXPECT_EQ(RunOn(lever, &map, &inst, 116, nullptr, c.set), -1) << c.set;
    EXPECT_EQ(RunOn(lever, &map, &inst, 115, nullptr, 0), c.get) << c.set;
  }
}

// A floor decoration's item commands act on the item pile of the cell the player stands
// on, not on a container of its own.
TEST(MapObjectCommands, AFloorDecorationsItemCommandsUseThePlayersItemPile) {
  CMapObjectScene scene;
  CGame* game = scene.Game();
  CItemType* gem = new CItemType;
  gem->SetName("visg_gem");
  game->m_itemDatabase.m_itemTypes.Add(gem);
  CMapObject* decor = scene.Add(4, "visg_decor");
  CMap map;
  map.SetGame(game);
  CInventory* pile = new CInventory;
  pile->m_id = 5;
  map.m_inventories.Add(pile);
  CInventory* own = new CInventory;
  own->m_id = 6;
  map.m_inventories.Add(own);
  CMapCell playerCell;
  playerCell.m_container = 5;
  scene.view.grid.push_back({scene.view.playerX, scene.view.playerY, &playerCell});
  CPlacedObject inst;
  inst.m_containerId = 6;

  EXPECT_EQ(RunOn(decor, &map, &inst, 138, "visg_gem", 2), -1);  // finditem
  EXPECT_EQ(RunOn(decor, &map, &inst, 139, "visg_gem", 1), -1);  // receiveitem
  EXPECT_EQ(RunOn(decor, &map, &inst, 141, "visg_gem", 0), 3);   // hasitem
  EXPECT_EQ(RunOn(decor, &map, &inst, 140, "visg_gem", 2), -1);  // removeitem
  EXPECT_EQ(pile->GetCount(), 1);
  EXPECT_EQ(own->GetCount(), 0);
  EXPECT_EQ(RunOn(decor, &map, &inst, 141, "visg_none", 0), 0);
  EXPECT_EQ(RunOn(decor, &map, nullptr, 141, "visg_gem", 0), 0);
  RunOn(decor, &map, nullptr, 138, "visg_gem", 2);
  EXPECT_EQ(pile->GetCount(), 1);
  // The other commands as every kind.
  EXPECT_EQ(RunOn(decor, &map, &inst, 109, nullptr, 0), 1);

  // Without a pile on the player's cell, or without the cell: nothing, and 0.
  playerCell.m_container = 0;
  RunOn(decor, &map, &inst, 138, "visg_gem", 2);
  EXPECT_EQ(RunOn(decor, &map, &inst, 141, "visg_gem", 0), 0);
  playerCell.m_container = 9;
  EXPECT_EQ(RunOn(decor, &map, &inst, 141, "visg_gem", 0), 0);
  scene.view.grid.clear();
  RunOn(decor, &map, &inst, 139, "visg_gem", 1);
  EXPECT_EQ(RunOn(decor, &map, &inst, 141, "visg_gem", 0), 0);
  EXPECT_EQ(pile->GetCount(), 1);
  EXPECT_EQ(own->GetCount(), 0);
}

}  // namespace
