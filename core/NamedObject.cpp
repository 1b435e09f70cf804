/*
 * Gives records a name with two hashes, and lists of such records a way to count and remove them.
 * Each change of name ends in UpdateHashes, because Matches and BelongsToPrefix compare a hash
 * first and reach the text only when it agrees. A name is either the record's own heap copy or a
 * borrowed text, and m_nameBorrowed decides whether it may be freed.
 */
#include "core/NamedObject.h"

#include "core/ByteStream.h"
#include "core/Text.h"
#include "world/World.h"

uint16_t HashName(const char* text) {
  if (!text) return 0;
  // The length is folded in at the end: one pass over the text instead of two.
  uint16_t h = 0;
  uint32_t length = 0;
  uint32_t shift = 0;
  for (const char* p = text; *p; ++p, ++length) {
    // Characters from 0x80 up are sign-extended, so 0xE4 enters as 0xFFE4 and touches the high
    // bits too.
    int16_t c = static_cast<int8_t>(*p);
    h ^= static_cast<uint16_t>(static_cast<uint16_t>(c) << shift);
    // Shifts run from 0 to 10 and start over, so the twelfth character is shifted like the first.
    // "AB" gives 65 ^ 132 = 197, and the length 2 makes it 199.
    shift = shift == 10 ? 0 : shift + 1;
  }
  return static_cast<uint16_t>(h ^ static_cast<uint16_t>(length));
}

uint16_t HashPrefix(const char* text) {
  if (!text) return 0;
  uint16_t h = 0;
  // The length stays out of this hash, so names that share their first five characters share it
  // whatever follows.
  for (uint32_t i = 0; i < 5 && text[i]; ++i) {
    int16_t c = static_cast<int8_t>(text[i]);
    h ^= static_cast<uint16_t>(static_cast<uint16_t>(c) << i);
  }
  return h;
}

CNamedObject::CNamedObject() : m_name(nullptr), m_nameHash(0), m_prefixHash(0), m_nameBorrowed(false) {}

CNamedObject::~CNamedObject() {
  if (!m_nameBorrowed) FreeText(m_name);
  m_name = nullptr;
  m_nameHash = 0;
  m_prefixHash = 0;
}

void CNamedObject::UpdateHashes() {
  m_nameHash = HashName(m_name);
  m_prefixHash = HashPrefix(m_name);
}

void CNamedObject::SetName(const char* text) {
  // The text may be our own name.
  char* copy = DuplicateText(text);
  if (!m_nameBorrowed) FreeText(m_name);
  m_name = copy;
  m_nameBorrowed = false;
  UpdateHashes();
}

void CNamedObject::BorrowName(const char* text) {
  // Unlike in SetName, the old name is freed before the text is read, so the text must not be this
  // record's own name.
  if (!m_nameBorrowed) FreeText(m_name);
  m_name = text && *text ? const_cast<char*>(text) : nullptr;
  m_nameBorrowed = m_name != nullptr;
  UpdateHashes();
}

void CNamedObject::Serialize(CByteStream* stream, int32_t /*writing*/) {
  // Reading frees the previous name, which must then be our own.
  if (m_nameBorrowed && !stream->IsWriting()) {
    // Dropped without freeing, since the text belongs to whoever lent it.
    m_name = nullptr;
    m_nameBorrowed = false;
  }
  stream->CharStr(&m_name);
  if (!stream->IsWriting()) UpdateHashes();
}

void CNamedObject::CopyName(const CNamedObject* other) { SetName(other ? other->m_name : nullptr); }

void CNamedObject::AssignName(const CNamedObject* other) { SetName(other ? other->m_name : nullptr); }

void CNamedObject::SetNameText(const char* text) { SetName(text); }

// The hash must come from HashName on the same text, or an equal name is missed; HasName does
// without one.
bool CNamedObject::Matches(const char* text, uint16_t hash) const {
  return text && hash == m_nameHash && m_name && CompareText(m_name, text) == 0;
}

bool CNamedObject::HasName(const char* text) const {
  return text && m_name && CompareText(m_name, text) == 0;
}

bool CNamedObject::BelongsToPrefix(const char* prefix, uint16_t prefixHash) const {
  // Different prefixes can share a hash, so the five characters still decide.
  return m_name && prefix && prefixHash == m_prefixHash && CompareTextN(m_name, prefix, 5) == 0;
}

bool CNamedObject::BelongsToWorld(const CWorld* world) const {
  return world && BelongsToPrefix(world->GetPicturePrefix().GetText(), world->GetPrefixHash());
}

CNamedList::CNamedList() : m_game(nullptr), m_records(4) {}

CNamedList::~CNamedList() = default;

int32_t CNamedList::Add(CNamedObject* record) { return m_records.Add(record); }

uint16_t CNamedList::CountWorldRows(const CWorld* world) const {
  uint16_t n = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetAt(i)->BelongsToWorld(world)) ++n;
  }
  return n;
}

void CNamedList::RemoveRecord(CNamedObject* record) {
  if (!record) return;
  // Unlisted before it is deleted, so the list keeps no pointer to a dead record.
  m_records.Remove(record);
  delete record;
}
