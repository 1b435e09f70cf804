#include "support/gtest/WholeEngine.h"

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/ScriptRunner.h"
#include "game/ScriptValue.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "platform/Clock.h"
#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "ui/Screen.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"
#include "world/VariableList.h"
#include "world/World.h"

namespace {

// Every screen code but the game view's, in the order the switch table lists them.
constexpr int32_t kScreenCodes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15};
constexpr int32_t kBack = 99;
constexpr int32_t kGameViewCode = 1;
constexpr int32_t kPlayerScreenCode = 4;
// The longest a screen's notice stays.
constexpr uint32_t kNoticeMs = 3000;

// Layout ids run below this and item ids up to the other in every screen and dialog.
constexpr uint16_t kLayoutIds = 64;
constexpr uint16_t kItemIds = 1000;
constexpr uint16_t kProfiles = 16;

// A colour no screen draws with.
constexpr uint16_t kClear = 0x1234;

int32_t CountChanged(CGame* game) {
  const CDisplay* display = game->m_display;
  int32_t n = 0;
  for (int32_t i = 0; i < display->m_width * display->m_height; ++i) n += display->m_backBuffer[i] != kClear;
  return n;
}

constexpr const char* kWorldName = "dmpl";
constexpr const char* kItemTypeName = "visg_blade";
constexpr const char* kSpellName = "visg_bolt";
constexpr uint8_t kSpellSchool = 2;
constexpr const char* kVariableName = "visg_count";
constexpr int32_t kHoursPlayed = 5;
// The placed object the orc is bound to.
constexpr uint8_t kOrcObject = 101;

}  // namespace

std::vector<uint8_t> EveryLayoutDataDatabase() {
  // Every layout entry points at one list of variants, whose one variant serves every
  // profile: the table stays within the 16-bit offsets it is addressed by.
  std::vector<uint8_t> table;
  auto word = [&table](uint32_t value) {
    table.push_back(static_cast<uint8_t>(value));
    table.push_back(static_cast<uint8_t>(value >> 8));
  };
  const uint32_t variants = 2 + 4 * (kLayoutIds - 1);
  const uint32_t variant = variants + 2 + 4 * kProfiles;
  word(kLayoutIds - 1);
  for (uint16_t id = 1; id < kLayoutIds; ++id) {
    word(variants);
    word(id);
  }
  word(kProfiles);
  for (uint16_t profile = 1; profile <= kProfiles; ++profile) {
    word(variant);
    word(profile);
  }
  word(480);
  word(320);
  word(kItemIds);
  for (uint32_t id = 1; id <= kItemIds; ++id) {
    for (uint32_t value : {id, id * 53 % 360, id * 31 % 240, 120u, 80u}) word(value);
  }
  return DataDatabaseImage(table);
}

void FillEngineInterfacePictures(CGame* game) { FillInterfacePictures(game); }

void ExpectWholeEngine(CGame* game) {
  const struct {
    const char* name;
    const void* part;
  } kMadeByInit[] = {
      {"random generator", game->m_random},
      {"display", game->m_display},
      {"database link", game->m_databaseLink},
      {"text renderer", game->m_textRenderer},
      {"script interpreter", game->m_scriptInterpreter},
      {"script runner", game->m_scriptRunner},
      {"data database", game->m_dataDatabase},
      {"sound manager", game->m_soundManager},
      {"clock", game->m_clock},
      {"file access", game->m_fileAccess},
      {"screen stack", game->m_screenStack},
      {"game view", game->m_gameViewScreen},
  };
  for (const auto& made : kMadeByInit) ASSERT_NE(made.part, nullptr) << made.name;
  EXPECT_EQ(game->m_gameView, dynamic_cast<CGameView*>(game->m_gameViewScreen));
  EXPECT_EQ(game->m_currentScreen, game->m_gameViewScreen);
  EXPECT_EQ(game->m_screenStack->GetCount(), 0);
  EXPECT_EQ(game->m_inputEpoch, 0);
  EXPECT_EQ(game->m_deviceProfile, 4);
  EXPECT_EQ(game->m_settings.m_startMode, 1);
  EXPECT_EQ(game->m_runnerServices, static_cast<CScriptRunnerServices*>(game->m_scriptRunner));
  EXPECT_EQ(game->m_playerServices, &game->m_player);
  EXPECT_EQ(g_hostGame, game);
  EXPECT_EQ(g_pictureStore, &game->m_pictureStore);
  EXPECT_EQ(g_mapObjectCatalogue, &game->m_mapObjectCatalogue);
  EXPECT_EQ(game->m_clock->GetGame(), game);
  EXPECT_EQ(game->m_display->m_width, 480);
  EXPECT_EQ(game->m_display->m_height, 320);
  EXPECT_NE(game->m_display->m_backBuffer, nullptr);
  EXPECT_EQ(game->m_pictureStore.GetPictureCapacity(), 1500);
  for (int32_t code : kScreenCodes) {
    SCOPED_TRACE(code);
    CScreen* screen = dynamic_cast<CScreen*>(game->GetScreenByCode(code));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_game, game);
  }
  for (CPicture* picture : game->m_interfacePictures) EXPECT_NE(picture, nullptr);
  EXPECT_EQ(game->m_interfaceColour1, 0x94D6EFu);
  EXPECT_EQ(game->m_interfaceColour2, 0x4294C6u);
  // The tool's face world is the only world and the current one.
  EXPECT_EQ(game->m_worldManager.GetCount(), 1);
  EXPECT_NE(game->m_currentWorld, nullptr);
}

void WalkEveryScreen(CGame* game, bool withLayouts, PlatformManualClock* clock) {
  CGameScreen* view = game->m_gameViewScreen;
  for (int32_t code : kScreenCodes) {
    SCOPED_TRACE(code);
    ASSERT_EQ(game->m_currentScreen, view);
    view->SetKeepOnStack(1);
    game->SwitchScreen(code);
    CGameScreen* screen = game->GetScreenByCode(code);
    ASSERT_EQ(game->m_currentScreen, screen);
    ASSERT_EQ(game->m_screenStack->GetCount(), 1);
    CScreen* asScreen = dynamic_cast<CScreen*>(screen);
    ASSERT_NE(asScreen, nullptr);
    // Redrawn whole over a screen of another colour: with layouts it covers something.
    game->m_display->FillScreen(kClear);
    asScreen->Invalidate();
    asScreen->Draw();
    if (withLayouts) {
      EXPECT_GT(CountChanged(game), 0);
    }
    // Ticks past the screens' timed notices; a screen that moves on by itself (the
    // story pages to the new player) goes where it asks.
    RunTicks(game, clock, 3, kNoticeMs + 100);
    ASSERT_EQ(game->m_screenStack->GetCount(), 1);
    game->SwitchScreen(kBack);
    EXPECT_EQ(game->m_currentScreen, view);
    EXPECT_EQ(game->m_screenStack->GetCount(), 0);
    EXPECT_EQ(view->GetKeepOnStack(), 0);
  }
  // The view by its own code too, from a screen that does not wait: that one closes.
  game->SwitchScreen(kPlayerScreenCode);
  game->SwitchScreen(kGameViewCode);
  EXPECT_EQ(game->m_currentScreen, view);
  EXPECT_EQ(game->m_screenStack->GetCount(), 0);
}

namespace {

// The play world; with play, the changes of a game under way on top of it.
void BuildPlayWorld(CGame* game, bool play) {
  CViewWorld world(game);
  ASSERT_NE(world.world, nullptr);
  // The tool's face world is "visg" already; a saved game finds its world by this name.
  world.world->SetShortName(kWorldName);
  CItemType* type = new CItemType;
  type->SetGame(game);
  type->SetName(kItemTypeName);
  type->m_category = 1;
  type->m_displayName = DuplicateText("Blade");
  type->m_value = 40;
  type->m_weight = 3;
  ASSERT_GE(game->m_itemDatabase.m_itemTypes.Add(type), 0);
  CSpell* spell = new CSpell;
  spell->SetName(kSpellName);
  spell->m_school = kSpellSchool;
  ASSERT_GE(game->m_spellList.Add(spell), 0);
  CVariable* variable = new CVariable;
  variable->SetName(kVariableName);
  ASSERT_GE(game->m_variableList.Add(variable), 0);
  CMonster* orc = world.AddMonster(world.crypt, world.orc, 6, 7, 0, kOrcObject, 0);
  ASSERT_NE(orc, nullptr);
  game->SetCurrentWorld(world.world);
  world.world->SetCurrentMap(world.middle);
  // The game view shows the world's middle map, as a game that starts there.
  CGameView* view = static_cast<CGameView*>(game->m_gameViewScreen);
  view->SetRealm(world.world, world.middle);
  if (!play) return;

  orc->m_hp = 17;
  world.crypt->m_stateFlag = 1;
  CItemInstance* item = new CItemInstance;
  item->m_type = type;
  item->m_value = 9;
  world.chest->Add(item);
  variable->GetValue()->SetInt(42);
  CPlayer& player = game->m_player;
  player.m_playerName.Assign("Ada");
  player.m_gold = 1234;
  player.m_xp = 150;
  player.m_hp = 21;
  ASSERT_NE(player.AddItemsOfType(type, 2), nullptr);
  ASSERT_GE(player.m_spells[kSpellSchool].Add(spell), 0);
  view->SetCloudiness(nullptr, 70);
  view->SetRain(300);
  view->PassHours(kHoursPlayed);
}

}  // namespace

void InstallPlayWorld(CGame* game) { BuildPlayWorld(game, false); }

void StartPlaying(CGame* game) { BuildPlayWorld(game, true); }

uint32_t GetGameTime(CGame* game) { return static_cast<CGameView*>(game->m_gameViewScreen)->GetTime(); }

void ExpectPlayedGame(CGame* game) {
  CWorld* world = game->m_worldManager.FindWorld(kWorldName);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(game->m_currentWorld, world);
  CMap* middle = world->FindMap("visg_m0202");
  CMap* crypt = world->FindMap("visg_crypt");
  ASSERT_NE(crypt, nullptr);
  EXPECT_EQ(world->m_currentMap, middle);
  CGameView* view = static_cast<CGameView*>(game->m_gameViewScreen);
  EXPECT_EQ(view->GetCurrentMap(), middle);
  const CPlayer& player = game->m_player;
  EXPECT_STREQ(player.m_playerName.GetText(), "Ada");
  EXPECT_EQ(player.m_gold, 1234u);
  EXPECT_EQ(player.m_xp, 150u);
  EXPECT_EQ(player.m_hp, 21);
  ASSERT_EQ(player.m_spells[kSpellSchool].GetCount(), 1);
  EXPECT_STREQ(player.m_spells[kSpellSchool].GetAt(0)->GetName(), kSpellName);
  // Two blades, one item each.
  ASSERT_EQ(player.m_inventory.GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_STREQ(player.m_inventory.GetAt(i)->m_type->GetName(), kItemTypeName);
  EXPECT_EQ(game->m_variableList.FindVariable(kVariableName)->GetValue()->GetInt(), 42);
  CMonster* orc = crypt->FindMonsterOfInstance(crypt->FindObjectInstance(kOrcObject));
  ASSERT_NE(orc, nullptr);
  EXPECT_EQ(orc->m_hp, 17);
  // The chest is the crypt's first container.
  ASSERT_GE(crypt->m_inventories.GetCount(), 1);
  const CInventory* chest = crypt->m_inventories.GetAt(0);
  ASSERT_EQ(chest->GetCount(), 1);
  EXPECT_EQ(chest->GetAt(0)->m_value, 9);
}

void RunTicks(CGame* game, PlatformManualClock* clock, int32_t ticks, uint32_t stepMs) {
  for (int32_t i = 0; i < ticks; ++i) {
    clock->Advance(stepMs);
    CScreen* screen = dynamic_cast<CScreen*>(game->m_currentScreen);
    ASSERT_NE(screen, nullptr);
    ++game->m_inputEpoch;
    const int32_t code = screen->OnTick(0);
    if (code) game->SwitchScreen(code);
  }
}
