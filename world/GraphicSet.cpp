/*
 * Keeps the picture names of a set in one list, the set's own first and behind them those that
 * other worlds' blocks appended. Two tests tell them apart: m_addedPictureNames cuts the tail off
 * when the set's own entry is written, while a world's name prefix picks the names that go into
 * that world's block. Blocks have to be read after the entries of the sets they extend, since they
 * find a set by name and the tail count relies on their names coming last.
 */
#include "world/GraphicSet.h"

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "world/World.h"

namespace {

// The least a block takes: an empty name and the count.
constexpr int32_t kMinBlockBytes = 3;

bool HasWorldPrefix(const char* name, const CWorld* world) {
  return name && CompareTextN(name, world->GetPicturePrefix().GetText(), 5) == 0;
}

const CGraphicSet* SetAt(const CPointerList& sets, int32_t index) {
  return static_cast<const CGraphicSet*>(static_cast<const CNamedObject*>(sets.GetItem(index)));
}

}  // namespace

void CGraphicSet::SerializePictureNames(CByteStream* stream, int32_t /*version*/, int32_t writing) {
  if (!writing) {
    m_pictureNames.ReadTexts(stream);
    return;
  }
  // Names other worlds appended go back with those worlds, not with the set.
  m_pictureNames.WriteTexts(stream, CountOwnPictureNames());
}

void CGraphicSet::ReadPictureNames(CByteStream* stream) { m_pictureNames.ReadTexts(stream); }

uint16_t CGraphicSet::CountWorldPictures(const CWorld* world) const {
  uint16_t n = 0;
  for (int32_t i = 0; i < m_pictureNames.GetCount(); ++i) {
    if (HasWorldPrefix(m_pictureNames.GetAt(i), world)) ++n;
  }
  return n;
}

void CGraphicSet::WriteWorldPictureNames(const CWorld* world, CByteStream* stream) const {
  uint16_t n = CountWorldPictures(world);
  // The count goes first and uses the same prefix test as the loop, so the reader finds exactly
  // that many names.
  stream->U16(&n);
  for (int32_t i = 0; i < m_pictureNames.GetCount(); ++i) {
    char* name = m_pictureNames.GetAt(i);
    if (HasWorldPrefix(name, world)) stream->CharStr(&name);
  }
}

bool CGraphicSet::HasPicturesAddedBy(const CWorld* world) const {
  return !BelongsToWorld(world) && CountWorldPictures(world) > 0;
}

const char* CGraphicSet::AddPictureName(const char* name) {
  char* copy = DuplicateText(name);
  if (!m_pictureNames.Push(copy)) return nullptr;
  return copy;
}

void CGraphicSet::PreloadPictures(CGame* game) const {
  for (int32_t i = 0; i < m_pictureNames.GetCount(); ++i) {
    const char* name = m_pictureNames.GetAt(i);
    if (name) game->m_pictureStore.LoadPicture(name);
  }
}

uint16_t CGraphicSet::CountOwnPictureNames() const {
  // With 10 names of which 3 were added, 7 are the set's own; the comparison keeps the subtraction
  // from wrapping when the list is no longer than the added tail.
  uint16_t count = m_pictureNames.GetCount();
  return count > m_addedPictureNames ? static_cast<uint16_t>(count - m_addedPictureNames) : 0;
}

void CGraphicSet::UndoAddedPictureNames(void* target, uintptr_t count) {
  static_cast<CGraphicSet*>(target)->m_addedPictureNames = static_cast<uint16_t>(count);
}

void CGraphicSet::NoteAddedPictureNames(uint16_t count) {
  if (count == 0) return;
  // The journal gets the count from before the change, so an undone load puts back the old tail
  // length.
  if (CLoadJournal::IsActive()) CLoadJournal::NoteUndo(UndoAddedPictureNames, this, m_addedPictureNames);
  // Adding in 32 bits lets the sum be capped: 65000 and 1000 give 66000, stored as 65535 instead
  // of wrapping to 464.
  uint32_t total = static_cast<uint32_t>(m_addedPictureNames) + count;
  m_addedPictureNames = static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total);
}

void WriteAddedPictureBlocks(const CPointerList& sets, const CWorld* world, CByteStream* stream) {
  uint16_t n = 0;
  for (int32_t i = 0; i < sets.GetCount(); ++i) {
    if (SetAt(sets, i)->HasPicturesAddedBy(world)) ++n;
  }
  stream->U16(&n);
  for (int32_t i = 0; i < sets.GetCount(); ++i) {
    const CGraphicSet* set = SetAt(sets, i);
    if (!set->HasPicturesAddedBy(world)) continue;
    char* name = const_cast<char*>(set->GetName());
    stream->CharStr(&name);
    set->WriteWorldPictureNames(world, stream);
  }
}

bool ReadAddedPictureBlocks(const CPointerList& sets, CByteStream* stream) {
  uint16_t blocks = 0;
  stream->U16(&blocks);
  if (!stream->CanHold(blocks, kMinBlockBytes)) return false;
  for (uint16_t i = 0; i < blocks; ++i) {
    char* name = nullptr;
    stream->CharStr(&name);
    CGraphicSet* set = static_cast<CGraphicSet*>(sets.FindByName(name));
    FreeText(name);
    if (!set) {
      // The names of an unknown set still have to be read, or the next block would start in the
      // middle of them.
      CTextPointerList dropped;
      if (!dropped.ReadTexts(stream)) return false;
      continue;
    }
    // Growth from 5 to 8 names is noted as 3 added.
    const uint16_t before = set->m_pictureNames.GetCount();
    if (!set->m_pictureNames.ReadTexts(stream)) return false;
    set->NoteAddedPictureNames(static_cast<uint16_t>(set->m_pictureNames.GetCount() - before));
  }
  return !stream->HasError();
}
