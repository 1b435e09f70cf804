#pragma once

#include <cstdint>

#include "core/LoadJournal.h"
#include "core/NamedObject.h"
#include "core/PointerList.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// True for the world whose short name is "base": only it stores the attribute, skill
// and race tables; every other world writes their count as 0.
bool IsBaseWorld(const CWorld* world);

// Copies of the rows of a fixed table that a load is about to replace, so that a load
// that fails later puts them back. The rows are no list items, so the load journal
// cannot undo them by itself. A copy stays until a load under a later journal or the
// table goes; Row needs CopyFrom.
template <class Row, int32_t N>
class TRowBackup {
 public:
  // Keeps the N rows from rows on when a journal is active. False when no copy could
  // be kept; the load must not change the rows then.
  bool Keep(Row* rows) {
    if (!CLoadJournal::IsActive()) return true;
    Copy* copy = new Copy;
    copy->rows = rows;
    for (int32_t i = 0; i < N; ++i) copy->saved[i].CopyFrom(rows[i]);
    uint32_t mark = m_copies.GetJournalMark();
    if (m_copies.Add(copy) < 0) return false;
    // The first copy under this journal: the older ones belong to loads that are over.
    if (m_copies.GetJournalMark() != mark) {
      while (m_copies.GetCount() > 1) delete m_copies.RemoveAt(0);
    }
    CLoadJournal::NoteUndo(Restore, this, 0);
    return true;
  }

 private:
  struct Copy {
    Row* rows;
    Row saved[N];
  };

  // Undo steps run newest first, so the newest copy is the one to put back.
  static void Restore(void* backup, uintptr_t /*unused*/) {
    TPointerList<Copy>& copies = static_cast<TRowBackup*>(backup)->m_copies;
    Copy* copy = copies.RemoveAt(copies.GetCount() - 1);
    if (!copy) return;
    for (int32_t i = 0; i < N; ++i) copy->rows[i].CopyFrom(copy->saved[i]);
    delete copy;
  }

  TPointerList<Copy> m_copies;
};

// One attribute of the player character.
class CAttribute {
 public:
  CAttribute();
  ~CAttribute();
  CAttribute(const CAttribute&) = delete;
  CAttribute& operator=(const CAttribute&) = delete;

  // Fresh copies of the key and both names.
  void Set(const char* key, const char* longName, const char* shortName);
  void CopyFrom(const CAttribute& other);

  CNamedObject m_key;
  char* m_longName;   // heap text
  char* m_shortName;  // heap text
};

// The five attributes; entry 0 holds none. The base world may rename them.
class CAttributeTable {
 public:
  static constexpr int32_t kAttributeCount = 5;
  static constexpr uint8_t kTableTag = 82;
  static constexpr uint8_t kAttributeTag = 83;

  CAttributeTable();

  // Keeps the game context and sets the built-in attributes.
  void Init(CGame* game);
  // The built-in attributes again, so that a base world's names do not outlive it.
  void Reset();
  // Null outside 1 to 5.
  const CAttribute* GetEntry(int32_t index) const;
  const char* GetName(int32_t index) const;
  // The first attribute whose key equals the text exactly or whose long or short name
  // equals it ignoring case; 0 when none.
  int32_t FindIndex(const char* text) const;

  // The record at the counter; counter + 1. A count of 0 leaves the table as it is.
  // False when the record is missing or malformed (the table is then unchanged).
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The attributes when the world is the base world, else the count 0; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);

 private:
  CAttribute m_entries[kAttributeCount + 1];
  CGame* m_game;
  TRowBackup<CAttribute, kAttributeCount> m_backup;
};

// One character class: its six class skills are skill ids of the skill table.
class CCharClass {
 public:
  static constexpr int32_t kClassSkillCount = 6;

  CCharClass();
  ~CCharClass();
  CCharClass(const CCharClass&) = delete;
  CCharClass& operator=(const CCharClass&) = delete;

  CNamedObject m_key;
  char* m_displayName;  // heap text
  char* m_description;  // heap text
  uint8_t m_skills[kClassSkillCount];
  int32_t m_value;
};

// The six built-in character classes; entry 0 holds none. Never stored.
class CCharClassTable {
 public:
  static constexpr int32_t kClassCount = 6;

  CCharClassTable();

  void Init(CGame* game);
  // Null outside 1 to 6.
  const CCharClass* GetEntry(int32_t index) const;
  const char* GetDisplayName(int32_t index) const;

 private:
  CGame* m_game;
  CCharClass m_entries[kClassCount + 1];
};
