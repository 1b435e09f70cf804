/*
 * Moves animations between memory and one stored record per world, with the world's pictures for
 * other worlds' animations after the entries. The list methods handle the record, the entry tags
 * and the counter, and CAnimation::Serialize handles the fields in between for both directions.
 * Reading follows the version passed in, whereas writing uses the current world version.
 */
#include "world/AnimationList.h"

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/RowRecord.h"
#include "world/World.h"

namespace {

// The least bytes an entry takes: counts beyond what the record can hold are damage.
constexpr int32_t kMinAnimationBytes = 7;  // tag, name, kind, two counts

}  // namespace

void CAnimation::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  stream->Object(this);
  stream->U8(&m_kind);
  // Entries from this span of versions hold one more text here. It is read and freed just to bring
  // the stream to the texts that follow.
  if (version >= kVersionAnimationExtraText && version < kVersionAnimationExtraTextDropped) {
    char* dropped = nullptr;
    stream->CharStr(&dropped);
    FreeText(dropped);
  }
  m_texts.SerializeTexts(stream, 0, writing);
  SerializePictureNames(stream, version, writing);
}

bool CAnimationList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, *counter);
  if (!record) return false;
  *counter += 1;
  stream->Tag(kListTag);
  uint16_t n = 0;
  stream->U16(&n);
  bool ok = ReadRows<CAnimation>(&m_records, n, kMinAnimationBytes, stream, [&](CAnimation* animation) {
    stream->Tag(kAnimationTag);
    animation->Serialize(stream, version, 0);
    // The game view needs a frame to show.
    if (animation->GetPictureCount() == 0) animation->AddPictureName("");
    return true;
  });
  // The added pictures follow the last entry, so they are read only once every row has come
  // through; older records end before them.
  if (ok && version >= kVersionAddedPictures) ok = ReadAddedPictureBlocks(m_records, stream);
  return ok;
}

bool CAnimationList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                           int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kListTag);
  uint16_t n = CountWorldRows(world);
  stream->U16(&n);
  for (int32_t i = 0; i < GetCount(); ++i) {
    CAnimation* animation = GetAnimation(i);
    if (!animation->BelongsToWorld(world)) continue;
    stream->Tag(kAnimationTag);
    animation->Serialize(stream, CWorld::kVersion, 1);
  }
  WriteAddedPictureBlocks(m_records, world, stream);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}
