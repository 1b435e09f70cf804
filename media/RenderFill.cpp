/*
 * Finds which pixels of a convex polygon a row or column covers, and turns raw picture records
 * into references for the span routines. SetupEdgeWalkers picks where both chains begin; the scan
 * loop then calls an Advance method whenever a sample reaches the end of an edge and steps the
 * CEdgeStepper in between. The references point into the record or palette and own nothing, so
 * that memory must outlive them. A failed MakeTextureRef or MakeMaskRef leaves its reference
 * empty.
 */
#include "media/RenderFill.h"

#include "media/Picture.h"
#include "media/PictureCodec.h"

// Splits the slope into a truncated whole step and a remainder of magnitudes, so the error stays
// below d for falling values too. From 0 to -10 over coordinates 0 to 48, the value starts at -1
// with error 32; one Step adds -3, the error reaches 48 and carries, giving -5, which is -10 * 24
// / 48.
void CEdgeStepper::Setup(int64_t startValue, int64_t endValue, int32_t startCoordinate, int32_t endCoordinate) {
  const int64_t d = static_cast<int64_t>(endCoordinate) - startCoordinate;
  const int64_t delta = endValue - startValue;
  const int64_t pre = FirstPixelCentre(startCoordinate) - startCoordinate;
  const int64_t magnitude = delta < 0 ? -delta : delta;
  m_value = startValue + pre * delta / d;
  m_wholeStep = 16 * delta / d;
  m_rising = delta > 0;
  m_direction = m_rising ? 1 : -1;
  m_denominator = d;
  m_error = magnitude * pre % d;
  m_remainderStep = 16 * magnitude % d;
}

namespace {

int32_t Coordinate(const RenderVertex& vertex, int32_t axis) { return axis == kFillAxisX ? vertex.x : vertex.y; }

}  // namespace

// Moves to the edge that spans the sample; edges without a pixel centre, horizontal
// ones among them, are passed over.
void CEdgeWalker::Advance(int32_t sample, int32_t majorAxis, int32_t direction) {
  const int32_t minorAxis = majorAxis == kFillAxisX ? kFillAxisY : kFillAxisX;
  // The first sample lies at or after the top vertex, so the first call enters the loop and finds
  // a real edge. ScanPolygon stops before the bottom vertex, so the loop ends, with the edge's end
  // beyond the sample and Setup's divisor above zero.
  while (sample >= Coordinate(m_vertices[m_edgeEnd], majorAxis)) {
    m_edgeStart = m_edgeEnd;
    m_edgeEnd += direction;
    if (m_edgeEnd < 0) m_edgeEnd = m_vertexCount - 1;
    if (m_edgeEnd >= m_vertexCount) m_edgeEnd = 0;
  }
  const RenderVertex& from = m_vertices[m_edgeStart];
  const RenderVertex& to = m_vertices[m_edgeEnd];
  m_x.Setup(Coordinate(from, minorAxis), Coordinate(to, minorAxis), Coordinate(from, majorAxis),
            Coordinate(to, majorAxis));
}

// The four directions together expect vertices clockwise on screen, y growing downward.
void CEdgeWalker::AdvanceLeftEdge(int32_t sample) { Advance(sample, kFillAxisY, -1); }
void CEdgeWalker::AdvanceRightEdge(int32_t sample) { Advance(sample, kFillAxisY, +1); }
void CEdgeWalker::AdvanceTopEdge(int32_t sample) { Advance(sample, kFillAxisX, +1); }
void CEdgeWalker::AdvanceBottomEdge(int32_t sample) { Advance(sample, kFillAxisX, -1); }

void SetupEdgeWalkers(CEdgeWalker* start, CEdgeWalker* end, int32_t majorAxis, int32_t minorAxis, int32_t count,
                      const RenderVertex* vertices) {
  for (CEdgeWalker* walker : {start, end}) {
    walker->m_vertexCount = count;
    walker->m_vertices = vertices;
    walker->m_top = walker->m_bottom = walker->m_edgeStart = walker->m_edgeEnd = 0;
  }
  // Whether vertex i takes the place of the chosen one: the smaller (sign -1) or larger
  // (+1) major coordinate, on a tie the smaller or larger minor one.
  auto replaces = [&](int32_t i, int32_t chosen, int32_t majorSign, int32_t minorSign) {
    const int64_t major = int64_t{Coordinate(vertices[i], majorAxis)} - Coordinate(vertices[chosen], majorAxis);
    const int64_t minor = int64_t{Coordinate(vertices[i], minorAxis)} - Coordinate(vertices[chosen], minorAxis);
    return major * majorSign > 0 || (major == 0 && minor * minorSign > 0);
  };
  // For rows of the square (0,0), (32,0), (32,32), (0,32), start begins at vertex 0 and walks back
  // to 3, end begins at 1 and walks on to 2; neither walks the flat top.
  for (int32_t i = 1; i < count; ++i) {
    if (replaces(i, start->m_top, -1, -1)) start->m_top = i;
    if (replaces(i, end->m_top, -1, +1)) end->m_top = i;
    if (replaces(i, start->m_bottom, +1, -1)) start->m_bottom = i;
    if (replaces(i, end->m_bottom, +1, +1)) end->m_bottom = i;
  }
  // An edge that ends where it starts makes the scan loop's first sample call Advance instead of
  // stepping an unset stepper.
  start->m_edgeStart = start->m_edgeEnd = start->m_top;
  end->m_edgeEnd = end->m_top;
}

// A depth stepped between two positive ends stays positive, so checking the vertices is enough.
bool HasPositiveDepths(int32_t count, const RenderVertex* vertices) {
  for (int32_t i = 0; i < count; ++i) {
    if (vertices[i].z <= 0) return false;
  }
  return true;
}

bool IsDrawableTexture(const CTextureRef& texture) {
  if (!texture.pixels || !texture.colours || texture.encoding > kPictureEncodingVq16) return false;
  // A side above 0x7FFF has turned negative in the 16-bit field and fails here.
  if (texture.width <= 0 || texture.height <= 0) return false;
  // VQ codes cover 2x2 blocks, so both sides must be even; the OR tests both low bits at once.
  return texture.encoding == kPictureEncodingPal || ((texture.width | texture.height) & 1) == 0;
}

bool MakeTextureRef(CTextureRef* texture, const uint8_t* record, uint32_t reach, const uint16_t* colours,
                    uint32_t colourCount) {
  *texture = CTextureRef();
  if (!record || reach == 0) return false;
  const uint8_t encoding = record[0];
  const int32_t width = record[2] | record[3] << 8;
  const int32_t height = record[4] | record[5] << 8;
  const uint32_t count = static_cast<uint32_t>(record[6] | record[7] << 8);
  // Bytes of the pixel area: 64x32 takes 2048 as PAL, 1024 as VQ16 and 512 as VQ8.
  const uint32_t n = encoding == kPictureEncodingPal    ? static_cast<uint32_t>(width * height)
                     : encoding == kPictureEncodingVq16 ? static_cast<uint32_t>(width * height / 2)
                                                        : static_cast<uint32_t>(width * height / 4);
  const uint8_t* pixels = record + kPictureHeaderSize;
  // The colour table starts at an even offset: 15 index bytes are followed by one of padding.
  const uint8_t* ownTable = pixels + n + (n & 1);
  const uint32_t ownWords = encoding == kPictureEncodingPal ? count : 4 * count;
  if (!colours) {
    // The record's 16-bit words are read in place.
    if (reinterpret_cast<uintptr_t>(ownTable) % alignof(uint16_t) != 0) return false;
    colours = reinterpret_cast<const uint16_t*>(ownTable);
    colourCount = ownWords;
  }
  if (reach > colourCount) return false;
  if (encoding == kPictureEncodingVq16 && reinterpret_cast<uintptr_t>(pixels) % alignof(uint16_t) != 0) return false;
  texture->encoding = encoding;
  texture->width = static_cast<int16_t>(width);
  texture->height = static_cast<int16_t>(height);
  texture->pixels = pixels;
  texture->colours = colours;
  return true;
}

bool MakeTextureRef(CTextureRef* texture, const CPicture* picture, const CPalette* palette) {
  if (!picture) {
    *texture = CTextureRef();
    return false;
  }
  return MakeTextureRef(texture, picture->m_record, picture->GetTextureReach(), palette ? palette->m_colours : nullptr,
                        palette ? palette->m_colourCount : 0);
}

bool MakeMaskRef(CMaskRef* mask, const uint8_t* record, uint32_t size) {
  *mask = CMaskRef();
  if (!record || size < kPictureHeaderSize || record[0] != kPictureEncodingBit) return false;
  const uint32_t width = static_cast<uint32_t>(record[2] | record[3] << 8);
  const uint32_t height = static_cast<uint32_t>(record[4] | record[5] << 8);
  if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return false;
  // Rows fill whole 32-bit words, so a mask 33 wide and 10 high needs 80 bytes after the header.
  if (kPictureHeaderSize + 4 * uint64_t{height} * ((width + 31) / 32) > size) return false;
  const uint8_t* bits = record + kPictureHeaderSize;
  if (reinterpret_cast<uintptr_t>(bits) % alignof(uint32_t) != 0) return false;
  mask->width = static_cast<int16_t>(width);
  mask->height = static_cast<int16_t>(height);
  mask->bits = reinterpret_cast<const uint32_t*>(bits);
  return true;
}

bool MakeMaskRef(CMaskRef* mask, const CPicture* picture) {
  if (!picture) {
    *mask = CMaskRef();
    return false;
  }
  return MakeMaskRef(mask, picture->m_record, picture->m_recordSize);
}
