#pragma once

#include <cstdint>

#include "core/NamedObject.h"

class CByteStream;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// A quest as the world defines it; the player's progress is kept elsewhere.
class CQuest : public CNamedObject {
 public:
  CQuest() : m_title(nullptr), m_description(nullptr) {}
  ~CQuest() override;

  char* m_title;
  char* m_description;
};

// The quests of every loaded world, in load order; found with FindByName.
class CQuestList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 8;
  static constexpr uint8_t kQuestTag = 9;

  CQuest* GetQuest(int32_t index) const { return static_cast<CQuest*>(GetAt(index)); }
  // Appends the quests of the record at the counter; counter + 1. False when the record
  // is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own quests as one record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);
};
