#pragma once

#include <cstdint>

class CGame;
class CNamedObject;
class CScriptValue;
class CStr;
struct CPdbRecord;

// Builds and parses every record: one serialisation routine per record kind runs the
// same field calls in both directions. Little-endian; 32-bit fields at multiples of 4
// and 16-bit fields at even positions from the start of the record.
//
// The stream knows where its record ends: a read past the end yields zeros and a write
// past the buffer stores nothing; both set a sticky error flag that the owner of the
// stream turns into a failed load or save. The flag is cleared by the attach calls.
class CByteStream {
 public:
  explicit CByteStream(CGame* game);

  void AttachForWrite(uint8_t* buffer, int32_t size);
  void AttachForRead(const CPdbRecord* record);
  void AttachForRead(const uint8_t* data, int32_t size);
  void Rewind();
  // Writing: bytes written since the buffer start; reading: the record size.
  int32_t GetPosition() const;
  // The cursor's distance from the buffer start, in both modes.
  int32_t GetOffset() const;
  // Bytes left before the end of the record or buffer.
  int32_t GetRemaining() const;
  // Whether the rest of the record can hold count entries of at least entryBytes each:
  // a count read from a file is checked before anything is allocated for it.
  bool CanHold(uint32_t count, int32_t entryBytes) const;
  void Align(uint32_t n);
  // Writing stores the byte (result 1). Reading: 1 and advance when the byte at the
  // cursor equals it, else 0 with the cursor left in place.
  int32_t Tag(uint8_t expected);
  void Skip(int32_t n);
  void U32(uint32_t* value);
  void U32(int32_t* value);
  void U16(uint16_t* value);
  void U16(int16_t* value);
  void U8(uint8_t* value);
  void U8(int8_t* value);
  void Bytes(void* memory, uint16_t n);
  // A 16-bit length and that many bytes. Reading hands the caller a new block
  // (AllocateBytes) or null for length 0; a previous block is not freed.
  void Blob(uint8_t** block, uint16_t* length);
  void Str(CStr* text);
  // A heap text (AllocateText); an empty text reads back as null.
  void CharStr(char** text);
  void Object(CNamedObject* record);
  // The value's own serialisation, in this stream's direction.
  void ScriptValue(CScriptValue* value);
  void FreeBuffer();

  bool IsWriting() const { return m_writing != 0; }
  int32_t GetWritingFlag() const { return m_writing; }
  int32_t GetTopicMode() const { return m_topicMode; }
  void SetTopicMode(int32_t mode) { m_topicMode = mode; }
  bool HasError() const { return m_error; }
  void SetError() { m_error = true; }
  const uint8_t* GetBufferStart() const { return m_start; }
  CGame* GetGame() const { return m_game; }
  // The id of the record AttachRecord fetched last, or found missing; kNoRecordId before
  // any or after ClearRecordId. A loader that fails names it.
  static constexpr uint32_t kNoRecordId = 0xFFFFFFFFu;
  uint32_t GetRecordId() const { return m_recordId; }
  void SetRecordId(uint32_t id) { m_recordId = id; }
  void ClearRecordId() { m_recordId = kNoRecordId; }

 private:
  // Room for n more bytes at the cursor; sets the error flag when there is none.
  bool Room(int32_t n);
  void Field(void* value, int32_t n);

  CGame* m_game;
  int32_t m_size;
  int32_t m_writing;
  int32_t m_topicMode;
  uint8_t* m_start;
  uint8_t* m_cursor;
  bool m_error;
  uint32_t m_recordId;
};

class CPdbDatabase;
class CPdbWriter;

// Fetches record id of the database and attaches the stream to it for reading; null
// (nothing attached) when the id is not a 16-bit id or the record is missing. Either
// way the stream notes the id (GetRecordId). The caller deletes the record after
// parsing; CAttachedRecord does it for them.
CPdbRecord* AttachRecord(CByteStream* stream, CPdbDatabase* database, uint32_t id);

// A record attached to the stream for parsing, let go of when the holder goes out of
// scope, so a reader that returns early cannot leak it:
//   CAttachedRecord record(stream, database, id);
//   if (!record) return false;
// In a file read whole the stream reads the record where it lies in the file image;
// otherwise it reads a copy that AttachRecord fetched. A stream still attached to the
// record is detached when it is let go of.
class CAttachedRecord {
 public:
  CAttachedRecord(CByteStream* stream, CPdbDatabase* database, uint32_t id);
  ~CAttachedRecord() { Free(); }
  CAttachedRecord(const CAttachedRecord&) = delete;
  CAttachedRecord& operator=(const CAttachedRecord&) = delete;

  explicit operator bool() const { return m_data != nullptr; }
  // Lets go of the record before the holder goes; the stream then reads nothing more of it.
  void Free();

 private:
  CByteStream* m_stream;
  CPdbRecord* m_record;   // the copy, when the file was not read whole
  const uint8_t* m_data;  // what the stream reads; null when nothing is attached
};
// Adds what the stream holds as record id; false when the record overflowed the
// stream's buffer, the id is not a 16-bit id or the writer cannot keep it.
bool StoreRecord(CByteStream* stream, CPdbWriter* writer, uint32_t id);
