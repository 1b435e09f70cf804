#pragma once

#include <cstdint>

#include "core/NamedObject.h"

class CByteStream;
class CFileImage;
class CPdbDatabase;
class CPdbWriter;

// A named holder of one picture record. Members are public: the blitter, the renderer
// and the tool read the record directly.
class CPicture : public CNamedObject {
 public:
  CPicture();
  ~CPicture() override;

  // The header fields of the record; 0 without a record.
  uint16_t GetWidth() const;
  uint16_t GetHeight() const;
  // Takes over a block from AllocateBytes; the previous record is freed.
  void SetRecord(uint8_t* record, uint32_t size);
  // A copy of size bytes becomes the record; false when memory runs out.
  bool CopyRecord(const uint8_t* record, uint32_t size);
  // The record, or the name, taken in place from a database's file image instead of a
  // copy: the picture holds a reference to the image for the rest of its life. A
  // picture points into one image only; from another one it takes a copy (false when
  // memory runs out).
  bool ShareRecord(CFileImage* image, uint8_t* record, uint32_t size);
  bool ShareName(CFileImage* image, const char* name);
  bool HasSharedRecord() const { return m_recordShared; }
  const CFileImage* GetImage() const { return m_image; }
  // MeasureTextureRecord of the record, measured once and kept while the record stays.
  uint32_t GetTextureReach() const;
  // Pictures come only from loaded worlds and the face import here, so a picture
  // asked for by database id keeps no record.
  void LoadFromDatabase(CPdbDatabase* database, uint16_t id);
  // One picture-data record under the counter's id ('>', three zero bytes, the record);
  // the counter advances by one. False when the record does not fit the stream's buffer
  // or the writer cannot keep it.
  bool WriteRecord(CPdbWriter* writer, uint32_t* counter, CByteStream* stream);

  uint8_t* m_record;  // owned, or inside m_image; null while not loaded
  uint32_t m_recordSize;
  uint16_t m_pictureId;

 private:
  // False when the picture points into another image already.
  bool HoldImage(CFileImage* image);

  CFileImage* m_image;  // one reference, or null
  bool m_recordShared;
  // The record and size that m_textureReach was measured for.
  mutable const uint8_t* m_measuredRecord = nullptr;
  mutable uint32_t m_measuredSize = 0;
  mutable uint32_t m_textureReach = 0;
};

// How many colour words a picture record's pixels reach when drawn as a texture: the
// highest PAL index plus one, or four per VQ code up to the highest. 0 when the record
// cannot be a texture: BIT or an unknown encoding, a side of 0 or above 32767, odd VQ
// sides, or fewer bytes than its header and colour table take.
uint32_t MeasureTextureRecord(const uint8_t* record, uint32_t size);

// Width and height of the picture's record; 0 and 0 for no picture or no record.
void GetPictureSize(const CPicture* picture, int32_t* width, int32_t* height);

// A named table of RGB565 colours used in place of a picture's own.
class CPalette : public CNamedObject {
 public:
  struct CColourCycle {
    uint16_t first;
    uint16_t second;
    uint16_t third;
    uint8_t fourth;
    uint8_t fifth;
    uint8_t sixth;
  };
  static constexpr int32_t kCycleCount = 3;

  CPalette();
  ~CPalette() override;

  // Every entry {0, 0, 0, 1, 0, 255}.
  void ResetColourCycles();
  // '@' and the three entries, in the stream's direction. A wrong tag on reading sets
  // the stream's error flag.
  void SerializeColourCycles(CByteStream* stream);
  // Takes over a block of count colours allocated with new[]; the previous one is freed.
  void SetColours(uint16_t* colours, uint16_t count);

  uint16_t* m_colours;  // owned, m_colourCount words
  char* m_text;         // owned heap text or null; kept and written back unchanged
  uint16_t m_colourCount;
  uint16_t m_paletteId;
  CColourCycle m_cycles[kCycleCount];
  // Kept for the world save's renumbering of name table F: the references from the
  // saved world's maps, and the palette's number in the table (0 when unused).
  uint32_t m_useCount = 0;
  uint16_t m_newIndex = 0;
};
