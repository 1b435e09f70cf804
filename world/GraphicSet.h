#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"

class CByteStream;
class CGame;
class CWorld;

// A named list of picture names: the base of map-object types, monster graphics,
// animations and item picture sets. A world may add its own pictures to another
// world's set and then saves only the names with its own prefix.
class CGraphicSet : public CNamedObject {
 public:
  CGraphicSet() : m_pictureNames(4) {}
  ~CGraphicSet() override = default;

  void SerializePictureNames(CByteStream* stream, int32_t version, int32_t writing);
  void ReadPictureNames(CByteStream* stream);
  uint16_t CountWorldPictures(const CWorld* world) const;
  void WriteWorldPictureNames(const CWorld* world, CByteStream* stream) const;
  // Appends a copy of the name; the stored copy, or null when the list is full.
  const char* AddPictureName(const char* name);
  void PreloadPictures(CGame* game) const;

  int32_t GetPictureCount() const { return m_pictureNames.GetCount(); }
  const char* GetPictureName(int32_t index) const { return m_pictureNames.GetAt(index); }

  CTextList m_pictureNames;
};
