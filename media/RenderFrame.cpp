// One first-person frame: the stages in their order, the sort of all polygons, the
// occlusion pass over screen columns and the dispatch to the fillers.
#include <algorithm>

#include "core/Memory.h"
#include "media/RenderFillers.h"
#include "media/Renderer.h"

namespace {

// Drawing rank of the sort classes 0 to 6; 3 and 4 share one.
constexpr int8_t kClassRank[] = {0, 2, 3, 5, 5, 4, 1};
constexpr int32_t kClassCount = 7;

// Farther polygons come first, by far depth and then by near depth, because the fill runs through
// the keys forwards and nearer polygons must paint over farther ones.
int32_t ByDepth(const PolygonSortKey& a, const PolygonSortKey& b) {
  if (a.farDepth != b.farDepth) return a.farDepth > b.farDepth ? -1 : 1;
  if (a.nearDepth != b.nearDepth) return a.nearDepth > b.nearDepth ? -1 : 1;
  return 0;
}

// --- Occlusion geometry --------------------------------------------------------------

int32_t ToPixel(int32_t sixteenths) { return (sixteenths + 7) >> 4; }

// ToPixel gives the first pixel whose centre is at or past the coordinate: 24 becomes 1, 25
// becomes 2. The right column is therefore exclusive, as TestOccluders treats it. Without vertices
// the box stays inverted and spans no column.
void PolygonBox(const RenderVertex* vertices, int32_t count, int32_t box[4]) {
  box[0] = box[1] = 1000000;
  box[2] = box[3] = -1000000;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t x = ToPixel(vertices[k].x);
    const int32_t y = ToPixel(vertices[k].y);
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  }
}

// The trapezoid of a wall face: its outermost columns and, at each, the extreme rows of
// the vertices there.
COccluderSpan PolygonSpan(const RenderVertex* vertices, int32_t count) {
  // Minima start high and maxima at -1, so a face wholly left of the screen ends up with no column
  // to visit.
  COccluderSpan s = {1000000, -1, 1000000, 1000000, -1, -1};
  for (int32_t k = 0; k < count; ++k) {
    s.left = std::min(s.left, ToPixel(vertices[k].x));
    s.right = std::max(s.right, ToPixel(vertices[k].x));
  }
  // A second pass, because the rows may only be gathered once the outermost columns are final. For
  // a face one column wide both tests match the same vertices.
  for (int32_t k = 0; k < count; ++k) {
    const int32_t x = ToPixel(vertices[k].x);
    const int32_t y = ToPixel(vertices[k].y);
    if (x == s.left) {
      s.topLeft = std::min(s.topLeft, y);
      s.bottomLeft = std::max(s.bottomLeft, y);
    }
    if (x == s.right) {
      s.topRight = std::min(s.topRight, y);
      s.bottomRight = std::max(s.bottomRight, y);
    }
  }
  return s;
}

// Old covers s from above s's highest top to below its lowest bottom.
bool EnclosesVertically(const COccluderSpan& old, const COccluderSpan& s) {
  // Slanted edges count by their worst corner, so a true result holds along the whole span. With
  // old tops 10 and 20 and bottoms 100 and 90, s must lie within rows 20 to 90.
  return std::max(old.topLeft, old.topRight) <= std::min(s.topLeft, s.topRight) &&
         std::min(old.bottomLeft, old.bottomRight) >= std::max(s.bottomLeft, s.bottomRight);
}

// An upper face sits on a lower one when both share their columns and the upper one's
// bottom is the lower one's top.
bool SitsOn(const COccluderSpan& s, const COccluderSpan& t) {
  // Compared exactly, in the whole pixels PolygonSpan produced; a difference of one column or row
  // keeps the two spans apart.
  return s.left == t.left && s.right == t.right && s.bottomLeft == t.topLeft && s.bottomRight == t.topRight;
}

// --- Dispatch --------------------------------------------------------------------------

// What a filler is given for one polygon.
struct CFillJob {
  const RenderSurface* surface;
  int32_t count;
  const RenderVertex* vertices;
  const RenderTexCoord* pairs;
  const uint16_t* lights;
  uint32_t blend;
  // Used by CallSolid alone; the other adapters pass blend.
  uint16_t fogColour;
  // Slots the polygon's type does not need stay default-built, so an adapter may read only those
  // named in its row of kFillers.
  const CResolvedPolygon* r;
};
using FillerCall = void (*)(const CFillJob&);

// The letters match the filler parameters in RenderFillers.h, and their order matches the need
// bits.
const CTextureRef& A(const CFillJob& j) { return j.r->pictures[0]; }
const CTextureRef& B(const CFillJob& j) { return j.r->pictures[1]; }
const CTextureRef& C(const CFillJob& j) { return j.r->pictures[2]; }
const CMaskRef& D(const CFillJob& j) { return j.r->masks[0]; }
const CMaskRef& E(const CFillJob& j) { return j.r->masks[1]; }

// The filler families by their arguments.
using OnePictureFiller = void (*)(const RenderSurface&, int32_t, const RenderVertex*, const CTextureRef&,
                                  const RenderTexCoord*, const uint16_t*, uint32_t);
// Passing the filler as a template argument turns each one into a plain function of the FillerCall
// signature, which is what lets fillers with different parameters share one table.
template <OnePictureFiller F>
void CallOne(const CFillJob& j) {
  F(*j.surface, j.count, j.vertices, A(j), j.pairs, j.lights, j.blend);
}
template <auto F>
void CallMasked(const CFillJob& j) {
  F(*j.surface, j.count, j.vertices, A(j), j.pairs, B(j), D(j), j.lights, j.blend);
}
template <auto F>
void CallDoubleMasked(const CFillJob& j) {
  F(*j.surface, j.count, j.vertices, A(j), j.pairs, B(j), C(j), D(j), E(j), j.lights, j.blend);
}
template <auto F>
void CallOverlaid(const CFillJob& j) {
  F(*j.surface, j.count, j.vertices, A(j), j.pairs, B(j), j.lights, j.blend);
}
template <auto F>
void CallMaskedOverlaid(const CFillJob& j) {
  F(*j.surface, j.count, j.vertices, A(j), j.pairs, B(j), C(j), D(j), j.lights, j.blend);
}
void CallSolid(const CFillJob& j) { FillSolid(*j.surface, j.count, j.vertices, j.fogColour); }
// Faces that happen to be screen rectangles take the cheaper sprite rows.
template <OnePictureFiller F>
void CallFace(const CFillJob& j) {
  // Decided anew for each polygon, so the same picture can take either path as its shape on screen
  // changes.
  if (IsScreenAlignedQuad(j.count, j.vertices)) {
    CallOne<FillSpriteRows>(j);
  } else {
    CallOne<F>(j);
  }
}

// The order of the bits matters: ResolvePolygon shifts kNeedA by 0 to 2 for the pictures and
// kNeedD by 0 to 1 for the masks.
enum : uint8_t {
  kNeedA = 0x01,
  kNeedB = 0x02,
  kNeedC = 0x04,
  kNeedD = 0x08,
  kNeedE = 0x10,
};

// By polygon type: the pictures resolved and the filler for view classes 0 and 2, 1 and
// 3, and 4.
struct CFillerEntry {
  uint8_t needs;
  FillerCall byClass[3];
};
// Indexed by polygon type, so the rows must stay in type order. Types whose filler does not depend
// on the view class repeat it in all three columns, which spares the dispatch a special case.
constexpr CFillerEntry kFillers[kPolygonTypeCount] = {
    {0, {CallSolid, CallSolid, CallSolid}},
    {kNeedA, {CallOne<FillTexturedFixedV>, CallOne<FillTexturedFixedU>, CallOne<FillTexturedFree>}},
    {kNeedA | kNeedB | kNeedD,
     {CallMasked<FillMaskedFixedV>, CallMasked<FillMaskedFixedU>, CallMasked<FillMaskedFree>}},
    {kNeedA | kNeedB | kNeedC | kNeedD | kNeedE,
     {CallDoubleMasked<FillDoubleMaskedFixedV>, CallDoubleMasked<FillDoubleMaskedFixedU>,
      CallDoubleMasked<FillDoubleMaskedFree>}},
    {kNeedA | kNeedB, {CallOverlaid<FillOverlaidFixedV>, CallOverlaid<FillOverlaidFixedU>, CallOverlaid<FillOverlaidFree>}},
    {kNeedA | kNeedB | kNeedC | kNeedD,
     {CallMaskedOverlaid<FillMaskedOverlaidFixedV>, CallMaskedOverlaid<FillMaskedOverlaidFixedU>,
      CallMaskedOverlaid<FillMaskedOverlaidFree>}},
    {kNeedA, {CallOne<FillTexturedFree>, CallOne<FillTexturedFree>, CallOne<FillTexturedFree>}},
    {kNeedA, {CallOne<FillWallColumns>, CallOne<FillWallColumns>, CallOne<FillWallColumns>}},
    {kNeedA, {CallOne<FillGradedWallColumns>, CallOne<FillGradedWallColumns>, CallOne<FillGradedWallColumns>}},
    {kNeedA | kNeedB,
     {CallOverlaid<FillOverlaidWallColumns>, CallOverlaid<FillOverlaidWallColumns>,
      CallOverlaid<FillOverlaidWallColumns>}},
    {kNeedA, {CallOne<FillFreeForm>, CallOne<FillFreeForm>, CallOne<FillFreeForm>}},
    {kNeedA, {CallOne<FillSpriteRows>, CallOne<FillSpriteRows>, CallOne<FillSpriteRows>}},
    {kNeedA, {CallOne<FillPictureRows>, CallOne<FillPictureRows>, CallOne<FillPictureRows>}},
    {kNeedA, {CallFace<FillSpriteColumns>, CallFace<FillSpriteColumns>, CallFace<FillSpriteColumns>}},
    {kNeedA,
     {CallFace<FillSpriteColumnsPerspective>, CallFace<FillSpriteColumnsPerspective>,
      CallFace<FillSpriteColumnsPerspective>}},
};

// Column of the dispatch table for a view class; -1 outside 0 to 4.
constexpr int8_t kClassColumn[] = {0, 1, 0, 1, 2};

// Polygons of any other type are only tested against the spans and never enter the tables.
bool IsOccluderType(uint8_t type) { return type == kPolygonWall || type == kPolygonWallDecorated; }

}  // namespace

// Negative puts a before b. Rank decides first, then the special case for two classes at one near
// depth, then depth alone.
int32_t ComparePolygonKeys(const void* a, const void* b) {
  const PolygonSortKey& ka = *static_cast<const PolygonSortKey*>(a);
  const PolygonSortKey& kb = *static_cast<const PolygonSortKey*>(b);
  const int32_t ca = ka.sortClass;
  const int32_t cb = kb.sortClass;
  if (ca < 0 || ca >= kClassCount || cb < 0 || cb >= kClassCount) return 0;
  // Low ranks are painted first: class 6 with rank 1 follows class 0, and class 5 with rank 4
  // precedes classes 3 and 4, which tie here and are mixed by depth.
  if (kClassRank[ca] != kClassRank[cb]) return kClassRank[ca] < kClassRank[cb] ? -1 : 1;
  // The backdrop's pieces lie at one depth and keep QuickSort's order.
  if (ca == kSortBackdrop) return 0;
  // A lower-band picture at one depth goes after a roof shape at the same near depth,
  // anything deeper before it.
  if (ca != cb && ka.nearDepth == kb.nearDepth) {
    const PolygonSortKey& lower = ca == kSortLowerBand ? ka : kb;
    const int32_t lowerFirst = lower.nearDepth == lower.farDepth ? 1 : -1;
    // The sign flips with the side the lower band is on, so swapping the arguments swaps the
    // result. With both near depths 100, a lower band whose far depth is also 100 gives 1 as a and
    // -1 as b.
    return ca == kSortLowerBand ? lowerFirst : -lowerFirst;
  }
  return ByDepth(ka, kb);
}

void CRenderer::SetOccluderSpanLimit(int32_t limit) {
  // The column tables store span numbers as int16_t with -1 for a free column, so 32767 spans,
  // numbered up to 32766, is the most they can hold.
  m_occlusion.spanLimit = std::clamp<int32_t>(limit, 1, 32767);
}

// Only the keys move. Each key carries its polygon's index, so the polygons and their resolved
// entries keep their places.
void CRenderer::SortPolygons() {
  if (m_polygons.count > 1) {
    QuickSort(m_polygons.keys.data(), static_cast<uint32_t>(m_polygons.count), sizeof(PolygonSortKey),
              ComparePolygonKeys);
  }
}

// Fills just the slots the type needs and stops at the first failure. Slots resolved before that
// keep their contents, so the caller must go by the result.
bool CRenderer::ResolvePolygon(const RenderPolygon& polygon, CResolvedPolygon* resolved) const {
  const ViewRecord* view = m_params.viewRecord;
  // The type has to be checked before it indexes kFillers.
  if (!view || polygon.type >= kPolygonTypeCount) return false;
  const uint8_t needs = kFillers[polygon.type].needs;
  const uint16_t pictures[3] = {polygon.pictureA, polygon.pictureB, polygon.pictureC};
  const uint16_t palettes[3] = {polygon.paletteA, polygon.paletteB, polygon.paletteC};
  const uint16_t masks[2] = {polygon.maskD, polygon.maskE};
  for (int32_t k = 0; k < 3; ++k) {
    if (!(needs & (kNeedA << k))) continue;
    bool ok;
    // Held pictures replace only picture A of an upright polygon; if both flags are set, the first
    // one wins.
    if (k == 0 && polygon.type == kPolygonUpright && (polygon.flags & (kPolygonHeldPicture1 | kPolygonHeldPicture2))) {
      ok = ResolveHeldPicture((polygon.flags & kPolygonHeldPicture1) ? view->heldPicture1 : view->heldPicture2,
                              &resolved->pictures[0]);
    } else {
      ok = ResolvePicture(pictures[k], palettes[k], &resolved->pictures[k]);
    }
    if (!ok) return false;
  }
  for (int32_t k = 0; k < 2; ++k) {
    if ((needs & (kNeedD << k)) && !ResolveMask(masks[k], &resolved->masks[k])) return false;
  }
  // A decorated wall the filler would refuse must not hide what lies behind it.
  if (polygon.type == kPolygonWallDecorated) {
    const CTextureRef& a = resolved->pictures[0];
    const CTextureRef& b = resolved->pictures[1];
    // The refusal ends up in drawable, which RunOcclusion checks before it registers any span.
    if (b.encoding != a.encoding || b.width != a.width || b.height < a.height) return false;
  }
  return true;
}

void CRenderer::ResolvePolygons() {
  const int32_t count = m_polygons.count;
  // Grows but never shrinks, so later frames reuse the storage. Entries are indexed by polygon
  // number, not by sort position.
  if (m_resolved.size() < static_cast<size_t>(count)) m_resolved.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    CResolvedPolygon& resolved = m_resolved[static_cast<size_t>(i)];
    // Clears what an earlier frame left in this slot.
    resolved = CResolvedPolygon();
    resolved.drawable = ResolvePolygon(m_polygons.polygons[static_cast<size_t>(i)], &resolved);
  }
}

// Walks the box's columns in runs that share one span number. A free run, or a span that does not
// reach over the box's top and bottom, makes the polygon visible. A box of rows 40 to 80 is hidden
// behind tops 30 and 35 and bottoms 90 and 85. A box with no column on screen returns false.
bool CRenderer::TestOccluders(const std::vector<int16_t>& table, const int32_t box[4]) const {
  const int32_t x1 = std::min(box[2], static_cast<int32_t>(table.size()));
  bool visible = false;
  for (int32_t col = std::max(box[0], 0); col < x1;) {
    const int16_t entry = table[static_cast<size_t>(col)];
    while (col < x1 && table[static_cast<size_t>(col)] == entry) ++col;
    if (entry < 0) {
      visible = true;
      continue;
    }
    const COccluderSpan& s = m_occlusion.spans[static_cast<size_t>(entry)];
    if (box[1] < std::max(s.topLeft, s.topRight) || box[3] > std::min(s.bottomLeft, s.bottomRight)) {
      visible = true;
    } else if (s.left <= box[0] && s.right >= box[2]) {
      // This span covers the whole box by itself, which overrules a visible result from earlier
      // columns that carry another span's number.
      return false;
    }
  }
  return visible;
}

// Returns whether the face shows. The span is stored provisionally at spans[spanCount], so the
// caller must ensure a free slot; the number is claimed only when the face shows somewhere.
// Occupied columns keep their nearer span. If span 0 holds columns 0 to 9 and encloses a face over
// 5 to 14, the face becomes span 1 in columns 10 to 14 only.
bool CRenderer::AddLowerOccluder(const COccluderSpan& span) {
  COcclusionState& o = m_occlusion;
  std::vector<int16_t>& table = o.lowerColumns;
  o.spans[static_cast<size_t>(o.spanCount)] = span;
  const int32_t right = std::min(span.right, static_cast<int32_t>(table.size()));
  int32_t taken = -1;
  for (int32_t col = std::max(span.left, 0); col < right;) {
    const int16_t entry = table[static_cast<size_t>(col)];
    if (entry < 0) {
      // Claimed once, so all free columns of the face share one number.
      if (taken < 0) taken = o.spanCount++;
      for (; col < right && table[static_cast<size_t>(col)] < 0; ++col) {
        table[static_cast<size_t>(col)] = static_cast<int16_t>(taken);
      }
      continue;
    }
    while (col < right && table[static_cast<size_t>(col)] == entry) ++col;
    // A face that reaches above or below an older span is visible even if it finds no free column.
    if (taken < 0 && !EnclosesVertically(o.spans[static_cast<size_t>(entry)], span)) taken = o.spanCount++;
  }
  return taken >= 0;
}

// Returns whether the face was merged into a lower span and reports through visible whether it
// shows. A free slot at spanCount is required here too.
bool CRenderer::AddUpperOccluder(const COccluderSpan& span, bool* visible) {
  COcclusionState& o = m_occlusion;
  std::vector<int16_t>& upper = o.upperColumns;
  const std::vector<int16_t>& lower = o.lowerColumns;
  o.spans[static_cast<size_t>(o.spanCount)] = span;
  int32_t current = -1;
  bool merged = false;
  // Merges the face into the lower span at a column when it sits on it.
  auto trySit = [&](int32_t col) {
    const int16_t t = lower[static_cast<size_t>(col)];
    if (merged || t < 0 || !SitsOn(span, o.spans[static_cast<size_t>(t)])) return false;
    // The lower span grows upwards over the face: rows 60 to 100 with a face of rows 20 to 60 on
    // top become 20 to 100. Tests against the lower table then see one tall wall.
    o.spans[static_cast<size_t>(t)].topLeft = span.topLeft;
    o.spans[static_cast<size_t>(t)].topRight = span.topRight;
    current = t;
    merged = true;
    return true;
  };
  // Runs only while current is negative, so a face claims at most one new number.
  auto take = [&]() { current = o.spanCount++; };
  const int32_t right = std::min(span.right, static_cast<int32_t>(upper.size()));
  for (int32_t col = std::max(span.left, 0); col < right;) {
    const int16_t entry = upper[static_cast<size_t>(col)];
    if (entry < 0) {
      trySit(col);
      if (current < 0) take();
      int16_t previous = lower[static_cast<size_t>(col)];
      for (; col < right && upper[static_cast<size_t>(col)] < 0; ++col) {
        // The lower span may change within a free run, so each change is another chance to merge;
        // from then on the columns get the merged number.
        if (lower[static_cast<size_t>(col)] != previous) trySit(col);
        previous = lower[static_cast<size_t>(col)];
        upper[static_cast<size_t>(col)] = static_cast<int16_t>(current);
      }
      continue;
    }
    const int32_t runStart = col;
    while (col < right && upper[static_cast<size_t>(col)] == entry) ++col;
    // The order of the conditions matters, since trySit alters the lower span: it may run only for
    // a face that shows, and a new number is taken only if it fails.
    if (current < 0 && !EnclosesVertically(o.spans[static_cast<size_t>(entry)], span) && !trySit(runStart)) take();
  }
  // Columns written with the latest number before the face merged take the merged
  // span's. Within the face's columns the merged span covers what the face does.
  if (merged) {
    // If the face claimed number 4 in its first columns and then merged into span 2, those columns
    // change from 4 to 2.
    const int16_t latest = static_cast<int16_t>(o.spanCount - 1);
    for (int32_t col = std::max(span.left, 0); col < right; ++col) {
      if (upper[static_cast<size_t>(col)] == latest) upper[static_cast<size_t>(col)] = static_cast<int16_t>(current);
    }
  }
  *visible = current >= 0;
  return merged;
}

// Walks the sorted keys backwards, from the last painted to the first, so each polygon is tested
// against walls that will be painted over it. It needs the keys sorted and the polygons resolved,
// and leaves its result in kPolygonVisible.
void CRenderer::RunOcclusion() {
  COcclusionState& o = m_occlusion;
  const ViewRecord* view = m_params.viewRecord;
  const size_t columns = static_cast<size_t>(view ? std::max(view->viewWidth, 0) : 0);
  o.lowerColumns.assign(columns, -1);
  o.upperColumns.assign(columns, -1);
  // Both Add methods write to spans[spanCount] before they know whether the face shows, so every
  // number below the limit needs storage.
  if (o.spans.size() < static_cast<size_t>(o.spanLimit)) o.spans.resize(static_cast<size_t>(o.spanLimit));
  o.spanCount = 0;

  for (int32_t i = m_polygons.count - 1; i >= 0; --i) {
    const PolygonSortKey& key = m_polygons.keys[static_cast<size_t>(i)];
    RenderPolygon& polygon = m_polygons.polygons[static_cast<size_t>(key.polygon)];
    const int32_t sortClass = key.sortClass;
    if (sortClass < 0 || sortClass >= kClassCount) continue;
    // Cleared before the drawable check, so a polygon that cannot be drawn stays invisible.
    polygon.flags &= static_cast<uint8_t>(~kPolygonVisible);
    if (!m_resolved[static_cast<size_t>(key.polygon)].drawable) continue;
    const RenderVertex* vertices = m_pools.positions.data() + polygon.firstVertex;
    // With occlusion switched off every drawable polygon is filled.
    bool visible = true;
    if (o.enabled) {
      int32_t box[4];
      PolygonBox(vertices, polygon.vertexCount, box);
      auto upperThenLower = [&]() {
        // Being hidden by either table is enough.
        return TestOccluders(o.upperColumns, box) && TestOccluders(o.lowerColumns, box);
      };
      // With the span table full a wall is tested like any other polygon: what it
      // would hide is drawn and then painted over.
      const bool registers = IsOccluderType(polygon.type) && o.spanCount < o.spanLimit;
      switch (sortClass) {
        case kSortBackdrop:
        case kSortCeiling:
          visible = upperThenLower();
          break;
        case kSortPit:
        case kSortFloor:
          // The upper table is not consulted here, but a lower span that took in an upper face
          // counts with its full height.
          visible = TestOccluders(o.lowerColumns, box);
          break;
        case kSortLowerBand:
        case kSortLowerRoof:
          visible = registers ? AddLowerOccluder(PolygonSpan(vertices, polygon.vertexCount))
                              : TestOccluders(o.lowerColumns, box);
          break;
        default:  // the upper band
          if (registers) {
            // After a merge the lower test must be skipped: the lower span now includes the face
            // itself and could hide it. With a merged span of rows 20 to 100, the face's own box
            // of 20 to 60 would count as covered. An unmerged face that fails the lower test keeps
            // its columns in the upper table.
            if (!AddUpperOccluder(PolygonSpan(vertices, polygon.vertexCount), &visible) && visible) {
              visible = TestOccluders(o.lowerColumns, box);
            }
          } else {
            visible = upperThenLower();
          }
          break;
      }
    }
    if (visible) polygon.flags |= kPolygonVisible;
  }
}

// Paints in key order, so nearer polygons overwrite farther ones where the occlusion pass left
// both visible.
void CRenderer::FillVisiblePolygons() {
  const ViewRecord* view = m_params.viewRecord;
  if (!view || !m_viewSurface.pixels) return;
  const int32_t viewClass = m_params.viewClass;
  // Keeps the index into kClassColumn within its five entries.
  if (viewClass < 0 || viewClass > kViewClassFree) return;
  CFillJob job;
  job.surface = &m_viewSurface;
  job.fogColour = view->fogColour;
  for (int32_t i = 0; i < m_polygons.count; ++i) {
    const int16_t index = m_polygons.keys[static_cast<size_t>(i)].polygon;
    const RenderPolygon& polygon = m_polygons.polygons[static_cast<size_t>(index)];
    const CResolvedPolygon& resolved = m_resolved[static_cast<size_t>(index)];
    // ResolvePolygon refuses types outside the table, so the drawable check also keeps the index
    // into kFillers in range.
    if (!(polygon.flags & kPolygonVisible) || !resolved.drawable) continue;
    job.count = polygon.vertexCount;
    // A solid polygon's coordinate and light slices are empty and may start at the
    // pools' ends.
    job.vertices = m_pools.positions.data() + polygon.firstVertex;
    job.pairs = m_pools.texCoords.data() + polygon.firstTexCoord;
    job.lights = m_pools.lights.data() + polygon.firstLight;
    job.blend = (polygon.flags & kPolygonBlendWhite) ? static_cast<uint32_t>(m_params.white) : m_fogColour;
    job.r = &resolved;
    // For example, type 1 in view class 3 takes column 1 and ends in FillTexturedFixedU.
    kFillers[polygon.type].byClass[kClassColumn[viewClass]](job);
  }
}

// The order of the stages is binding: polygons are emitted before the sort, the occlusion pass
// reads both the sorted keys and the drawable flags, and the fill reads the visibility it leaves.
// Without a view record nothing is done.
void CRenderer::RenderFrame() {
  ViewRecord* view = m_params.viewRecord;
  if (!view) return;
  SetupCamera();
  SetupView();
  view->flags = static_cast<uint16_t>(view->flags | kViewFrameStarted);
  ResetPolygons();

  if (view->flags & kViewOpenSky) {
    EmitSkyBand();
    EmitSkyFade();
    EmitGroundBand();
    // The wrapped pieces are needed only when the split lies left of the view's right edge.
    if (m_sky.splitX < m_camera.rightEdge) {
      EmitSkyBandWrap();
      EmitSkyFadeWrap();
    }
  } else {
    EmitPlainBackdrop();
  }
  EmitVisibleCells();

  SortPolygons();
  ResolvePolygons();
  RunOcclusion();
  FillVisiblePolygons();

  // Rain is drawn in two passes around the overlay, the first over the finished polygons and the
  // second over the overlay as well; kViewNoLateRain drops only the second.
  const bool rain = (view->flags & kViewRain) != 0;
  if (rain) DrawRain(true);
  DrawOverlay();
  if (rain && !(view->flags & kViewNoLateRain)) DrawRain(false);
}
