/*
 * Checks the spells the game view carries out through its action queue: town portal, mark, recall,
 * recharge and enchant, and the one that reveals a creature's status. A test queues an action,
 * runs it with RunNextAction and reads what that run left behind, either a new entry in the same
 * queue or an opened dialog. View, world and player persist across the cases of a test, so each
 * loop has to reset the flags, queue or objects its cases rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "play/GameView.h"
#include "support/MessageLines.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

constexpr uint16_t kMarkDenied = 0x8;
constexpr uint16_t kPortalTarget = 0x200;
constexpr uint16_t kTeleportDenied = 0x400;
constexpr const char* kFailed = "Teleport failed.";

// The middle surface map in the grid (map grid position 2, 2 counted from 1), the
// player at its centre.
class GameViewMonstersTeleportTest : public ::testing::Test {
 protected:
  GameViewMonstersTeleportTest() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    view->Open(0, nullptr, 0, nullptr);
    view->LoadMapIntoGrid(world.middle, 1);
    // Grid cell 17 is cell 10 of the middle map, whose own cells begin at grid cell 7, so this and
    // the global position below name the same place.
    view->SetPlayerCell(17, 17);
    world.world->SetGlobalPosition(world.middle, 10, 10, 0);
  }

  // The map a town portal may land on, its landing object placed where told.
  enum Landing { kOnTheMap, kNoObject, kOnAnotherMap, kNoFlag };
  // The flag and the landing object are set independently, so that a case can lack just one of
  // them. With kOnAnotherMap the object still bears the name of this map but lies in the crypt,
  // which must not count as a landing place.
  void Destination(CMap* map, Landing landing) {
    if (landing != kNoFlag) map->m_flags |= kPortalTarget;
    if (landing == kNoObject) return;
    CMap* holder = landing == kOnAnotherMap ? world.crypt : map;
    // Ids start at 101 and keep rising through the whole test, so no two landing objects share
    // one; the ring test reaches 117.
    CPlacedObject* object = world.AddObject(holder, static_cast<uint8_t>(100 + ++m_objects), CPlacedObject::kFlagActive, 3, 4);
    std::string name = std::string(map->GetName()) + "townportal";
    object->SetName(name.c_str());
  }
  // Runs the spell action as the queue does.
  void Cast(int32_t type, int32_t value = 0) {
    view->QueueSpellAction(type, value);
    view->RunNextAction(0);
  }
  // What the queue holds now: each message's text, or a transition's target.
  std::vector<std::string> Queued() {
    // Other action types are skipped, so an empty result means that no message and no transition
    // wait, not that the queue is empty.
    std::vector<std::string> out;
    for (int32_t i = 0; i < view->m_actionQueue.GetCount(); ++i) {
      const CDeferredAction* action = view->m_actionQueue.GetAt(i);
      if (action->type == CGameView::kActionMessage && action->textBox) out.push_back(MessageLines(*action->textBox));
      if (action->type == CGameView::kActionTransition) out.push_back("to " + std::string(action->name.GetText()));
    }
    return out;
  }

  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
  int32_t m_objects = 0;
};

// Ring 1 in order: the row above, the row below, then the west and the east column.
TEST_F(GameViewMonstersTeleportTest, TownPortalRingOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, Landing>> maps;  // surface index and how it is set up
    const char* lands;                              // null: the portal fails
  };
  // Index i is column i % 3 + 1 and row i / 3 + 1, and the map name gives the column, then the
  // row: 5 is visg_m0302 and 7 is visg_m0203. With both open the south wins, since the row below
  // is searched before the east column.
  const Case cases[] = {
      {"east only", {{5, kOnTheMap}}, "visg_m0302"},
      {"east and south", {{5, kOnTheMap}, {7, kOnTheMap}}, "visg_m0203"},
      {"east and north-west", {{5, kOnTheMap}, {0, kOnTheMap}}, "visg_m0101"},
      {"east and west", {{5, kOnTheMap}, {3, kOnTheMap}}, "visg_m0102"},
      {"west and south-east", {{3, kOnTheMap}, {8, kOnTheMap}}, "visg_m0303"},
      {"north and north-west", {{1, kOnTheMap}, {0, kOnTheMap}}, "visg_m0101"},
      {"south without its object, east", {{7, kNoObject}, {5, kOnTheMap}}, "visg_m0302"},
      {"south's object on another map, east", {{7, kOnAnotherMap}, {5, kOnTheMap}}, "visg_m0302"},
      {"south not a destination, east", {{7, kNoFlag}, {5, kOnTheMap}}, "visg_m0302"},
      {"only the current map", {{4, kOnTheMap}}, nullptr},
      {"none", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CMap* map : world.surface) {
      if (map) map->m_flags = CMap::kFlagSmall;
    }
    for (const auto& [index, landing] : c.maps) Destination(world.surface[index], landing);
    view->m_actionQueue.DeleteAll();
    Cast(CGameView::kActionTownPortal);
    const std::string expected = c.lands ? "to " + std::string(c.lands) + "townportal" : kFailed;
    EXPECT_EQ(Queued(), std::vector<std::string>{expected});
    // The objects go after each case; otherwise the south object of the second case would still be
    // there when a later one wants the south without it. The crypt is in the list because
    // kOnAnotherMap puts the object there.
    for (CMap* map : {world.surface[0], world.surface[1], world.surface[3], world.surface[4], world.surface[5],
                      world.surface[6], world.surface[7], world.surface[8], world.crypt}) {
      map->m_placedObjects.DeleteAll();
    }
  }
}

// The map's denials, the marks and the fight, and what opens when nothing denies.
TEST_F(GameViewMonstersTeleportTest, DenialsAndDialogs) {
  constexpr const char* kTeleport = "Teleport magic is denied on this map.";
  struct Case {
    const char* what;
    int32_t type;
    int32_t value;
    uint16_t flags;
    bool marked;
    int32_t fightTimer;
    const char* message;  // null: the dialog opens
    int32_t mode;
  };
  // With both bits set, mark reports its own denial while recall reports the teleport one. The
  // mark bit alone leaves recall open, the teleport bit does not touch enchanting, and a running
  // fight does not stop mark.
  const Case cases[] = {
      {"mark, both flags", 14, 0, kMarkDenied | kTeleportDenied, false, 0, "Mark is denied on this map.", 1},
      {"mark, teleport denied", 14, 0, kTeleportDenied, false, 0, kTeleport, 1},
      {"mark", 14, 0, 0, false, 4, nullptr, CGameView::kModeMarkRecall},
      {"recall, both flags", 15, 0, kMarkDenied | kTeleportDenied, true, 0, kTeleport, 1},
      {"recall, mark denied", 15, 0, kMarkDenied, true, 0, nullptr, CGameView::kModeMarkRecall},
      {"recall, nothing marked", 15, 0, 0, false, 0, "You haven't marked any positions to recall.", 1},
      {"town portal, teleport denied", 16, 0, kTeleportDenied, false, 0, kTeleport, 1},
      {"enchant in a fight", 18, 7, 0, false, 1, "You cannot enchant items when there might be immediate threat.", 1},
      {"enchant", 18, 7, kTeleportDenied, false, 0, nullptr, CGameView::kModeEnchantSelect},
      {"recharge in a fight", 17, 0, 0, false, 4, "You cannot recharge wands when there might be immediate threat.",
       1},
      {"recharge", 17, 0, 0, false, 0, nullptr, CGameView::kModeEnchantSelect},
  };
  CPlayer& player = host->m_player;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->m_actionQueue.DeleteAll();
    view->m_mode = CGameView::kModeWalking;
    view->m_subDialog = nullptr;
    world.middle->m_flags = CMap::kFlagSmall | c.flags;
    player.m_marks.DeleteAll();
    player.EnsureMarkSlots();
    if (c.marked) player.SetMark(0, world.world, world.middle, 17, 17, 0);
    view->m_fightTimer = c.fightTimer;
    Cast(c.type, c.value);
    EXPECT_EQ(view->m_mode, c.mode);
    if (c.message) {
      EXPECT_EQ(Queued(), std::vector<std::string>{c.message});
      EXPECT_EQ(view->m_subDialog, nullptr);
      continue;
    }
    EXPECT_TRUE(Queued().empty());
    if (c.mode == CGameView::kModeMarkRecall) {
      EXPECT_EQ(view->m_subDialog, &view->m_markRecallDialog);
      EXPECT_EQ(view->m_markRecallDialog.m_mark, c.type == 14 ? 1 : 0);
    } else {
      EXPECT_EQ(view->m_subDialog, &view->m_enchantSelectDialog);
      // An enchantment from the spell has no enchanter; the queued value, 7 in the enchant case,
      // becomes the dialog's own power.
      EXPECT_EQ(view->m_enchantSelectDialog.m_enchanter, nullptr);
      EXPECT_EQ(view->m_enchantSelectDialog.m_ownPower, c.value);
      EXPECT_EQ(view->m_enchantSelectDialog.m_recharge, c.type == 17 ? 1 : 0);
    }
  }
}

// The stronger the revealing spell, the more the status tells; a second one while the
// first waits adds nothing.
TEST_F(GameViewMonstersTeleportTest, CreatureStatus) {
  CMonsterType* orc = world.orc;
  orc->m_originByte = 3;
  // The status reads these by position: 40 is the full hp, 55 the xp, 11 to 14 the four attributes
  // and 33 the perception. The level comes from m_originByte instead.
  const uint16_t statistics[] = {2, 6, 9, 40, 55, 11, 12, 13, 14, 33};
  std::copy(std::begin(statistics), std::end(statistics), orc->m_statistics);
  std::copy(std::begin(statistics), std::end(statistics), world.citizen->m_statistics);
  CMonster* brute = world.AddMonster(world.middle, orc, 4, 4, 0);
  CMonster* clerk = world.AddMonster(world.middle, world.citizen, 5, 4, 0);
  brute->m_hp = 17;
  world.middle->AddEffect(brute->m_id, 4, 9, 26, 0, "visg_venom");
  struct Case {
    CMonster* creature;
    int32_t value;
    std::string text;
  };
  // The value sets how much is shown: at 19 only the current hp, at 20 also the full hp, then the
  // xp at 31, the attributes at 41 and the effects at 51. The citizen has a text of its own, which
  // gains the perception at 21.
  const Case cases[] = {
      {clerk, 20, "visg_citizen"},
      {clerk, 21, "visg_citizen Perception: 33"},
      {brute, 19, "visg_orc Level: 3 Hp: 17"},
      {brute, 20, "visg_orc Level: 3 Hp: 17/40"},
      {brute, 31, "visg_orc Level: 3 Hp: 17/40 Xp: 55"},
      {brute, 41, "visg_orc Level: 3 Hp: 17/40 Xp: 55 Str:11, Dex:12, End:13, Int:14"},
      {brute, 51, "visg_orc Level: 3 Hp: 17/40 Xp: 55 Str:11, Dex:12, End:13, Int:14 Active effects: Poisoned, 4 hp"},
  };
  CGameViewServices& services = *view;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    view->m_actionQueue.DeleteAll();
    services.QueueMonsterSpellAction(CGameView::kActionCreatureStatus, world.middle, c.creature, c.value);
    // Were this taken in place of the first, the low cases would show the brute's far longer text,
    // so the comparison below also proves which action survived.
    services.QueueMonsterSpellAction(CGameView::kActionCreatureStatus, world.middle, brute, 99);
    ASSERT_EQ(view->m_actionQueue.GetCount(), 1);
    view->RunNextAction(0);
    EXPECT_EQ(Queued(), std::vector<std::string>{c.text});
  }

  // A creature gone from its map by the time the action runs shows nothing.
  view->m_actionQueue.DeleteAll();
  services.QueueMonsterSpellAction(CGameView::kActionCreatureStatus, world.middle, brute, 51);
  world.middle->RemoveMonster(brute);
  view->RunNextAction(0);
  EXPECT_TRUE(Queued().empty());
  // RemoveMonster hands the creature back without freeing it, so the test frees it, after the
  // action has run.
  delete brute;
}

}  // namespace
