/*
 * Keeps growable arrays of untyped pointers, with searching, deletion and text serialization built
 * on them, plus a small growable array of plain values. Push is the way items enter a pointer
 * list: it tells the load journal about the append, then grows the slot array if it is full.
 * Removal hands items back, while the clearing calls pass them to DeleteItem. Allocation failure
 * is reported through return values, so callers must check them.
 */
#include "core/PointerList.h"

#include <new>

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Memory.h"
#include "core/NamedObject.h"
#include "core/Text.h"

namespace {

// At least one slot is allocated even for n = 0, so null always means that memory ran out.
void** NewSlots(uint32_t n) {
  void** slots = new (std::nothrow) void*[n ? n : 1];
  if (slots) {
    for (uint32_t i = 0; i < (n ? n : 1); ++i) slots[i] = nullptr;
  }
  return slots;
}

}  // namespace

CPointerList::CPointerList(uint16_t step)
    : m_step(step ? step : 1), m_count(0), m_capacity(0), m_items(nullptr), m_ownsItems(1), m_journalMark(0) {
  m_items = NewSlots(m_step);
  if (m_items) m_capacity = m_step;
  CLoadJournal::NoteListCreated(this);
}

// Frees only the slot array; the items it points to are not deleted here.
CPointerList::~CPointerList() {
  CLoadJournal::NoteListDestroyed(this);
  delete[] m_items;
}

// Adds one step, computed in 32 bits so the sum cannot wrap in 16, and capped at kMaxItems. False
// leaves the old array and its items in place.
bool CPointerList::Grow() {
  uint32_t capacity = static_cast<uint32_t>(m_capacity) + m_step;
  if (capacity > kMaxItems) capacity = kMaxItems;
  if (capacity <= m_capacity) return false;
  void** items = NewSlots(capacity);
  if (!items) return false;
  for (uint32_t i = 0; i < m_capacity; ++i) items[i] = m_items[i];
  delete[] m_items;
  m_items = items;
  m_capacity = static_cast<uint16_t>(capacity);
  return true;
}

// Makes room for n more items ahead of a run of Push calls, with one step to spare. With 3 items,
// a step of 4 and n = 10, 13 are needed; a capacity of 13 or less is replaced by 17.
bool CPointerList::GrowToHold(uint32_t n) {
  CLoadJournal::NoteListAppend(this);
  uint32_t needed = static_cast<uint32_t>(m_count) + n;
  if (needed > kMaxItems) return false;
  if (needed < m_capacity) return true;
  uint32_t capacity = needed + m_step;
  if (capacity > kMaxItems) capacity = kMaxItems;
  void** items = NewSlots(capacity);
  if (!items) return false;
  for (uint32_t i = 0; i < m_capacity; ++i) items[i] = m_items[i];
  delete[] m_items;
  m_items = items;
  m_capacity = static_cast<uint16_t>(capacity);
  return true;
}

bool CPointerList::Push(void* item) {
  CLoadJournal::NoteListAppend(this);
  if (m_count == m_capacity && !Grow()) return false;
  m_items[m_count++] = item;
  return true;
}

int32_t CPointerList::Add(void* item) {
  if (!Push(item)) return -1;
  return m_count - 1;
}

// An index below 0 inserts at the front and one at or past the count appends. Otherwise Push first
// secures the extra slot, then the tail shifts up: x put at 1 in a, b, c gives a, b, c, x and then
// a, x, b, c.
bool CPointerList::InsertAt(void* item, int32_t index) {
  if (index < 0) index = 0;
  if (index >= m_count) return Push(item);
  if (!Push(item)) return false;
  for (int32_t i = m_count - 1; i > index; --i) m_items[i] = m_items[i - 1];
  m_items[index] = item;
  return true;
}

// Forgets the items without deleting them. The new array is obtained first, so a failed allocation
// leaves the list as it was.
void CPointerList::Reset() {
  void** items = NewSlots(m_step);
  if (!items) return;
  delete[] m_items;
  m_items = items;
  m_capacity = m_step;
  m_count = 0;
}

// Closes the gap and keeps the order; the item is returned undeleted, now the caller's concern.
void* CPointerList::RemoveAt(int32_t index) {
  if (index < 0 || index >= m_count) return nullptr;
  void* item = m_items[index];
  for (int32_t i = index; i + 1 < m_count; ++i) m_items[i] = m_items[i + 1];
  --m_count;
  return item;
}

void CPointerList::Remove(void* item) {
  int32_t index = IndexOf(item);
  if (index >= 0) RemoveAt(index);
}

int32_t CPointerList::IndexOf(const void* item) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_items[i] == item) return i;
  }
  return -1;
}

// Valid only for lists whose items are CNamedObject, since the cast is unchecked. The hash is
// computed once and handed to each Matches call.
CNamedObject* CPointerList::FindByName(const char* text) const {
  int32_t index = -1;
  if (text) {
    uint16_t hash = HashName(text);
    for (int32_t i = 0; i < m_count && index < 0; ++i) {
      const CNamedObject* record = static_cast<const CNamedObject*>(m_items[i]);
      if (record && record->Matches(text, hash)) index = i;
    }
  }
  return index < 0 ? nullptr : static_cast<CNamedObject*>(m_items[index]);
}

// The offset counts slots from the first match, null slots included.
CNamedObject* CPointerList::FindByNameOffset(const char* text, int32_t offset) const {
  if (!text) return nullptr;
  uint16_t hash = HashName(text);
  for (int32_t i = 0; i < m_count; ++i) {
    const CNamedObject* record = static_cast<const CNamedObject*>(m_items[i]);
    if (record && record->Matches(text, hash)) {
      return static_cast<CNamedObject*>(GetItem(i + offset));
    }
  }
  return nullptr;
}

void CPointerList::DeleteAll() {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_items[i]) DeleteItem(m_items[i]);
    m_items[i] = nullptr;
  }
  m_count = 0;
  m_capacity = m_step;
}

void CPointerList::ClearAll() {
  for (int32_t i = 0; i < m_capacity; ++i) {
    // Slots at and beyond the count may still hold a moved item's old pointer.
    if (i < m_count && m_items[i]) DeleteItem(m_items[i]);
    m_items[i] = nullptr;
  }
  m_count = 0;
}

// Old items are deleted even if the new array cannot be allocated; capacity is then 0.
void CPointerList::ResetCapacity(uint16_t n) {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_items[i]) DeleteItem(m_items[i]);
  }
  void** items = NewSlots(n);
  delete[] m_items;
  m_items = items;
  m_capacity = items ? n : 0;
  m_count = 0;
}

void CPointerList::TruncateTo(uint16_t count) {
  while (m_count > count) {
    // The item leaves the list before it is deleted, so code run by its deletion no longer finds
    // it here.
    void* item = m_items[--m_count];
    m_items[m_count] = nullptr;
    if (item) DeleteItem(item);
  }
}

void TextDeleter::operator()(char* text) const { FreeText(text); }

int32_t CTextPointerList::FindText(const char* text) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (CompareText(GetAt(i), text) == 0) return i;
  }
  return -1;
}

namespace {
// The sort passes addresses of slots, not the texts, hence the extra dereference.
int32_t CompareTextItems(const void* a, const void* b) {
  return CompareText(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}
}  // namespace

void CTextPointerList::SortTexts() {
  if (GetCount() > 1) QuickSort(ItemSlot(0), GetCount(), sizeof(void*), CompareTextItems);
}

void CTextPointerList::SerializeTexts(CByteStream* stream, int32_t /*unused*/, int32_t writing) {
  if (writing) {
    WriteTexts(stream, static_cast<uint16_t>(GetCount()));
  } else {
    ReadTexts(stream);
  }
}

bool CTextPointerList::ReadTexts(CByteStream* stream) {
  uint16_t n = 0;
  stream->U16(&n);
  // Every text takes at least its terminator.
  if (stream->HasError() || n > stream->GetRemaining() || !GrowToHold(n)) {
    stream->SetError();
    return false;
  }
  for (uint16_t i = 0; i < n; ++i) {
    char* text = nullptr;
    stream->CharStr(&text);
    if (stream->HasError()) {
      FreeText(text);
      return false;
    }
    if (!Push(text)) {
      stream->SetError();
      return false;
    }
  }
  return true;
}

void CTextPointerList::WriteTexts(CByteStream* stream, uint16_t n) const {
  // Clamped so the stored count matches the texts that follow.
  if (n > GetCount()) n = static_cast<uint16_t>(GetCount());
  stream->U16(&n);
  for (uint16_t i = 0; i < n; ++i) {
    char* text = GetAt(i);
    stream->CharStr(&text);
  }
}

template <class T>
TValueArray<T>::TValueArray(int32_t step)
    : m_step(step > 0 ? step : 1), m_count(0), m_capacity(m_step), m_items(new (std::nothrow) T[m_step]) {
  // Zero capacity makes the next Push try to allocate again.
  if (!m_items) m_capacity = 0;
}

template <class T>
TValueArray<T>::~TValueArray() {
  delete[] m_items;
}

template <class T>
bool TValueArray<T>::Push(T value) {
  if (m_count == m_capacity) {
    // Summed in 64 bits so that passing INT32_MAX is detected instead of overflowing.
    int64_t capacity = static_cast<int64_t>(m_capacity) + m_step;
    if (capacity > INT32_MAX) return false;
    T* items = new (std::nothrow) T[capacity];
    if (!items) return false;
    for (int32_t i = 0; i < m_capacity; ++i) items[i] = m_items[i];
    delete[] m_items;
    m_items = items;
    m_capacity = static_cast<int32_t>(capacity);
  }
  m_items[m_count++] = value;
  return true;
}

// The template bodies are visible only here, so each element type used elsewhere needs its
// instantiation.
template class TValueArray<int32_t>;
template class TValueArray<uint8_t>;

// Overwrites the values in use, then empties the array; the storage is kept for reuse.
void CByteArray::ClearTo(uint8_t value) {
  for (int32_t i = 0; i < m_count; ++i) m_items[i] = value;
  m_count = 0;
}
