#include "world/AnimationList.h"

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/World.h"

namespace {

// The least bytes an entry takes: counts beyond what the record can hold are damage.
constexpr int32_t kMinAnimationBytes = 7;  // tag, name, kind, two counts
constexpr int32_t kMinAddedPicturesBytes = 3;  // name, count


// Animations of other worlds to which this world adds pictures.
bool HasAddedPictures(const CAnimation* animation, const CWorld* world) {
  return !animation->BelongsToWorld(world) && animation->CountWorldPictures(world) > 0;
}

// Pictures a world adds to an animation of another world; those for an animation no
// loaded world defines are read and dropped.
bool ReadAddedPictures(CAnimationList* list, CByteStream* stream) {
  uint16_t n = 0;
  stream->U16(&n);
  if (!stream->CanHold(n, kMinAddedPicturesBytes)) return false;
  for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
    char* name = nullptr;
    stream->CharStr(&name);
    CAnimation* animation = list->FindAnimation(name);
    FreeText(name);
    if (animation) {
      animation->ReadPictureNames(stream);
    } else {
      CGraphicSet dropped;
      dropped.ReadPictureNames(stream);
    }
  }
  return !stream->HasError();
}

}  // namespace

void CAnimation::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  stream->Object(this);
  stream->U8(&m_kind);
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
  bool ok = stream->CanHold(n, kMinAnimationBytes) && m_records.GrowToHold(n);
  for (uint16_t i = 0; ok && i < n; ++i) {
    CAnimation* animation = new CAnimation;
    stream->Tag(kAnimationTag);
    animation->Serialize(stream, version, 0);
    if (stream->HasError()) {
      delete animation;
      ok = false;
      break;
    }
    // The game view needs a frame to show.
    if (animation->GetPictureCount() == 0) animation->AddPictureName("");
    ok = Add(animation) >= 0;
  }
  if (ok && version >= kVersionAddedPictures) ok = ReadAddedPictures(this, stream);
  return ok;
}

bool CAnimationList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                           int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kListTag);
  uint16_t n = 0;
  uint16_t added = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const CAnimation* animation = GetAnimation(i);
    if (animation->BelongsToWorld(world)) ++n;
    if (HasAddedPictures(animation, world)) ++added;
  }
  stream->U16(&n);
  for (int32_t i = 0; i < GetCount(); ++i) {
    CAnimation* animation = GetAnimation(i);
    if (!animation->BelongsToWorld(world)) continue;
    stream->Tag(kAnimationTag);
    animation->Serialize(stream, CWorld::kVersion, 1);
  }
  stream->U16(&added);
  for (int32_t i = 0; i < GetCount(); ++i) {
    CAnimation* animation = GetAnimation(i);
    if (!HasAddedPictures(animation, world)) continue;
    stream->Object(animation);
    animation->WriteWorldPictureNames(world, stream);
  }
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}
