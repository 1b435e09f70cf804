#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"

class CByteStream;
class CGame;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// One picture of a building's animation, drawn at (x, y) over the base picture for
// delay hundredths of a second.
class CBuildingFrame {
 public:
  static constexpr uint16_t kDefaultDelay = 50;

  CBuildingFrame() : m_pictureName(nullptr), m_x(0), m_y(0), m_delay(kDefaultDelay) {}
  ~CBuildingFrame();
  CBuildingFrame(const CBuildingFrame&) = delete;
  CBuildingFrame& operator=(const CBuildingFrame&) = delete;

  char* m_pictureName;
  uint16_t m_x;
  uint16_t m_y;
  uint16_t m_delay;
};

// A service place that a screen shows as an animated picture: frame 0 is the base
// picture, frames 1 onwards cycle over it.
class CBuilding : public CNamedObject {
 public:
  CBuilding() : m_frames(4), m_musicName(nullptr) {}
  ~CBuilding() override;

  uint16_t GetFrameCount() const { return m_frames.GetCount(); }
  // Null outside the frames.
  CBuildingFrame* GetFrame(int32_t index) const { return m_frames.GetAt(index); }
  void LoadPictures(CGame* game) const;
  void UnloadPictures(CGame* game) const;

  TPointerList<CBuildingFrame> m_frames;
  // Played while the building's screen is shown; stored from version 112.
  char* m_musicName;
};

// The buildings of every loaded world; found with FindByName.
class CBuildingList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 59;
  static constexpr uint8_t kBuildingTag = 58;

  CBuilding* GetBuilding(int32_t index) const { return static_cast<CBuilding*>(GetAt(index)); }
  // Appends the buildings of the record at the counter; counter + 1. False when the
  // record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own buildings as one record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);
};
