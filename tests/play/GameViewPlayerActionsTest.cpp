/*
 * Checks what the player can do from the game view: open the spell book, potions and map, rest,
 * look into containers and bags, and talk to characters and creatures. An attempt can end in a
 * refusal message in the action queue, in a dialog set as m_subDialog, or in a call of the global
 * g_inspectorOpener. The fixture reads the queue with TakeQueue, and CRecordedOpenerScope puts in
 * an opener that records its arguments. After a talk or a look into a container the view must be
 * opened again, which LeaveTheView and ExpectBackInTheView prove between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "game/StateWatch.h"
#include "play/GameView.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "ui/MessageBox.h"
#include "ui/screens/PlayerScreen.h"
#include "world/AbilityList.h"
#include "world/DialogCatalogue.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/World.h"

namespace {

constexpr int32_t kCentre = CGameView::kCellCentre;
constexpr uint8_t kActive = CPlacedObject::kFlagActive;
constexpr const char* kClick = "bsnd_click";
// The view's clock counts minutes: 14 * 60 = 840 and 23 * 60 = 1380.
constexpr uint32_t kDay = 840;     // 14:00
constexpr uint32_t kNight = 1380;  // 23:00

// What the inspector opener was given, and what the view and the character showed while
// it ran.
struct OpenerCall {
  CGame* game;
  CMap* map;
  CNamedObject* named;
  CPlacedObject* object;
  void* data;
  std::string title;                    // of a character
  std::vector<std::string> autoTopics;  // its automatic topics
  int32_t scratchCount;                 // items in the data, -1 without
};
// Global because RecordOpener is a plain function and gets nothing that leads back to the test.
std::vector<OpenerCall> g_openerCalls;

// Title and topics are copied during the call, since the view empties the borrowed topic list once
// a creature's talk is over. A null named gives a null npc, and the title and topics stay empty.
void RecordOpener(CGame* game, CMap* map, CNamedObject* named, CPlacedObject* object, void* data) {
  OpenerCall call{game, map, named, object, data, "", {}, -1};
  if (const auto* npc = dynamic_cast<const CNpc*>(named)) {
    call.title = npc->m_displayName ? npc->m_displayName : "";
    const CTopicList* topics = npc->m_topics ? npc->m_topics->GetList(1) : nullptr;
    for (int32_t i = 0; topics && i < topics->GetCount(); ++i) call.autoTopics.push_back(topics->GetAt(i)->GetName());
  }
  // The cast holds only while callers pass null or an inventory as data; the container and cell
  // item tests check that it is m_scratchItems.
  if (data) call.scratchCount = static_cast<CInventory*>(data)->GetCount();
  g_openerCalls.push_back(call);
}

// The opener the tool would set, recording instead of showing a dialog.
class CRecordedOpenerScope {
 public:
  CRecordedOpenerScope() {
    g_openerCalls.clear();
    g_inspectorOpener = &RecordOpener;
  }
  // Sets the hook to null and not to an earlier value, so scopes must not be nested; the test
  // without an opener relies on finding null.
  ~CRecordedOpenerScope() {
    g_inspectorOpener = nullptr;
    g_openerCalls.clear();
  }
};

// One queued action as the tests read it: type, message text, buttons and sound.
struct Queued {
  int32_t type;
  std::string text;
  int32_t buttons;
  std::string sound;
  // All four fields count, so a message with the right text but another button set or sound still
  // differs.
  bool operator==(const Queued& o) const {
    return type == o.type && text == o.text && buttons == o.buttons && sound == o.sound;
  }
};
std::ostream& operator<<(std::ostream& out, const Queued& q) {
  return out << "{" << q.type << ", \"" << q.text << "\", " << q.buttons << ", \"" << q.sound << "\"}";
}

class GameViewPlayerActionsTest : public ::testing::Test {
 protected:
  GameViewPlayerActionsTest() : world(host.Game()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    Place(world.middle, 17, 17);
  }
  // Items in extraItems belong to the test. They leave the inventory before they are deleted, and
  // this body runs before host is destroyed, so the player does not keep pointers to freed items.
  ~GameViewPlayerActionsTest() override {
    view->m_subDialog = nullptr;
    for (CItemInstance* item : extraItems) host->m_player.m_inventory.Remove(item);
    for (CItemInstance* item : extraItems) delete item;
  }

  // Gives the view a known resting state, because the spell book, the map and resting do nothing
  // during a motion. Heading 270 faces towards greater x, so from cell (17, 17) the cell in front
  // is (18, 17).
  void Place(CMap* map, int32_t x, int32_t y) {
    view->LoadMapIntoGrid(map, 1);
    view->m_cellX = x;
    view->m_cellY = y;
    view->m_subX = view->m_subY = kCentre;
    view->m_heading = view->m_targetHeading = 270;
    view->m_moving = view->m_turning = 0;
    view->m_mode = CGameView::kModeWalking;
    view->m_subDialog = nullptr;
    view->m_actionQueue.DeleteAll();
  }
  CMapCell* Grid(int32_t x, int32_t y) { return view->GetCell(x, y); }
  // Reads the queue and empties it, so each call sees only what was queued since the last one. An
  // action without a text box gives an empty text.
  std::vector<Queued> TakeQueue() {
    std::vector<Queued> out;
    for (int32_t i = 0; i < view->m_actionQueue.GetCount(); ++i) {
      const CDeferredAction* action = view->m_actionQueue.GetAt(i);
      std::string text;
      for (int32_t l = 0; action->textBox && l < action->textBox->m_pending.GetCount(); ++l) {
        const char* line = action->textBox->m_pending.GetAt(l)->text.GetText();
        // Blank lines are dropped and the rest joined by one space, so the expected text does not
        // depend on where the box broke its lines.
        if (!line[0]) continue;
        if (!text.empty()) text += ' ';
        text += line;
      }
      out.push_back({action->type, text, action->buttons, action->soundName.GetText()});
    }
    view->m_actionQueue.DeleteAll();
    return out;
  }
  // A message as TakeQueue reads it: its lines joined by a space.
  static Queued Message(const char* text, int32_t buttons = CMessageBox::kOk, const char* sound = kClick) {
    std::string lines = text;
    // A single break in the source text turns into the one space TakeQueue puts between lines. Two
    // breaks in a row would not match, since TakeQueue drops the blank line.
    for (char& c : lines) c = c == '\r' ? ' ' : c;
    return {CGameView::kActionMessage, lines, buttons, sound};
  }
  int32_t CountSounds(const std::string& name) const {
    int32_t n = 0;
    for (const std::string& s : host.Sounds()) n += s == name ? 1 : 0;
    return n;
  }
  // An item type of the game's database; the database owns it.
  CItemType* AddItemType(const char* name, uint8_t category, uint8_t subtype) {
    auto* type = new CItemType;
    type->SetName(name);
    type->m_game = host.Game();
    type->m_category = category;
    type->m_subtype = subtype;
    host->m_itemDatabase.m_itemTypes.Add(type);
    return type;
  }
  CEffectList* AddEffect(CItemType* type, uint8_t effectType, uint8_t kind, int16_t base, uint8_t parameter = 0,
                         const char* target = nullptr) {
    if (!type->m_effects) type->m_effects = new CEffectList;
    auto* effect = new CEffect;
    effect->m_type = effectType;
    effect->m_kind = kind;
    effect->m_baseValue = base;
    effect->m_parameter = parameter;
    if (target) effect->SetTargetName(target);
    type->m_effects->AddEffect(effect);
    return type->m_effects;
  }
  // An instance in the player's pack.
  CItemInstance* Carry(CItemType* type) {
    auto* item = new CItemInstance;
    item->m_type = type;
    // Added at the end of the pack, which is why a test can find a carried item at the count the
    // pack had before.
    host->m_player.m_inventory.Add(item);
    return item;
  }
  // A character of the game's list.
  CNpc* AddNpc(const char* name, bool topics, uint8_t services, const char* building, uint8_t hours) {
    // The last three arguments decide whether a character without topics answers: services of 1
    // let the talk open, and a building ties it to the hours, where 1 stands for day, 2 for night
    // and 3 for both.
    auto* npc = new CNpc;
    npc->SetName(name);
    npc->m_displayName = DuplicateText(name);
    if (topics) npc->m_topics = new CDialogCatalogue(npc);
    npc->m_services = services;
    if (building) npc->m_talkScript = DuplicateText(building);
    npc->m_byteM = hours;
    host->m_npcList.Add(npc);
    return npc;
  }
  CDialogTopic* AddSharedTopic(const std::string& name) {
    auto* topic = new CDialogTopic;
    topic->SetName(name.c_str());
    // Marks the topic as the shared catalogue's own. A list that borrows it can then be emptied
    // with DeleteAll without losing it, as the last test checks.
    topic->m_inSharedCatalogue = true;
    host->m_dialogCatalogue.GetList(1)->Add(topic);
    return topic;
  }
  // The view no longer the current screen and its record narrowed, so that coming back
  // shows.
  void LeaveTheView() {
    host->m_currentScreen = nullptr;
    // Both widths differ from the 380 that ExpectBackInTheView wants, so that check cannot pass on
    // leftover values.
    view->m_view->viewWidth = 200;
    view->m_sceneWidth = 100;
  }
  void ExpectBackInTheView() {
    EXPECT_EQ(host->m_currentScreen, view);
    EXPECT_EQ(view->m_view->viewWidth, 380);
    EXPECT_EQ(view->m_sceneWidth, 380);  // opened again
  }

  // Comes first because world is built from its game; being first, it is also destroyed last.
  CScreenHost host;
  CViewWorld world;
  CGameView* view = nullptr;
  std::vector<CItemInstance*> extraItems;
};

// ---- The spell book, potions and the map ----

TEST_F(GameViewPlayerActionsTest, TheSpellBookOpensUnlessTheMapForbidsMagic) {
  // Bit 0x02 forbids magic on the map. The refusal must leave no dialog and make no sound.
  world.middle->m_flags |= 0x02;
  view->OpenSpellBook();
  EXPECT_EQ(TakeQueue(), (std::vector<Queued>{Message("Magic is forbidden on this map.")}));
  EXPECT_EQ(view->m_subDialog, nullptr);
  EXPECT_EQ(CountSounds("bsnd_bookopen"), 0);

  world.middle->m_flags &= ~0x02;
  view->OpenSpellBook();
  EXPECT_TRUE(TakeQueue().empty());
  EXPECT_EQ(view->m_mode, CGameView::kModeSpellBook);
  EXPECT_EQ(view->m_subDialog, &view->m_spellBookDialog);
  EXPECT_EQ(CountSounds("bsnd_bookopen"), 1);

  // Busy: nothing.
  view->m_subDialog = nullptr;
  view->m_mode = CGameView::kModeWalking;
  view->m_turning = 1;
  view->OpenSpellBook();
  EXPECT_EQ(view->m_subDialog, nullptr);
  EXPECT_EQ(CountSounds("bsnd_bookopen"), 1);
}

TEST_F(GameViewPlayerActionsTest, PotionsOpenOnlyWithPotions) {
  view->OpenPotions();
  EXPECT_EQ(TakeQueue(), (std::vector<Queued>{Message("You don't have any potions.")}));
  EXPECT_EQ(view->m_subDialog, nullptr);

  CItemType* heal = AddItemType("visg_heal", kItemPotion, 0);
  Carry(heal);
  view->OpenPotions();
  EXPECT_TRUE(TakeQueue().empty());
  EXPECT_EQ(view->m_mode, CGameView::kModePotions);
  EXPECT_EQ(view->m_subDialog, &view->m_potionDialog);
}

TEST_F(GameViewPlayerActionsTest, ASecondPermanentPotionBeforeALevelAdvanceIsRefusedAndKept) {
  CPlayer& player = host->m_player;
  CItemType* strength = AddItemType("visg_strength", kItemPotion, 0);
  // The parameter picks the attribute, here m_attributes[1], and the gain is 1 although the base
  // is 0. The next test uses 2 and looks at m_attributes[2].
  AddEffect(strength, 56, 3, 0, 1);
  CItemType* heal = AddItemType("visg_heal", kItemPotion, 0);
  AddEffect(heal, 3, 3, 5);
  // Taken before the two potions are carried: with both in the pack the count is potions + 2,
  // after the first drink potions + 1, and a refused drink leaves it there.
  const int32_t potions = player.m_inventory.GetCount();
  Carry(strength);
  Carry(strength);
  player.m_permanentPotions = 0;
  const uint16_t before = player.m_attributes[1];

  // Drinks the selected potion through the dialog, as the player does.
  auto drink = [&]() {
    view->OpenPotions();
    // In a lambda an ASSERT returns from the lambda only, so on failure the drink is skipped and
    // the test body goes on.
    ASSERT_EQ(view->m_subDialog, &view->m_potionDialog);
    view->OnCommand(224);
  };
  drink();
  EXPECT_EQ(player.m_attributes[1], before + 1);
  EXPECT_EQ(player.m_permanentPotions, 1);
  EXPECT_EQ(player.m_inventory.GetCount(), potions + 1);
  EXPECT_EQ(CountSounds("bsnd_drink"), 1);
  EXPECT_TRUE(TakeQueue().empty());

  // m_permanentPotions is now 1, which blocks the second potion; nothing is raised, used up or
  // heard.
  drink();
  EXPECT_EQ(TakeQueue(), (std::vector<Queued>{Message(
                             "You cannot drink more potions with permanent effects until your level advances.")}));
  EXPECT_EQ(player.m_attributes[1], before + 1);
  EXPECT_EQ(player.m_permanentPotions, 1);
  EXPECT_EQ(player.m_inventory.GetCount(), potions + 1);  // kept
  EXPECT_EQ(CountSounds("bsnd_drink"), 1);

  // A potion without a permanent effect is not counted.
  CItemInstance* kept = player.m_inventory.GetAt(potions);
  ASSERT_EQ(kept->m_type, strength);
  player.m_inventory.Remove(kept);  // out of the way of the selection
  delete kept;
  Carry(heal);
  view->OpenPotions();
  view->OnCommand(224);
  EXPECT_EQ(player.m_permanentPotions, 1);
  // Back at potions: the kept strength was removed by hand and the heal has been drunk, while the
  // counter still reads 1 and did not stop it.
  EXPECT_EQ(player.m_inventory.GetCount(), potions);
  EXPECT_EQ(CountSounds("bsnd_drink"), 2);
}

TEST_F(GameViewPlayerActionsTest, AfterALevelAdvanceAPermanentPotionIsDrunkAgain) {
  CPlayer& player = host->m_player;
  CItemType* strength = AddItemType("visg_strength", kItemPotion, 0);
  AddEffect(strength, 56, 3, 0, 2);
  const int32_t potions = player.m_inventory.GetCount();
  Carry(strength);
  player.m_permanentPotions = 0;  // as a level advance leaves it
  const uint16_t before = player.m_attributes[2];
  view->OpenPotions();
  view->OnCommand(224);
  EXPECT_EQ(player.m_attributes[2], before + 1);
  EXPECT_EQ(player.m_inventory.GetCount(), potions);
}

TEST_F(GameViewPlayerActionsTest, TheMapDialogWaitsForTheMotion) {
  // Moving and turning are set one at a time, so that each is shown to block the dialog by itself.
  view->m_moving = 1;
  view->OpenMapDialog();
  EXPECT_EQ(view->m_subDialog, nullptr);
  view->m_moving = 0;
  view->m_turning = 1;
  view->OpenMapDialog();
  EXPECT_EQ(view->m_subDialog, nullptr);
  EXPECT_EQ(CountSounds("bsnd_letteropenclose"), 0);
  view->m_turning = 0;
  view->OpenMapDialog();
  EXPECT_EQ(view->m_mode, CGameView::kModeMap);
  EXPECT_EQ(view->m_subDialog, &view->m_mapDialog);
  EXPECT_EQ(view->m_mapDialog.GetParent(), view);
  EXPECT_EQ(CountSounds("bsnd_letteropenclose"), 1);
}

// ---- Resting ----

TEST_F(GameViewPlayerActionsTest, RestRefusalsComeInTheirOrder) {
  CPlayer& player = host->m_player;
  // The wolf stays two cells from the player for all the cases; only its aggressive flag, set in
  // the loop, makes it count as a monster around.
  CMonster* wolf = world.AddMonster(world.middle, world.wolf, 12, 10, 0);
  ASSERT_NE(wolf, nullptr);
  view->PlaceCreature(world.middle, wolf, 12, 10);
  // Lives on the stack, so it has to be out of the player's list before the test returns; the
  // Remove after the loop does that.
  CDisease plague;
  auto* damage = new CEffect;
  damage->m_type = 25;
  plague.m_effects.AddEffect(damage);
  CItemType* bread = AddItemType("visg_bread", kItemComestible, 1);
  CItemType* water = AddItemType("visg_water", kItemComestible, 2);
  CItemInstance* food[2] = {new CItemInstance, new CItemInstance};
  food[0]->m_type = bread;
  food[1]->m_type = water;
  // The items move in and out of the pack, so the fixture's destructor frees them, whichever state
  // the last case left.
  extraItems = {food[0], food[1]};

  const char* kUndeadText =
      "You need food and water to rest.\rAs an undead, you can eat rotten food and drink even contaminated water.";
  const char* kLivingText = "You need food and water to rest.\rRotten food and contaminated water don't apply.";
  struct Case {
    bool noRest, monsters, poisoned, diseased, camping, undead;
    const char* message;  // null: the rest question
  };
  // Each row clears one condition more than the row above, so the message names the first check
  // that still fails: row two is poisoned and diseased as well, yet only the monsters are named.
  // The last two rows differ in race alone, which picks the text.
  const Case cases[] = {
      {true, true, true, true, true, true, "You cannot rest here."},
      {false, true, true, true, true, true, "There are monsters around - you cannot rest here."},
      {false, false, true, true, true, true, "You're poisoned - resting would be lethal."},
      {false, false, false, true, true, true, "You're seriously diseased - resting would be lethal."},
      {false, false, false, false, true, true, nullptr},
      {false, false, false, false, false, true, kUndeadText},
      {false, false, false, false, false, false, kLivingText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "question");
    world.middle->m_flags = c.noRest ? 0x10 : 0;
    wolf->m_flags = c.monsters ? CMonster::kFlagAggressive : 0;
    player.m_poisonStatus = c.poisoned ? 1 : 0;
    // Removed first in every pass, so that a plague left by the previous case is not added twice;
    // the food below is handled the same way.
    player.m_diseases.Remove(&plague);
    if (c.diseased) player.m_diseases.Add(&plague);
    for (CItemInstance* item : food) player.m_inventory.Remove(item);
    if (c.camping) {
      for (CItemInstance* item : food) player.m_inventory.Add(item);
    }
    player.m_race = c.undead ? 1 : 2;
    view->TryRest();
    if (c.message) {
      EXPECT_EQ(TakeQueue(), (std::vector<Queued>{Message(c.message)}));
    } else {
      const std::vector<Queued> queued = TakeQueue();
      ASSERT_EQ(queued.size(), 1u);
      EXPECT_EQ(queued[0].type, CGameView::kActionRestQuestion);
    }
  }
  player.m_diseases.Remove(&plague);

  // Busy: nothing is said.
  view->m_moving = 1;
  view->TryRest();
  EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(GameViewPlayerActionsTest, RestingRestoresInFullWhenDryAndHalfTheMissingInRain) {
  CPlayer& player = host->m_player;
  CItemType* bread = AddItemType("visg_bread", kItemComestible, 1);
  CItemType* water = AddItemType("visg_water", kItemComestible, 2);
  struct Case {
    const char* what;
    CMap* CViewWorld::*map;
    int32_t rain;
    bool raining;
  };
  const Case cases[] = {
      {"indoors, whatever the rain value", &CViewWorld::crypt, 600, false},
      {"on the surface in rain", &CViewWorld::middle, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(world.*c.map, 17, 17);
    const int32_t count = player.m_inventory.GetCount();
    Carry(bread);
    Carry(water);
    view->m_rain = c.rain;
    const int32_t maxHp = player.GetMaxHp();
    const int32_t maxMana = player.GetMaxMana();
    // With more than 2 hp the rain result differs from both the start and the full value: for 21
    // it is 1 + 20 / 2 = 11, against 21 when dry.
    ASSERT_GT(maxHp, 2);
    player.m_hp = 1;
    player.m_mana = 0;
    const uint32_t clock = view->m_clock;
    view->OpenRestDialog();
    EXPECT_EQ(view->m_mode, CGameView::kModeResting);
    EXPECT_EQ(view->m_subDialog, &view->m_restDialog);
    EXPECT_EQ(view->m_restDialog.m_raining, c.raining ? 1 : 0);
    // Eight hours pass, and hp, mana and food are settled, when the dialog opens, not when it
    // closes.
    EXPECT_EQ(view->m_clock, clock + 8 * 60);
    EXPECT_EQ(player.m_inventory.GetCount(), count);  // the food and water eaten
    EXPECT_EQ(player.m_hp, c.raining ? 1 + (maxHp - 1) / 2 : maxHp);
    EXPECT_EQ(player.m_mana, c.raining ? maxMana / 2 : maxMana);
    view->m_restDialog.Release();
  }
}

// ---- Containers and the items of a cell ----

TEST_F(GameViewPlayerActionsTest, ContainersOpenTheInspectorOnTheScratchItems) {
  CRecordedOpenerScope opener;
  Place(world.crypt, 17, 17);
  CPlacedObject* shelfObject = world.crypt->FindObjectInstance(CViewWorld::kShelfObjectId);
  ASSERT_NE(shelfObject, nullptr);
  ASSERT_NE(shelfObject->m_containerId, 0);
  view->m_scratchItems.Add(new CItemInstance);  // left from before: emptied
  LeaveTheView();
  // The shelf's use event, as the map object raises it.
  int32_t changed = 0;
  // Goes through the shelf's own event handling instead of calling OpenContainer, so the way from
  // the object to the view is covered too. The script runner is given the same event number, 32,
  // for a talk.
  world.shelf->OnEvent(32, world.crypt, shelfObject, Grid(CViewWorld::kShelfX, CViewWorld::kShelfY),
                       CViewWorld::kShelfX, CViewWorld::kShelfY, &changed);
  ASSERT_EQ(g_openerCalls.size(), 1u);
  const OpenerCall& call = g_openerCalls[0];
  EXPECT_EQ(call.game, host.Game());
  EXPECT_EQ(call.map, world.crypt);
  EXPECT_EQ(call.named, nullptr);
  EXPECT_EQ(call.object, shelfObject);
  EXPECT_EQ(call.data, &view->m_scratchItems);
  EXPECT_EQ(call.scratchCount, 0);
  ExpectBackInTheView();

  // Without a container, or with one the map does not hold, nothing opens.
  g_openerCalls.clear();
  const uint8_t id = shelfObject->m_containerId;
  // Id 0 means that the object has no container; 250 is an id for which the map has none. Both
  // must return before the opener is called.
  shelfObject->m_containerId = 0;
  view->OpenContainer(world.crypt, shelfObject, nullptr);
  shelfObject->m_containerId = 250;
  view->OpenContainer(world.crypt, shelfObject, nullptr);
  shelfObject->m_containerId = id;
  EXPECT_TRUE(g_openerCalls.empty());
}

TEST_F(GameViewPlayerActionsTest, TheItemsOnTheCellOpenAsAnItemGroup) {
  CRecordedOpenerScope opener;
  EXPECT_FALSE(view->OpenCellItems());
  EXPECT_TRUE(g_openerCalls.empty());

  // Map cell (10, 10) is grid cell (17, 17), where the player stands, because the middle map's
  // cells begin at grid cell 7.
  CInventory* pile = world.AddContainer(world.middle, 10, 10);
  ASSERT_EQ(view->PlaceInventory(world.middle, pile, 10, 10), 1);
  LeaveTheView();
  EXPECT_TRUE(view->OpenCellItems());
  ASSERT_EQ(g_openerCalls.size(), 1u);
  EXPECT_EQ(g_openerCalls[0].map, world.middle);
  EXPECT_EQ(g_openerCalls[0].named, nullptr);
  // Unlike a shelf, items on the ground have no placed object, so only the map and the scratch
  // items are passed.
  EXPECT_EQ(g_openerCalls[0].object, nullptr);
  EXPECT_EQ(g_openerCalls[0].data, &view->m_scratchItems);
  ExpectBackInTheView();
}

TEST_F(GameViewPlayerActionsTest, TheCellBagIsMadeWhenNoneLiesThereAndOpensInThePlayerScreen) {
  CMapCell* cell = Grid(17, 17);
  ASSERT_EQ(cell->m_container, 0);
  const int32_t containers = world.middle->m_inventories.GetCount();
  ASSERT_NE(view->m_thumbnail, nullptr);
  view->m_thumbnail[0] = 0xFFFF;
  // The returned 4 is the screen number that SwitchScreen is given further down, which leads to
  // the player screen.
  EXPECT_EQ(view->OnCommand(36), 4);
  EXPECT_EQ(view->m_thumbnail[0], 0);  // the snapshot's bar, or the whole of it without a scene
  ASSERT_NE(cell->m_container, 0);
  CInventory* bag = world.middle->FindInventory(cell->m_container);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(world.middle->m_inventories.GetCount(), containers + 1);
  EXPECT_EQ(bag->m_x, 10);
  EXPECT_EQ(bag->m_y, 10);
  EXPECT_EQ(view->m_openValue1, 1);
  EXPECT_EQ(view->m_openObject1, bag);
  EXPECT_EQ(view->m_openValue2, 0);
  EXPECT_EQ(view->m_openObject2, world.middle);
  EXPECT_EQ(view->GetKeepOnStack(), 1);
  EXPECT_EQ(CountSounds("bsnd_bagopen"), 1);

  // The game context takes the result to the player screen, which shows the bag; the
  // view waits on the stack.
  host->m_currentScreen = view;
  host->SwitchScreen(4);
  auto* playerScreen = dynamic_cast<CPlayerScreen*>(host->m_currentScreen);
  ASSERT_NE(playerScreen, nullptr);
  EXPECT_EQ(playerScreen->m_otherInventory, bag);
  EXPECT_GE(host->m_screenStack->IndexOf(view), 0);
  // Number 99 goes back to the screen waiting on the stack, here the view.
  host->SwitchScreen(99);
  EXPECT_EQ(host->m_currentScreen, view);

  // The bag lying there is opened again; no second one is made.
  view->OpenCellBag();
  EXPECT_EQ(view->m_openObject1, bag);
  EXPECT_EQ(world.middle->m_inventories.GetCount(), containers + 1);
}

// ---- Talking ----

TEST_F(GameViewPlayerActionsTest, QueuedTalksWaitForCharactersWithTopics) {
  CRecordedOpenerScope opener;
  CNpc* sage = AddNpc("visg_sage", true, 0, nullptr, 1);
  // Offers a service but has no topics: a queued talk refuses this character, although a talk at a
  // wall opens for the same set-up.
  AddNpc("visg_mute", false, 1, nullptr, 1);

  view->QueueTalk("visg_nobody");
  view->QueueTalk("visg_mute");
  EXPECT_EQ(TakeQueue(), (std::vector<Queued>{Message("No answer", 0), Message("No answer", 0)}));

  view->QueueTalk("visg_sage");
  ASSERT_EQ(view->m_actionQueue.GetCount(), 1);
  EXPECT_EQ(view->m_actionQueue.GetAt(0)->type, CGameView::kActionTalk);
  // The action holds the name, and the character is looked up when the action runs; the next test
  // depends on that.
  EXPECT_STREQ(view->m_actionQueue.GetAt(0)->npcName.GetText(), "visg_sage");
  LeaveTheView();
  view->RunNextAction(0);
  ASSERT_EQ(g_openerCalls.size(), 1u);
  EXPECT_EQ(g_openerCalls[0].map, world.middle);
  EXPECT_EQ(g_openerCalls[0].named, sage);
  EXPECT_EQ(g_openerCalls[0].object, nullptr);
  EXPECT_EQ(g_openerCalls[0].data, nullptr);
  const CScriptRunner* runner = host->m_scriptRunner;
  EXPECT_EQ(runner->m_eventKind, 32);
  EXPECT_EQ(runner->m_npc, sage);
  ExpectBackInTheView();
}

TEST_F(GameViewPlayerActionsTest, AQueuedTalkWhoseCharacterIsGoneOpensNothing) {
  CRecordedOpenerScope opener;
  CNpc* sage = AddNpc("visg_sage", true, 0, nullptr, 1);
  view->QueueTalk("visg_sage");
  ASSERT_EQ(view->m_actionQueue.GetCount(), 1);
  host->m_npcList.RemoveRecord(sage);  // its world unloaded meanwhile
  view->RunNextAction(0);
  EXPECT_TRUE(g_openerCalls.empty());
  EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(GameViewPlayerActionsTest, WithoutAnOpenerTheTalkStillReturnsToTheView) {
  ASSERT_EQ(g_inspectorOpener, nullptr);
  CNpc* sage = AddNpc("visg_sage", true, 0, nullptr, 1);
  LeaveTheView();
  view->TalkToNpc("visg_sage");
  ExpectBackInTheView();
  // The script runner learns of the character even when there is no opener to show the talk.
  EXPECT_EQ(host->m_scriptRunner->m_npc, sage);
}

TEST_F(GameViewPlayerActionsTest, CharactersAtAWallAnswerByTheirTopicsFlagsAndHours) {
  CRecordedOpenerScope opener;
  AddNpc("visg_sage", true, 0, nullptr, 0);
  AddNpc("visg_mute", false, 0, nullptr, 1);
  AddNpc("visg_trader", false, 1, nullptr, 1);
  AddNpc("visg_daykeeper", false, 0, "visg_inn", 1);
  AddNpc("visg_nightkeeper", false, 0, "visg_inn", 2);
  AddNpc("visg_keeper", false, 0, "visg_inn", 3);
  // The character's object on the wall side in front of the player.
  CPlacedObject* object = world.AddObject(world.middle, 130, kActive, 11, 10);
  ASSERT_NE(object, nullptr);
  Grid(18, 17)->m_layer3Object = world.wall;
  // Side 3 of cell (18, 17) is the one towards the player at (17, 17). The id 130 ties the side to
  // the object, whose map cell (11, 10) is this grid cell.
  Grid(18, 17)->m_sideInstanceIds[3] = 130;

  struct Case {
    const char* npc;
    uint32_t clock;
    // A value other than 0 makes a refusal silent. A refused talk leaves the flag as it was, and
    // an opened one sets it to 0.
    int32_t flagIn;
    const char* refusal;  // null: the talk opens
  };
  // The sage has topics and no building, and answers at 23:00 although its hours are 0. The
  // keepers have only a building, so hours 1 is refused at 23:00, hours 2 at 14:00 and hours 3 at
  // neither.
  const Case cases[] = {
      {"visg_nobody", kDay, 0, "No answer"},
      {"visg_mute", kDay, 0, "No answer"},
      {"visg_mute", kDay, 1, "No answer"},  // silent
      {"visg_trader", kDay, 0, nullptr},
      {"visg_sage", kNight, 1, nullptr},  // no back flag: the hours do not count
      {"visg_daykeeper", kDay, 0, nullptr},
      {"visg_daykeeper", kNight, 0, "It's closed in the night-time."},
      {"visg_nightkeeper", kNight, 0, nullptr},
      {"visg_nightkeeper", kDay, 1, "It's closed in the day-time."},
      {"visg_keeper", kNight, 0, nullptr},
      {"visg_keeper", kDay, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.npc << " at " << c.clock << " flag " << c.flagIn);
    g_openerCalls.clear();
    FreeText(object->m_firstText);
    object->m_firstText = DuplicateText(c.npc);
    view->m_clock = c.clock;
    // Reset so that the 0 found after a refusal shows that the runner heard nothing of it in this
    // case.
    host->m_scriptRunner->m_eventKind = 0;
    int32_t flag = c.flagIn;
    EXPECT_EQ(view->TalkToNpcObject(world.middle, object, world.wall, &flag), 0);
    if (c.refusal) {
      EXPECT_EQ(TakeQueue(), (std::vector<Queued>{Message(c.refusal, CMessageBox::kOk, c.flagIn ? "" : kClick)}));
      EXPECT_TRUE(g_openerCalls.empty());
      EXPECT_EQ(flag, c.flagIn);
      EXPECT_EQ(host->m_scriptRunner->m_eventKind, 0);
      continue;
    }
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(g_openerCalls.size(), 1u);
    EXPECT_EQ(g_openerCalls[0].named, host->m_npcList.FindNpc(c.npc));
    EXPECT_EQ(g_openerCalls[0].object, object);
    EXPECT_EQ(g_openerCalls[0].map, world.middle);
    const CScriptRunner* runner = host->m_scriptRunner;
    EXPECT_EQ(runner->m_eventKind, 32);
    EXPECT_EQ(runner->m_eventObject, object);
    // Grid coordinates: x is 18, while the object's own map cell is 11.
    EXPECT_EQ(runner->m_x, 18);
    EXPECT_EQ(runner->m_side, 3);
    // A conversation opened from the view gets the object by its id on its map.
    EXPECT_EQ(view->m_openValue2, 130);
    EXPECT_EQ(view->m_openObject2, world.middle);
  }
}

TEST_F(GameViewPlayerActionsTest, CreaturesTalkAsTheirCharacterOrFromTheirTopic) {
  CRecordedOpenerScope opener;
  CNpc* guard = AddNpc("visg_guard", true, 0, nullptr, 1);
  AddNpc("visg_mute", false, 0, nullptr, 1);
  const std::string prefix = world.world->GetPicturePrefix().GetText();
  // The start of the graphics name gives way to the world's picture prefix: xxxx_wolfgfx leads to
  // the topic named prefix + wolfgfx.
  AddSharedTopic(prefix + "wolfgfx");
  AddSharedTopic("bres_monster");
  CMonster* creature = world.AddMonster(world.middle, world.wolf, 11, 10, 0);
  ASSERT_NE(creature, nullptr);
  CMonsterType* type = world.wolf;

  struct Case {
    const char* character;  // the type's character name
    const char* graphics;   // the type's graphics name
    bool talks;
    bool fromTopic;
  };
  // A character name settles the matter: if it leads to nobody, or to a character with nothing to
  // say, the topic for wolfgfx is not tried. Without a name the creature's own topic is needed;
  // bres_monster alone, as for the cat, is not enough.
  const Case cases[] = {
      {"visg_guard", "xxxx_wolfgfx", true, false},
      {"visg_nobody", "xxxx_wolfgfx", false, false},  // names a character that is not there
      {"visg_mute", "xxxx_wolfgfx", false, false},
      {nullptr, "xxxx_cat", false, false},  // neither a character nor a topic
      {nullptr, "xxxx_wolfgfx", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.character ? c.character : "-") << " " << c.graphics);
    g_openerCalls.clear();
    FreeText(type->m_characterName);
    type->m_characterName = c.character ? DuplicateText(c.character) : nullptr;
    FreeText(type->m_graphicsName);
    type->m_graphicsName = DuplicateText(c.graphics);
    view->TalkToCreature(world.middle, nullptr, creature);
    if (!c.talks) {
      EXPECT_EQ(TakeQueue(), (std::vector<Queued>{Message("No answer")}));
      EXPECT_TRUE(g_openerCalls.empty());
      continue;
    }
    EXPECT_TRUE(TakeQueue().empty());
    ASSERT_EQ(g_openerCalls.size(), 1u);
    EXPECT_EQ(host->m_scriptRunner->m_eventKind, 32);
    EXPECT_EQ(host->m_scriptRunner->m_monster, creature);
    if (!c.fromTopic) {
      EXPECT_EQ(g_openerCalls[0].named, guard);
      EXPECT_EQ(host->m_scriptRunner->m_npc, guard);
      continue;
    }
    // Without a character the view fills its m_tempNpc with the creature's name and topics, the
    // creature's own topic first and bres_monster after it.
    EXPECT_EQ(g_openerCalls[0].named, &view->m_tempNpc);
    EXPECT_EQ(g_openerCalls[0].title, "visg_wolf");
    EXPECT_EQ(g_openerCalls[0].autoTopics, (std::vector<std::string>{prefix + "wolfgfx", "bres_monster"}));
    // Afterwards the borrowed topics leave the list.
    EXPECT_EQ(view->m_tempNpc.m_topics->GetList(1)->GetCount(), 0);
  }
}

TEST_F(GameViewPlayerActionsTest, PreparingACreatureTalkReplacesTheAutomaticTopics) {
  const std::string prefix = world.world->GetPicturePrefix().GetText();
  CDialogTopic* wolfTopic = AddSharedTopic(prefix + "wolfgfx");
  CDialogTopic* orcTopic = AddSharedTopic(prefix + "orcgfx");
  FreeText(world.wolf->m_graphicsName);
  world.wolf->m_graphicsName = DuplicateText("xxxx_wolfgfx");
  FreeText(world.orc->m_graphicsName);
  world.orc->m_graphicsName = DuplicateText("xxxx_orcgfx");
  CMonster* wolf = world.AddMonster(world.middle, world.wolf, 11, 10, 0);
  CMonster* orc = world.AddMonster(world.middle, world.orc, 12, 10, 0);
  ASSERT_NE(orc, nullptr);
  // Fetched once: both preparations work on this same list, and the count of 1 shows that the
  // wolf's topic was taken out before the orc's went in.
  const CTopicList* topics = view->m_tempNpc.m_topics->GetList(1);

  view->PrepareCreatureTalk(wolf);
  view->PrepareCreatureTalk(orc);
  EXPECT_STREQ(view->m_tempNpc.m_displayName, "visg_orc");
  // Without the shared monster topic only the creature's own is given.
  ASSERT_EQ(topics->GetCount(), 1);
  EXPECT_EQ(topics->GetAt(0), orcTopic);
  // The shared catalogue keeps its topics when the list is emptied.
  view->m_tempNpc.m_topics->GetList(1)->DeleteAll();
  EXPECT_EQ(host->m_dialogCatalogue.FindTopic((prefix + "wolfgfx").c_str()), wolfTopic);
  EXPECT_EQ(host->m_dialogCatalogue.FindTopic((prefix + "orcgfx").c_str()), orcTopic);
}

}  // namespace
