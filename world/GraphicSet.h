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
  CGraphicSet() : m_pictureNames(4), m_addedPictureNames(0) {}
  ~CGraphicSet() override = default;

  // Writing stores the set's own names, without those other worlds added; reading
  // appends the names read.
  void SerializePictureNames(CByteStream* stream, int32_t version, int32_t writing);
  void ReadPictureNames(CByteStream* stream);
  uint16_t CountWorldPictures(const CWorld* world) const;
  void WriteWorldPictureNames(const CWorld* world, CByteStream* stream) const;
  // Whether the set belongs to another world and carries names of this one.
  bool HasPicturesAddedBy(const CWorld* world) const;
  // Appends a copy of the name; the stored copy, or null when the list is full.
  const char* AddPictureName(const char* name);
  void PreloadPictures(CGame* game) const;

  int32_t GetPictureCount() const { return m_pictureNames.GetCount(); }
  const char* GetPictureName(int32_t index) const { return m_pictureNames.GetAt(index); }

  // Names that other worlds' blocks appended at the end of the picture-name list; the
  // set's own entry is written without them.
  void NoteAddedPictureNames(uint16_t count);
  uint16_t GetAddedPictureNameCount() const { return m_addedPictureNames; }
  uint16_t CountOwnPictureNames() const;

  CTextPointerList m_pictureNames;

 private:
  static void UndoAddedPictureNames(void* target, uintptr_t count);

  uint16_t m_addedPictureNames;
};

// The block of picture names that a world adds to graphic sets of other worlds, after a
// catalogue's own entries: a 16-bit count of such sets, then each set's name, a 16-bit
// count and those names. sets is a list of graphic sets (of any one kind).
void WriteAddedPictureBlocks(const CPointerList& sets, const CWorld* world, CByteStream* stream);
// Appends each block's names to the first set of its name in the list, which keeps them
// apart from its own; a block for a set that no loaded world has is read and dropped.
// False when the blocks are malformed.
bool ReadAddedPictureBlocks(const CPointerList& sets, CByteStream* stream);
