#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "world/MapMonster.h"

class CByteStream;
class CDisease;
class CGame;
class CInventory;
class CMapObject;
class CMonsterType;
class CPalette;
class CPdbDatabase;
class CPdbWriter;
class CPlacedObject;
class CSavedGameServices;
class CStr;
class CWorld;

// The main record of a map cell. A plain value: copied whole, owning nothing; objects
// and palettes belong to the world's tables. A layer is present when its first object
// is set.
class CMapCell {
 public:
  static constexpr int32_t kSideCount = 4;

  // True without layers 1 to 3 and without an item pile.
  bool IsEmpty() const;
  // Zeroes the run-time words, then the topmost present group (layer 3 with layer 4 and
  // the sides, else layer 2, else layer 1), or every group when all is not 0.
  void ClearTopLayer(int32_t all);

  // Null outside sides 0 to 3.
  CMapObject* GetSideObject(int32_t i) const { return IsSide(i) ? m_sideObjects[i] : nullptr; }
  CPalette* GetSidePalette(int32_t i) const { return IsSide(i) ? m_sidePalettes[i] : nullptr; }
  CMapObject* GetSideObject2(int32_t i) const { return IsSide(i) ? m_sideObjects2[i] : nullptr; }
  CPalette* GetSidePalette2(int32_t i) const { return IsSide(i) ? m_sidePalettes2[i] : nullptr; }
  CMapObject* GetLayer2Object() const { return m_layer2Object; }
  CPalette* GetLayer2Palette() const { return m_layer2Palette; }
  CMapObject* GetLayer2Object2() const { return m_layer2Object2; }
  CMapObject* GetLayer3Object() const { return m_layer3Object; }
  CPalette* GetLayer3Palette() const { return m_layer3Palette; }
  CMapObject* GetLayer4Object() const { return m_layer4Object; }
  CPalette* GetLayer4Palette() const { return m_layer4Palette; }

  static bool IsSide(int32_t i) { return i >= 0 && i < kSideCount; }

  // The cell's entry of the cells record, its references as indexes of the world's name
  // tables. True when the upper record's entry follows (writing: when upperPresent).
  bool Serialize(CByteStream* stream, int32_t version, int32_t writing, const CWorld* world, bool upperPresent);

  CMapObject* m_layer1Object = nullptr;  // the floor
  CPalette* m_layer1Palette = nullptr;
  CMapObject* m_layer1Object2 = nullptr;
  CMapObject* m_layer2Object = nullptr;  // a second floor drawn over the first
  CPalette* m_layer2Palette = nullptr;
  CMapObject* m_layer2Object2 = nullptr;
  CMapObject* m_layer3Object = nullptr;  // what stands in the cell
  CPalette* m_layer3Palette = nullptr;
  CMapObject* m_layer4Object = nullptr;  // the top of a wall
  CPalette* m_layer4Palette = nullptr;
  CMapObject* m_sideObjects[kSideCount] = {};
  CPalette* m_sidePalettes[kSideCount] = {};
  CMapObject* m_sideObjects2[kSideCount] = {};
  CPalette* m_sidePalettes2[kSideCount] = {};
  // Run-time words the game view keeps; never stored with the world.
  uint16_t m_firstMonster = 0;
  uint16_t m_secondMonster = 0;
  uint16_t m_container = 0;
  uint8_t m_sideInstanceIds[kSideCount] = {};
  uint8_t m_layer3State = 0;  // owned by the map-object kinds
  uint8_t m_layer3InstanceId = 0;
  uint8_t m_spare = 0;
};

// The upper record of a map cell; empty when its layer-B object is null.
class CMapCellExtra {
 public:
  static constexpr int32_t kSideCount = 4;

  CMapCellExtra() { Clear(); }
  void Clear();
  bool IsEmpty() const { return m_layerBObject == nullptr; }
  CMapObject* GetSideObject(int32_t i) const { return CMapCell::IsSide(i) ? m_sideObjects[i] : nullptr; }
  // The upper record's entry of the cells record.
  void Serialize(CByteStream* stream, int32_t version, int32_t writing, const CWorld* world);

  CMapObject* m_layerAObject;
  CPalette* m_layerAPalette;
  CMapObject* m_layerBObject;  // the main layer of the upper record
  CPalette* m_layerBPalette;
  CMapObject* m_layerCObject;
  CPalette* m_layerCPalette;
  CMapObject* m_sideObjects[kSideCount];
  CPalette* m_sidePalettes[kSideCount];
  CMapObject* m_sideObjects2[kSideCount];
  CPalette* m_sidePalettes2[kSideCount];
  uint8_t m_sideInstanceIds[kSideCount];
  uint8_t m_layerBInstanceId;
};

// One layer of a cell record: its object and palette and, where the layer has them, a
// second object and the instance id and state byte of its placed object.
template <class Cell>
struct TCellLayer {
  CMapObject* Cell::*object;
  CPalette* Cell::*palette;
  CMapObject* Cell::*second;
  uint8_t Cell::*instance;
  uint8_t Cell::*state;
};

// The layers of each record, bottom to top: 1 to 4 of the main record, A to C of the
// upper one. The sides of both records follow their layers.
inline constexpr TCellLayer<CMapCell> kCellLayers[] = {
    {&CMapCell::m_layer1Object, &CMapCell::m_layer1Palette, &CMapCell::m_layer1Object2, nullptr, nullptr},
    {&CMapCell::m_layer2Object, &CMapCell::m_layer2Palette, &CMapCell::m_layer2Object2, nullptr, nullptr},
    {&CMapCell::m_layer3Object, &CMapCell::m_layer3Palette, nullptr, &CMapCell::m_layer3InstanceId,
     &CMapCell::m_layer3State},
    {&CMapCell::m_layer4Object, &CMapCell::m_layer4Palette, nullptr, nullptr, nullptr},
};
inline constexpr TCellLayer<CMapCellExtra> kUpperCellLayers[] = {
    {&CMapCellExtra::m_layerAObject, &CMapCellExtra::m_layerAPalette, nullptr, nullptr, nullptr},
    {&CMapCellExtra::m_layerBObject, &CMapCellExtra::m_layerBPalette, nullptr, &CMapCellExtra::m_layerBInstanceId,
     nullptr},
    {&CMapCellExtra::m_layerCObject, &CMapCellExtra::m_layerCPalette, nullptr, nullptr, nullptr},
};

inline const auto& CellLayersOf(const CMapCell&) { return kCellLayers; }
inline const auto& CellLayersOf(const CMapCellExtra&) { return kUpperCellLayers; }

// Every reference of a cell record, in the record's order: each layer's object (then
// its second object, where it has one) and palette, then each side's object and palette
// and each second side's. object(CMapObject*) and palette(CPalette*) are called for
// null references too.
template <class Cell, class Object, class Palette>
void ForEachCellReference(const Cell& cell, Object object, Palette palette) {
  for (const TCellLayer<Cell>& layer : CellLayersOf(cell)) {
    object(cell.*layer.object);
    if (layer.second) object(cell.*layer.second);
    palette(cell.*layer.palette);
  }
  for (int32_t i = 0; i < CMapCell::kSideCount; ++i) {
    object(cell.m_sideObjects[i]);
    palette(cell.m_sidePalettes[i]);
  }
  for (int32_t i = 0; i < CMapCell::kSideCount; ++i) {
    object(cell.m_sideObjects2[i]);
    palette(cell.m_sidePalettes2[i]);
  }
}

// Both records of a cell, the main one first.
template <class Object, class Palette>
void ForEachCellReference(const CMapCell& cell, const CMapCellExtra& upper, Object object, Palette palette) {
  ForEachCellReference(cell, object, palette);
  ForEachCellReference(upper, object, palette);
}

// One map of a world: a square grid of cells with the placed objects, monsters, their
// effects and the containers that stand on it. Ids of placed objects, monsters and
// containers are 1 to 255; 0 never names one.
class CMap : public CNamedObject {
 public:
  static constexpr uint16_t kFlagSmall = 0x80;  // 21 x 21 under the open sky
  static constexpr uint16_t kFlagDark = 0x100;
  static constexpr uint16_t kFlagSecondRain = 0x800;
  static constexpr uint8_t kLargeSize = 35;
  static constexpr uint8_t kSmallSize = 21;
  static constexpr uint8_t kNoPosition = 255;
  static constexpr uint8_t kRandomWeather = 255;
  static constexpr int32_t kMaxId = 255;
  // Record ids of the body records from the first: cells, cell offsets, monsters,
  // placed objects, containers.
  static constexpr uint32_t kBodyRecordCount = 5;

  CMap();
  ~CMap() override;
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  void SetWorld(CWorld* world) { m_world = world; }
  bool IsSmall() const { return (m_flags & kFlagSmall) != 0; }
  // Width and height from the small-map flag; cell arrays of another size are freed.
  void SetSizeFromFlags();
  // Both cell arrays, width x height cleared entries (old ones freed); false when
  // there is no size or no memory, leaving the map without cells.
  bool AllocateCells();
  void FreeCells();
  bool HasCells() const { return m_cells != nullptr; }

  // Null outside the grid or without cell arrays.
  CMapCell* GetCell(int32_t x, int32_t y) const;
  CMapCellExtra* GetUpperCell(int32_t x, int32_t y) const;
  // Ignored outside the grid.
  void SetCell(int32_t x, int32_t y, const CMapCell& cell);

  // Placed objects.
  CPlacedObject* FindObjectInstance(int32_t id) const;
  CPlacedObject* FindObjectInstanceByName(const char* name) const;
  // Both null when no placed object has the name.
  CPlacedObject* FindInstanceAndMonster(const char* name, CMonster** monster) const;
  void ClearInstanceMarks();

  // Monsters.
  CMonster* FindMonster(int32_t id) const;
  CMonster* FindMonsterOfInstance(const CPlacedObject* object) const;
  // 0 when every id is taken.
  uint8_t NextMonsterId();
  // The map owns the monster from then on; false (the monster deleted) when the list is
  // full.
  bool AddMonster(CMonster* monster) { return m_monsters.Add(monster) >= 0; }
  // Takes the monster out without deleting it.
  void RemoveMonster(CMonster* monster) { m_monsters.Remove(monster); }
  // Null when no id is free or the type is unknown.
  CMonster* CreateMonster(CMonsterType* type, int32_t x, int32_t y);
  CMonster* CreateScriptMonster(CMonsterType* type, int32_t x, int32_t y);
  void RemoveScriptMonsters(const CMonsterType* type);
  void DeleteAllMonsters();
  // Hands the city people standing in the area, and not bound to an inactive placed
  // object, to the game view's grid placement.
  void PlaceMonstersInArea(int32_t x0, int32_t y0, int32_t w, int32_t h);

  // Containers.
  CInventory* FindInventory(int32_t id) const;
  // 0 when every id is taken.
  uint8_t NextInventoryId();
  // An empty container with the next free id, no position and the game view's next
  // serial; null (nothing created) when no id is free.
  CInventory* NewInventory();
  void DeleteAllInventories();

  // After ids were read from a saved state: each counter passes the highest id of its
  // list, stopping at 255 (from where allocations look for a free id).
  void RaiseNextMonsterId();
  void RaiseNextInventoryId();

  // Effect lists; monster ids outside 1 to 255 have none.
  CMapEffectList* FindEffectList(int32_t monsterId) const;
  // The monster's list, created when missing; null for a bad id or a full list.
  CMapEffectList* NewEffectList(int32_t monsterId);
  // As AddMonster.
  bool AddEffectList(CMapEffectList* list) { return m_effectLists.Add(list) >= 0; }
  // The caller owns the list from then on.
  CMapEffectList* DetachEffectList(int32_t monsterId);
  void DeleteEffectList(int32_t monsterId);
  CMapEffect* FindEffect(int32_t monsterId, int32_t type, int32_t subId, const char* name) const;
  // Strengthens an entry of the same type, sub id and name, or appends one.
  void AddEffect(int32_t monsterId, int32_t value, int32_t duration, int32_t type, int32_t subId,
                 const char* name);
  void AddDisease(int32_t monsterId, const CDisease* disease);
  // Without a disease: whether the monster has any disease.
  bool HasDisease(int32_t monsterId, const CDisease* disease) const;
  void CureDisease(int32_t monsterId, const CDisease* disease);
  void RemoveEffectsOfType(int32_t monsterId, int32_t type);
  // The sum of the stored values; 1 for curse, paralysis and magic immunity when present.
  int32_t SumEffects(int32_t monsterId, int32_t type) const;
  int32_t GetEffectTotal(int32_t monsterId, int32_t type) const { return SumEffects(monsterId, type); }
  int32_t IsParalyzed(int32_t monsterId) const;
  int32_t IsCursed(int32_t monsterId) const;
  int32_t GetPoison(int32_t monsterId) const;
  // Effective values of the matching effects and of the matching effects of the
  // monster's diseases.
  int32_t SumEffectsWithDiseases(int32_t monsterId, int32_t type, int32_t subId, const char* name) const;
  // One turn or more: poison hurts, timed effects run down and expire.
  void TickEffects(int32_t monsterId, int32_t n);
  // The lines of the monster's status screen, appended.
  void DescribeEffects(int32_t monsterId, CStr* text) const;

  // Use counting for the world save's renumbering of its name tables.
  void CountObjectUses() const;
  void CountPaletteUses() const;
  void CountItemUses() const;
  void CountMonsterTypeUses() const;

  // The used part of the grid; (s - 1, s - 1, 1, 1) when nothing is used.
  void ComputeBounds();

  // World records, in the stream's direction; a malformed record sets the stream's
  // error flag. The header inside the world's map list: writing computes the bounds,
  // reading sets the size from the flags and refuses bounds beyond the grid.
  void SerializeHeader(CByteStream* stream, int32_t version, int32_t writing);
  // The cells of the bounds; reading allocates both cell arrays first. Writing with an
  // offset table (21 x 21 words) fills it with each cell's offset in the record.
  void SerializeCells(CByteStream* stream, int32_t version, int32_t writing, uint16_t* offsets = nullptr);
  // Reading replaces the list; monsters whose type table E does not give are left out.
  void SerializeMonsters(CByteStream* stream, int32_t version, int32_t writing);
  void SerializePlacedObjects(CByteStream* stream, int32_t version, int32_t writing);
  // Reading replaces the list.
  void SerializeInventories(CByteStream* stream, int32_t version, int32_t writing);
  // The body records from the counter, which advances by five; false when a record
  // does not fit or the writer cannot keep it.
  bool WriteBody(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);
  // The body records from the first body record id; false when the cells record is
  // missing or a record is malformed.
  bool ReadBody(CPdbDatabase* database, CByteStream* stream, int32_t version);

  // The saved state: placed objects and, with the state flag, monsters, containers and
  // effect lists; types through the saved game's name tables. Writing rewinds first.
  void SerializeState(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  // False for a malformed record; what was read before the fault stays.
  bool ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  // How the visit grid goes into the saved state: 0 cleared, 1 filled.
  int32_t ChooseGridEncoding() const;

  CGame* m_game;
  CWorld* m_world;
  char* m_title;  // owned heap text, may be null
  uint16_t m_firstBodyRecordId;
  // The monsters, containers and effect lists belong in a saved game.
  uint32_t m_stateFlag;
  CMapObject* m_defaultTexture1;  // the floor of cells without one
  CPalette* m_defaultPalette1;
  CMapObject* m_defaultTexture2;  // the ceiling; large maps only
  CPalette* m_defaultPalette2;
  uint8_t m_width;
  uint8_t m_height;
  uint8_t m_boundsX;
  uint8_t m_boundsY;
  uint8_t m_boundsWidth;
  uint8_t m_boundsHeight;
  uint16_t m_gridStride;  // 0: the map keeps no visit grid
  uint8_t* m_visitGrid;
  uint16_t m_flags;
  uint16_t m_fogColour;
  uint8_t m_viewDistance;  // 0 to 100
  uint16_t m_defaultFogColour;
  uint8_t m_defaultViewDistance;
  uint16_t m_dayRainColour;
  uint16_t m_nightRainColour;
  uint8_t m_weather;  // rain 0 to 100, or random
  TPointerList<CPlacedObject> m_placedObjects;
  uint8_t m_nextPlacedObjectId;  // stored with the placed objects, never allocated from
  TPointerList<CMonster> m_monsters;
  uint8_t m_nextMonsterId;
  TPointerList<CMapEffectList> m_effectLists;
  TPointerList<CInventory> m_inventories;
  uint8_t m_nextInventoryId;
  CMapCell* m_cells;  // row by row, width x height
  CMapCellExtra* m_upperCells;

 private:
  int32_t CellIndex(int32_t x, int32_t y) const;
  void RemoveMonsterAt(int32_t index);

  uint16_t m_cellCount;  // entries of the cell arrays
};
