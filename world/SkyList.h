#pragma once

#include <cstdint>

#include "core/NamedObject.h"

class CByteStream;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// A sky picture of the first-person view, named like its picture in the picture store,
// with the part of the day and the cloudiness it suits.
class CSky : public CNamedObject {
 public:
  static constexpr uint8_t kDay = 1;
  static constexpr uint8_t kNight = 2;
  static constexpr uint8_t kTwilight = 4;  // dawn and dusk

  CSky();
  ~CSky() override;

  using CNamedObject::Serialize;
  // The entry in the stream's direction; fields an older world lacks keep their values.
  // The third argument is not used. The tag is trusted, as every catalogue trusts its
  // row tags: a different byte is not skipped and reads as the first of the name.
  void Serialize(CByteStream* stream, int32_t version, int32_t unused);

  char* m_secondPicture;  // heap text or null: loaded while this sky is chosen
  uint8_t m_timeClass;
  uint8_t m_cloudiness;  // 0 to 100
  int8_t m_motion;
  uint16_t m_colour;  // RGB565
  uint8_t m_heightPercent;
};

// The skies of every loaded world, in load order; the game view chooses among them.
class CSkyList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 66;
  static constexpr uint8_t kSkyTag = 65;
  static constexpr const char* kThunderSky = "bres_sky-thunder";

  CSky* GetSky(int32_t index) const { return static_cast<CSky*>(GetAt(index)); }
  // Appends the skies of the record at the counter; counter + 1. False when the record
  // is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own skies as one record at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);

  // Chooses the sky of that name: its motion flag, colour, height percentage and the id
  // of its picture (0 when the picture store lacks it). 0, and the values untouched,
  // when no sky has the name.
  int32_t SelectByName(const char* name, int32_t* motion, int32_t* colour, int32_t* heightPercent,
                       int32_t* pictureId);
  // Chooses, among the skies of the hour's part of the day, the first of those whose
  // cloudiness is nearest to the given one; the same values as SelectByName. 0, and the
  // values untouched, when the list has no sky of that part of the day.
  int32_t SelectByHour(int32_t hour, int32_t cloudiness, int32_t* motion, int32_t* colour,
                       int32_t* heightPercent, int32_t* pictureId);
  // Unloads the second picture of every other sky except the thunder sky.
  void UnloadOthers(const CSky* keep);

 private:
  void Apply(const CSky* sky, int32_t* motion, int32_t* colour, int32_t* heightPercent,
             int32_t* pictureId);
};
