#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/Str.h"
#include "world/AttributeTable.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// One race of player characters.
class CRace {
 public:
  CRace();
  ~CRace();
  CRace(const CRace&) = delete;
  CRace& operator=(const CRace&) = delete;

  void CopyFrom(const CRace& other);

  CNamedObject m_key;
  CStr m_displayName;
  char* m_text1;  // heap texts, may be null
  char* m_text2;
  char* m_text3;
};

// The six races (entry 0 holds none). The base world may replace them; unlike the
// attribute and skill tables they are not reset when the worlds are unloaded.
class CRaceTable {
 public:
  static constexpr int32_t kRaceCount = 6;
  static constexpr uint8_t kTableTag = 78;
  static constexpr uint8_t kRaceTag = 79;

  CRaceTable();

  // Keeps the game context and sets the built-in races.
  void Init(CGame* game);
  // Null outside 0 to 6.
  const CRace* GetRace(int32_t index) const;
  // The display name; null outside 0 to 6.
  const char* GetRaceName(int32_t index) const;

  // The record at the counter; counter + 1. A count of 0 leaves the table as it is.
  // False when the record is missing or malformed (the table is then unchanged).
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The races when the world is the base world, else the count 0; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);

 private:
  CGame* m_game;
  CRace m_entries[kRaceCount + 1];
  TRowBackup<CRace, kRaceCount> m_backup;
};
