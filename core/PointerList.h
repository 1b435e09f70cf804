#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

class CByteStream;
class CNamedObject;

// The engine's growable array of pointers. Counts and capacities are 16-bit: a list
// never holds more than 65535 items and refuses growth beyond that.
class CPointerList {
 public:
  static constexpr uint32_t kMaxItems = 65535;

  explicit CPointerList(uint16_t step = 4);
  virtual ~CPointerList();
  CPointerList(const CPointerList&) = delete;
  CPointerList& operator=(const CPointerList&) = delete;

  // Capacity + step slots; false when the capacity would pass 65535.
  bool Grow();
  // False (nothing stored) when the list is full.
  bool Push(void* item);
  // Index of the new item, -1 when the list is full.
  int32_t Add(void* item);
  // A negative index counts as 0 and one at or past the end appends; otherwise the
  // items from the index move up one place. False (nothing stored) when the list is full.
  bool InsertAt(void* item, int32_t index);
  // A fresh array of step slots; items are not deleted.
  void Reset();

  uint16_t GetCount() const { return m_count; }
  uint16_t GetCapacity() const { return m_capacity; }
  uint16_t GetStep() const { return m_step; }
  bool OwnsItems() const { return m_ownsItems != 0; }
  void** ItemSlot(int32_t index) { return &m_items[index]; }
  // Null outside 0 to count - 1. Inline: every look-up of every catalogue walks it.
  void* GetItem(int32_t index) const { return index >= 0 && index < m_count ? m_items[index] : nullptr; }

  // Null outside 0 to count - 1; otherwise the item, with later items moved down.
  void* RemoveAt(int32_t index);
  // Removes the first slot holding this pointer; the item is not deleted.
  void Remove(void* item);
  // Index of the first slot holding this pointer, -1 when absent.
  int32_t IndexOf(const void* item) const;

  // On lists of named records: the first match by name hash, then exact text.
  CNamedObject* FindByName(const char* text) const;
  // The item offset places after the first match; null when out of range.
  CNamedObject* FindByNameOffset(const char* text, int32_t offset) const;

  // Deletes every item, count 0 and capacity back to the step (the array stays).
  void DeleteAll();
  // Deletes every item below the capacity and nulls each slot; count 0.
  void ClearAll();
  // Deletes the items; a fresh array of n null slots; capacity n.
  void ResetCapacity(uint16_t n);
  // When count + n reaches the capacity, grows at once to step + count + n slots, as
  // readers do before appending n items; false when that passes 65535.
  bool GrowToHold(uint32_t n);
  // Deletes the items from the index on; used to undo appends.
  void TruncateTo(uint16_t count);

  uint32_t GetJournalMark() const { return m_journalMark; }
  void SetJournalMark(uint32_t mark) { m_journalMark = mark; }

 protected:
  // Destroys one item with the destructor of the item type the list holds.
  virtual void DeleteItem(void* item) = 0;

 private:
  uint16_t m_step;
  uint16_t m_count;
  uint16_t m_capacity;
  void** m_items;
  int32_t m_ownsItems;
  // The load journal that recorded this list (0 none).
  uint32_t m_journalMark;
};

// A list that holds and owns items of one type. Named records are stored as their
// CNamedObject base, so the name look-ups of the base list see them correctly.
template <class T, class Deleter = std::default_delete<T>>
class TPointerList : public CPointerList {
 public:
  explicit TPointerList(uint16_t step = 4) : CPointerList(step) {}
  ~TPointerList() override { DeleteAll(); }

  T* GetAt(int32_t index) const { return FromItem(GetItem(index)); }
  T* operator[](int32_t index) const { return GetAt(index); }
  // The list takes ownership; a full list deletes the item at once.
  bool Push(T* item) {
    if (CPointerList::Push(ToItem(item))) return true;
    Deleter()(item);
    return false;
  }
  int32_t Add(T* item) {
    int32_t index = CPointerList::Add(ToItem(item));
    if (index < 0) Deleter()(item);
    return index;
  }
  bool InsertAt(T* item, int32_t index) {
    if (CPointerList::InsertAt(ToItem(item), index)) return true;
    Deleter()(item);
    return false;
  }
  T* RemoveAt(int32_t index) { return FromItem(CPointerList::RemoveAt(index)); }
  void Remove(T* item) { CPointerList::Remove(ToItem(item)); }
  int32_t IndexOf(const T* item) const { return CPointerList::IndexOf(ToItem(const_cast<T*>(item))); }
  // On lists of named records only.
  T* FindByName(const char* text) const {
    static_assert(std::is_base_of_v<CNamedObject, T>);
    return static_cast<T*>(CPointerList::FindByName(text));
  }
  T* FindByNameOffset(const char* text, int32_t offset) const {
    static_assert(std::is_base_of_v<CNamedObject, T>);
    return static_cast<T*>(CPointerList::FindByNameOffset(text, offset));
  }

 protected:
  void DeleteItem(void* item) override { Deleter()(FromItem(item)); }

 private:
  static void* ToItem(T* item) {
    if constexpr (std::is_base_of_v<CNamedObject, T>) {
      return static_cast<CNamedObject*>(item);
    } else {
      return item;
    }
  }
  static T* FromItem(void* item) {
    if constexpr (std::is_base_of_v<CNamedObject, T>) {
      return static_cast<T*>(static_cast<CNamedObject*>(item));
    } else {
      return static_cast<T*>(item);
    }
  }
};

struct TextDeleter {
  void operator()(char* text) const;
};

// A list of heap texts (AllocateText, FreeText).
class CTextPointerList : public TPointerList<char, TextDeleter> {
 public:
  explicit CTextPointerList(uint16_t step = 4) : TPointerList(step) {}
  // Index of the first item equal to the text, -1 when none.
  int32_t FindText(const char* text) const;
  // Ascending CompareText order.
  void SortTexts();
  // A 16-bit count and every item as a text; reading appends to the items
  // (an empty text reads as a null item).
  void SerializeTexts(CByteStream* stream, int32_t unused, int32_t writing);
  // Appends a 16-bit count of texts; false, with the stream's error set, when the record
  // cannot hold the count or the list cannot take them. A text read for an item the list
  // refuses is freed.
  bool ReadTexts(CByteStream* stream);
  // A 16-bit count n and the first n items as texts; n is at most the item count.
  void WriteTexts(CByteStream* stream, uint16_t n) const;
};

// Growable arrays of plain values; the new tail is not cleared when they grow.
template <class T>
class TValueArray {
 public:
  explicit TValueArray(int32_t step = 4);
  ~TValueArray();
  TValueArray(const TValueArray&) = delete;
  TValueArray& operator=(const TValueArray&) = delete;
  // False when the array cannot grow.
  bool Push(T value);
  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  T& operator[](int32_t index) { return m_items[index]; }
  T operator[](int32_t index) const { return m_items[index]; }
  void Clear() { m_count = 0; }

 protected:
  int32_t m_step;
  int32_t m_count;
  int32_t m_capacity;
  T* m_items;
};

extern template class TValueArray<int32_t>;
extern template class TValueArray<uint8_t>;

typedef TValueArray<int32_t> CIntArray;

class CByteArray : public TValueArray<uint8_t> {
 public:
  explicit CByteArray(int32_t step = 4) : TValueArray(step) {}
  // Writes the byte into the first count positions, then count 0.
  void ClearTo(uint8_t value);
};
