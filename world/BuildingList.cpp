/*
 * Loads and saves the buildings of a world with their animation frames, and loads or unloads the
 * pictures those frames name. Read and Write hand the list tag, the counter and the walk over the
 * rows to the templates of world/RowRecord.h and supply only the part for one building. Both
 * directions share the same Serialize helpers, so a change of layout applies to reading and
 * writing alike.
 */
#include "world/BuildingList.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "world/RowRecord.h"
#include "world/World.h"

namespace {

// The least bytes an entry takes: counts beyond what the record can hold are damage.
constexpr int32_t kMinBuildingBytes = 4;  // tag, name, frame count
// 1 + 2 + 2 + 2 = 7, with an empty picture name taking one byte.
constexpr int32_t kMinFrameBytes = 7;     // picture name, x, y, delay


void SerializeFrame(CBuildingFrame* frame, CByteStream* stream) {
  stream->CharStr(&frame->m_pictureName);
  stream->U16(&frame->m_x);
  stream->U16(&frame->m_y);
  stream->U16(&frame->m_delay);
}

// A building after its tag, without its frames.
void SerializeBuilding(CBuilding* building, CByteStream* stream, int32_t version) {
  stream->Object(building);
  if (version >= 112) stream->CharStr(&building->m_musicName);
}

// The frames of a new building; false when the record is malformed.
bool ReadFrames(CBuilding* building, CByteStream* stream) {
  uint16_t n = 0;
  stream->U16(&n);
  return ReadRows<CBuildingFrame>(&building->m_frames, n, kMinFrameBytes, stream, [&](CBuildingFrame* frame) {
    SerializeFrame(frame, stream);
    return true;
  });
}

}  // namespace

CBuildingFrame::~CBuildingFrame() { FreeText(m_pictureName); }

CBuilding::~CBuilding() { FreeText(m_musicName); }

// Covers frame 0, the base picture, as well as the animation; frames without a picture name are
// skipped.
void CBuilding::LoadPictures(CGame* game) const {
  for (int32_t i = 0; i < GetFrameCount(); ++i) {
    const char* name = GetFrame(i)->m_pictureName;
    if (name) game->m_pictureStore.LoadPicture(name);
  }
}

// Mirrors LoadPictures name for name: a picture that two frames share is requested twice there and
// given back twice here, so the frames must not change between the two calls.
void CBuilding::UnloadPictures(CGame* game) const {
  for (int32_t i = 0; i < GetFrameCount(); ++i) {
    const char* name = GetFrame(i)->m_pictureName;
    if (name) game->m_pictureStore.UnloadPicture(name);
  }
}

bool CBuildingList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  return ReadRowRecord<CBuilding>(this, database, counter, stream, kListTag, kMinBuildingBytes,
                                  [version](CBuilding* building, CByteStream* s) {
                                    s->Tag(kBuildingTag);
                                    SerializeBuilding(building, s, version);
                                    // An error in the name or music name ends the row before a
                                    // frame count is read.
                                    return !s->HasError() && ReadFrames(building, s);
                                  });
}

bool CBuildingList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                          int32_t /*version*/) {
  return WriteRowRecord<CBuilding>(*this, world, writer, counter, stream, kListTag,
                                   [](CBuilding* building, CByteStream* s) {
                                     s->Tag(kBuildingTag);
                                     // Uses the current version, not the one passed to Write.
                                     SerializeBuilding(building, s, CWorld::kVersion);
                                     uint16_t frames = building->GetFrameCount();
                                     s->U16(&frames);
                                     for (int32_t f = 0; f < frames; ++f) SerializeFrame(building->GetFrame(f), s);
                                   });
}
