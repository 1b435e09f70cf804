#include "world/GraphicSet.h"

#include "core/ByteStream.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "world/World.h"

namespace {

bool HasWorldPrefix(const char* name, const CWorld* world) {
  return name && CompareTextN(name, world->GetPicturePrefix().GetText(), 5) == 0;
}

}  // namespace

void CGraphicSet::SerializePictureNames(CByteStream* stream, int32_t /*version*/, int32_t writing) {
  m_pictureNames.SerializeTexts(stream, 0, writing);
}

void CGraphicSet::ReadPictureNames(CByteStream* stream) { m_pictureNames.SerializeTexts(stream, 0, 0); }

uint16_t CGraphicSet::CountWorldPictures(const CWorld* world) const {
  uint16_t n = 0;
  for (int32_t i = 0; i < m_pictureNames.GetCount(); ++i) {
    if (HasWorldPrefix(m_pictureNames.GetAt(i), world)) ++n;
  }
  return n;
}

void CGraphicSet::WriteWorldPictureNames(const CWorld* world, CByteStream* stream) const {
  uint16_t n = CountWorldPictures(world);
  stream->U16(&n);
  for (int32_t i = 0; i < m_pictureNames.GetCount(); ++i) {
    char* name = m_pictureNames.GetAt(i);
    if (HasWorldPrefix(name, world)) stream->CharStr(&name);
  }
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
