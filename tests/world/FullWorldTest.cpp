// A world with a row of its own in every catalogue and a map: saved, loaded into a fresh
// game context and saved again, it gives the same bytes; every catalogue gets its row
// back, which shows the component order and the shared record-id counter hold with
// content, not only with empty records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Memory.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "platform/Clock.h"
#include "support/FaceWorld.h"
#include "support/FuzzSeeds.h"
#include "support/TestGame.h"
#include "world/Effect.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/World.h"

namespace {

// The target name is optional and null by default. The caller hands the new effect on to the
// effect list of a row.
CEffect* Effect(uint8_t type, int16_t value, const char* target = nullptr) {
  CEffect* e = new CEffect;
  e->m_type = type;
  e->m_kind = kEffectKindConstant;
  e->m_baseValue = value;
  e->SetTargetName(target);
  return e;
}

// Makes a row with only its name set, so T needs a default constructor and SetName. The caller
// adds the row to a catalogue.
template <class T>
T* Named(const char* name) {
  T* row = new T;
  row->SetName(name);
  return row;
}

// Rows that others point to are made first: the floor and the orc are in their catalogues before
// the map uses them. It returns void because the ASSERT_TRUE inside expands to a plain return.
void FillEveryCatalogue(CGame* game, CWorld* world) {
  // The sum is 16, which is also the length of record and the size given to AddPicture; the three
  // must change together. The local array ends with this function, so its bytes are copied into an
  // allocated buffer.
  uint8_t* face = AllocateBytes(8 + 4 + 4);
  const uint8_t record[16] = {0, 0, 2, 0, 2, 0, 2, 0, 0, 1, 1, 0, 0x1f, 0, 0xe0, 0x07};
  MemCopy(face, record, 16);
  game->m_pictureStore.AddPicture(face, 16, 2, 2, "visg_face00000001");
  CFace* f = Named<CFace>("visg_face00000001");
  f->m_flag = 1;
  game->m_faceList.Add(f);

  CAbility* ability = Named<CAbility>("visg_strong");
  ability->m_effects.AddEffect(Effect(1, 5));
  game->m_abilityList.Add(ability);
  game->m_recipeList.Add(Named<CRecipe>("visg_brew"));
  CDisease* disease = Named<CDisease>("visg_flu");
  // The negative value checks that the sign survives the save, as a lost sign would load as
  // another number.
  disease->m_effects.AddEffect(Effect(25, -3));
  game->m_diseaseList.Add(disease);
  CVariable* variable = Named<CVariable>("visg_counter");
  variable->GetValue()->SetInt(7);
  game->m_variableList.Add(variable);

  CItemType* sword = Named<CItemType>("visg_sword");
  sword->m_category = 1;
  game->m_itemDatabase.m_itemTypes.Add(sword);
  // The catalogue creates this object itself instead of Named, but it still has to be added in a
  // separate step.
  CMapObject* floor = game->m_mapObjectCatalogue.CreateObject(1, 1);
  floor->SetName("visg_floor");
  game->m_mapObjectCatalogue.Add(floor);
  CMonsterGraphics* graphics = Named<CMonsterGraphics>("visg_orcs");
  game->m_monsterCatalogue.AddGraphics(graphics);
  CMonsterType* orc = Named<CMonsterType>("visg_orc");
  orc->m_statistics[3] = 30;
  game->m_monsterCatalogue.AddType(orc);

  CDialogTopic* topic = Named<CDialogTopic>("visg_hello");
  // The field is assigned directly, so it gets its own copy of the text and not a pointer to a
  // literal.
  topic->m_title = DuplicateText("Hello");
  topic->m_referenceFlag = 1;  // as every topic of the shared catalogue has once loaded
  game->m_dialogCatalogue.GetList(0)->Add(topic);
  game->m_npcList.Add(Named<CNpc>("visg_smith"));
  CQuest* quest = Named<CQuest>("visg_quest");
  quest->m_title = DuplicateText("A quest");
  game->m_questList.Add(quest);
  game->m_bookCatalogue.m_books.Add(Named<CBook>("visg_book"));
  game->m_skyList.Add(Named<CSky>("visg_sky"));
  CScript* script = Named<CScript>("visg_script");
  script->m_code = AllocateBytes(3);
  script->m_code[0] = 1, script->m_code[1] = 2, script->m_code[2] = 3;
  // The length is kept apart from the buffer and has to equal the number of bytes allocated above.
  script->m_codeLength = 3;
  game->m_scriptStore.m_scripts.Add(script);
  CSound* sound = Named<CSound>("visg_bell");
  uint8_t* wave = AllocateBytes(4);
  wave[0] = 'R', wave[1] = 'I', wave[2] = 'F', wave[3] = 'F';
  sound->SetData(wave, 4);
  game->m_soundCatalogue.m_sounds.Add(sound);
  CAnimation* animation = Named<CAnimation>("visg_anim");
  // Refers by name to the picture added at the start.
  animation->AddPictureName("visg_face00000001");
  game->m_animationList.Add(animation);
  CSpell* spell = Named<CSpell>("visg_fire");
  spell->m_effects.AddEffect(Effect(25, 10));
  game->m_spellList.Add(spell);
  game->m_buildingList.Add(Named<CBuilding>("visg_house"));

  world->m_mapNamePrefix.Assign("visg_m");
  world->m_gridWidth = 1;
  world->m_gridHeight = 1;
  CMap* map = Named<CMap>("visg_m0101");
  map->SetGame(game);
  map->SetWorld(world);
  // The order matters from here: the flags decide the size, the size decides how many cells are
  // allocated, and GetCell needs those cells.
  map->m_flags = CMap::kFlagSmall;
  map->SetSizeFromFlags();
  ASSERT_TRUE(map->AllocateCells());
  map->m_defaultTexture1 = floor;
  // The map holds the catalogue's own floor object and not a copy, which the test checks again
  // after loading.
  map->GetCell(3, 4)->m_layer1Object = floor;
  CPlacedObject* chest = Named<CPlacedObject>("visg_chest");
  chest->m_id = 1;
  map->m_placedObjects.Add(chest);
  map->CreateMonster(orc, 3, 4);
  world->m_maps.Add(map);
}

// Saves the world and returns the file's bytes from the game's test folder. The save is checked
// with EXPECT_TRUE because a fatal assertion cannot be used in a function that returns a value.
std::vector<uint8_t> Save(CTestGame& game, CWorld* world, const char* file) {
  EXPECT_TRUE(SaveFaceWorld(game, world, file));
  return game.Folder().Read(std::string(file) + ".pdb");
}

TEST(FullWorld, EveryCatalogueRoundTripsByteForByte) {
  // Both saves stamp the same time, whichever second the test runs in.
  PlatformManualClock clock;
  PlatformSetClockSource(&clock);
  // Declared after the clock, so it is destroyed first and the platform never keeps a pointer to a
  // dead clock. As a destructor it also runs when an ASSERT leaves the test early.
  struct RealClockAtEnd {
    ~RealClockAtEnd() { PlatformSetClockSource(nullptr); }
  } realClockAtEnd;
  CTestGame game;
  game->StartCatalogues();
  CWorld* world = NewFaceWorld(game.Get());
  FillEveryCatalogue(game.Get(), world);
  std::vector<uint8_t> first = Save(game, world, "first");
  KeepFuzzSeed("WorldFuzz", "full.pdb", first);

  CTestGame other;
  other->StartCatalogues();
  // Only the saved bytes pass from one game to the other. LoadFaceWorld is given no file name, so
  // they are stored under this fixed name instead of "first".
  other.Folder().Write("DunmarchVisage.pdb", first);
  CWorld* reloaded = NewFaceWorld(other.Get());
  // A failed load has to stop the test, since the lines below dereference the loaded map.
  ASSERT_EQ(LoadFaceWorld(other, reloaded), 1);

  CGame* g = other.Get();
  // These lookups show only that each row came back under its name; the contents are covered by
  // the byte comparison at the end.
  EXPECT_NE(g->m_pictureStore.FindPicture("visg_face00000001"), nullptr);
  EXPECT_NE(g->m_faceList.FindFace("visg_face00000001"), nullptr);
  EXPECT_NE(g->m_abilityList.FindByName("visg_strong"), nullptr);
  EXPECT_NE(g->m_recipeList.FindByName("visg_brew"), nullptr);
  EXPECT_NE(g->m_diseaseList.FindByName("visg_flu"), nullptr);
  EXPECT_NE(g->m_variableList.FindByName("visg_counter"), nullptr);
  EXPECT_NE(g->m_itemDatabase.m_itemTypes.FindByName("visg_sword"), nullptr);
  EXPECT_NE(g->m_mapObjectCatalogue.FindByName("visg_floor"), nullptr);
  EXPECT_EQ(g->m_monsterCatalogue.GetTypeCount(), 1);
  EXPECT_NE(g->m_dialogCatalogue.GetList(0)->FindByName("visg_hello"), nullptr);
  EXPECT_NE(g->m_npcList.FindByName("visg_smith"), nullptr);
  EXPECT_NE(g->m_questList.FindByName("visg_quest"), nullptr);
  EXPECT_NE(g->m_bookCatalogue.m_books.FindByName("visg_book"), nullptr);
  EXPECT_NE(g->m_skyList.FindByName("visg_sky"), nullptr);
  EXPECT_NE(g->m_scriptStore.m_scripts.FindByName("visg_script"), nullptr);
  EXPECT_NE(g->m_soundCatalogue.m_sounds.FindByName("visg_bell"), nullptr);
  EXPECT_NE(g->m_animationList.FindByName("visg_anim"), nullptr);
  EXPECT_NE(g->m_spellList.FindByName("visg_fire"), nullptr);
  EXPECT_NE(g->m_buildingList.FindByName("visg_house"), nullptr);
  ASSERT_EQ(reloaded->m_maps.GetCount(), 1);
  CMap* map = reloaded->m_maps.GetAt(0);
  EXPECT_EQ(map->m_monsters.GetCount(), 1);
  EXPECT_EQ(map->m_placedObjects.GetCount(), 1);
  // Compares pointers: the loaded cell must refer to the object in the new game's catalogue, so
  // the reference has been resolved again and not merely an equal object made.
  EXPECT_EQ(map->GetCell(3, 4)->m_layer1Object, g->m_mapObjectCatalogue.FindByName("visg_floor"));

  std::vector<uint8_t> second = Save(other, reloaded, "second");
  // Both sides are turned into hex text, so a failure prints readable bytes.
  EXPECT_EQ(ToHex(second.data(), second.size()), ToHex(first.data(), first.size()));
}

}  // namespace
