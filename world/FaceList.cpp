#include "world/FaceList.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"

bool CFaceList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  CPdbRecord* record = AttachRecord(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  stream->Tag(kListTag);
  uint16_t n = 0;
  stream->U16(&n);
  // Each face takes at least two bytes, so a count beyond the record is damage.
  bool ok = !stream->HasError() && n <= stream->GetRemaining() / 2 && m_records.GrowToHold(n);
  for (uint16_t i = 0; ok && i < n; ++i) {
    CFace* face = new CFace;
    stream->Tag(kFaceTag);
    stream->Object(face);
    if (version >= 11) stream->U8(&face->m_flag);
    ok = !stream->HasError() && Add(face) >= 0;
    if (stream->HasError()) delete face;
  }
  delete record;
  return ok;
}

bool CFaceList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                      int32_t /*version*/) {
  stream->Rewind();
  stream->Tag(kListTag);
  uint16_t n = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetAt(i)->BelongsToWorld(world)) ++n;
  }
  stream->U16(&n);
  for (int32_t i = 0; i < GetCount(); ++i) {
    CFace* face = GetFace(i);
    if (!face->BelongsToWorld(world)) continue;
    stream->Tag(kFaceTag);
    stream->Object(face);
    stream->U8(&face->m_flag);
  }
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

CFace* CFaceList::FindFace(const char* name) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CFace* face = GetFace(i);
    if (name && face->GetName() && CompareText(face->GetName(), name) == 0) return face;
  }
  return nullptr;
}
