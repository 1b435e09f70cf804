#pragma once

#include <cstdint>
#include <new>

// A growable array of small fixed records: growth step, count, capacity, items. It
// starts with room for one step of zeroed records; adding to a full array grows it by
// the step. Records are plain values copied as a whole.
template <class T>
class CRecordArray {
 public:
  explicit CRecordArray(uint16_t step = 4) : m_step(step ? step : 1), m_count(0), m_capacity(0), m_items(nullptr) {
    Allocate();
  }
  ~CRecordArray() { delete[] m_items; }
  CRecordArray(const CRecordArray&) = delete;
  CRecordArray& operator=(const CRecordArray&) = delete;

  // False (nothing stored) when memory for the larger array runs out.
  bool Add(const T& record) {
    if (m_count >= m_capacity && !Grow()) return false;
    m_items[m_count++] = record;
    return true;
  }
  // Null outside 0 to count - 1.
  T* GetAt(int32_t index) { return index >= 0 && index < m_count ? &m_items[index] : nullptr; }
  const T* GetAt(int32_t index) const { return index >= 0 && index < m_count ? &m_items[index] : nullptr; }
  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetStep() const { return m_step; }

  // Frees the items and starts again with capacity step and count 0.
  void Reset() { Allocate(); }
  void FreeStorage() { Allocate(); }

 private:
  void Allocate() {
    delete[] m_items;
    m_items = new (std::nothrow) T[m_step]();
    m_capacity = m_items ? m_step : 0;
    m_count = 0;
  }
  bool Grow() {
    int32_t capacity = m_capacity + m_step;
    T* items = new (std::nothrow) T[capacity]();
    if (!items) return false;
    for (int32_t i = 0; i < m_count; ++i) items[i] = m_items[i];
    delete[] m_items;
    m_items = items;
    m_capacity = capacity;
    return true;
  }

  int32_t m_step;
  int32_t m_count;
  int32_t m_capacity;
  T* m_items;
};
