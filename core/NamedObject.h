#pragma once

#include <cstdint>

#include "core/PointerList.h"

class CByteStream;
class CGame;
class CWorld;

// 16-bit name hash that every find-by-name compares before the text.
uint16_t HashName(const char* text);
// Hash of the first five characters: the world prefix of a name.
uint16_t HashPrefix(const char* text);

// Base of every named database record.
class CNamedObject {
 public:
  CNamedObject();
  virtual ~CNamedObject();
  CNamedObject(const CNamedObject&) = delete;
  CNamedObject& operator=(const CNamedObject&) = delete;

  virtual void SetName(const char* text);
  virtual void Serialize(CByteStream* stream, int32_t writing);
  virtual void CopyName(const CNamedObject* other);
  virtual void AssignName(const CNamedObject* other);
  virtual void SetNameText(const char* text);

  bool Matches(const char* text, uint16_t hash) const;
  bool HasName(const char* text) const;
  // True when the name begins with the five-character prefix whose hash is given.
  bool BelongsToPrefix(const char* prefix, uint16_t prefixHash) const;
  bool BelongsToWorld(const CWorld* world) const;
  const char* GetName() const { return m_name; }
  uint16_t GetNameHash() const { return m_nameHash; }
  uint16_t GetPrefixHash() const { return m_prefixHash; }

 protected:
  void UpdateHashes();
  // Takes the text itself as the name, without a copy; whoever calls it keeps the text
  // alive as long as the record holds it. An empty text gives no name, as on reading.
  // Setting or reading a name later replaces it with a copy of the record's own.
  void BorrowName(const char* text);

  char* m_name;  // owned unless borrowed
  uint16_t m_nameHash;
  uint16_t m_prefixHash;
  bool m_nameBorrowed;
};

// The simple catalogue: owned named records with find-by-name.
class CNamedList {
 public:
  CNamedList();
  virtual ~CNamedList();
  CNamedList(const CNamedList&) = delete;
  CNamedList& operator=(const CNamedList&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  CGame* GetGame() const { return m_game; }
  uint16_t GetCount() const { return m_records.GetCount(); }
  CNamedObject* GetAt(int32_t index) const { return m_records.GetAt(index); }
  // Index of the record, -1 when the list is full (the record is then deleted).
  int32_t Add(CNamedObject* record);
  CNamedObject* FindByName(const char* text) const { return m_records.FindByName(text); }
  // The number of records that belong to the world.
  uint16_t CountWorldRows(const CWorld* world) const;
  void Clear() { m_records.DeleteAll(); }
  // Removes the record when listed; destroys it in any case.
  void RemoveRecord(CNamedObject* record);
  TPointerList<CNamedObject>& Records() { return m_records; }
  const TPointerList<CNamedObject>& Records() const { return m_records; }

 protected:
  CGame* m_game;
  TPointerList<CNamedObject> m_records;
};
