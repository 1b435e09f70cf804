// Adding the clipped polygons of a frame: the pools, the records and keys, the depth
// keys and the two light rules.
#include <algorithm>

#include "media/Picture.h"
#include "media/Renderer.h"

namespace {

// The polygons' first-vertex fields and the keys' polygon numbers are 16-bit.
constexpr int32_t kIndexLimit = 32767;

// Only ever enlarges, and at least doubles, so a pool keeps the size of the busiest frame: 301
// records asked to hold 302 become 602. The resize may move the elements, so pointers and
// references into the pool from before the call must not be used after it.
template <class T>
void GrowTo(std::vector<T>* pool, size_t needed) {
  if (pool->size() < needed) pool->resize(std::max(needed, 2 * pool->size()));
}

// Pool lights are unsigned 16-bit: a vertex beyond the far distance works out negative and must
// become 0 instead of wrapping round to a bright value.
uint16_t ClampLight(int64_t light) { return static_cast<uint16_t>(std::clamp<int64_t>(light, 0, 0xFFFF)); }

}  // namespace

// Starts an empty frame. Only the counts return to zero; the pools keep their size and old
// contents, so a record field that is not set again still holds an earlier frame's value.
void CRenderer::ResetPolygons() {
  m_pools.positionCount = 0;
  m_pools.texCoordCount = 0;
  m_pools.lightCount = 0;
  m_polygons.count = 0;
  GrowTo(&m_pools.positions, kRenderVertexPoolSize);
  GrowTo(&m_pools.texCoords, kRenderVertexPoolSize);
  GrowTo(&m_pools.lights, kRenderVertexPoolSize);
  // One more than the pool size, because emitters fill the record at the current count before
  // ReservePolygon has run for it.
  GrowTo(&m_polygons.polygons, kRenderPolygonPoolSize + 1);
  GrowTo(&m_polygons.keys, kRenderPolygonPoolSize + 1);
}

// Changes no count, so a refusal leaves the frame as it was and the callers simply drop the
// polygon. A record reference taken before the call may be stale after it.
bool CRenderer::ReservePolygon(int32_t count, bool attributes) {
  if (count < 1 || count > CClipBuffers::kVertices) return false;
  CVertexPools& pools = m_pools;
  // Polygons without attributes take positions only, so the pools fill unevenly. The fullest one
  // concerned decides, which keeps each slice's first index and end within 16 bits.
  const int32_t used = std::max(pools.positionCount, attributes ? std::max(pools.texCoordCount, pools.lightCount) : 0);
  if (m_polygons.count >= kIndexLimit || used + count > kIndexLimit) return false;
  GrowTo(&pools.positions, static_cast<size_t>(pools.positionCount + count));
  if (attributes) {
    GrowTo(&pools.texCoords, static_cast<size_t>(pools.texCoordCount + count));
    GrowTo(&pools.lights, static_cast<size_t>(pools.lightCount + count));
  }
  // One record beyond the new one, for the emitters to fill next.
  GrowTo(&m_polygons.polygons, static_cast<size_t>(m_polygons.count + 2));
  GrowTo(&m_polygons.keys, static_cast<size_t>(m_polygons.count + 2));
  return true;
}

// Copies the staged vertices behind the used part of the pools and writes the record and key, but
// moves no count: the callers still find the new lights at lightCount, and FinishPolygon must come
// last. Flags, pictures and palettes stay as the emitter left them. A successful ReservePolygon
// has to come first; it also guarantees the one vertex that keyed[0] needs.
void CRenderer::StorePolygon(int32_t count, uint8_t type, int8_t sortClass, bool attributes) {
  CVertexPools& pools = m_pools;
  const RenderVertex* staged = m_clip.screen[0];
  std::copy(staged, staged + count, pools.positions.begin() + pools.positionCount);
  if (attributes) {
    std::copy(m_clip.texCoords[0], m_clip.texCoords[0] + count, pools.texCoords.begin() + pools.texCoordCount);
  }

  // The depth key spans the emitter's own vertices when they went through the
  // view-space clipper, else the staged ones.
  const bool viewSpace = m_clip.inputCount > 0 && m_clip.inputCount <= CClipBuffers::kVertices;
  const RenderVertex* keyed = viewSpace ? m_clip.input : staged;
  const int32_t keyedCount = viewSpace ? m_clip.inputCount : count;
  int32_t farDepth = keyed[0].z;
  int32_t nearDepth = keyed[0].z;
  for (int32_t k = 1; k < keyedCount; ++k) {
    farDepth = std::max(farDepth, keyed[k].z);
    nearDepth = std::min(nearDepth, keyed[k].z);
  }

  const int32_t index = m_polygons.count;
  RenderPolygon& polygon = m_polygons.polygons[static_cast<size_t>(index)];
  polygon.type = type;
  polygon.firstVertex = static_cast<int16_t>(pools.positionCount);
  polygon.vertexCount = static_cast<int16_t>(count);
  polygon.firstTexCoord = static_cast<int16_t>(pools.texCoordCount);
  polygon.firstLight = static_cast<int16_t>(pools.lightCount);
  PolygonSortKey& key = m_polygons.keys[static_cast<size_t>(index)];
  key.farDepth = farDepth;
  key.nearDepth = nearDepth;
  key.polygon = static_cast<int16_t>(index);
  key.sortClass = sortClass;
  key.spare = 0;
}

void CRenderer::FinishPolygon(int32_t count, bool attributes) {
  m_pools.positionCount += count;
  if (attributes) {
    m_pools.texCoordCount += count;
    m_pools.lightCount += count;
  }
  ++m_polygons.count;
}

// Falls linearly from 1024 at the fog start to 0 at the far distance, above 1024 when nearer and
// negative beyond. With the fog starting at 2000 and the far distance 4000, depth 3000 gives 1000
// * 1024 / 2000 = 512. Equal distances divide by 1 instead of 0.
int64_t CRenderer::LightRatio(int32_t depth) const {
  const int64_t range = static_cast<int64_t>(m_params.farDistance) - m_params.fogStart;
  return ((static_cast<int64_t>(m_params.farDistance) - depth) * 1024) / (range == 0 ? 1 : range);
}

// The shift by 11 removes the ratio's 1024 and halves the light: a cell light of 256 gives 128,
// full light, at the fog start, and 64 where the ratio is 512.
void CRenderer::AddPolygon(int32_t count, uint8_t type, uint16_t light, int8_t sortClass) {
  if (!ReservePolygon(count, true)) return;
  StorePolygon(count, type, sortClass, true);
  uint16_t* lights = m_pools.lights.data() + m_pools.lightCount;
  // The cell light times the ratio passes 32 bits nearer than the fog start of a far view.
  for (int32_t k = 0; k < count; ++k) lights[k] = ClampLight((light * LightRatio(m_clip.screen[0][k].z)) >> 11);
  FinishPolygon(count, true);
}

// Scales the ratio by a 16.16 factor per vertex before the cell light is applied: 65536 leaves it
// alone, 32768 turns a ratio of 512 into 256 and so a cell light of 256 into 32.
void CRenderer::AddPolygonWithFactors(int32_t count, uint8_t type, uint16_t light, int8_t sortClass) {
  if (!ReservePolygon(count, true)) return;
  StorePolygon(count, type, sortClass, true);
  uint16_t* lights = m_pools.lights.data() + m_pools.lightCount;
  for (int32_t k = 0; k < count; ++k) {
    const int64_t ratio = (LightRatio(m_clip.screen[0][k].z) * m_clip.lightFactors[0][k]) >> 16;
    lights[k] = ClampLight((light * ratio) >> 11);
  }
  FinishPolygon(count, true);
}

// Here the staged factors are finished light values, so neither depth nor a cell light changes
// them.
void CRenderer::AddPolygonWithLights(int32_t count, uint8_t type, int8_t sortClass) {
  if (!ReservePolygon(count, true)) return;
  StorePolygon(count, type, sortClass, true);
  uint16_t* lights = m_pools.lights.data() + m_pools.lightCount;
  for (int32_t k = 0; k < count; ++k) lights[k] = ClampLight(m_clip.lightFactors[0][k]);
  FinishPolygon(count, true);
}

void CRenderer::AddSolidPolygon(int32_t count, int8_t sortClass) {
  if (!ReservePolygon(count, false)) return;
  // Fetched after the reservation, which may have moved the records. StorePolygon leaves the flags
  // alone, so an old blend bit would survive without the reset.
  RenderPolygon& polygon = m_polygons.polygons[static_cast<size_t>(m_polygons.count)];
  polygon.flags = 0;
  StorePolygon(count, 0, sortClass, false);
  FinishPolygon(count, false);
}

// Palette 0 selects the picture's own colours, but a palette id that cannot be found fails the
// whole lookup instead of falling back to them.
bool CRenderer::ResolvePicture(uint16_t picture, uint16_t palette, CTextureRef* texture) const {
  *texture = CTextureRef();
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->pictures || picture == 0 || picture >= view->pictureCount) return false;
  const CPicture* record = view->pictures[picture];
  if (!record) return false;
  const CPalette* colours = nullptr;
  if (palette != 0) {
    if (!view->colourTables || palette >= view->colourTableCount) return false;
    colours = view->colourTables[palette];
    if (!colours) return false;
  }
  return MakeTextureRef(texture, record, colours) && IsDrawableTexture(*texture);
}

bool CRenderer::ResolveMask(uint16_t picture, CMaskRef* mask) const {
  *mask = CMaskRef();
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !view->pictures || picture == 0 || picture >= view->pictureCount) return false;
  return MakeMaskRef(mask, view->pictures[picture]);
}

// Takes the picture itself instead of an id, so no view record is needed; null gives false.
bool CRenderer::ResolveHeldPicture(const CPicture* picture, CTextureRef* texture) const {
  *texture = CTextureRef();
  return picture && MakeTextureRef(texture, picture, nullptr) && IsDrawableTexture(*texture);
}
