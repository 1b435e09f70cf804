/*
 * Builds small game worlds for saved-game tests and turns what the saved games write into records
 * and into the bytes of a slot file. NewSavedGameWorld starts the catalogues, makes the map world
 * and then changes its state, while the plain worlds hold just named maps. SavedGameRecords runs a
 * save into a writer and copies its pending records, which SlotImage can lay out as a database
 * file. CRecordingPart is a record owner whose contents and read versions a test can inspect.
 */
#include "support/SavedGameWorld.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/ScriptValue.h"
#include "support/FaceWorld.h"
#include "support/MapWorld.h"
#include "world/Effect.h"
#include "world/Map.h"
#include "world/SpellList.h"
#include "world/VariableList.h"
#include "world/World.h"

namespace {

// Null means that the list refused the variable, so callers check the result before they ask for
// its value.
CVariable* AddVariable(CGame* game, const char* name) {
  CVariable* variable = new CVariable;
  variable->SetName(name);
  return game->m_variableList.Add(variable) < 0 ? nullptr : variable;
}

}  // namespace

CWorld* NewSavedGameWorld(CTestGame& game) {
  CGame* g = game.Get();
  g->m_savedGames.SetGame(g);
  StartFaceWorldCatalogues(g);
  StartMapWorldCatalogues(g);
  // The spell and variable lists are set up here, ahead of the spell and the two variables added
  // to them below.
  g->m_spellList.Init(g);
  g->m_variableList.SetGame(g);
  CWorld* world = NewMapWorld(game);
  if (!world) return nullptr;
  world->m_startRegion = 2;
  CSpell* spark = new CSpell;
  spark->SetName("visg_spark");
  if (g->m_spellList.Add(spark) < 0) return nullptr;

  CMap* large = world->FindMap(kLargeMapName);
  large->m_stateFlag = 1;
  CMonster* orc = large->FindMonster(1);
  CInventory* chest = large->FindInventory(1);
  if (!orc || !chest) return nullptr;
  orc->m_hp = 33;
  large->AddEffect(orc->m_id, 0, 5, 28, 0, nullptr);
  CItemInstance* sword = new CItemInstance;
  sword->m_type = g->m_itemDatabase.FindItemType("visg_sword");
  sword->m_value = 7;
  sword->m_effects = new CEffectList;
  CEffect* effect = new CEffect;
  // The effect refers to its spell by name, so this text has to match the name given to the spell
  // above.
  effect->SetTargetName("visg_spark");
  effect->m_kind = 2;
  effect->m_type = 4;
  effect->m_baseValue = 3;
  sword->m_effects->AddEffect(effect);
  chest->Add(sword);

  CVariable* gold = AddVariable(g, "visg_gold");
  CVariable* name = AddVariable(g, "visg_name");
  if (!gold || !name) return nullptr;
  gold->GetValue()->SetInt(12);
  name->GetValue()->SetString("Ada");
  // The world becomes current after the last check, so a failure above returns before this
  // function touches m_currentWorld.
  g->m_currentWorld = world;
  world->SetCurrentMap(large);
  return world;
}

CWorld* AddPlainWorld(CGame* game, const char* shortName, const std::vector<std::string>& maps) {
  CWorld* world = game->CreateWorld();
  if (!world) return nullptr;
  world->SetShortName(shortName);
  for (const std::string& name : maps) {
    CMap* map = new CMap;
    map->SetGame(game);
    map->SetWorld(world);
    map->SetName(name.c_str());
    if (world->m_maps.Add(map) < 0) return nullptr;
  }
  return world;
}

CWorld* AddCurrentPlainWorld(CGame* game, const char* shortName, const char* map) {
  CWorld* world = AddPlainWorld(game, shortName, {map});
  if (!world) return nullptr;
  game->m_currentWorld = world;
  world->SetCurrentMap(world->FindMap(map));
  return world;
}

// Names go into the tables and leave nothing in the stream itself, which gets just the count and
// the bytes. A length of 64001 still fits the 16-bit count, so it is the record that overflows and
// not the count.
bool CRecordingPart::WriteState(CByteStream* stream, int32_t /*version*/, CSavedGameServices* tables) {
  ++writes;
  for (const std::string& name : itemNames) tables->IndexOfItemTypeName(name.c_str());
  CGame* game = stream->GetGame();
  for (const std::string& name : spellNames) tables->IndexOfSpell(game->m_spellList.FindSpell(name.c_str()));
  uint16_t n = static_cast<uint16_t>(bytes.size());
  stream->U16(&n);
  for (uint8_t b : bytes) stream->U8(&b);
  return !stream->HasError();
}

// The version is noted before anything can fail. The bytes go into a local vector first, so a
// record that promises 5 bytes and holds 3 returns false and leaves the old contents in place.
bool CRecordingPart::ReadState(CByteStream* stream, int32_t version, CSavedGameServices* /*tables*/) {
  readVersions.push_back(version);
  uint16_t n = 0;
  stream->U16(&n);
  std::vector<uint8_t> read(n);
  for (uint8_t& b : read) stream->U8(&b);
  if (stream->HasError()) return false;
  bytes = read;
  return true;
}

std::vector<SavedRecord> SavedGameRecords(CGame* game) {
  CPdbWriter writer;
  writer.Attach(game);
  if (!game->m_savedGames.WriteGame(&writer)) return {};
  std::vector<SavedRecord> records;
  for (int32_t i = 0; i < writer.GetPendingCount(); ++i) {
    const CPdbPendingRecord& r = writer.GetPendingRecord(i);
    // The contents are copied because the writer that holds them ends with this function.
    records.push_back({static_cast<uint16_t>(r.m_id), std::vector<uint8_t>(r.m_data, r.m_data + r.m_size)});
  }
  return records;
}

std::vector<uint8_t> SlotImage(uint32_t slot, const std::vector<SavedRecord>& records) {
  std::vector<uint8_t> out;
  // Writes the highest byte first: put(0x0008, 2) appends 00 08.
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  std::string name = "DunmarchSave" + std::to_string(slot);
  // The name field is 32 bytes wide; "DunmarchSave3" takes 13 of them and zeros fill the other 19.
  name.resize(32, '\0');
  out.insert(out.end(), name.begin(), name.end());
  put(0x0008, 2);  // attributes
  put(0, 2);       // version
  for (int i = 0; i < 6; ++i) put(0, 4);  // dates, modification number, info offsets
  for (const char* code : {"Dnsv", "Dnsv"}) out.insert(out.end(), code, code + 4);
  put(0, 4);  // unique id seed
  put(0, 4);  // next record list
  put(static_cast<uint32_t>(records.size()), 2);
  // The header takes 78 bytes and each list entry 8. Two records therefore start at 94, and if the
  // first is 10 bytes long the second starts at 104.
  uint32_t offset = 78 + 8 * static_cast<uint32_t>(records.size());
  for (const SavedRecord& r : records) {
    put(offset, 4);
    put(r.id, 4);  // attributes 0, unique id = the record id
    offset += static_cast<uint32_t>(r.bytes.size());
  }
  for (const SavedRecord& r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  return out;
}
