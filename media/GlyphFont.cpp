/*
 * Keeps a font's character columns and loads the picture strip that goes with them. Build stores
 * the record id, database and columns; FetchStrip then reads and checks the record, and GetStrip
 * hands out the result. The strip's pointers lead into m_stripRecord, so they last only until
 * FreeStrip, the next FetchStrip or the destructor.
 */
#include "media/GlyphFont.h"

#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "media/PictureCodec.h"

namespace {

// A picture-data record: the tag, three zero bytes, then the picture record.
constexpr uint32_t kDataHeadSize = 4;

uint32_t Field16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }

// The strip inside a picture-data record of size bytes; false unless it holds a whole
// PAL picture record.
bool ReadStrip(const uint8_t* data, uint32_t size, CGlyphStrip* strip) {
  if (!data || size < kDataHeadSize + kPictureHeaderSize || data[0] != kPictureDataTag) return false;
  const uint8_t* record = data + kDataHeadSize;
  if (record[0] != kPictureEncodingPal) return false;
  const uint64_t width = Field16(record + 2);
  const uint64_t height = Field16(record + 4);
  const uint64_t count = Field16(record + 6);
  const uint64_t n = width * height;
  // One byte per pixel comes first, padded to an even length, then two bytes per colour: 5 x 3
  // pixels take 15 bytes and one pad, so the table starts 16 bytes past the header. 64-bit
  // arithmetic keeps large sizes from wrapping past the check below.
  const uint64_t table = kPictureHeaderSize + n + (n & 1);
  if (width == 0 || height == 0 || table + 2 * count > size - kDataHeadSize) return false;
  strip->pixels = record + kPictureHeaderSize;
  strip->colours = record + table;
  strip->width = static_cast<int32_t>(width);
  strip->height = static_cast<int32_t>(height);
  strip->colourCount = static_cast<uint32_t>(count);
  return true;
}

}  // namespace

CGlyphFont::CGlyphFont() : m_stripRecord(nullptr), m_pictureId(0), m_database(nullptr), m_height(0) {
  for (int32_t c = 0; c < kCodes; ++c) {
    m_firstColumns[c] = 0;
    m_advances[c] = 1;
  }
}

CGlyphFont::~CGlyphFont() { FreeStrip(); }

void CGlyphFont::Build(int32_t pictureId, CPdbDatabase* database, const uint16_t* firstColumns,
                       const uint16_t* endColumns, uint8_t height) {
  m_pictureId = pictureId;
  m_database = database;
  m_height = height;
  for (int32_t c = 0; c < kCodes; ++c) {
    m_firstColumns[c] = firstColumns[c];
    // Only the low bytes are subtracted, modulo 256: columns 250 to 260 give 4 - 250, stored as
    // 10.
    m_advances[c] = static_cast<uint8_t>(static_cast<uint8_t>(endColumns[c]) - static_cast<uint8_t>(firstColumns[c]));
  }
}

bool CGlyphFont::FetchStrip() {
  FreeStrip();
  // A wider id would wrap in the cast below: 65536 would read record 0.
  if (!m_database || m_pictureId < 0 || m_pictureId > 0xFFFF) return false;
  CPdbRecord* record = m_database->ReadRecord(static_cast<uint16_t>(m_pictureId));
  if (!record) return false;
  if (!ReadStrip(record->m_data, record->m_size, &m_strip)) {
    m_strip = CGlyphStrip();
    delete record;
    return false;
  }
  m_stripRecord = record;
  return true;
}

void CGlyphFont::FreeStrip() {
  delete m_stripRecord;
  m_stripRecord = nullptr;
  m_strip = CGlyphStrip();
}

bool CGlyphFont::GetStrip(CGlyphStrip* strip) const {
  if (!m_stripRecord) return false;
  *strip = m_strip;
  return true;
}
