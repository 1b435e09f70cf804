/*
 * Implements a growable, zero-terminated string with a bounded capacity. Edits first make room
 * through Reserve or SetCapacity and then write, cutting the result to the capacity when growth
 * fails or the maximum is reached. The length is not stored but found by scanning for the
 * terminator, so each write must leave one in place. m_capacity is the limit that edits observe,
 * while m_allocated is the real size of the buffer and can be larger. Arguments that may point
 * into the string's own buffer are copied before a step that could free it.
 */
#include "core/Str.h"

#include <cstdarg>

#include "core/Text.h"

namespace {

constexpr uint16_t kDefaultStep = 10;
constexpr int32_t kFormatScratch = 5000;
constexpr int32_t kAppendFormatScratch = 1000;

// Rounds up to a multiple of ten with room for the terminator: length 8 gives 10, while length 9
// already gives 20.
uint16_t CapacityForText(int32_t length) {
  int32_t capacity = kDefaultStep * ((length + 1) / kDefaultStep + 1);
  return static_cast<uint16_t>(capacity < CStr::kMaxCapacity ? capacity : CStr::kMaxCapacity);
}

// A text argument that lies in the string's own buffer is copied first, since growing
// the buffer frees it.
class CArgumentText {
 public:
  CArgumentText(const char* text, const char* buffer, uint16_t capacity) : m_text(text) {
    uintptr_t at = reinterpret_cast<uintptr_t>(text);
    uintptr_t start = reinterpret_cast<uintptr_t>(buffer);
    // The range tested is the whole allocation, which callers pass as m_allocated, because text
    // can lie beyond a lowered m_capacity.
    if (text && buffer && at >= start && at < start + capacity) {
      // If the copy cannot be allocated, Get returns null; callers must test it before use.
      m_copy = DuplicateText(text);
      m_text = m_copy;
    }
  }
  ~CArgumentText() { FreeText(m_copy); }
  CArgumentText(const CArgumentText&) = delete;
  CArgumentText& operator=(const CArgumentText&) = delete;
  const char* Get() const { return m_text; }

 private:
  const char* m_text;
  char* m_copy = nullptr;
};

// n + 1 extra characters, kept within what a 16-bit capacity can mean.
int32_t ReserveAmount(int64_t n) {
  return n < CStr::kMaxCapacity ? static_cast<int32_t>(n) + 1 : CStr::kMaxCapacity;
}

// Appends what fits of at most n characters, without growing.
void AppendCut(CStr& str, const char* text, int32_t n) {
  // One place is kept for the terminator: capacity 20 and length 15 leave room for 4 characters.
  int32_t room = str.GetCapacity() - 1 - str.GetLength();
  if (room > 0) AppendTextN(str.GetBuffer(), text, n < room ? n : room);
}

typedef int32_t (*CountFunction)(const char* text, const char* sub);
typedef void (*ReplaceFunction)(char* buffer, const char* oldText, const char* newText);

// Reserves as the string always did, then replaces in place when the result fits, else
// in a scratch copy whose result is cut to the capacity.
int32_t ReplaceInStr(CStr& str, const char* oldText, const char* newText, CountFunction count,
                     ReplaceFunction replace) {
  int32_t n = count(str.GetText(), oldText);
  if (n == 0) return 0;
  // Negative when the new text is shorter. Replacing three "ab" by "abcd" gives 3 * (4 - 2) = 6.
  // The product is formed in 64 bits so that it cannot overflow.
  int64_t growth = static_cast<int64_t>(n) * (TextLength(newText) - TextLength(oldText));
  if (growth > 0) str.Reserve(ReserveAmount(growth));
  int64_t resultLength = str.GetLength() + growth;
  // Reserve may have fallen short, so the fit is tested afresh; the strict comparison leaves the
  // place for the terminator.
  if (resultLength < str.GetCapacity()) {
    replace(str.GetBuffer(), oldText, newText);
    return n;
  }
  // The full result is built outside the string and only then cut, since replacing in place would
  // run past the buffer.
  char* scratch = AllocateText(static_cast<uint32_t>(resultLength) + 1);
  if (!scratch) return 0;
  CopyText(scratch, str.GetText());
  replace(scratch, oldText, newText);
  CopyTextN(str.GetBuffer(), scratch, str.GetCapacity() - 1);
  FreeText(scratch);
  // Counts the matches found, including those whose replacement was cut off.
  return n;
}

}  // namespace

// A count of 0 gives capacity 1 and the default step; the step must not be 0 because Reserve
// divides by it.
CStr::CStr(uint16_t n) : m_text(nullptr), m_capacity(0), m_step(n ? n : kDefaultStep), m_allocated(0) {
  if (SetCapacity(n ? n : 1)) m_text[0] = 0;
}

CStr::CStr() : CStr(kDefaultStep) {}

CStr::CStr(const char* text) : m_text(nullptr), m_capacity(0), m_step(kDefaultStep), m_allocated(0) {
  // When allocation fails, m_text stays null and the capacity 0, a state the other methods have to
  // allow for.
  if (!SetCapacity(CapacityForText(TextLength(text)))) return;
  CopyTextN(m_text, text, m_capacity - 1);
}

CStr::CStr(const CStr& other) : m_text(nullptr), m_capacity(0), m_step(other.m_step), m_allocated(0) {
  AssignStr(other);
}

CStr& CStr::operator=(const CStr& other) {
  AssignStr(other);
  return *this;
}

CStr::~CStr() { FreeText(m_text); }

int32_t CStr::GetLength() const { return TextLength(m_text); }

bool CStr::IsEmpty() const { return GetLength() == 0; }

char CStr::GetAt(int32_t position) const {
  if (position < 0 || position >= GetLength()) return 0;
  return m_text[position];
}

// Writing 0 shortens the text, as the length is measured up to the first terminator.
void CStr::SetAt(int32_t position, char c) {
  if (position < 0 || position >= GetLength()) return;
  m_text[position] = c;
}

bool CStr::SetCapacity(uint16_t capacity) {
  // The buffer is kept and only the limit changes, so raising it again up to m_allocated needs no
  // allocation. The text is not cut here; AssignStr, which can lower the capacity, replaces the
  // text right afterwards.
  if (capacity <= m_allocated) {
    m_capacity = capacity;
    return true;
  }
  char* buffer = AllocateText(capacity);
  // The old buffer is freed only after the new one is filled, so a failure leaves the string as it
  // was.
  if (!buffer) return false;
  buffer[0] = 0;
  CopyTextN(buffer, m_text, capacity - 1);
  FreeText(m_text);
  m_text = buffer;
  m_capacity = capacity;
  m_allocated = capacity;
  return true;
}

// Makes room for n characters beyond the present text. With length 12, n 10 and step 10, needed is
// 23 and the capacity becomes 10 * (23 / 10 + 1) = 30.
bool CStr::Reserve(int32_t n) {
  int64_t needed = static_cast<int64_t>(GetLength()) + (n > 0 ? n : 0) + 1;
  if (needed < m_capacity) return true;
  int64_t capacity = static_cast<int64_t>(m_step) * (needed / m_step + 1);
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  if (capacity > m_capacity && !SetCapacity(static_cast<uint16_t>(capacity))) return false;
  // False when the maximum is too small, although the buffer may have grown up to it. The editing
  // methods go on regardless and cut to what fits.
  return needed <= m_capacity;
}

// Null leaves the string unchanged; it does not empty it.
void CStr::AssignChars(const char* text) {
  if (!text) return;
  int32_t length = TextLength(text);
  if (length < m_capacity) {
    // Copied forwards, so a part of the own text may be given.
    CopyTextN(m_text, text, length);
    return;
  }
  // Grows by whole steps until the text and its terminator fit: from capacity 10 with step 10, a
  // length of 25 leads to 30. At the maximum, the text is cut.
  int32_t capacity = m_capacity;
  while (capacity <= length && capacity < kMaxCapacity) capacity += m_step;
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  // Must precede SetCapacity, which may free the buffer that the text points into.
  CArgumentText argument(text, m_text, m_allocated);
  if (!argument.Get() || !SetCapacity(static_cast<uint16_t>(capacity))) return;
  CopyTextN(m_text, argument.Get(), m_capacity - 1);
}

void CStr::Assign(const char* text) { AssignChars(text); }

void CStr::AssignStr(const CStr& other) {
  // Without this test, assigning a string to itself would empty it at the terminator write below.
  if (&other == this) return;
  // Takes over the other string's capacity and not just its text, so the copy below fits without a
  // length limit. Capacity 0 is raised to 1 so that a buffer exists.
  if (!SetCapacity(other.m_capacity ? other.m_capacity : 1)) return;
  m_step = other.m_step;
  m_text[0] = 0;
  CopyText(m_text, other.m_text);
}

// Exchanges the buffers without copying text, so it cannot fail; all four fields must move
// together, as they describe one allocation.
void CStr::Swap(CStr& other) {
  char* text = m_text;
  uint16_t capacity = m_capacity;
  uint16_t step = m_step;
  uint16_t allocated = m_allocated;
  m_text = other.m_text;
  m_capacity = other.m_capacity;
  m_step = other.m_step;
  m_allocated = other.m_allocated;
  other.m_text = text;
  other.m_capacity = capacity;
  other.m_step = step;
  other.m_allocated = allocated;
}

int32_t CStr::Compare(const char* text) const { return text ? CompareText(m_text, text) : -1; }

int32_t CStr::CompareNoCase(const char* text) const {
  return text ? CompareTextNoCase(m_text, text) : -1;
}

bool CStr::Equals(const char* text) const { return text && CompareText(m_text, text) == 0; }

bool CStr::Differs(const char* text) const { return !text || CompareText(m_text, text) != 0; }

void CStr::MakeLower() { LowerText(m_text); }

// The result must lie outside the own buffer, which Reserve may free. Its callers pass local
// arrays.
void CStr::TakeResult(const char* result, int32_t length) {
  if (length >= m_capacity) Reserve(length + 1);
  if (!m_text) return;
  CopyTextN(m_text, result, length < m_capacity ? length : m_capacity - 1);
}

void CStr::Format(const char* format, ...) {
  if (!format) return;
  // Formatting into a separate array lets the arguments include this string's own text, which is
  // overwritten only afterwards.
  char scratch[kFormatScratch];
  va_list args;
  va_start(args, format);
  FormatTextV(scratch, sizeof scratch, format, args);
  va_end(args);
  TakeResult(scratch, TextLength(scratch));
}

void CStr::FormatNumber(int32_t n) {
  // Written from the end: a sign, at most ten digits and the terminator.
  char digits[12];
  char* end = digits + sizeof digits - 1;
  char* start = end;
  *end = 0;
  // Negated as unsigned, because the lowest value, -2147483648, has no positive counterpart in 32
  // bits.
  uint32_t value = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  // Runs at least once, so 0 gives "0". For -42 it writes 2, then 4 before it, and the sign is put
  // in front last.
  do {
    *--start = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (n < 0) *--start = '-';
  TakeResult(start, static_cast<int32_t>(end - start));
}

void CStr::AppendFormat(const char* format, ...) {
  if (!format) return;
  char scratch[kAppendFormatScratch];
  va_list args;
  va_start(args, format);
  FormatTextV(scratch, sizeof scratch, format, args);
  va_end(args);
  int32_t length = TextLength(scratch);
  if (GetLength() + length >= m_capacity) Reserve(length + 1);
  if (m_text) AppendCut(*this, scratch, length);
}

void CStr::Append(const char* text) {
  if (!text) return;
  AppendChars(text, TextLength(text));
}

void CStr::AppendChars(const char* text, int32_t n) {
  if (!text || n <= 0) return;
  CArgumentText argument(text, m_text, m_allocated);
  if (!argument.Get()) return;
  // The outcome is not tested, because AppendCut measures the room that is really there.
  Reserve(ReserveAmount(n));
  if (m_text) AppendCut(*this, argument.Get(), n);
}

void CStr::AppendChar(char c) {
  char text[2] = {c, 0};
  AppendChars(text, 1);
}

void CStr::InsertChar(int32_t position, char c) {
  char text[2] = {c, 0};
  Insert(position, text);
}

void CStr::Insert(int32_t position, const char* text) {
  if (position < 0 || !text) return;
  int32_t length = GetLength();
  // A position at or past the end appends, without padding the gap.
  if (position >= length) {
    Append(text);
    return;
  }
  CArgumentText argument(text, m_text, m_allocated);
  if (!argument.Get()) return;
  int32_t insertLength = TextLength(argument.Get());
  if (insertLength == 0) return;
  Reserve(length + insertLength);
  // Whatever would pass the capacity is cut from the end of the result.
  int32_t resultLength = length + insertLength;
  if (resultLength > m_capacity - 1) resultLength = m_capacity - 1;
  // Moves the tail from its end backwards, so no character is overwritten before it is read.
  // Inserting "XY" at 1 in "abcd" moves d to 5, c to 4 and b to 3, giving "aXYbcd".
  for (int32_t from = length - 1; from >= position; --from) {
    int32_t to = from + insertLength;
    if (to < resultLength) m_text[to] = m_text[from];
  }
  for (int32_t i = 0; i < insertLength && position + i < resultLength; ++i) {
    m_text[position + i] = argument.Get()[i];
  }
  m_text[resultLength] = 0;
}

void CStr::Delete(int32_t position, int32_t n) {
  int32_t length = GetLength();
  if (position < 0 || position >= length || n <= 0) return;
  if (n > length - position) n = length - position;
  // The bound includes i + n == length, so the terminator moves too: deleting 2 at position 1
  // turns "abcdef" into "adef".
  for (int32_t i = position; i + n <= length; ++i) m_text[i] = m_text[i + n];
}

int32_t CStr::Find(const char* text) const { return text ? FindText(m_text, text) : -1; }

int32_t CStr::FindNoCase(const char* text) const {
  return text ? FindTextNoCase(m_text, text) : -1;
}

int32_t CStr::Replace(const char* oldText, const char* newText) {
  if (!oldText || !newText || !m_text) return 0;
  // Both texts are secured before ReplaceInStr, which may move the buffer and edits it while still
  // reading them.
  CArgumentText oldArgument(oldText, m_text, m_allocated);
  CArgumentText newArgument(newText, m_text, m_allocated);
  if (!oldArgument.Get() || !newArgument.Get()) return 0;
  return ReplaceInStr(*this, oldArgument.Get(), newArgument.Get(), CountText, ReplaceText);
}

int32_t CStr::ReplaceNoCase(const char* oldText, const char* newText) {
  if (!oldText || !newText || !m_text) return 0;
  CArgumentText oldArgument(oldText, m_text, m_allocated);
  CArgumentText newArgument(newText, m_text, m_allocated);
  if (!oldArgument.Get() || !newArgument.Get()) return 0;
  return ReplaceInStr(*this, oldArgument.Get(), newArgument.Get(), CountTextNoCase,
                      ReplaceTextNoCase);
}

void CStr::ReplaceWithNumber(const char* token, int32_t number) {
  if (!token) return;
  char text[20];
  FormatText(text, sizeof text, "%ld", number);
  ReplaceNoCase(token, text);
}

CStr CStr::Left(int32_t n) const {
  // The helper returns a heap text that is freed here once the result holds its own copy. The
  // result gets the default step, not this string's.
  char* text = LeftText(m_text, n);
  CStr result(text);
  FreeText(text);
  return result;
}

CStr CStr::Right(int32_t n) const {
  char* text = RightText(m_text, n);
  CStr result(text);
  FreeText(text);
  return result;
}
