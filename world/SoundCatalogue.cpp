/*
 * Stores the sound effects and music modules of the loaded worlds and moves them between memory
 * and database records. The catalogue's record holds three counts; after it come the records of
 * the sample sets, the pattern sets and the sounds, in that order. One counter runs through all
 * the reading and writing methods, and each moves it past the records it used, so the order of
 * calls is the file layout. Small values go through the shared byte stream, while module sample
 * and pattern data fill whole records. Requests to play reach only the listener.
 */
#include "world/SoundCatalogue.h"

#include <memory>
#include <new>
#include <type_traits>

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "game/Game.h"
#include "media/SoundManager.h"
#include "platform/SoundKit.h"
#include "world/GameViewServices.h"

namespace {

// The shift to the left is done in int, and the cast drops what rises above 16 bits: 0x1234 gives
// 0x12 | 0x123400, cut to 0x3412.
uint16_t SwapBytes(uint16_t value) { return static_cast<uint16_t>(value >> 8 | value << 8); }

// A word stored big-endian, as the module file has it.
void BigEndianU16(CByteStream* stream, uint16_t* value) {
  // The same steps serve both directions. When writing, the second swap restores the value; when
  // reading, the first swap's result is overwritten by the stream.
  uint16_t stored = SwapBytes(*value);
  stream->U16(&stored);
  *value = SwapBytes(stored);
}

// Raw bytes through the stream. The stream's byte field is 16-bit, so a longer run
// must fail rather than be cut; so must one beyond the buffer.
bool WriteRaw(CByteStream* stream, const uint8_t* data, uint32_t n) {
  // The length is tested before the cast to 16 bits below, which would turn 65536 into 0. Setting
  // the stream's error makes the failure visible to later checks as well.
  if (n > 0xFFFF || static_cast<int64_t>(n) > stream->GetRemaining() || (n > 0 && !data)) {
    stream->SetError();
    return false;
  }
  if (n > 0) stream->Bytes(const_cast<uint8_t*>(data), static_cast<uint16_t>(n));
  return !stream->HasError();
}

// The whole record at the counter, taken over as a block; counter + 1. False when it is
// missing or shorter than needed.
bool TakeRecord(CPdbDatabase* database, uint32_t* counter, uint32_t needed, uint8_t** data, uint32_t* size) {
  // The counter moves on even when the record turns out to be missing, as in the other readers
  // here.
  uint32_t id = *counter;
  *counter += 1;
  // Record ids have 16 bits: without this test, id 65536 would be cut to 0 and fetch the wrong
  // record.
  if (!database || id > 0xFFFF) return false;
  std::unique_ptr<CPdbRecord> record(database->ReadRecord(static_cast<uint16_t>(id)));
  // A record longer than needed is accepted, and its full size is handed back; callers must not
  // take the size for the needed length.
  if (!record || record->m_size < needed) return false;
  *data = record->m_data;
  *size = record->m_size;
  // The caller owns the block from here on. Emptying the record keeps its destructor from
  // releasing the same block.
  record->m_data = nullptr;
  record->m_size = 0;
  return true;
}

// One record holding n bytes of the block at the counter; counter + 1.
bool WriteDataRecord(CPdbWriter* writer, uint32_t* counter, CByteStream* stream, const uint8_t* data, uint32_t n) {
  // The stream is shared by all records, so it starts over for each one. The counter moves only
  // after the record has been stored.
  stream->Rewind();
  if (!WriteRaw(stream, data, n)) return false;
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

}  // namespace

// The order of the calls is the layout: 20 title bytes, 31 descriptions of 30 bytes each, two
// single bytes, 128 order bytes and 4 signature bytes, 1084 in all. Reading and writing share it,
// so a change here changes both.
void SerializeModuleHeader(CByteStream* stream, CModuleHeader* header) {
  stream->Bytes(header->m_title, sizeof header->m_title);
  for (CModuleSampleInfo& info : header->m_samples) {
    stream->Bytes(info.m_name, sizeof info.m_name);
    BigEndianU16(stream, &info.m_length);
    stream->U8(&info.m_finetune);
    stream->U8(&info.m_volume);
    BigEndianU16(stream, &info.m_repeatStart);
    BigEndianU16(stream, &info.m_repeatLength);
  }
  stream->U8(&header->m_songLength);
  stream->U8(&header->m_restart);
  stream->Bytes(header->m_order, sizeof header->m_order);
  stream->Bytes(header->m_signature, sizeof header->m_signature);
}

// ---- sounds

CSound::CSound() : m_data(nullptr), m_dataLength(0), m_samples(), m_value(0), m_byte1(0), m_byte2(0), m_byte3(0) {}

CSound::~CSound() {
  for (PlatformSoundSample*& sample : m_samples) {
    delete sample;
    sample = nullptr;
  }
  FreeBytes(m_data);
}

// Uses whatever data the sound holds at this moment, so the data must be set first. An earlier
// sample of the level is deleted, and pointers got from GetSample for it become invalid.
void CSound::CreateSample(int32_t level) {
  if (level < 0 || level >= kLevelCount) return;
  delete m_samples[level];
  m_samples[level] = new PlatformSoundSample;
  // A sample that does not load stays in the slot and plays nothing.
  m_samples[level]->LoadWave(m_data, m_dataLength);
}

PlatformSoundSample* CSound::GetSample(int32_t level) const {
  return level < 0 || level >= kLevelCount ? nullptr : m_samples[level];
}

// Takes ownership and frees the old block first, so the block passed in must not be the one
// already held. The samples were made from the old data and are dropped for every level; GetSample
// gives null until CreateSample is called again.
void CSound::SetData(uint8_t* data, uint32_t length) {
  FreeBytes(m_data);
  m_data = data;
  m_dataLength = data ? length : 0;
  for (PlatformSoundSample*& sample : m_samples) {
    delete sample;
    sample = nullptr;
  }
}

bool CSound::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  stream->Object(this);
  uint16_t length = 0;
  stream->U16(&length);
  stream->U16(&m_value);
  stream->U8(&m_byte1);
  stream->U8(&m_byte2);
  stream->U8(&m_byte3);
  // Older records have no padding before the wave data. Write always pads, so what it stores has
  // to be read as version 110 or later.
  if (version >= 110) stream->Align(4);
  // The length comes from the record, so it is checked against what is left before a block is
  // allocated. On failure the sound keeps its former data, though the small fields have already
  // been replaced.
  bool ok = !stream->HasError() && length <= stream->GetRemaining();
  if (ok) {
    uint8_t* data = AllocateBytes(length);
    ok = data != nullptr;
    if (ok) {
      stream->Bytes(data, length);
      SetData(data, length);
    }
  }
  return ok && !stream->HasError();
}

bool CSound::Write(CPdbWriter* writer, uint32_t* counter, CByteStream* stream) {
  // The length field has 16 bits: an image of 65536 bytes would be recorded as 0. The test comes
  // before anything is put in the stream.
  if (m_dataLength > 0xFFFF) return false;
  stream->Rewind();
  stream->Object(this);
  uint16_t length = static_cast<uint16_t>(m_dataLength);
  stream->U16(&length);
  stream->U16(&m_value);
  stream->U8(&m_byte1);
  stream->U8(&m_byte2);
  stream->U8(&m_byte3);
  stream->Align(4);
  if (!WriteRaw(stream, m_data, m_dataLength)) return false;
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

// ---- module sample sets

CModuleSampleSet::CModuleSampleSet() : m_header(), m_sampleCount(0), m_first(0), m_second(0), m_samples() {}

CModuleSampleSet::~CModuleSampleSet() {
  for (Sample& sample : m_samples) {
    for (uint8_t*& part : sample.m_parts) {
      FreeBytes(part);
      part = nullptr;
    }
  }
}

// Takes the block in every case: with an index out of range it is freed at once, so the caller
// must not use or free it afterwards. The sample lengths in the header are not touched; Write goes
// by those, so they have to be set to match.
void CModuleSampleSet::SetPart(int32_t sample, int32_t part, uint8_t* data, uint32_t size) {
  if (sample < 0 || sample >= CModuleHeader::kSampleCount || part < 0 || part > 1) {
    FreeBytes(data);
    return;
  }
  Sample& s = m_samples[sample];
  FreeBytes(s.m_parts[part]);
  s.m_parts[part] = data;
  s.m_partSizes[part] = data ? size : 0;
}

bool CModuleSampleSet::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  stream->Object(this);
  SerializeModuleHeader(stream, &m_header);
  stream->U16(&m_sampleCount);
  // For older worlds both values stay as they were, which is 0 in a new set.
  if (version > 65) {
    stream->U16(&m_first);
    stream->U16(&m_second);
  }
  bool ok = !stream->HasError();
  record.Free();
  // Only the header's descriptions give sample lengths.
  if (m_sampleCount > CModuleHeader::kSampleCount) m_sampleCount = CModuleHeader::kSampleCount;
  for (uint16_t i = 0; ok && i < m_sampleCount; ++i) {
    Sample& sample = m_samples[i];
    sample.m_length = m_header.m_samples[i].m_length;
    // The header counts words, the records bytes. A sample of 40000 words has 80000 bytes and is
    // split: 64000 in the first record, 16000 in the second. One of exactly 32000 words still fits
    // the first part and takes a single record. A sample of length 0 takes up a record too, so the
    // counter stays in step with Write.
    uint32_t bytes = 2u * sample.m_length;
    bool split = sample.m_length > kSplitWords;
    // The slot is overwritten without freeing what it held, so a set must have no parts yet when
    // it is read, as the catalogue's Read ensures by making a new one.
    ok = TakeRecord(database, counter, split ? kFirstPartBytes : bytes, &sample.m_parts[0], &sample.m_partSizes[0]);
    if (ok && split) {
      ok = TakeRecord(database, counter, bytes - kFirstPartBytes, &sample.m_parts[1], &sample.m_partSizes[1]);
    }
  }
  return ok;
}

bool CModuleSampleSet::Write(CPdbWriter* writer, uint32_t* counter, CByteStream* stream) {
  // The count is limited as in Read, so the stored count and the number of samples that follow
  // agree.
  uint16_t count = m_sampleCount > CModuleHeader::kSampleCount ? CModuleHeader::kSampleCount : m_sampleCount;
  stream->Rewind();
  stream->Object(this);
  SerializeModuleHeader(stream, &m_header);
  stream->U16(&count);
  stream->U16(&m_first);
  stream->U16(&m_second);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  for (uint16_t i = 0; i < count; ++i) {
    const Sample& sample = m_samples[i];
    // The reader takes the lengths from the header, so the header decides the records.
    uint16_t words = m_header.m_samples[i].m_length;
    uint32_t bytes = 2u * words;
    bool split = words > kSplitWords;
    uint32_t first = split ? kFirstPartBytes : bytes;
    // A part shorter than the header asks for stops the writing, as reading beyond its end would
    // follow. A longer part is cut to the header's length. Records stored before the failure
    // remain with the writer.
    if (sample.m_partSizes[0] < first || !WriteDataRecord(writer, counter, stream, sample.m_parts[0], first)) {
      return false;
    }
    if (!split) continue;
    uint32_t second = bytes - kFirstPartBytes;
    if (sample.m_partSizes[1] < second || !WriteDataRecord(writer, counter, stream, sample.m_parts[1], second)) {
      return false;
    }
  }
  return true;
}

// ---- module pattern sets

CModulePatternSet::CModulePatternSet()
    : m_text(uint16_t{10}), m_value(0), m_header(), m_blockCount(0), m_blockSize(0), m_blocks(nullptr) {}

CModulePatternSet::~CModulePatternSet() { FreeBlocks(); }

// Relies on m_blockCount giving the length of the array. The block size is left alone; both
// callers set it right afterwards.
void CModulePatternSet::FreeBlocks() {
  if (m_blocks) {
    for (uint16_t i = 0; i < m_blockCount; ++i) FreeBytes(m_blocks[i]);
    delete[] m_blocks;
  }
  m_blocks = nullptr;
  m_blockCount = 0;
}

// The old blocks go first, also when the new ones cannot be had. After a failure the blocks made
// so far stay with the set, and the next FreeBlocks or the destructor releases them.
bool CModulePatternSet::AllocateBlocks(uint16_t count, uint16_t size) {
  FreeBlocks();
  m_blockSize = size;
  if (count == 0) return true;
  // The empty parentheses set every pointer to null, so a failure halfway leaves no wild pointers
  // for FreeBlocks to free.
  m_blocks = new (std::nothrow) uint8_t*[count]();
  if (!m_blocks) return false;
  m_blockCount = count;
  for (uint16_t i = 0; i < count; ++i) {
    m_blocks[i] = AllocateBytes(size);
    if (!m_blocks[i]) return false;
    MemFill(m_blocks[i], size, 0);
  }
  return true;
}

bool CModulePatternSet::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t /*version*/) {
  // Count and size are held in locals at first: m_blockCount must go on describing the old blocks
  // until FreeBlocks has released them.
  uint16_t count = 0;
  uint16_t size = 0;
  {
    // The braces end this attachment before the header's record is attached to the same stream.
    CAttachedRecord record(stream, database, *counter);
    *counter += 1;
    if (!record) return false;
    stream->Object(this);
    stream->Str(&m_text);
    stream->U16(&count);
    stream->U16(&m_value);
    stream->U16(&size);
    if (stream->HasError()) return false;
  }
  {
    CAttachedRecord record(stream, database, *counter);
    *counter += 1;
    if (!record) return false;
    SerializeModuleHeader(stream, &m_header);
    if (stream->HasError()) return false;
  }
  // Every block has a record of its own: a count beyond the database is damage.
  if (count > database->GetRecordCount()) return false;

  FreeBlocks();
  m_blockSize = size;
  if (count == 0) return true;
  m_blocks = new (std::nothrow) uint8_t*[count]();
  if (!m_blocks) return false;
  m_blockCount = count;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t* data = nullptr;
    uint32_t got = 0;
    // The size is only a lower limit for the record. Each block is therefore copied into one of
    // exactly the block size, and any further bytes are dropped.
    if (!TakeRecord(database, counter, size, &data, &got)) return false;
    m_blocks[i] = AllocateBytes(size);
    if (m_blocks[i]) MemCopy(m_blocks[i], data, size);
    // Freed before the check of the copy, so that neither outcome leaks the record's block.
    FreeBytes(data);
    if (!m_blocks[i]) return false;
  }
  return true;
}

// Stores the same sequence that Read expects: the set's record, the header's record, then the
// blocks by index. The counter advances after each stored record, so after a failure it stands at
// the record that could not be written.
bool CModulePatternSet::Write(CPdbWriter* writer, uint32_t* counter, CByteStream* stream) {
  if (m_blockCount > 0 && !m_blocks) return false;
  stream->Rewind();
  stream->Object(this);
  stream->Str(&m_text);
  stream->U16(&m_blockCount);
  stream->U16(&m_value);
  stream->U16(&m_blockSize);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  stream->Rewind();
  SerializeModuleHeader(stream, &m_header);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  for (uint16_t i = 0; i < m_blockCount; ++i) {
    if (!WriteDataRecord(writer, counter, stream, m_blocks[i], m_blockSize)) return false;
  }
  return true;
}

// ---- the catalogue

CSoundCatalogue::CSoundCatalogue() : m_sampleSets(4), m_patternSets(4), m_sounds(4), m_game(nullptr), m_listener(nullptr) {}

CSoundCatalogue::~CSoundCatalogue() { Clear(); }

void CSoundCatalogue::Clear() {
  // The game context nulls both pointers when it deletes their objects, so a clearing
  // after the shut-down touches neither.
  if (m_game && m_game->m_gameView) m_game->m_gameView->StopMusic();
  if (m_game && m_game->m_soundManager) {
    // No voice may still read a sample that is about to be freed.
    m_game->m_soundManager->StopAllSounds();
    m_game->m_soundManager->StopAllMusic();
  }
  // The entries are deleted but the catalogue stays usable: the game and the listener remain set,
  // and Read can fill the lists again.
  m_sampleSets.DeleteAll();
  m_patternSets.DeleteAll();
  m_sounds.DeleteAll();
}

CSound* CSoundCatalogue::FindSound(const char* name) const { return m_sounds.FindByName(name); }

int32_t CSoundCatalogue::PlaySound(CSound* sound, int32_t volume) {
  if (m_listener && sound) m_listener->OnPlaySound(sound->GetName(), volume);
  return 0;
}

int32_t CSoundCatalogue::PlaySound(const char* name, int32_t volume) {
  if (m_listener) m_listener->OnPlaySound(name, volume);
  return 0;
}

int32_t CSoundCatalogue::PlayMusic(const char* name) {
  if (m_listener) m_listener->OnPlayMusic(name);
  return 0;
}

// Appends to the lists, so entries of worlds read earlier stay. When an entry fails, those already
// added also remain, and the caller learns of the failure only from the result.
bool CSoundCatalogue::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  stream->Tag(kCatalogueTag);  // not examined
  uint16_t sets = 0;
  uint16_t patterns = 0;
  uint16_t sounds = 0;
  stream->U16(&sets);
  stream->U16(&patterns);
  stream->U16(&sounds);
  bool ok = !stream->HasError();
  record.Free();
  // Every entry has at least one record of its own.
  ok = ok && static_cast<int64_t>(sets) + patterns + sounds <= database->GetRecordCount() &&
       m_sampleSets.GrowToHold(sets) && m_patternSets.GrowToHold(patterns) && m_sounds.GrowToHold(sounds);
  // Each entry reads its own records; a failed one is deleted, a full list deletes it.
  auto readEntries = [&](auto& list, uint16_t n) {
    // The flag is shared by reference: the first failure ends this loop and also keeps the later
    // calls from reading, since the counter no longer points to the start of an entry.
    for (uint16_t i = 0; ok && i < n; ++i) {
      // The entry's class is derived from the list's pointer type, so one lambda serves all three
      // lists.
      auto* entry = new std::remove_pointer_t<decltype(list.GetAt(0))>;
      ok = entry->Read(database, counter, stream, version);
      if (ok) {
        ok = list.Add(entry) >= 0;
      } else {
        delete entry;
      }
    }
  };
  readEntries(m_sampleSets, sets);
  readEntries(m_patternSets, patterns);
  readEntries(m_sounds, sounds);
  return ok;
}

namespace {

// Must apply the same test as WriteBelonging: the counts are stored ahead of the entries, and a
// difference would make the reader take records for the wrong kind of entry.
template <class T>
uint16_t CountBelonging(const TPointerList<T>& list, const CWorld* world) {
  uint16_t n = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (list[i]->BelongsToWorld(world)) ++n;
  }
  return n;
}

template <class T>
bool WriteBelonging(TPointerList<T>& list, const CWorld* world, CPdbWriter* writer, uint32_t* counter,
                    CByteStream* stream) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (list[i]->BelongsToWorld(world) && !list[i]->Write(writer, counter, stream)) return false;
  }
  return true;
}

}  // namespace

// Only entries belonging to the given world are counted and written, though the lists mix all
// loaded worlds. The version is not used; the entries have a single layout for writing.
bool CSoundCatalogue::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                            int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kCatalogueTag);
  uint16_t sets = CountBelonging(m_sampleSets, world);
  uint16_t patterns = CountBelonging(m_patternSets, world);
  uint16_t sounds = CountBelonging(m_sounds, world);
  stream->U16(&sets);
  stream->U16(&patterns);
  stream->U16(&sounds);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  // The order must match the three readEntries calls in Read. The first failure skips the
  // remaining lists.
  return WriteBelonging(m_sampleSets, world, writer, counter, stream) &&
         WriteBelonging(m_patternSets, world, writer, counter, stream) &&
         WriteBelonging(m_sounds, world, writer, counter, stream);
}
