#include "core/Pdb.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/ByteStream.h"
#include "core/FileAccess.h"
#include "core/Memory.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "platform/Clock.h"

namespace {

constexpr uint32_t kListEntrySize = 8;
// Every record is followed by two 0 bytes.
constexpr uint32_t kRecordTrailer = 2;
// Files up to this size are read whole when they are opened.
constexpr uint32_t kWholeFileLimit = 64u << 20;
constexpr uint16_t kBackupAttribute = 0x0008;
constexpr uint16_t kBundleAttribute = 0x0800;
// The writer's copies of records go into blocks of this size (larger records get their own).
constexpr uint32_t kBlockSize = 256u << 10;
constexpr size_t kMaxRecords = 0xFFFF;

void Put16(uint8_t*& out, uint16_t value) {
  *out++ = static_cast<uint8_t>(value >> 8);
  *out++ = static_cast<uint8_t>(value);
}

void Put32(uint8_t*& out, uint32_t value) {
  *out++ = static_cast<uint8_t>(value >> 24);
  *out++ = static_cast<uint8_t>(value >> 16);
  *out++ = static_cast<uint8_t>(value >> 8);
  *out++ = static_cast<uint8_t>(value);
}

void PutChars(uint8_t*& out, const char* chars, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *out++ = static_cast<uint8_t>(chars[i]);
}

uint16_t Get16(const uint8_t*& in) {
  uint16_t value = static_cast<uint16_t>((in[0] << 8) | in[1]);
  in += 2;
  return value;
}

uint32_t Get32(const uint8_t*& in) {
  uint32_t value = (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
                   (static_cast<uint32_t>(in[2]) << 8) | in[3];
  in += 4;
  return value;
}

void GetChars(const uint8_t*& in, char* chars, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) chars[i] = static_cast<char>(*in++);
}

// The four characters of a type or creator field against a text.
bool SameCode(const char field[4], const char* code) {
  char text[5];
  for (int32_t i = 0; i < 4; ++i) text[i] = field[i];
  text[4] = '\0';
  return CompareTextN(text, code, 4) == 0;
}

// A type or creator given as a text: at most four characters, the rest 0.
void CopyCode(char field[4], const char* code) {
  int32_t i = 0;
  for (; i < 4 && code[i] != '\0'; ++i) field[i] = code[i];
  for (; i < 4; ++i) field[i] = '\0';
}

uint64_t AlignTo4(uint64_t position) { return (position + 3u) & ~uint64_t{3}; }

}  // namespace

void CPdbRecord::Free() {
  if (m_data) FreeBytes(m_data);
  m_data = nullptr;
  m_size = 0;
}

void CPdbHeader::Init() {
  MemFill(m_name, sizeof(m_name), 0);
  CopyText(m_name, "db");
  m_attributes = 0;
  m_version = 1;
  uint32_t now = static_cast<uint32_t>(PlatformNow()) + kEpochOffset;
  m_creationDate = now;
  m_modificationDate = now;
  m_backupDate = 0;
  m_modificationNumber = 0;
  m_appInfoOffset = 0;
  m_sortInfoOffset = 0;
  CopyCode(m_type, "    ");
  CopyCode(m_creator, "    ");
  m_uniqueIdSeed = 0;
  m_nextRecordList = 0;
  m_recordCount = 0;
}

void CPdbHeader::InitWithFlags(int32_t backup, int32_t bundle) {
  Init();
  m_attributes = static_cast<uint16_t>((backup ? kBackupAttribute : 0) + (bundle ? kBundleAttribute : 0));
}

void CPdbHeader::Encode(uint8_t* out) const {
  PutChars(out, m_name, sizeof(m_name));
  Put16(out, m_attributes);
  Put16(out, m_version);
  Put32(out, m_creationDate);
  Put32(out, m_modificationDate);
  Put32(out, m_backupDate);
  Put32(out, m_modificationNumber);
  Put32(out, m_appInfoOffset);
  Put32(out, m_sortInfoOffset);
  PutChars(out, m_type, 4);
  PutChars(out, m_creator, 4);
  Put32(out, m_uniqueIdSeed);
  Put32(out, m_nextRecordList);
  Put16(out, m_recordCount);
}

void CPdbHeader::Decode(const uint8_t* in) {
  GetChars(in, m_name, sizeof(m_name));
  // A damaged name still ends inside its field.
  m_name[sizeof(m_name) - 1] = '\0';
  m_attributes = Get16(in);
  m_version = Get16(in);
  m_creationDate = Get32(in);
  m_modificationDate = Get32(in);
  m_backupDate = Get32(in);
  m_modificationNumber = Get32(in);
  m_appInfoOffset = Get32(in);
  m_sortInfoOffset = Get32(in);
  GetChars(in, m_type, 4);
  GetChars(in, m_creator, 4);
  m_uniqueIdSeed = Get32(in);
  m_nextRecordList = Get32(in);
  m_recordCount = Get16(in);
}

void PdbFileName(const char* name, CStr* out) {
  if (FindText(name, ".pdb") >= 0) {
    out->Assign(name);
  } else {
    out->Format("%s.pdb", name ? name : "");
  }
}

CFileImage* CFileImage::Create(uint32_t size) {
  uint8_t* data = AllocateBytes(size);
  if (!data) return nullptr;
  CFileImage* image = new (std::nothrow) CFileImage(data, size);
  if (!image) FreeBytes(data);
  return image;
}

CFileImage::~CFileImage() { FreeBytes(m_data); }

void CFileImage::Release() {
  if (--m_references == 0) delete this;
}

CPdbDatabase::CPdbDatabase()
    : m_game(nullptr),
      m_files(nullptr),
      m_file(nullptr),
      m_recordCount(0),
      m_index(nullptr),
      m_image(nullptr),
      m_byId(nullptr),
      m_lastRank(0) {
  m_header.Init();
}

CPdbDatabase::~CPdbDatabase() { Close(); }

void CPdbDatabase::Attach(CGame* game) {
  m_game = game;
  m_files = game ? game->m_fileAccess : nullptr;
}

void CPdbDatabase::Close() {
  if (m_files) m_files->Close(&m_file);
  delete[] m_index;
  m_index = nullptr;
  delete[] m_byId;
  m_byId = nullptr;
  // Pictures that point into the image keep it alive.
  if (m_image) m_image->Release();
  m_image = nullptr;
  m_recordCount = 0;
  m_lastRank = 0;
}

int32_t CPdbDatabase::Open(const char* name, const char* creator) {
  Close();
  if (!m_files) return 0;
  CStr path;
  PdbFileName(name, &path);
  m_file = m_files->OpenForRead(path.GetText());
  if (!m_file) return 0;

  uint32_t fileSize = m_files->GetSize(m_file);
  // One read instead of one per record; worlds and the data database are a few MB.
  if (fileSize <= kWholeFileLimit) {
    m_image = CFileImage::Create(fileSize);
    if (m_image && m_files->ReadAt(m_file, 0, fileSize, m_image->GetData()) != fileSize) {
      m_image->Release();
      m_image = nullptr;
    }
  }
  return ReadIndex(fileSize, creator);
}

int32_t CPdbDatabase::OpenImage(CFileImage* image, const char* creator) {
  Close();
  if (!image) return 0;
  image->AddReference();
  m_image = image;
  return ReadIndex(image->GetSize(), creator);
}

int32_t CPdbDatabase::ReadIndex(uint32_t fileSize, const char* creator) {
  uint8_t header[CPdbHeader::kSize];
  if (ReadBytes(0, CPdbHeader::kSize, header) != CPdbHeader::kSize) {
    Close();
    return 0;
  }
  m_header.Decode(header);
  if (!SameCode(m_header.m_creator, creator ? creator : "Dnmc")) {
    Close();
    return 0;
  }

  // The record list must lie inside the file before anything is allocated for it.
  uint32_t count = m_header.m_recordCount;
  uint32_t listSize = count * kListEntrySize;
  if (fileSize < CPdbHeader::kSize || listSize > fileSize - CPdbHeader::kSize) {
    Close();
    return 0;
  }
  if (count == 0) return 1;

  // The list is read where it lies in the image; without one it is read from the file.
  uint8_t* listCopy = m_image ? nullptr : AllocateBytes(listSize);
  const uint8_t* list = m_image ? m_image->GetData() + CPdbHeader::kSize : listCopy;
  m_index = new (std::nothrow) CPdbIndexEntry[count]();
  m_byId = new (std::nothrow) uint32_t[count];
  if (!list || !m_index || !m_byId || (listCopy && ReadBytes(CPdbHeader::kSize, listSize, listCopy) != listSize)) {
    FreeBytes(listCopy);
    Close();
    return 0;
  }
  // Offsets never decrease and never pass the end of the file, so every size below
  // is the distance to the next record and no record reaches past the file.
  bool sound = true;
  for (uint32_t i = 0; i < count && sound; ++i) {
    const uint8_t* entry = list + i * kListEntrySize;
    uint32_t offset = Get32(entry);
    m_index[i].m_offset = offset;
    m_index[i].m_id = static_cast<uint16_t>(entry[2] * 256 + entry[3]);
    if (offset > fileSize || (i > 0 && offset < m_index[i - 1].m_offset)) sound = false;
    if (i > 0) m_index[i - 1].m_size = offset - m_index[i - 1].m_offset;
  }
  FreeBytes(listCopy);
  if (!sound) {
    Close();
    return 0;
  }
  m_index[count - 1].m_size = fileSize - m_index[count - 1].m_offset;
  m_recordCount = static_cast<int32_t>(count);
  m_lastRank = count;
  for (uint32_t i = 0; i < count; ++i) m_byId[i] = i;
  // Writers store their records in id order, so the sort is mostly not needed.
  auto byId = [this](uint32_t a, uint32_t b) { return m_index[a].m_id < m_index[b].m_id; };
  if (!std::is_sorted(m_byId, m_byId + count, byId)) std::stable_sort(m_byId, m_byId + count, byId);
  return 1;
}

uint32_t CPdbDatabase::ReadBytes(uint32_t offset, uint32_t count, void* out) {
  if (!m_image) return m_files ? m_files->ReadAt(m_file, offset, count, out) : 0;
  if (offset > m_image->GetSize() || count > m_image->GetSize() - offset) return 0;
  if (count) std::memcpy(out, m_image->GetData() + offset, count);
  return count;
}

bool CPdbDatabase::HasType(const char* type) const { return SameCode(m_header.m_type, type); }

bool CPdbDatabase::HasCreator(const char* creator) const {
  return SameCode(m_header.m_creator, creator);
}

const CPdbIndexEntry* CPdbDatabase::FindEntry(uint16_t id) const {
  const uint32_t count = m_recordCount > 0 ? static_cast<uint32_t>(m_recordCount) : 0;
  if (count == 0) return nullptr;
  // The same record again, or the next id: the entry after the last one found in id
  // order is the first with its id, since the last one found has a smaller id.
  if (m_lastRank < count) {
    if (m_index[m_byId[m_lastRank]].m_id == id) return &m_index[m_byId[m_lastRank]];
    uint32_t next = m_lastRank + 1;
    if (next < count && m_index[m_byId[next]].m_id == id) {
      m_lastRank = next;
      return &m_index[m_byId[next]];
    }
  }
  const uint32_t* found = std::lower_bound(m_byId, m_byId + count, id,
                                           [this](uint32_t i, uint16_t key) { return m_index[i].m_id < key; });
  if (found == m_byId + count || m_index[*found].m_id != id) return nullptr;
  m_lastRank = static_cast<uint32_t>(found - m_byId);
  return &m_index[*found];
}

bool CPdbDatabase::ReadRecordPart(uint16_t id, uint32_t offset, uint32_t count, void* out) {
  const CPdbIndexEntry* entry = FindEntry(id);
  if (!entry || offset > entry->m_size || count > entry->m_size - offset) return false;
  return ReadBytes(entry->m_offset + offset, count, out) == count;
}

int64_t CPdbDatabase::GetRecordSize(uint16_t id) const {
  const CPdbIndexEntry* entry = FindEntry(id);
  return entry ? int64_t{entry->m_size} : -1;
}

uint8_t* CPdbDatabase::ViewRecord(uint16_t id, uint32_t* size) const {
  if (!m_image) return nullptr;
  const CPdbIndexEntry* entry = FindEntry(id);
  // Open keeps every entry inside the file; checked again since the image is the bound.
  if (!entry || entry->m_offset > m_image->GetSize() || entry->m_size > m_image->GetSize() - entry->m_offset) {
    return nullptr;
  }
  *size = entry->m_size;
  return m_image->GetData() + entry->m_offset;
}

CPdbRecord* CPdbDatabase::ReadRecord(uint16_t id) {
  const CPdbIndexEntry* found = FindEntry(id);
  if (!found) return nullptr;
  const CPdbIndexEntry& entry = *found;
  uint8_t* data = AllocateBytes(entry.m_size);
  if (!data) return nullptr;
  if (ReadBytes(entry.m_offset, entry.m_size, data) != entry.m_size) {
    FreeBytes(data);
    return nullptr;
  }
  CPdbRecord* record = new (std::nothrow) CPdbRecord(data, entry.m_size);
  if (!record) FreeBytes(data);
  return record;
}

CPdbWriter::CPdbWriter() : m_game(nullptr), m_files(nullptr), m_failed(false) { m_header.Init(); }

CPdbWriter::~CPdbWriter() { ClearRecords(); }

void CPdbWriter::Attach(CGame* game) {
  m_game = game;
  m_files = game ? game->m_fileAccess : nullptr;
}

void CPdbWriter::SetHeader(const char* name, const char* type, const char* creator, int32_t backup,
                           int32_t bundle) {
  uint16_t count = m_header.m_recordCount;
  m_header.InitWithFlags(backup, bundle);
  m_header.m_recordCount = count;
  if (name) {
    MemFill(m_header.m_name, sizeof(m_header.m_name), 0);
    CopyTextN(m_header.m_name, name, sizeof(m_header.m_name) - 1);
  }
  if (type) CopyCode(m_header.m_type, type);
  if (creator) CopyCode(m_header.m_creator, creator);
}

uint8_t* CPdbWriter::Store(uint32_t bytes) {
  if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < bytes) {
    uint32_t capacity = bytes > kBlockSize ? bytes : kBlockSize;
    uint8_t* data = AllocateBytes(capacity);
    if (!data) return nullptr;
    m_blocks.push_back({data, 0, capacity});
  }
  Block& block = m_blocks.back();
  uint8_t* at = block.data + block.used;
  block.used += bytes;
  return at;
}

int32_t CPdbWriter::AddRecord(uint32_t id, const void* data, uint32_t size) {
  // The record list counts its records in 16 bits.
  uint64_t stored = AlignTo4(uint64_t{size} + kRecordTrailer);
  uint8_t* copy = nullptr;
  if (m_records.size() < kMaxRecords && stored <= 0xFFFFFFF0u && (size == 0 || data)) {
    copy = Store(static_cast<uint32_t>(stored));
  }
  if (!copy) {
    m_failed = true;
    return -1;
  }
  // Whole records are copied with the library's copy: a database holds megabytes.
  if (size > 0) std::memcpy(copy, data, size);
  std::memset(copy + size, 0, static_cast<size_t>(stored - size));
  m_records.push_back({id, copy, size});
  m_header.m_recordCount = static_cast<uint16_t>(m_records.size());
  return static_cast<int32_t>(m_records.size()) - 1;
}

int32_t CPdbWriter::AddStreamRecord(uint32_t id, const CByteStream* stream) {
  // A record that overflowed its stream's buffer is incomplete: the save must fail.
  if (!stream || stream->HasError() || stream->GetPosition() < 0) {
    m_failed = true;
    return -1;
  }
  return AddRecord(id, stream->GetBufferStart(), static_cast<uint32_t>(stream->GetPosition()));
}

bool CPdbWriter::Assemble(uint8_t** head, std::vector<PlatformSpan>* pieces, uint64_t* fileSize) const {
  // Header, record list and the two 0 bytes before the first record go as one piece,
  // then the blocks as they are: they hold the records in order, each already followed
  // by the 0 bytes up to the next.
  uint32_t count = static_cast<uint32_t>(m_records.size());
  uint32_t listEnd = CPdbHeader::kSize + count * kListEntrySize;
  uint32_t headSize = count > 0 ? static_cast<uint32_t>(AlignTo4(listEnd)) : listEnd;
  *head = AllocateBytes(headSize);
  pieces->reserve(m_blocks.size() + 1);
  uint64_t position = headSize;
  if (!*head) return false;
  CPdbHeader header = m_header;
  header.m_recordCount = static_cast<uint16_t>(count);
  header.Encode(*head);
  uint8_t* list = *head + CPdbHeader::kSize;
  for (const CPdbPendingRecord& record : m_records) {
    Put32(list, static_cast<uint32_t>(position));
    *list++ = 0;  // record attributes
    *list++ = 0;  // unique id: 0, then the record id big-endian
    Put16(list, static_cast<uint16_t>(record.m_id));
    position += AlignTo4(uint64_t{record.m_size} + kRecordTrailer);
  }
  std::memset(list, 0, headSize - listEnd);
  pieces->push_back({*head, headSize});
  for (const Block& block : m_blocks) pieces->push_back({block.data, block.used});
  // The file ends with the last record's two 0 bytes.
  if (count > 0) {
    const CPdbPendingRecord& last = m_records.back();
    uint64_t padding = AlignTo4(uint64_t{last.m_size} + kRecordTrailer) - (uint64_t{last.m_size} + kRecordTrailer);
    pieces->back().size -= static_cast<size_t>(padding);
    position -= padding;
  }
  *fileSize = position;
  return position <= 0xFFFFFFF0u;
}

int32_t CPdbWriter::Write(const char* path) {
  m_failure.Assign("");
  if (m_failed || !m_files) return 0;
  CStr fileName;
  PdbFileName(path, &fileName);
  uint8_t* head = nullptr;
  std::vector<PlatformSpan> pieces;
  uint64_t size = 0;
  bool fits = Assemble(&head, &pieces, &size);

  CFileHandle* file = fits ? m_files->CreateForWrite(fileName.GetText()) : nullptr;
  bool written = file && m_files->WriteGathered(file, pieces.data(), pieces.size());
  bool placed = m_files->Close(&file);
  if (fits && !(written && placed)) m_failure.Assign(m_files->GetFailure());
  FreeBytes(head);
  return written && placed ? 1 : 0;
}

CFileImage* CPdbWriter::WriteImage() const {
  if (m_failed) return nullptr;
  uint8_t* head = nullptr;
  std::vector<PlatformSpan> pieces;
  uint64_t size = 0;
  CFileImage* image = Assemble(&head, &pieces, &size) ? CFileImage::Create(static_cast<uint32_t>(size)) : nullptr;
  if (image) {
    uint8_t* at = image->GetData();
    for (const PlatformSpan& piece : pieces) {
      if (piece.size) std::memcpy(at, piece.data, piece.size);
      at += piece.size;
    }
  }
  FreeBytes(head);
  return image;
}

void CPdbWriter::DeleteDatabase(const char* name) {
  if (!m_files) return;
  CStr path;
  PdbFileName(name, &path);
  m_files->DeleteFile(path.GetText());
}

void CPdbWriter::DeleteDatabaseByStr(const CStr& name) { DeleteDatabase(name.GetText()); }

void CPdbWriter::ClearRecords() {
  for (const Block& block : m_blocks) FreeBytes(block.data);
  m_blocks.clear();
  m_records.clear();
  m_header.m_recordCount = 0;
  m_failed = false;
}
