/*
 * Moves fields between variables and a byte buffer, with the same calls for both directions:
 * m_writing, set by the attach calls, decides which way the bytes go. Numbers are stored
 * little-endian at offsets aligned to their size, and texts end in a zero byte. Accesses are
 * checked against m_size; a failed check sets m_error, which stays set until the next attach, so a
 * caller can go through a whole record and ask once at the end. The functions after the class tie
 * a stream to a database record for reading, or store what was written.
 */
#include "core/ByteStream.h"

#include <type_traits>

#include "core/Memory.h"
#include "core/NamedObject.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/ScriptValue.h"

CByteStream::CByteStream(CGame* game)
    : m_game(game), m_size(0), m_writing(0), m_topicMode(0), m_start(nullptr), m_cursor(nullptr),
      m_error(false), m_recordId(kNoRecordId) {}

void CByteStream::AttachForWrite(uint8_t* buffer, int32_t size) {
  m_writing = 1;
  m_start = buffer;
  m_cursor = buffer;
  m_size = buffer ? (size > 0 ? size : 0) : 0;
  m_topicMode = 0;
  m_error = false;
}

void CByteStream::AttachForRead(const CPdbRecord* record) {
  if (record) {
    AttachForRead(record->m_data, static_cast<int32_t>(record->m_size));
  } else {
    AttachForRead(nullptr, 0);
  }
}

void CByteStream::AttachForRead(const uint8_t* data, int32_t size) {
  m_writing = 0;
  // Reading never writes through the pointer.
  m_start = const_cast<uint8_t*>(data);
  m_cursor = m_start;
  m_size = data ? (size > 0 ? size : 0) : 0;
  m_topicMode = 0;
  m_error = false;
}

// Does not clear m_error: an earlier failure still counts after going back.
void CByteStream::Rewind() {
  m_cursor = m_start;
  m_topicMode = 0;
}

// While writing, the bytes produced so far, padding included; while reading, the whole size and
// not the cursor's place, which GetOffset gives.
int32_t CByteStream::GetPosition() const {
  return m_writing ? static_cast<int32_t>(m_cursor - m_start) : m_size;
}

int32_t CByteStream::GetOffset() const { return static_cast<int32_t>(m_cursor - m_start); }

int32_t CByteStream::GetRemaining() const { return m_size - GetOffset(); }

// Checks a count against the bytes left: with 10 bytes and entries of 4, 10 / 4 = 2, so a count of
// 3 is refused. Dividing avoids the overflow that count * entryBytes could have.
bool CByteStream::CanHold(uint32_t count, int32_t entryBytes) const {
  return !m_error && entryBytes > 0 && count <= static_cast<uint32_t>(GetRemaining() / entryBytes);
}

bool CByteStream::Room(int32_t n) {
  if (n >= 0 && n <= GetRemaining()) return true;
  m_error = true;
  return false;
}

void CByteStream::Align(uint32_t n) {
  if (n == 0) return;
  uint32_t offset = static_cast<uint32_t>(GetOffset());
  // At offset 6 with n = 4 the pad is (4 - 2) % 4 = 2; at offset 8 the outer remainder turns 4
  // into 0.
  int32_t pad = static_cast<int32_t>((n - offset % n) % n);
  if (pad == 0) return;
  if (!Room(pad)) {
    // Past the end: the cursor goes to the end so later fields fail as well.
    m_cursor = m_start + m_size;
    return;
  }
  if (m_writing) MemFill(m_cursor, static_cast<uint32_t>(pad), 0);
  m_cursor += pad;
}

// When reading, a different byte gives 0 but leaves the cursor and m_error alone, so the caller
// can try another tag; at the end of the buffer it gives 0 and sets m_error.
int32_t CByteStream::Tag(uint8_t expected) {
  if (!Room(1)) return 0;
  if (m_writing) {
    *m_cursor++ = expected;
    return 1;
  }
  if (*m_cursor != expected) return 0;
  ++m_cursor;
  return 1;
}

void CByteStream::Skip(int32_t n) {
  if (!Room(n)) {
    m_cursor = m_start + m_size;
    return;
  }
  m_cursor += n;
}

// Copies n bytes between the variable and the buffer in the stream's direction; past
// the end a read yields zeros and a write stores nothing.
void CByteStream::Field(void* value, int32_t n) {
  if (!Room(n)) {
    if (!m_writing) MemFill(value, static_cast<uint32_t>(n), 0);
    m_cursor = m_start + m_size;
    return;
  }
  if (m_writing) {
    MemCopy(m_cursor, value, static_cast<uint32_t>(n));
  } else {
    MemCopy(value, m_cursor, static_cast<uint32_t>(n));
  }
  m_cursor += n;
}

namespace {

// Works byte by byte, so the stored order does not depend on the machine: 0x01020304 becomes 04 03
// 02 01. The unsigned type keeps the sign out of the shifts: an int16_t of -2 is 0xFFFE, stored as
// FE FF. A read past the end gets zero bytes from Field and so gives 0.
template <class T>
void LittleEndianField(CByteStream* stream, T* value, void (CByteStream::*field)(void*, int32_t)) {
  uint8_t bytes[sizeof(T)];
  typedef std::make_unsigned_t<T> U;
  if (stream->IsWriting()) {
    U v = static_cast<U>(*value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    (stream->*field)(bytes, sizeof(T));
  } else {
    (stream->*field)(bytes, sizeof(T));
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | (static_cast<U>(bytes[i]) << (8 * i)));
    *value = static_cast<T>(v);
  }
}

}  // namespace

void CByteStream::U32(uint32_t* value) {
  Align(4);
  LittleEndianField(this, value, &CByteStream::Field);
}

void CByteStream::U32(int32_t* value) {
  Align(4);
  LittleEndianField(this, value, &CByteStream::Field);
}

void CByteStream::U16(uint16_t* value) {
  Align(2);
  LittleEndianField(this, value, &CByteStream::Field);
}

void CByteStream::U16(int16_t* value) {
  Align(2);
  LittleEndianField(this, value, &CByteStream::Field);
}

void CByteStream::U8(uint8_t* value) { Field(value, 1); }

void CByteStream::U8(int8_t* value) { Field(value, 1); }

void CByteStream::Bytes(void* memory, uint16_t n) { Field(memory, n); }

// Stored as an aligned 16-bit length followed by the bytes. Reading hands over a copy, which stays
// valid after the record is gone; a length of 0 gives a null block.
void CByteStream::Blob(uint8_t** block, uint16_t* length) {
  Align(2);
  if (m_writing) {
    U16(length);
    if (*length == 0) return;
    if (!*block) {
      m_error = true;
      return;
    }
    Field(*block, *length);
    return;
  }
  U16(length);
  if (*length == 0) {
    *block = nullptr;
    return;
  }
  if (!Room(*length)) {
    // A length beyond the record: nothing to hand over.
    *block = nullptr;
    *length = 0;
    m_cursor = m_start + m_size;
    return;
  }
  uint8_t* copy = AllocateBytes(*length);
  if (!copy) {
    m_error = true;
    *block = nullptr;
    *length = 0;
    return;
  }
  MemCopy(copy, m_cursor, *length);
  m_cursor += *length;
  *block = copy;
}

namespace {

// Length of the text at the cursor, or -1 when no terminator comes before the end.
int32_t MeasureText(const uint8_t* cursor, int32_t remaining) {
  for (int32_t i = 0; i < remaining; ++i) {
    if (cursor[i] == 0) return i;
  }
  return -1;
}

}  // namespace

void CByteStream::Str(CStr* text) {
  if (m_writing) {
    int32_t n = text->GetLength();
    if (!Room(n + 1)) {
      m_cursor = m_start + m_size;
      return;
    }
    MemCopy(m_cursor, text->GetText(), static_cast<uint32_t>(n));
    m_cursor[n] = 0;
    m_cursor += n + 1;
    return;
  }
  int32_t n = MeasureText(m_cursor, GetRemaining());
  if (n < 0) {
    m_error = true;
    text->Assign("");
    m_cursor = m_start + m_size;
    return;
  }
  text->Assign(reinterpret_cast<const char*>(m_cursor));
  m_cursor += n + 1;
}

// Reading releases the text held before, so *text must be null or a text that FreeText can take.
// An empty text comes back as null.
void CByteStream::CharStr(char** text) {
  if (m_writing) {
    int32_t n = TextLength(*text);
    if (!Room(n + 1)) {
      m_cursor = m_start + m_size;
      return;
    }
    if (n) MemCopy(m_cursor, *text, static_cast<uint32_t>(n));
    m_cursor[n] = 0;
    m_cursor += n + 1;
    return;
  }
  FreeText(*text);
  *text = nullptr;
  int32_t n = MeasureText(m_cursor, GetRemaining());
  if (n < 0) {
    m_error = true;
    m_cursor = m_start + m_size;
    return;
  }
  if (n > 0) {
    char* copy = AllocateText(static_cast<uint32_t>(n) + 1);
    if (!copy) {
      // The cursor still moves past the text below, so the fields after it are read from their
      // right places.
      m_error = true;
    } else {
      MemCopy(copy, m_cursor, static_cast<uint32_t>(n) + 1);
      *text = copy;
    }
  }
  m_cursor += n + 1;
}

void CByteStream::Object(CNamedObject* record) { record->Serialize(this, m_writing); }

void CByteStream::ScriptValue(CScriptValue* value) { value->Serialize(this, m_writing); }

void CByteStream::FreeBuffer() {
  m_start = nullptr;
  m_cursor = nullptr;
  m_size = 0;
}

// The stream reads straight from the returned record's data, so the record has to outlive that
// reading. Without a record the id is set all the same, and the stream keeps its earlier buffer.
CPdbRecord* AttachRecord(CByteStream* stream, CPdbDatabase* database, uint32_t id) {
  stream->SetRecordId(id);
  // The cast below would cut 0x10005 down to 5 and read another record.
  if (!database || id > 0xFFFF) return nullptr;
  CPdbRecord* record = database->ReadRecord(static_cast<uint16_t>(id));
  if (record) stream->AttachForRead(record);
  return record;
}

// Prefers a view of the record's bytes, which is not owned: m_record stays null and Free deletes
// nothing. Without a view, AttachRecord supplies a record that Free deletes.
CAttachedRecord::CAttachedRecord(CByteStream* stream, CPdbDatabase* database, uint32_t id)
    : m_stream(stream), m_record(nullptr), m_data(nullptr) {
  uint32_t size = 0;
  const uint8_t* view = database && id <= 0xFFFF ? database->ViewRecord(static_cast<uint16_t>(id), &size) : nullptr;
  if (!view) {
    m_record = AttachRecord(stream, database, id);
    if (m_record) m_data = m_record->m_data;
    return;
  }
  stream->SetRecordId(id);
  stream->AttachForRead(view, static_cast<int32_t>(size));
  m_data = view;
}

void CAttachedRecord::Free() {
  if (!m_data) return;
  // Another reader may have attached the stream to a record of its own meanwhile.
  if (m_stream->GetBufferStart() == m_data) m_stream->FreeBuffer();
  delete m_record;
  m_record = nullptr;
  m_data = nullptr;
}

bool StoreRecord(CByteStream* stream, CPdbWriter* writer, uint32_t id) {
  // A stream with an error may hold a record that is cut short, so it is not stored.
  if (stream->HasError() || id > 0xFFFF) return false;
  return writer->AddStreamRecord(id, stream) >= 0;
}
