#pragma once

#include <cstdint>

#include "core/NamedObject.h"

class CByteStream;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// A player face; its name is the name of its picture.
class CFace : public CNamedObject {
 public:
  CFace() : m_flag(0) {}
  uint8_t m_flag;
};

// The faces of every loaded world, in load order.
class CFaceList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 37;
  static constexpr uint8_t kFaceTag = 38;

  CFace* GetFace(int32_t index) const { return static_cast<CFace*>(GetAt(index)); }
  // Appends the faces of the record at the counter; counter + 1. False when the record
  // is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own faces as one record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);
  // The first face whose name equals the text exactly.
  CFace* FindFace(const char* name) const;
  // Appends the face, which the list then owns; its index, -1 (the face deleted) when
  // the list is full.
  int32_t AddFace(CFace* face) { return Add(face); }
  // Takes the face off the list when it is listed and deletes it in any case; null does
  // nothing.
  void RemoveFace(CFace* face) { RemoveRecord(face); }
};
