/*
 * Holds one picture record or one palette per object and measures how many colour words a record's
 * pixels reach. A record is a byte block with its head in front, either owned by the picture or
 * lying inside a file image it keeps a reference to. CopyRecord and ShareRecord both end in
 * SetRecord, which frees a former owned block and drops the kept measurement. The shared flag
 * decides whether the picture frees the bytes.
 */
#include "media/Picture.h"

#include <algorithm>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Text.h"
#include "media/PictureCodec.h"

namespace {

constexpr uint8_t kColourCyclesTag = '@';

// The size test covers the head only, so offset must be 6 or less. Bytes 0x40 0x01 give 320.
uint16_t RecordField16(const uint8_t* record, uint32_t size, uint32_t offset) {
  if (!record || size < kPictureHeaderSize) return 0;
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

}  // namespace

CPicture::CPicture()
    : m_record(nullptr), m_recordSize(0), m_pictureId(0), m_image(nullptr), m_recordShared(false) {}

CPicture::~CPicture() {
  if (!m_recordShared) FreeBytes(m_record);
  // A borrowed name is not touched again after this.
  if (m_image) m_image->Release();
}

uint16_t CPicture::GetWidth() const { return RecordField16(m_record, m_recordSize, 2); }

uint16_t CPicture::GetHeight() const { return RecordField16(m_record, m_recordSize, 4); }

void CPicture::SetRecord(uint8_t* record, uint32_t size) {
  // Handing in the block already held must not free it, and a shared block belongs to the image.
  // The old flag is needed here, before it is cleared below.
  if (record != m_record && !m_recordShared) FreeBytes(m_record);
  m_record = record;
  m_recordSize = size;
  m_recordShared = false;
  // A new block can land at the address and size of a freed one; without this reset
  // GetTextureReach would return the old block's result.
  m_measuredRecord = nullptr;
  m_measuredSize = 0;
  m_textureReach = 0;
}

uint32_t CPicture::GetTextureReach() const {
  if (m_measuredRecord != m_record || m_measuredSize != m_recordSize) {
    m_textureReach = MeasureTextureRecord(m_record, m_recordSize);
    m_measuredRecord = m_record;
    m_measuredSize = m_recordSize;
  }
  return m_textureReach;
}

bool CPicture::HoldImage(CFileImage* image) {
  // One reference per picture: a second call with the same image adds none, which matches the
  // single Release in the destructor.
  if (m_image) return m_image == image;
  image->AddReference();
  m_image = image;
  return true;
}

bool CPicture::CopyRecord(const uint8_t* record, uint32_t size) {
  uint8_t* copy = AllocateBytes(size);
  if (!copy) return false;
  if (size > 0) MemCopy(copy, record, size);
  SetRecord(copy, size);
  return true;
}

bool CPicture::ShareRecord(CFileImage* image, uint8_t* record, uint32_t size) {
  if (!HoldImage(image)) return CopyRecord(record, size);
  SetRecord(record, size);
  // Must follow SetRecord, which clears the flag.
  m_recordShared = true;
  return true;
}

bool CPicture::ShareName(CFileImage* image, const char* name) {
  if (!HoldImage(image)) {
    // An empty name reads as none, as from a stream.
    const bool empty = !name || !*name;
    SetName(empty ? nullptr : name);
    return empty || GetName();
  }
  BorrowName(name);
  return true;
}

void CPicture::LoadFromDatabase(CPdbDatabase* /*database*/, uint16_t /*id*/) {}

bool CPicture::WriteRecord(CPdbWriter* writer, uint32_t* counter, CByteStream* stream) {
  // The id is used up even when the record fails, so later records keep the ids that
  // WriteWorldRecords handed out in advance.
  uint32_t id = (*counter)++;
  stream->Rewind();
  stream->Tag(kPictureDataTag);
  stream->Align(4);
  // The stream copies at most 65535 raw bytes in one call.
  if (m_recordSize > 0xFFFF || (m_recordSize > 0 && !m_record)) {
    stream->SetError();
  } else if (m_recordSize > 0) {
    stream->Bytes(m_record, static_cast<uint16_t>(m_recordSize));
  }
  return writer->AddStreamRecord(id, stream) >= 0;
}

uint32_t MeasureTextureRecord(const uint8_t* record, uint32_t size) {
  if (!record || size < kPictureHeaderSize) return 0;
  const uint8_t encoding = record[0];
  const uint32_t width = RecordField16(record, size, 2);
  const uint32_t height = RecordField16(record, size, 4);
  const uint32_t count = RecordField16(record, size, 6);
  // Texture references hold the sides as 16-bit signed values.
  if (encoding >= kPictureEncodingBit || width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return 0;
  if (encoding != kPictureEncodingPal && ((width | height) & 1) != 0) return 0;
  const uint32_t codes = encoding == kPictureEncodingPal ? width * height : (width / 2) * (height / 2);
  const uint32_t n = encoding == kPictureEncodingVq16 ? 2 * codes : codes;
  const uint64_t tableWords = encoding == kPictureEncodingPal ? count : 4 * uint64_t{count};
  // Summed in 64 bits, with a padding byte after an odd run of codes: PAL 3x3 with 4 colours needs
  // 8 + 9 + 1 + 8 = 26 bytes.
  if (uint64_t{kPictureHeaderSize} + n + (n & 1) + 2 * tableWords > size) return 0;
  const uint8_t* pixels = record + kPictureHeaderSize;
  uint32_t highest = 0;
  if (encoding == kPictureEncodingVq16) {
    for (uint32_t i = 0; i < codes; ++i) highest = std::max<uint32_t>(highest, pixels[2 * i] | pixels[2 * i + 1] << 8);
  } else {
    for (uint32_t i = 0; i < codes; ++i) highest = std::max<uint32_t>(highest, pixels[i]);
  }
  // A highest VQ code of 5 gives 4 * 6 = 24 words. The record's colour count does not cap the
  // result.
  return encoding == kPictureEncodingPal ? highest + 1 : 4 * (highest + 1);
}

void GetPictureSize(const CPicture* picture, int32_t* width, int32_t* height) {
  *width = picture ? picture->GetWidth() : 0;
  *height = picture ? picture->GetHeight() : 0;
}

CPalette::CPalette() : m_colours(nullptr), m_text(nullptr), m_colourCount(0), m_paletteId(0) {
  ResetColourCycles();
}

CPalette::~CPalette() {
  delete[] m_colours;
  FreeText(m_text);
}

void CPalette::ResetColourCycles() {
  for (CColourCycle& cycle : m_cycles) cycle = {0, 0, 0, 1, 0, 255};
}

// Goes field by field, so struct padding stays out of the stream. Reading writes straight into the
// palette; a caller that must survive an error keeps a copy, as LoadPaletteData does.
void CPalette::SerializeColourCycles(CByteStream* stream) {
  if (!stream->Tag(kColourCyclesTag)) stream->SetError();
  for (CColourCycle& cycle : m_cycles) {
    stream->U16(&cycle.first);
    stream->U16(&cycle.second);
    stream->U16(&cycle.third);
    stream->U8(&cycle.fourth);
    stream->U8(&cycle.fifth);
    stream->U8(&cycle.sixth);
  }
}

void CPalette::SetColours(uint16_t* colours, uint16_t count) {
  if (colours != m_colours) delete[] m_colours;
  m_colours = colours;
  m_colourCount = count;
}
