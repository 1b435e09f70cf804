/*
 * Extends the script world with the graphics, types, spells, weapons and disease that monster
 * behaviour works on. The constructor builds on what the base class has already made, using the
 * same AddType that tests call later. Spells, weapons and type effects all turn their rows into
 * effects through MakeEffect. A test reseeds, lets the game act and draws the same rolls from the
 * twin, which works as long as both generators make the same draws in the same order.
 */
#include "support/MonsterWorld.h"

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "world/AbilityList.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/SpellList.h"

namespace {

CEffect* MakeEffect(const CMonsterWorld::Effect& e) {
  CEffect* effect = new CEffect;
  effect->m_type = e.type;
  effect->m_baseValue = e.base;
  effect->m_valuePerLevel = e.perPower;
  effect->m_duration = e.duration;
  effect->m_durationPerLevel = e.durationPerPower;
  effect->m_parameter = e.parameter;
  effect->m_kind = e.kind;
  effect->m_area = e.marked;
  // A row without a name leaves the effect's target name as a new effect has it.
  if (e.name) effect->SetTargetName(e.name);
  return effect;
}

CMonsterGraphics* AddGraphics(CGame* g, const char* name, uint8_t baseKind, uint16_t firstPicture, uint8_t size) {
  CMonsterGraphics* set = new CMonsterGraphics;
  set->SetName(name);
  set->m_baseKind = baseKind;
  set->m_option2 = size;
  // The count comes from the base kind and must be set before the loop, which writes into the
  // frame numbers. Starting at 101, a set of seven frames gets 101 to 107.
  set->SetFrameCount(CMonsterGraphics::FrameCountOfKind(baseKind));
  for (uint16_t i = 0; i < set->GetFrameCount(); ++i) set->m_frameNumbers[i] = static_cast<uint16_t>(firstPicture + i);
  g->m_monsterCatalogue.AddGraphics(set);
  return set;
}

}  // namespace

CMonsterWorld::CMonsterWorld() {
  CGame* g = Game();
  g->m_player.Init(g);
  // The game's real player serves here, not a recording one, so it is readied first.
  g->m_playerServices = &g->m_player;
  orcSet = AddGraphics(g, "visg_orcset", kMonsterHumanoid, 101, 2);
  citySet = AddGraphics(g, "visg_cityset", kMonsterCityNpc, 201, 1);
  // The orc comes from the base world and may be missing; it is fitted with graphics here rather
  // than made anew.
  if (orc) {
    orc->m_game = g;
    orc->m_graphicsName = DuplicateText("visg_orcset");
    orc->m_baseKind = kMonsterHumanoid;
  }
  citizen = AddType("visg_citizen", kMonsterCityNpc, "visg_cityset");
  skeleton = AddType("visg_skeleton", kMonsterUndead, "visg_orcset");
  sage = AddType("visg_sage", kMonsterHumanoid, "visg_orcset");
  sage->m_characterName = DuplicateText("Keeper");
  plague = new CDisease;
  plague->SetName("visg_plague");
  g->m_diseaseList.Add(plague);
  // Seeding last makes each test start from the same point, whatever the set-up above has drawn.
  Reseed(kSeed);
}

// This runs before the base class is torn down, while the game still exists.
CMonsterWorld::~CMonsterWorld() { Game()->m_playerServices = nullptr; }

CSpell* CMonsterWorld::AddSpell(const char* name, uint8_t targetKind, std::initializer_list<Effect> effects) {
  CSpell* spell = new CSpell;
  spell->SetName(name);
  spell->m_targetKind = targetKind;
  for (const Effect& e : effects) spell->m_effects.AddEffect(MakeEffect(e));
  Game()->m_spellList.Add(spell);
  return spell;
}

CItemType* CMonsterWorld::AddWeapon(const char* name, std::initializer_list<Effect> effects) {
  CItemType* type = new CItemType;
  type->SetGame(Game());
  type->SetName(name);
  // A weapon holds its effects behind a pointer, unlike a spell, so the list must be made before
  // anything is added. With no rows it stays empty.
  type->m_effects = new CEffectList;
  for (const Effect& e : effects) type->m_effects->AddEffect(MakeEffect(e));
  Game()->m_itemDatabase.m_itemTypes.Add(type);
  return type;
}

// The type finds its pictures by name, so graphicsName should be that of a set already added, such
// as "visg_orcset".
CMonsterType* CMonsterWorld::AddType(const char* name, uint8_t baseKind, const char* graphicsName) {
  CMonsterType* type = new CMonsterType;
  type->m_game = Game();
  type->SetName(name);
  type->m_baseKind = baseKind;
  type->m_graphicsName = DuplicateText(graphicsName);
  // The same 40 hit points as the map world's orc.
  type->m_statistics[3] = 40;
  Game()->m_monsterCatalogue.AddType(type);
  return type;
}

void CMonsterWorld::AddTypeEffect(CMonsterType* type, Effect effect) { type->m_effects.AddEffect(MakeEffect(effect)); }

// The monster and its placed object are tied by the shared id and start on the same cell. The
// object stores its position in bytes, so x and y must lie in 0 to 255. Each call with a nonzero
// id adds a new object, so ids should not be reused.
CMonster* CMonsterWorld::AddMonster(CMonsterType* type, int32_t x, int32_t y, uint8_t objectId) {
  CMonster* monster = large->CreateMonster(type, x, y);
  if (!monster) return nullptr;
  monster->m_boundInstanceId = objectId;
  if (objectId) {
    CPlacedObject* object = new CPlacedObject;
    object->m_id = objectId;
    object->m_flags = CPlacedObject::kFlagMonster | CPlacedObject::kFlagActive;
    object->m_x = static_cast<uint8_t>(x);
    object->m_y = static_cast<uint8_t>(y);
    large->m_placedObjects.Add(object);
  }
  return monster;
}

// Both are seeded together, since seeding one alone would make the twin's predictions wrong.
void CMonsterWorld::Reseed(uint32_t seed) {
  Game()->m_random->SeedWith(seed);
  twin.SeedWith(seed);
}
