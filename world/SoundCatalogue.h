#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "core/Str.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CWorld;
class PlatformSoundSample;

// A sound effect: the image of a RIFF WAVE file, with one kit sample per volume level.
class CSound : public CNamedObject {
 public:
  static constexpr int32_t kLevelCount = 11;  // volume levels 0 to 10

  CSound();
  ~CSound() override;

  // Replaces the level's kit sample with one loaded from the data; a level outside
  // 0..10 does nothing. The sample stays in its slot also when the data does not load.
  void CreateSample(int32_t level);
  // Null outside 0..10 or when the level has no sample yet.
  PlatformSoundSample* GetSample(int32_t level) const;
  // Takes the block (AllocateBytes) as the sound's data.
  void SetData(uint8_t* data, uint32_t length);

  // The sound's one record at the counter; counter + 1.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  bool Write(CPdbWriter* writer, uint32_t* counter, CByteStream* stream);

  uint8_t* m_data;
  // Stored in 16 bits: a longer image cannot be saved.
  uint32_t m_dataLength;
  PlatformSoundSample* m_samples[kLevelCount];
  // Stored with the sound; nothing reads them.
  uint16_t m_value;
  uint8_t m_byte1;
  uint8_t m_byte2;
  uint8_t m_byte3;
};

// The 1084-byte header of a 31-sample module. Words hold their values; in records they
// are stored big-endian, as in the module file.
struct CModuleSampleInfo {
  uint8_t m_name[22];
  uint16_t m_length;  // in 16-bit words
  uint8_t m_finetune;
  uint8_t m_volume;
  uint16_t m_repeatStart;
  uint16_t m_repeatLength;
};

struct CModuleHeader {
  static constexpr int32_t kSampleCount = 31;

  uint8_t m_title[20];
  CModuleSampleInfo m_samples[kSampleCount];
  uint8_t m_songLength;
  uint8_t m_restart;
  uint8_t m_order[128];
  uint8_t m_signature[4];
};

// The header through the stream, field by field, in the stream's direction.
void SerializeModuleHeader(CByteStream* stream, CModuleHeader* header);

// The sample data of a module.
class CModuleSampleSet : public CNamedObject {
 public:
  // A sample longer than this many words is stored in two parts.
  static constexpr uint16_t kSplitWords = 32000;
  static constexpr uint32_t kFirstPartBytes = 64000;

  // Up to two owned parts; a part read from a record holds the whole record.
  struct Sample {
    uint16_t m_length;  // in words, from the header
    uint8_t* m_parts[2];
    uint32_t m_partSizes[2];
  };

  CModuleSampleSet();
  ~CModuleSampleSet() override;

  // The set's record and the records of its samples, from the counter on.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  bool Write(CPdbWriter* writer, uint32_t* counter, CByteStream* stream);
  // Takes the block (AllocateBytes) as part 0 or 1 of sample i.
  void SetPart(int32_t sample, int32_t part, uint8_t* data, uint32_t size);

  CModuleHeader m_header;
  // At most 31, the header's sample descriptions.
  uint16_t m_sampleCount;
  // Stored with the set; nothing reads them.
  uint16_t m_first;
  uint16_t m_second;
  Sample m_samples[CModuleHeader::kSampleCount];
};

// The pattern data of a module.
class CModulePatternSet : public CNamedObject {
 public:
  CModulePatternSet();
  ~CModulePatternSet() override;

  // The set's record, its header record and one record per block, from the counter on.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  bool Write(CPdbWriter* writer, uint32_t* counter, CByteStream* stream);
  // Block count blocks of block size bytes, all zero; false when out of memory.
  bool AllocateBlocks(uint16_t count, uint16_t size);

  // Stored with the set; nothing reads them.
  CStr m_text;
  uint16_t m_value;
  CModuleHeader m_header;
  uint16_t m_blockCount;
  uint16_t m_blockSize;
  uint8_t** m_blocks;

 private:
  void FreeBlocks();
};

// Told of each sound, by its name, and each music the catalogue is asked to play;
// tests listen with one.
class CSoundListener {
 public:
  virtual ~CSoundListener() = default;
  virtual void OnPlaySound(const char* name, int32_t volume) = 0;
  virtual void OnPlayMusic(const char* name) { (void)name; }
};

// The audio of the loaded worlds: sound effects and music modules.
class CSoundCatalogue {
 public:
  static constexpr uint8_t kCatalogueTag = 44;

  CSoundCatalogue();
  ~CSoundCatalogue();
  CSoundCatalogue(const CSoundCatalogue&) = delete;
  CSoundCatalogue& operator=(const CSoundCatalogue&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  CGame* GetGame() const { return m_game; }

  // Stops the game view's music and every voice and player of the sound manager, when
  // they exist, then deletes every entry.
  void Clear();
  // The first sound of that name; null for a null name or none.
  CSound* FindSound(const char* name) const;
  // Named sounds are not played in this program: no voice, 0. The listener, when one
  // is set, hears of each name, and of an entry's.
  int32_t PlaySound(CSound* sound, int32_t volume);
  int32_t PlaySound(const char* name, int32_t volume);
  void SetListener(CSoundListener* listener) { m_listener = listener; }
  // Nothing plays music in this program: 0. The listener hears of the name.
  int32_t PlayMusic(const char* name);

  // Appends the world's entries from the counter on.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own entries from the counter on.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);

  TPointerList<CModuleSampleSet> m_sampleSets;
  TPointerList<CModulePatternSet> m_patternSets;
  TPointerList<CSound> m_sounds;

 private:
  CGame* m_game;
  CSoundListener* m_listener;
};
