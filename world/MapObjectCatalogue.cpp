/*
 * Creates map-object definitions from a per-kind table and holds those of all loaded worlds in one
 * list that owns them. Init must run before CreateObject or Load, because each new definition
 * takes its game pointer and flags from what Init stored. Load appends to the list, and Save later
 * picks one world's definitions out of it by asking each whom it belongs to. Both use the same
 * record order: tag, 16-bit count, definitions, then the pictures added to definitions.
 */
#include "world/MapObjectCatalogue.h"

#include <memory>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/MapObjectKinds.h"
#include "world/World.h"

CMapObjectCatalogue* g_mapObjectCatalogue = nullptr;

namespace {

// The smallest entry a record can hold, so that a count beyond the record is caught
// before anything is made: a definition of the oldest layout with empty texts and no
// slots or pictures (kind, name, text, kind, animation name, six words, two counts).
constexpr int32_t kMinDefinitionBytes = 21;

}  // namespace

CMapObjectCatalogue::CMapObjectCatalogue() : m_game(nullptr), m_rows(), m_defaultObjectFlags(), m_definitions(4) {}

CMapObjectCatalogue::~CMapObjectCatalogue() { Clear(); }

void CMapObjectCatalogue::Init(CGame* game) {
  m_game = game;
  for (int32_t kind = 0; kind < kMapObjectKindCount; ++kind) {
    // The lookup is dereferenced unchecked, so the kind table must have a row for every index
    // below kMapObjectKindCount.
    m_rows[kind] = *FindMapObjectKind(kind);
    m_defaultObjectFlags[kind] = static_cast<uint16_t>(m_rows[kind].defaultObjectFlags);
  }
}

void CMapObjectCatalogue::Clear() { m_definitions.DeleteAll(); }

const CMapObjectKind* CMapObjectCatalogue::GetKindRow(int32_t kind) const {
  return kind >= 0 && kind < kMapObjectKindCount ? &m_rows[kind] : nullptr;
}

uint16_t CMapObjectCatalogue::GetDefaultObjectFlags(int32_t kind) const {
  return kind >= 0 && kind < kMapObjectKindCount ? m_defaultObjectFlags[kind] : 0;
}

CMapObject* CMapObjectCatalogue::CreateObject(int32_t kind, int32_t buildSlots) {
  CMapObject* definition = NewMapObjectOfKind(kind);
  // This return also guards the two array reads below, which index by kind without a range check.
  if (!definition) return nullptr;
  definition->m_kind = static_cast<uint8_t>(kind);
  definition->SetGame(m_game);
  definition->m_kindFlags = m_rows[kind].flags;
  definition->m_objectFlags = m_defaultObjectFlags[kind];
  // Added after the table default is assigned, so GetDefaultObjectFlags does not show this mark.
  if (kind == 7 || kind == 8 || kind == 41) definition->m_objectFlags |= kMapObjectFactoryMark;
  if (buildSlots) BuildNameSlots(definition);
  return definition;
}

// Slots are appended to whatever the definition already has, so a second call would double them.
void CMapObjectCatalogue::BuildNameSlots(CMapObject* definition) {
  const CMapObjectKind* row = GetKindRow(definition->m_kind);
  definition->m_kindFlags = row ? row->flags : 0;
  int32_t slots = CountKindNameSlots(definition->m_kindFlags);
  for (int32_t i = 0; i < slots; ++i) {
    if (!definition->AddNameSlot(nullptr)) return;
  }
}

CMapObject* CMapObjectCatalogue::GetFirstTexture() const {
  for (int32_t i = 0; i < m_definitions.GetCount(); ++i) {
    if (m_definitions.GetAt(i)->m_kind == 1) return m_definitions.GetAt(i);
  }
  return nullptr;
}

uint16_t CMapObjectCatalogue::CountForeignWithOwnPictures(const CWorld* world) const {
  uint16_t n = 0;
  for (int32_t i = 0; i < m_definitions.GetCount(); ++i) {
    const CMapObject* definition = m_definitions.GetAt(i);
    if (definition->HasPicturesAddedBy(world)) ++n;
  }
  return n;
}

bool CMapObjectCatalogue::Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  // The counter moves on even when the load fails, unlike in Save.
  uint32_t id = *counter;
  *counter += 1;
  CAttachedRecord record(stream, database, id);
  if (!record) return false;
  stream->Tag(kTag);  // a mismatch is not acted on
  bool ok = ReadDefinitions(stream, version);
  if (ok && version >= kVersionAddedPictures) ok = ReadAddedPictureBlocks(m_definitions, stream);
  return ok && !stream->HasError();
}

bool CMapObjectCatalogue::ReadDefinitions(CByteStream* stream, int32_t version) {
  uint16_t n = 0;
  stream->U16(&n);
  // Checked before the list grows: a count of 100 needs at least 2100 bytes in the record.
  if (!stream->CanHold(n, kMinDefinitionBytes) || !m_definitions.GrowToHold(n)) {
    return false;
  }
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t kind = 0;
    stream->U8(&kind);
    // Without its class the rest of the entry cannot be parsed.
    std::unique_ptr<CMapObject> definition(stream->HasError() ? nullptr : CreateObject(kind, 0));
    if (!definition) return false;
    definition->Serialize(stream, version, 0);
    // On a stream error the unique_ptr still owns the definition and deletes it; otherwise Add
    // takes it over, even when it fails. Definitions added earlier stay in the list.
    if (stream->HasError() || !Add(definition.release())) return false;
  }
  return true;
}

bool CMapObjectCatalogue::Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                               int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kTag);
  // The count precedes the definitions in the record, hence two passes, which must use the same
  // test.
  uint16_t own = 0;
  for (int32_t i = 0; i < m_definitions.GetCount(); ++i) {
    if (m_definitions.GetAt(i)->BelongsToWorld(world)) ++own;
  }
  stream->U16(&own);
  for (int32_t i = 0; i < m_definitions.GetCount(); ++i) {
    CMapObject* definition = m_definitions.GetAt(i);
    if (definition->BelongsToWorld(world)) definition->Serialize(stream, CWorld::kVersion, 1);
  }
  WriteAddedPictureBlocks(m_definitions, world, stream);
  // A failed store leaves the counter where it was.
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}
