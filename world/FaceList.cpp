/*
 * Stores and loads player faces as one record whose rows are a tag, the face's named-object data
 * and a flag byte, and finds a face by name.
 */
#include "world/FaceList.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "world/RowRecord.h"

bool CFaceList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  // A face takes at least its tag and a terminator.
  return ReadRowRecord<CFace>(this, database, counter, stream, kListTag, 2, [version](CFace* face, CByteStream* s) {
    s->Tag(kFaceTag);
    s->Object(face);
    // Faces from worlds before version 11 have no such byte and keep the constructor's 0.
    if (version >= 11) s->U8(&face->m_flag);
    return true;
  });
}

bool CFaceList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                      int32_t /*version*/) {
  return WriteRowRecord<CFace>(*this, world, writer, counter, stream, kListTag, [](CFace* face, CByteStream* s) {
    s->Tag(kFaceTag);
    s->Object(face);
    s->U8(&face->m_flag);
  });
}

CFace* CFaceList::FindFace(const char* name) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CFace* face = GetFace(i);
    // A null name matches nothing, and a face without a name is passed over.
    if (name && face->GetName() && CompareText(face->GetName(), name) == 0) return face;
  }
  return nullptr;
}
