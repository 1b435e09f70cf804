// The world's four name tables: reading them from the world file, and numbering and
// writing the rows the world's maps use when it is saved.
#include <limits>
#include <new>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectCatalogue.h"
#include "world/MonsterCatalogue.h"
#include "world/World.h"

namespace {

// The record of each table opens with its own tag. WriteNameTables stores the object, item type
// and palette records, while the monster type record has its own function, WriteNameTableE.
enum : uint8_t {
  kObjectTableTag = 67,
  kItemTypeTableTag = 68,
  kMonsterTypeTableTag = 69,
  kPaletteTableTag = 70,
};

// Rows are numbered from 1 and 0 means no row. With a count of 3, the indexes 1 to 3 reach an
// entry, while 0, 4 or a missing table give null. An entry can itself be null when find gave
// nothing for its name.
template <class T>
T* TableEntry(T* const* entries, uint16_t count, uint32_t index) {
  return entries && index > 0 && index <= count ? entries[index] : nullptr;
}

// Reads the table record at the counter (counter + 1) into a new array of the rows that
// find gives for its names, replacing the old table.
template <class T, class Find>
bool ReadTable(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, uint8_t tag, T*** entries,
               uint16_t* count, Find find) {
  // The counter moves on before anything can fail, so it has advanced by one even when the result
  // is false.
  uint32_t id = *counter;
  *counter += 1;
  CAttachedRecord record(stream, database, id);
  if (!record) return false;
  stream->Tag(tag);  // a mismatch is not acted on
  uint16_t n = 0;
  stream->U16(&n);
  // Every name takes at least its terminator.
  bool ok = !stream->HasError() && n <= stream->GetRemaining();
  // A count of 0 is valid: table stays null and still replaces the old table.
  T** table = nullptr;
  if (ok && n > 0) {
    // One slot more than there are names, so that a row number indexes the array directly; 3 names
    // take slots 0 to 3. The empty parentheses set the slots to null, which slot 0 relies on
    // because the loop starts at 1.
    table = new (std::nothrow) T*[n + 1u]();
    ok = table != nullptr;
  }
  // The index is wider than n on purpose: a 16-bit one would wrap at 65535 names and never pass n.
  for (uint32_t i = 1; ok && i <= n; ++i) {
    char* name = nullptr;
    stream->CharStr(&name);
    // A null from find is stored and is no error. The slot must stay in place, or the names after
    // it would get the wrong numbers.
    table[i] = name ? find(name) : nullptr;
    FreeText(name);
    ok = !stream->HasError();
  }
  if (!ok) {
    // Only the new array is dropped. The old table and its count are still in place, since they
    // are replaced only after the whole record has been read.
    delete[] table;
    return false;
  }
  delete[] *entries;
  *entries = table;
  *count = n;
  return true;
}

// Use counts run in 32 bits and stop at their top, so a used row always keeps a number.
template <class T>
void AddUse(T* row) {
  // Null is ignored, so callers can pass the result of a lookup or an unset water row directly.
  if (row && row->m_useCount < std::numeric_limits<decltype(row->m_useCount)>::max()) ++row->m_useCount;
}

// Each row with uses gets the next index from 1 in the order forEach visits them; the
// others get 0. The number of rows numbered.
template <class T, uint16_t T::*Index, class ForEach>
uint16_t Renumber(ForEach forEach) {
  uint16_t next = 0;
  // Rows with use counts 2, 0 and 5 get the indexes 1, 0 and 2, and the result is 2. Writing 0 to
  // the unused rows also clears numbers left from an earlier save.
  forEach([&next](T* row) { row->*Index = row->m_useCount ? ++next : 0; });
  return next;
}

// The names of the rows with uses, in catalogue order, as one record at the counter.
template <class T, class ForEach>
bool WriteTable(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, uint8_t tag, uint16_t n,
                ForEach forEach) {
  stream->Rewind();
  stream->Tag(tag);
  // n has to be the result of Renumber over the same rows, with no use count changed in between;
  // otherwise the count would not match the names that follow it.
  stream->U16(&n);
  forEach([stream](T* row) {
    // The same test and the same order as in Renumber, so the name at position k belongs to the
    // row with index k.
    if (row->m_useCount) stream->Object(row);
  });
  // Unlike in ReadTable, the counter moves only after success, so a failed store leaves it at the
  // record that was not written.
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

// Visitors over every row of a catalogue, in catalogue order.
struct Objects {
  CGame* game;
  template <class F>
  void operator()(F f) const {
    const CMapObjectCatalogue& c = game->m_mapObjectCatalogue;
    for (int32_t i = 0; i < c.GetCount(); ++i) f(c.GetAt(i));
  }
};

struct ItemTypes {
  CGame* game;
  template <class F>
  void operator()(F f) const {
    const TPointerList<CItemType>& types = game->m_itemDatabase.m_itemTypes;
    for (int32_t i = 0; i < types.GetCount(); ++i) f(types.GetAt(i));
  }
};

struct MonsterTypes {
  CGame* game;
  template <class F>
  void operator()(F f) const {
    const CMonsterCatalogue& c = game->m_monsterCatalogue;
    for (int32_t i = 0; i < c.GetTypeCount(); ++i) f(c.GetTypeAt(i));
  }
};

// Slot 0 of the store is never used and deleted palettes leave empty slots.
struct Palettes {
  CGame* game;
  template <class F>
  void operator()(F f) const {
    const CPictureStore& store = game->m_pictureStore;
    for (int32_t i = 1; i < store.GetPaletteCount(); ++i) {
      if (CPalette* palette = store.GetPalette(i)) f(palette);
    }
  }
};

}  // namespace

CMapObject* CWorld::GetObjectEntry(uint32_t index) const {
  return TableEntry(m_objectTable, m_objectTableCount, index);
}

CItemType* CWorld::GetItemTypeEntry(uint32_t index) const {
  return TableEntry(m_itemTypeTable, m_itemTypeTableCount, index);
}

CMonsterType* CWorld::GetMonsterTypeEntry(uint32_t index) const {
  return TableEntry(m_monsterTypeTable, m_monsterTypeTableCount, index);
}

CPalette* CWorld::GetPaletteEntry(uint32_t index) const {
  return TableEntry(m_paletteTable, m_paletteTableCount, index);
}

// Deletes the arrays but not the rows, which the tables only point to. Clearing the pointers and
// counts makes a second call harmless and lets the entry getters answer null.
void CWorld::FreeNameTables() {
  delete[] m_objectTable;
  delete[] m_itemTypeTable;
  delete[] m_monsterTypeTable;
  delete[] m_paletteTable;
  m_objectTable = nullptr;
  m_itemTypeTable = nullptr;
  m_monsterTypeTable = nullptr;
  m_paletteTable = nullptr;
  m_objectTableCount = m_itemTypeTableCount = m_monsterTypeTableCount = m_paletteTableCount = 0;
}

// The order of the calls is the order of the records: objects, item types, for older worlds
// monster types, then palettes. Names are looked up as they are read, so the catalogues must
// already hold their rows. The first failure ends the reading, and tables replaced before it stay
// replaced.
bool CWorld::ReadNameTables(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CGame* game = m_game;
  if (!ReadTable(database, counter, stream, kObjectTableTag, &m_objectTable, &m_objectTableCount,
                 [game](const char* name) { return game->m_mapObjectCatalogue.FindByName(name); })) {
    return false;
  }
  if (!ReadTable(database, counter, stream, kItemTypeTableTag, &m_itemTypeTable, &m_itemTypeTableCount,
                 [game](const char* name) { return game->m_itemDatabase.FindItemType(name); })) {
    return false;
  }
  // Before kVersionSplitNameTables the monster type table lies between the item types and the
  // palettes. From that version on it is not read here, and the caller has to use ReadNameTableE.
  if (version < kVersionSplitNameTables && !ReadNameTableE(database, counter, stream, version)) return false;
  return ReadTable(database, counter, stream, kPaletteTableTag, &m_paletteTable, &m_paletteTableCount,
                   [game](const char* name) { return game->m_pictureStore.FindPalette(name); });
}

bool CWorld::ReadNameTableE(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t /*version*/) {
  CGame* game = m_game;
  return ReadTable(database, counter, stream, kMonsterTypeTableTag, &m_monsterTypeTable, &m_monsterTypeTableCount,
                   [game](const char* name) { return game->m_monsterCatalogue.FindType(name); });
}

// The use counts live on the catalogue rows themselves, so all of them must be set to 0 before
// counting; a leftover count would put an unused row into the table. Numbering comes last because
// it depends on the final counts.
uint16_t CWorld::NumberObjectUses() {
  Objects rows{m_game};
  rows([](CMapObject* row) { row->m_useCount = 0; });
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) m_maps.GetAt(i)->CountObjectUses();
  // The world refers to its water object directly, so the object needs a number even when no map
  // uses it.
  AddUse(m_waterObject);
  return Renumber<CMapObject, &CMapObject::m_newIndex>(rows);
}

uint16_t CWorld::NumberItemTypeUses() {
  ItemTypes rows{m_game};
  rows([](CItemType* row) { row->m_useCount = 0; });
  CGame* game = m_game;
  MonsterTypes{m_game}([this, game](CMonsterType* type) {
    // Drops name their item types by text. Counting them gives such a type a place in the table
    // even when no map holds an item of it. Types of other worlds and types without loot add
    // nothing.
    if (!type->BelongsToWorld(this) || !type->m_loot) return;
    const TPointerList<CItemDrop>& drops = type->m_loot->m_drops;
    for (int32_t i = 0; i < drops.GetCount(); ++i) {
      // Two drops of the same type count it twice, which does no harm: numbering only asks whether
      // the count is 0.
      AddUse(game->m_itemDatabase.FindItemType(drops.GetAt(i)->m_itemTypeName));
    }
  });
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) m_maps.GetAt(i)->CountItemUses();
  return Renumber<CItemType, &CItemType::m_nameTableNumber>(rows);
}

uint16_t CWorld::NumberMonsterTypeUses() {
  MonsterTypes rows{m_game};
  rows([](CMonsterType* row) { row->m_useCount = 0; });
  // Only the maps add uses here, so a monster type that no map counts gets index 0 and stays out
  // of the table.
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) m_maps.GetAt(i)->CountMonsterTypeUses();
  return Renumber<CMonsterType, &CMonsterType::m_tableIndex>(rows);
}

uint16_t CWorld::NumberPaletteUses() {
  Palettes rows{m_game};
  rows([](CPalette* row) { row->m_useCount = 0; });
  for (int32_t i = 0; i < m_maps.GetCount(); ++i) m_maps.GetAt(i)->CountPaletteUses();
  // As with the water object, the water palette is counted even if no map uses it.
  AddUse(m_waterPalette);
  return Renumber<CPalette, &CPalette::m_newIndex>(rows);
}

// The numbering calls are arguments, so each table is counted and numbered before its own record
// is started. After a failed record the later tables are neither numbered nor written.
bool CWorld::WriteNameTables(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t /*version*/) {
  return WriteTable<CMapObject>(writer, counter, stream, kObjectTableTag, NumberObjectUses(), Objects{m_game}) &&
         WriteTable<CItemType>(writer, counter, stream, kItemTypeTableTag, NumberItemTypeUses(),
                               ItemTypes{m_game}) &&
         WriteTable<CPalette>(writer, counter, stream, kPaletteTableTag, NumberPaletteUses(), Palettes{m_game});
}

// Stores the monster types as a record apart from the other three tables, the layout that
// ReadNameTables expects from kVersionSplitNameTables on.
bool CWorld::WriteNameTableE(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t /*version*/) {
  return WriteTable<CMonsterType>(writer, counter, stream, kMonsterTypeTableTag, NumberMonsterTypeUses(),
                                  MonsterTypes{m_game});
}
