#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "world/MapObject.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// The table of the 43 map-object kinds and the map-object definitions of every loaded
// world, in load order.
class CMapObjectCatalogue {
 public:
  static constexpr uint8_t kTag = 25;

  CMapObjectCatalogue();
  ~CMapObjectCatalogue();
  CMapObjectCatalogue(const CMapObjectCatalogue&) = delete;
  CMapObjectCatalogue& operator=(const CMapObjectCatalogue&) = delete;

  // Keeps the game context and builds the kind rows; they never change afterwards.
  void Init(CGame* game);
  // Deletes every definition.
  void Clear();

  // A new definition of the kind's class with the kind's flags, not yet in the list;
  // with buildSlots its empty name slots too. Null for a kind outside 1 to 43.
  CMapObject* CreateObject(int32_t kind, int32_t buildSlots);
  // The kind's flags into the definition, then its empty name slots appended.
  void BuildNameSlots(CMapObject* definition);

  // Appends the definitions of the world record at the counter; counter + 1. False when
  // the record is missing or malformed, or names a kind outside 1 to 43.
  bool Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own definitions and the pictures it adds to other worlds' definitions,
  // one record at the counter; counter + 1.
  bool Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);

  // The first definition in list order with that name; null for none or a null name.
  CMapObject* FindByName(const char* name) const { return m_definitions.FindByName(name); }
  // The first kind-1 definition in list order, or null.
  CMapObject* GetFirstTexture() const;
  // Definitions of other worlds that carry at least one picture name of the world.
  uint16_t CountForeignWithOwnPictures(const CWorld* world) const;

  int32_t GetCount() const { return m_definitions.GetCount(); }
  CMapObject* GetAt(int32_t index) const { return m_definitions.GetAt(index); }
  // The catalogue takes ownership; false (the definition deleted) when the list is full.
  bool Add(CMapObject* definition) { return m_definitions.Add(definition) >= 0; }
  // The row of kind 0 to 43 as Init built it; null outside.
  const CMapObjectKind* GetKindRow(int32_t kind) const;
  uint16_t GetDefaultObjectFlags(int32_t kind) const;


 private:
  bool ReadDefinitions(CByteStream* stream, int32_t version);

  CGame* m_game;
  CMapObjectKind m_rows[kMapObjectKindCount];
  uint16_t m_defaultObjectFlags[kMapObjectKindCount];
  TPointerList<CMapObject> m_definitions;
};

// The game context's map-object catalogue for code without a context at hand; the
// context publishes it during its start-up.
extern CMapObjectCatalogue* g_mapObjectCatalogue;
