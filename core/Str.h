#pragma once

#include <cstdint>

// The engine's counted string. Its capacity grows in whole steps and is held in 16 bits,
// so a text holds at most 65534 characters; longer results are cut there. The buffer
// behind it may be larger than the capacity: a new text that fits the buffer is written
// into it instead of a new one, while the capacity and step stay what they always were.
class CStr {
 public:
  static constexpr uint16_t kMaxCapacity = 65535;

  // Capacity n, step n, empty text; n = 0 still leaves room for the terminator.
  explicit CStr(uint16_t n);
  // Capacity 10, step 10, empty text.
  CStr();
  // Step 10; capacity 10 * ((length + 1) / 10 + 1); a copy of the text.
  CStr(const char* text);
  // Same capacity and step, a copy of the text.
  CStr(const CStr& other);
  CStr& operator=(const CStr& other);  // AssignStr
  ~CStr();

  int32_t GetLength() const;
  bool IsEmpty() const;
  const char* GetText() const { return m_text; }
  char* GetBuffer() { return m_text; }
  uint16_t GetCapacity() const { return m_capacity; }
  uint16_t GetStep() const { return m_step; }
  char GetAt(int32_t position) const;
  void SetAt(int32_t position, char c);

  // Room for n more characters and the terminator; false when that exceeds the
  // 16-bit capacity (the capacity then grows as far as it can).
  bool Reserve(int32_t n);
  void AssignChars(const char* text);
  void Assign(const char* text);
  void AssignStr(const CStr& other);
  // Each takes the other's buffer, capacity and step: an assignment from a string that is
  // discarded next, without copying its text.
  void Swap(CStr& other);

  int32_t Compare(const char* text) const;
  int32_t CompareNoCase(const char* text) const;
  bool Equals(const char* text) const;
  bool Differs(const char* text) const;
  void MakeLower();

  void Format(const char* format, ...);
  // Format("%ld", n) without the scratch buffer: the same text and the same capacity.
  void FormatNumber(int32_t n);
  void AppendFormat(const char* format, ...);
  void Append(const char* text);
  void AppendChars(const char* text, int32_t n);
  void AppendChar(char c);
  void InsertChar(int32_t position, char c);
  void Insert(int32_t position, const char* text);
  void Delete(int32_t position, int32_t n);
  int32_t Find(const char* text) const;
  int32_t FindNoCase(const char* text) const;
  int32_t Replace(const char* oldText, const char* newText);
  int32_t ReplaceNoCase(const char* oldText, const char* newText);
  void ReplaceWithNumber(const char* token, int32_t number);
  CStr Left(int32_t n) const;
  CStr Right(int32_t n) const;

 private:
  // Makes the capacity this many bytes, in the buffer there is when it is large enough,
  // else in a new one that takes over what fits of the text; false when none can be had.
  bool SetCapacity(uint16_t capacity);
  // Takes a formatted result of that length as Format does.
  void TakeResult(const char* result, int32_t length);

  char* m_text;
  uint16_t m_capacity;
  uint16_t m_step;
  // Bytes the buffer holds; at least the capacity.
  uint16_t m_allocated;
};
