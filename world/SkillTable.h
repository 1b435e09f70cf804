#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "world/AttributeTable.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// One skill of the player character and the attribute that governs it.
class CSkill {
 public:
  CSkill();
  ~CSkill();
  CSkill(const CSkill&) = delete;
  CSkill& operator=(const CSkill&) = delete;

  void CopyFrom(const CSkill& other);

  CNamedObject m_key;
  char* m_displayName;   // heap texts, may be null
  char* m_shortName;
  char* m_abbreviation;
  char* m_text4;
  uint8_t m_attribute;   // an attribute id, 1 to 5
  uint8_t m_secondValue;
};

// The twenty skills (entry 0 holds none) and the experience table of skill values.
// The base world may replace the skills.
class CSkillTable {
 public:
  static constexpr int32_t kSkillCount = 20;
  static constexpr int32_t kThresholdCount = 11;
  static constexpr uint8_t kTableTag = 80;
  static constexpr uint8_t kSkillTag = 81;

  CSkillTable();

  // Keeps the game context and sets the built-in skills and experience table.
  void Init(CGame* game);
  // The same without touching the game context.
  void Reset();
  // Null outside 0 to 20.
  const CSkill* GetEntry(int32_t index) const;
  // Display name and short name; null outside 0 to 20.
  const char* GetName(int32_t index) const;
  const char* GetShortName(int32_t index) const;
  // The first skill whose key equals the text (hash first) or whose display name equals
  // it ignoring case; 0 when none.
  int32_t FindIndex(const char* text) const;
  // The experience for a skill value, interpolated in the experience table. Values
  // below 0 count as 0; from 100 on the last entry holds.
  int32_t GetLevelThreshold(int32_t value) const;

  // The record at the counter; counter + 1. A count of 0 leaves the table as it is.
  // False when the record is missing or malformed (the table is then unchanged).
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The skills when the world is the base world, else the count 0; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);

 private:
  CGame* m_game;
  CSkill m_entries[kSkillCount + 1];
  int32_t m_thresholds[kThresholdCount];
  TRowBackup<CSkill, kSkillCount> m_backup;
};
