// A container's saved state, after its id: what play changes of it.
#include "core/ByteStream.h"
#include "game/Inventory.h"
#include "world/Effect.h"
#include "world/SavedGameServices.h"

namespace {

// Presence bits of the fields that follow.
enum : uint8_t {
  kFlags = 0x01,
  kPosition = 0x02,
  kItems = 0x04,
};

constexpr uint8_t kNoPosition = 255;

// The least bytes an item takes: its type index, value and own-effects byte.
constexpr int32_t kMinItemBytes = 5;

// One item after its type index: its value and, when it has one, its own effect list.
void SerializeItem(CByteStream* stream, CItemInstance* item) {
  stream->U16(&item->m_value);
  uint8_t ownEffects = item->m_effects ? 1 : 0;
  stream->U8(&ownEffects);
  if (stream->IsWriting()) {
    if (ownEffects) item->m_effects->WriteSaved(stream);
    return;
  }
  if (!ownEffects || stream->HasError()) return;
  delete item->m_effects;
  item->m_effects = new CEffectList;
  item->m_effects->ReadSaved(stream);
}

}  // namespace

void CInventory::Write(CByteStream* stream, int32_t /*version*/, CSavedGameServices* tables) {
  uint8_t presence = 0;
  if (m_flags != 0) presence |= kFlags;
  if (m_x != kNoPosition || m_y != kNoPosition) presence |= kPosition;
  if (m_items.GetCount() > 0) presence |= kItems;
  stream->U8(&presence);
  if (presence & kFlags) stream->U8(&m_flags);
  if (presence & kPosition) {
    stream->U8(&m_x);
    stream->U8(&m_y);
  }
  if (!(presence & kItems)) return;
  uint16_t n = m_items.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) {
    CItemInstance* item = m_items.GetAt(i);
    uint16_t index = tables && item->m_type ? tables->IndexOfItemTypeName(item->m_type->GetName()) : 0;
    stream->U16(&index);
    SerializeItem(stream, item);
  }
}

void CInventory::Read(CByteStream* stream, int32_t /*version*/, CSavedGameServices* tables) {
  uint8_t presence = 0;
  stream->U8(&presence);
  // The saved state is the whole content: an absent field was 0, or no position.
  m_flags = 0;
  m_x = m_y = kNoPosition;
  Clear();
  if (presence & kFlags) stream->U8(&m_flags);
  if (presence & kPosition) {
    stream->U8(&m_x);
    stream->U8(&m_y);
  }
  if (!(presence & kItems)) return;
  uint16_t n = 0;
  stream->U16(&n);
  if (!stream->CanHold(n, kMinItemBytes) || !m_items.GrowToHold(n)) {
    stream->SetError();
    return;
  }
  for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
    uint16_t index = 0;
    stream->U16(&index);
    CItemInstance* item = new CItemInstance;
    item->m_type = tables ? tables->GetItemType(index) : nullptr;
    SerializeItem(stream, item);
    // Items whose type the saved game's table does not give are read and dropped.
    if (stream->HasError() || !item->m_type) {
      delete item;
      continue;
    }
    Add(item);
  }
}
