// The saved-game forms of items and containers: what play changes of them.
#include "core/ByteStream.h"
#include "game/Inventory.h"
#include "world/Effect.h"
#include "world/SavedGameServices.h"

namespace {

// Field flags of a container: what follows the id.
enum : uint8_t {
  // A clear bit means the field is not in the stream at all, so the reader has to test the bits in
  // the order the writer used.
  kFlags = 0x01,
  kPosition = 0x02,
  kItems = 0x04,
};

// Field flags of an item: what follows its type index.
enum : uint8_t {
  kItemValue = 0x01,
  kItemEffects = 0x04,
};

constexpr uint8_t kNoPosition = 255;

// The least bytes an item takes: its type index and its field flags.
constexpr int32_t kMinItemBytes = 3;

}  // namespace

// Stores the type as an index from the saved game's name tables, or 0 without tables or a type.
// The smallest item is this two-byte index and the flags byte, the 3 of kMinItemBytes.
void CItemInstance::Write(CByteStream* stream, int32_t /*version*/, CSavedGameServices* tables) {
  uint16_t index = tables && m_type ? tables->IndexOfItemTypeName(m_type->GetName()) : 0;
  stream->U16(&index);
  uint8_t fields = 0;
  if (m_value != 0) fields |= kItemValue;
  if (m_effects) fields |= kItemEffects;
  stream->U8(&fields);
  if (fields & kItemValue) stream->U16(&m_value);
  if (fields & kItemEffects) m_effects->WriteSaved(stream);
}

// Begins at the field flags, not at the type index that Write puts first: ReadState has already
// taken the index and set the type.
bool CItemInstance::Read(CByteStream* stream, int32_t /*version*/, CSavedGameServices* /*tables*/) {
  uint8_t fields = 0;
  stream->U8(&fields);
  m_value = 0;
  if (fields & kItemValue) stream->U16(&m_value);
  if ((fields & kItemEffects) && !stream->HasError()) {
    delete m_effects;
    m_effects = new CEffectList;
    m_effects->ReadSaved(stream);
  }
  return !stream->HasError();
}

void CInventory::Write(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  uint8_t fields = 0;
  if (m_flags != 0) fields |= kFlags;
  // One coordinate other than 255 is enough to store both, so x 3 with y 255 comes back unchanged.
  if (m_x != kNoPosition || m_y != kNoPosition) fields |= kPosition;
  if (m_items.GetCount() > 0) fields |= kItems;
  stream->U8(&fields);
  if (fields & kFlags) stream->U8(&m_flags);
  if (fields & kPosition) {
    stream->U8(&m_x);
    stream->U8(&m_y);
  }
  if (!(fields & kItems)) return;
  uint16_t n = m_items.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) m_items.GetAt(i)->Write(stream, version, tables);
}

bool CInventory::Read(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  return ReadState(stream, version, tables, nullptr, nullptr);
}

bool CInventory::ReadPlayer(CByteStream* stream, int32_t version, CSavedGameServices* tables,
                            int32_t equipped[kEquipmentSlots + 1], CItemInstance* equipment[kEquipmentSlots + 1]) {
  // Write does not store the id, so the id byte has to stand ahead of the container's field flags.
  stream->U8(&m_id);
  return ReadState(stream, version, tables, equipped, equipment);
}

bool CInventory::ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables, int32_t* equipped,
                           CItemInstance** equipment) {
  uint8_t fields = 0;
  stream->U8(&fields);
  if (fields & kFlags) stream->U8(&m_flags);
  if (fields & kPosition) {
    stream->U8(&m_x);
    stream->U8(&m_y);
  } else {
    m_x = m_y = kNoPosition;
  }
  if (!(fields & kItems)) return !stream->HasError();
  uint16_t n = 0;
  stream->U16(&n);
  // The count is checked before any item is read: 1000 items need at least 3000 bytes, so a
  // damaged count fails here.
  if (!stream->CanHold(n, kMinItemBytes) || !m_items.GrowToHold(n)) {
    stream->SetError();
    return false;
  }
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t index = 0;
    stream->U16(&index);
    CItemInstance* item = new CItemInstance;
    item->m_type = tables ? tables->GetItemType(index) : nullptr;
    // An item whose type is gone is read all the same, to keep in step, then dropped.
    if (!item->Read(stream, version, tables)) {
      delete item;
      // Items added before the failure stay in the container, so false can leave it partly filled.
      return false;
    }
    if (!item->m_type) {
      delete item;
      item = nullptr;
    } else {
      Add(item);
    }
    // Slots are matched by i, the place in the saved order, not in m_items: if item 1 is dropped,
    // a slot that kept 2 still gets the third item read. A dropped item leaves its slot null, and
    // -1 marks the slot as done.
    for (int32_t k = 1; equipped && k <= kEquipmentSlots; ++k) {
      if (equipped[k] != i) continue;
      equipment[k] = item;
      equipped[k] = -1;
      break;
    }
  }
  return true;
}
