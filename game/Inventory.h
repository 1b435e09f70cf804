#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "world/ItemDatabase.h"

class CByteStream;
class CEffectList;
class CGame;
class CSavedGameServices;

// One carried item: its type, its own effects when it was enchanted or brewed, and the
// value whose meaning the type decides (condition, units or charges).
class CItemInstance {
 public:
  CItemInstance();
  ~CItemInstance();
  CItemInstance(const CItemInstance&) = delete;
  CItemInstance& operator=(const CItemInstance&) = delete;

  // Spends one charge; an empty item stays at 0.
  void UseCharge();

  // The saved-game item: the type's index in the saved game's item-type table, the
  // field flags, the value when it is not 0 and the own effects when there are any.
  void Write(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  // The item from the field flags on (the container reads the type index to find the
  // type first); false when the record ends early.
  bool Read(CByteStream* stream, int32_t version, CSavedGameServices* tables);

  CItemType* m_type;
  CEffectList* m_effects;
  uint16_t m_value;
};

// A container of item instances: the player's pack, a container on a map, a monster
// type's loot or a shop's stock. A map container also keeps the drop entries from which
// its contents are made.
class CInventory {
 public:
  static constexpr uint8_t kTag = 75;  // "K"
  // A run-time mark that world files never keep.
  static constexpr uint8_t kFlagRuntime = 0x02;

  CInventory();
  ~CInventory();
  CInventory(const CInventory&) = delete;
  CInventory& operator=(const CInventory&) = delete;

  int32_t GetCount() const { return m_items.GetCount(); }
  CItemInstance* GetAt(int32_t index) const { return m_items.GetAt(index); }
  // The container owns the instance from then on.
  void Add(CItemInstance* item) { m_items.Add(item); }
  // n new instances at full condition; nothing for no type.
  void AddNew(CGame* game, const CItemType* type, int32_t n);
  // Takes the instance out without deleting it.
  void Remove(CItemInstance* item) { m_items.Remove(item); }
  // Deletes the first n instances of the type (all of them for a negative n).
  void DeleteItems(const CItemType* type, int32_t n);
  void Clear() { m_items.DeleteAll(); }
  int32_t CountItem(const CItemType* type) const;
  CItemInstance* Find(const CItemType* type) const;
  // The first instance of the type with the same value and the same own effect list
  // object as the given one.
  CItemInstance* FindEqual(const CItemType* type, const CItemInstance* item) const;
  // The world form: tag, id, flags, position and the drop entries.
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);
  // The saved state after the id: flags, position and the items, their types through
  // the saved game's name table.
  void Write(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  // Reading appends the items to those the container holds (callers hand it a new or
  // emptied one); items of a type the table does not give are read and dropped. False
  // when the record ends early or a count cannot be held.
  bool Read(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  // The player's pack: the id, then as Read. equipped[k] (k 1 to kEquipmentSlots) is
  // the pack index of what slot k wears, -1 for none: the item read as that number
  // (dropped items count too) goes into equipment[k], null when its type is gone, and
  // equipped[k] becomes -1.
  static constexpr int32_t kEquipmentSlots = 13;
  bool ReadPlayer(CByteStream* stream, int32_t version, CSavedGameServices* tables,
                  int32_t equipped[kEquipmentSlots + 1], CItemInstance* equipment[kEquipmentSlots + 1]);

  TPointerList<CItemDrop> m_drops;
  TPointerList<CItemInstance> m_items;
  uint16_t m_serial;
  uint8_t m_id;
  uint8_t m_flags;
  uint8_t m_x;
  uint8_t m_y;

 private:
  bool ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables, int32_t* equipped,
                 CItemInstance** equipment);
};
