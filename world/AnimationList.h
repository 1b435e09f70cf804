#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "world/GraphicSet.h"

class CByteStream;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// An animation of spells, missiles and effects: its frames are the set's picture names.
class CAnimation : public CGraphicSet {
 public:
  static constexpr uint8_t kDefaultKind = 1;

  CAnimation() : m_texts(4), m_pictureIds(4), m_kind(kDefaultKind) {}
  ~CAnimation() override = default;

  using CGraphicSet::Serialize;
  // The entry after its tag, in the stream's direction.
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);

  CTextPointerList m_texts;
  // The frames' picture ids while the game runs; never stored.
  CIntArray m_pictureIds;
  // The game view starts kind 2 at frame 1 and loops the others.
  uint8_t m_kind;
};

// The animations of every loaded world, in load order.
class CAnimationList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 48;
  static constexpr uint8_t kAnimationTag = 49;

  CAnimation* GetAnimation(int32_t index) const { return static_cast<CAnimation*>(GetAt(index)); }
  // The first animation of that name (name hash first); null for null or an unknown name.
  CAnimation* FindAnimation(const char* name) const { return static_cast<CAnimation*>(FindByName(name)); }
  // Appends the animations of the record at the counter and the world's pictures for
  // other worlds' animations; counter + 1. False when the record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own animations and its pictures for other worlds' animations as one
  // record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);
};
