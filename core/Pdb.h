#pragma once

#include <cstdint>
#include <vector>

#include "core/PointerList.h"
#include "core/Str.h"

class CByteStream;
class CFileAccess;
class CGame;
class CStr;
struct CFileHandle;
struct PlatformSpan;

// One record's bytes as read from a database; owns its data.
struct CPdbRecord {
  CPdbRecord() : m_data(nullptr), m_size(0) {}
  CPdbRecord(uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}
  ~CPdbRecord() { Free(); }
  CPdbRecord(const CPdbRecord&) = delete;
  CPdbRecord& operator=(const CPdbRecord&) = delete;
  void Free();

  uint8_t* m_data;
  uint32_t m_size;
};

// The 78-byte database header, in host order; encoded big-endian field by field.
struct CPdbHeader {
  static constexpr uint32_t kSize = 78;
  // Seconds from 1904-01-01 to 1970-01-01.
  static constexpr uint32_t kEpochOffset = 2082844800u;

  void Init();
  void InitWithFlags(int32_t backup, int32_t bundle);
  void Encode(uint8_t* out) const;
  void Decode(const uint8_t* in);

  char m_name[32];
  uint16_t m_attributes;
  uint16_t m_version;
  uint32_t m_creationDate;
  uint32_t m_modificationDate;
  uint32_t m_backupDate;
  uint32_t m_modificationNumber;
  uint32_t m_appInfoOffset;
  uint32_t m_sortInfoOffset;
  char m_type[4];
  char m_creator[4];
  uint32_t m_uniqueIdSeed;
  uint32_t m_nextRecordList;
  uint16_t m_recordCount;
};

// The bytes of a whole database file as read when it was opened. The reader holds one
// reference and so does every picture that points into it, so the bytes outlive the
// reader; the last Release frees them. Counted without locks: pictures live on the one
// user-interface thread.
class CFileImage {
 public:
  // One reference; null when memory runs out.
  static CFileImage* Create(uint32_t size);
  CFileImage(const CFileImage&) = delete;
  CFileImage& operator=(const CFileImage&) = delete;

  uint8_t* GetData() const { return m_data; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetReferenceCount() const { return m_references; }
  void AddReference() { ++m_references; }
  void Release();

 private:
  CFileImage(uint8_t* data, uint32_t size) : m_data(data), m_size(size), m_references(1) {}
  ~CFileImage();

  uint8_t* m_data;
  uint32_t m_size;
  uint32_t m_references;
};

struct CPdbIndexEntry {
  uint32_t m_offset;
  uint32_t m_size;
  uint16_t m_id;
};

// Reads a database file; records are fetched by id.
class CPdbDatabase {
 public:
  CPdbDatabase();
  ~CPdbDatabase();
  CPdbDatabase(const CPdbDatabase&) = delete;
  CPdbDatabase& operator=(const CPdbDatabase&) = delete;

  void Attach(CGame* game);
  // ".pdb" is appended unless the name holds it. A missing file, a wrong creator
  // ("Dnmc" when null) or a damaged header or record list gives 0.
  int32_t Open(const char* name, const char* creator);
  // The same over a file image held in memory (one reference taken).
  int32_t OpenImage(CFileImage* image, const char* creator);
  bool IsOpen() const { return m_file != nullptr; }
  bool HasType(const char* type) const;
  bool HasCreator(const char* creator) const;
  // A new record holding the bytes of the first entry with this id; null when absent
  // or unreadable.
  CPdbRecord* ReadRecord(uint16_t id);
  // Copies count bytes from offset on of the first record with this id into out, without
  // making a record; false when the record is missing or shorter.
  bool ReadRecordPart(uint16_t id, uint32_t offset, uint32_t count, void* out);
  // The size of the first record with this id as read (with its trailing bytes); -1
  // when there is none.
  int64_t GetRecordSize(uint16_t id) const;
  // The bytes of the first record with this id where they lie in the file image, with
  // the size as read; null when the record is missing or the file was not read whole.
  uint8_t* ViewRecord(uint16_t id, uint32_t* size) const;
  // The whole file as read at opening, or null; callers that keep pointers from
  // ViewRecord take a reference.
  CFileImage* GetImage() const { return m_image; }
  const CPdbHeader& GetHeader() const { return m_header; }
  int32_t GetRecordCount() const { return m_recordCount; }
  const CPdbIndexEntry* GetIndex() const { return m_index; }
  void Close();

 private:
  const CPdbIndexEntry* FindEntry(uint16_t id) const;
  // The header and the record list of a file of that size; 0 (closed) when damaged.
  int32_t ReadIndex(uint32_t fileSize, const char* creator);
  // Bytes of the file, from the image when there is one.
  uint32_t ReadBytes(uint32_t offset, uint32_t count, void* out);

  CGame* m_game;
  CFileAccess* m_files;
  CFileHandle* m_file;
  CPdbHeader m_header;
  int32_t m_recordCount;
  CPdbIndexEntry* m_index;
  // The whole file, read at once when it is not too large; null otherwise.
  CFileImage* m_image;
  // Index positions ordered by id, first-added first among equal ids, so that a
  // lookup finds the first entry with an id without walking the whole index.
  uint32_t* m_byId;
  // The position in m_byId of the last entry found (m_recordCount when none): readers
  // ask for one record several times in a row, or for the next id.
  mutable uint32_t m_lastRank;
};

// A record the writer holds: its copy lies in one of the writer's blocks.
struct CPdbPendingRecord {
  uint32_t m_id;
  uint8_t* m_data;
  uint32_t m_size;
};

// Collects copies of records in memory and writes the whole file at once. The copies lie
// one after the other in a few large blocks, each followed by the 0 bytes that come after
// it in the file, so the file is written straight from the blocks.
class CPdbWriter {
 public:
  CPdbWriter();
  ~CPdbWriter();
  CPdbWriter(const CPdbWriter&) = delete;
  CPdbWriter& operator=(const CPdbWriter&) = delete;

  void Attach(CGame* game);
  void SetHeader(const char* name, const char* type, const char* creator, int32_t backup,
                 int32_t bundle);
  // Index of the pending record; -1 when it cannot be kept.
  int32_t AddRecord(uint32_t id, const void* data, uint32_t size);
  int32_t AddStreamRecord(uint32_t id, const CByteStream* stream);
  // 1 when the whole file was written and put in place, else 0 (the previous file,
  // if any, is then untouched) with the reason in GetFailure.
  int32_t Write(const char* path);
  // Why the last Write failed, from the system ("No space left on device"); empty
  // when it gave no reason or nothing failed.
  const char* GetFailure() const { return m_failure.GetText(); }
  // The bytes Write would write, as a new image in memory (one reference, the caller's);
  // null when a record could not be kept or memory runs out.
  CFileImage* WriteImage() const;
  void DeleteDatabase(const char* name);
  void DeleteDatabaseByStr(const CStr& name);
  void ClearRecords();
  const CPdbHeader& GetHeader() const { return m_header; }
  int32_t GetPendingCount() const { return static_cast<int32_t>(m_records.size()); }
  // A record held for writing, by index (below GetPendingCount).
  const CPdbPendingRecord& GetPendingRecord(int32_t index) const { return m_records[static_cast<size_t>(index)]; }

 private:
  struct Block {
    uint8_t* data;
    uint32_t used;
    uint32_t capacity;
  };
  // Room for the bytes of one record and what follows it in the file; null when none.
  uint8_t* Store(uint32_t bytes);
  // The file as pieces: a new head (header and record list, the caller frees it) and
  // the blocks; false when the file would not fit in 32 bits or memory runs out.
  bool Assemble(uint8_t** head, std::vector<PlatformSpan>* pieces, uint64_t* fileSize) const;

  CGame* m_game;
  CFileAccess* m_files;
  CPdbHeader m_header;
  std::vector<CPdbPendingRecord> m_records;
  std::vector<Block> m_blocks;
  bool m_failed;
  CStr m_failure;
};

// The name with ".pdb" appended unless it already holds ".pdb" (case-sensitive).
void PdbFileName(const char* name, CStr* out);
