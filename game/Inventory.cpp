/*
 * Fills, searches and empties a container's item list, and streams its world form. Types are
 * matched by pointer, so callers must pass the same type object the items hold. The world form
 * carries the drop entries but not the items themselves.
 */
#include "game/Inventory.h"

#include "core/ByteStream.h"
#include "world/Effect.h"

namespace {

// The least bytes a drop entry takes: tag, type number and three bytes.
constexpr int32_t kMinDropBytes = 6;

}  // namespace

CItemInstance::CItemInstance() : m_type(nullptr), m_effects(nullptr), m_value(0) {}

// The instance owns its effect list, so two instances must not share one.
CItemInstance::~CItemInstance() { delete m_effects; }

void CItemInstance::UseCharge() {
  // Without the test, 0 would wrap to 65535.
  if (m_value) --m_value;
}

CInventory::CInventory() : m_drops(4), m_items(4), m_serial(0), m_id(0), m_flags(0), m_x(0), m_y(0) {}

CInventory::~CInventory() = default;

void CInventory::AddNew(CGame* /*game*/, const CItemType* type, int32_t n) {
  if (!type) return;
  for (int32_t i = 0; i < n; ++i) Add(type->CreateItem(-1));
}

void CInventory::DeleteItems(const CItemType* type, int32_t n) {
  if (!type) return;
  // The index stays put after a removal, as the next item moves into its place. A negative n never
  // reaches 0, so the whole list is scanned.
  for (int32_t i = 0; i < m_items.GetCount() && n != 0;) {
    CItemInstance* item = m_items.GetAt(i);
    if (item->m_type != type) {
      ++i;
      continue;
    }
    m_items.RemoveAt(i);
    delete item;
    if (n > 0) --n;
  }
}

int32_t CInventory::CountItem(const CItemType* type) const {
  int32_t n = 0;
  for (int32_t i = 0; i < m_items.GetCount(); ++i) {
    if (m_items.GetAt(i)->m_type == type) ++n;
  }
  return n;
}

CItemInstance* CInventory::Find(const CItemType* type) const {
  for (int32_t i = 0; i < m_items.GetCount(); ++i) {
    if (m_items.GetAt(i)->m_type == type) return m_items.GetAt(i);
  }
  return nullptr;
}

CItemInstance* CInventory::FindEqual(const CItemType* type, const CItemInstance* item) const {
  if (!item) return nullptr;
  for (int32_t i = 0; i < m_items.GetCount(); ++i) {
    CItemInstance* other = m_items.GetAt(i);
    // Effect lists compare by address: separate lists with like contents differ, while two null
    // ones match.
    if (other->m_type == type && other->m_value == item->m_value && other->m_effects == item->m_effects) return other;
  }
  return nullptr;
}

void CInventory::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  stream->Tag(kTag);
  stream->U8(&m_id);
  // Writing also clears the mark in the live container.
  if (writing) m_flags = static_cast<uint8_t>(m_flags & ~kFlagRuntime);
  stream->U8(&m_flags);
  stream->U8(&m_x);
  stream->U8(&m_y);
  uint16_t n = writing ? m_drops.GetCount() : 0;
  stream->U16(&n);
  if (writing) {
    for (int32_t i = 0; i < n; ++i) m_drops.GetAt(i)->Serialize(stream, version, 1);
    return;
  }
  // Checked before any entry is made: a count of 100 needs at least 600 bytes.
  if (!stream->CanHold(n, kMinDropBytes) || !m_drops.GrowToHold(n)) {
    stream->SetError();
    return;
  }
  for (uint16_t i = 0; i < n; ++i) {
    CItemDrop* drop = new CItemDrop;
    drop->Serialize(stream, version, 0);
    if (stream->HasError()) {
      // Not yet in the list, so it is deleted here; earlier entries stay.
      delete drop;
      return;
    }
    if (m_drops.Add(drop) < 0) {
      stream->SetError();
      return;
    }
  }
}
