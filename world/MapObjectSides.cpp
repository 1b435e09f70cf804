#include "game/Game.h"
#include "game/PlacedObject.h"
#include "world/Map.h"
#include "world/MapObjectKinds.h"
#include "world/MapObjectParts.h"

// What the objects hanging on a wall write into the decoration set of the open cell in
// front of the face, and how the animated ones update it. Every operation writes only
// the entry of the direction from that cell toward the wall.

namespace {

constexpr uint16_t kMarked = 0x8000;  // bit 15 of a position or line flag word
constexpr int8_t kNone = -1;

// The wall cell's objects on one side, of the lower or the upper record.
struct SideObjects {
  const CMapObject* object;
  const CPalette* palette;
  const CMapObject* second;
  const CPalette* secondPalette;
};

// The entry e = (side + 2) mod 4 and the objects on the side; false for a side outside
// 0 to 3, which has no entry.
template <class Cell>
bool FindSide(const Cell* cell, int32_t side, const RenderDecorationSet* set, SideObjects* objects, int32_t* entry) {
  if (!cell || !set || !CMapCell::IsSide(side)) return false;
  *objects = {cell->m_sideObjects[side], cell->m_sidePalettes[side], cell->m_sideObjects2[side],
              cell->m_sidePalettes2[side]};
  *entry = (side + 2) % 4;
  return true;
}

enum class Place : uint8_t {
  Wall,         // hung on the face at P4 along it and P3 high
  WallCentred,  // centred at the foot of the face
  Floor,        // standing on the floor, P4 along the face and P5 from it
};

struct SideRow {
  Place place;
  uint16_t positionBits;  // added to every position word
  bool markedByFlag;      // bit 15 too with object flag 0x1000
  int8_t frame;           // the picture while on (instance flag 0x02 clear)
  int8_t frameOff;        // and while off
  int8_t second;          // the second picture, kNone for 0
  int8_t secondOff;
  int8_t category;  // the first of four words, one per direction; kNone writes none
};

constexpr SideRow kWallDecorSide = {Place::Wall, 0, true, 0, 0, 8, 8, 42};
constexpr SideRow kCityWindowSide = {Place::Wall, 0, false, 0, 0, 1, 1, 7};
constexpr SideRow kCityDoorSide = {Place::WallCentred, 0, false, 0, 0, 1, 1, 3};
constexpr SideRow kNpcSide = {Place::Floor, 0, false, 0, 0, kNone, kNone, 24};
constexpr SideRow kContainerSide = {Place::Floor, 0, false, 0, 0, kNone, kNone, 11};
constexpr SideRow kLeverSide = {Place::Wall, kMarked, false, 0, 1, 2, 3, 20};
constexpr SideRow kShelfSide = {Place::Wall, kMarked, false, 0, 0, 1, 1, 29};
constexpr SideRow kSignSide = {Place::Floor, 0, false, 0, 0, kNone, kNone, kNone};
constexpr SideRow kSecretSwitchSide = {Place::Wall, 0, false, 1, 0, 2, 2, kNone};

uint16_t GetSideFrame(const CMapObject& object, int8_t frame) { return frame == kNone ? 0 : object.GetFrameId(frame); }

uint16_t PlaceOnSide(const CMapObject& object, Place place, int32_t e, uint16_t picture) {
  const uint16_t* p = object.m_parameters;
  switch (place) {
    case Place::Wall:
      return object.PackWallPosition(e, picture, p[4], p[3]);
    case Place::WallCentred:
      return object.PackWallPosition(e, picture, 16, 1);
    case Place::Floor:
      return object.PackFloorPosition(e, picture, 0, p[4], p[5]);
  }
  return 0;
}

void SetEntry(RenderDecorationSet* set, int32_t e, uint16_t position, uint16_t picture, uint16_t second,
              const CPalette* palette) {
  set->positions[e] = position;
  set->pictures[e] = picture;
  set->secondPictures[e] = second;
  set->palettes[e] = GetPaletteId(palette);
}

uint16_t MarkedByFlag(const CMapObject& object) {
  return (object.m_objectFlags & kMapObjectMarkedSides) ? kMarked : 0;
}

// One side by its row. A missing instance counts as on.
template <class Cell>
void DescribeSideByRow(const CMapObject& object, const SideRow& row, const CPlacedObject* inst, const Cell* cell,
                       int32_t side, RenderDecorationSet* set, bool withCategory) {
  SideObjects objects;
  int32_t e;
  if (!FindSide(cell, side, set, &objects, &e)) return;
  bool off = IsInstanceUsed(inst);
  uint16_t picture = GetSideFrame(object, off ? row.frameOff : row.frame);
  uint16_t second = GetSideFrame(object, off ? row.secondOff : row.second);
  uint16_t position = PlaceOnSide(object, row.place, e, picture) | row.positionBits;
  if (row.markedByFlag) position |= MarkedByFlag(object);
  SetEntry(set, e, position, picture, second, objects.palette);
  if (withCategory && row.category != kNone) set->categories[e] = static_cast<uint16_t>(row.category + e);
}

// Kind 40: frame 8, when there is one, stands beside frame 0 and keeps v unscaled.
template <class Cell>
void DescribeFloorDecor(const CMapObject& object, const Cell* cell, int32_t side, RenderDecorationSet* set,
                        bool withCategory) {
  SideObjects objects;
  int32_t e;
  if (!FindSide(cell, side, set, &objects, &e)) return;
  const uint16_t* p = object.m_parameters;
  uint16_t picture = object.GetFrameId(0);
  uint16_t second = object.GetFrameId(8);
  uint16_t position = object.PackFloorPosition(e, picture, second, p[4], p[5]) | (second ? kMarked : 0);
  SetEntry(set, e, position, picture, second, objects.palette);
  if (withCategory) set->categories[e] = static_cast<uint16_t>(46 + e);
}

// Kind 6: the wall's decoration line, from its second side object.
template <class Cell>
void DescribeLine(const Cell* cell, int32_t side, RenderDecorationSet* set) {
  SideObjects objects;
  int32_t e;
  if (!FindSide(cell, side, set, &objects, &e)) return;
  set->lineFlags[e] = kMarked;
  set->linePictures[e] = GetFrameOf(objects.second, 0);
  set->linePalettes[e] = GetPaletteId(objects.secondPalette);
}

}  // namespace

void CWallLineObject::DescribeSide(CPlacedObject* /*inst*/, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                   uint16_t* /*light*/) {
  DescribeLine(cell, side, set);
}

void CWallLineObject::DescribeUpperSide(CPlacedObject* /*inst*/, CMapCellExtra* cell, int32_t side,
                                        RenderDecorationSet* set, uint16_t* /*light*/) {
  DescribeLine(cell, side, set);
}

void CWallDecorObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                    uint16_t* /*light*/) {
  DescribeSideByRow(*this, kWallDecorSide, inst, cell, side, set, true);
}

void CWallDecorObject::DescribeUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side,
                                         RenderDecorationSet* set, uint16_t* /*light*/) {
  DescribeSideByRow(*this, kWallDecorSide, inst, cell, side, set, false);
}

void CCityWindowObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                     uint16_t* /*light*/) {
  DescribeSideByRow(*this, kCityWindowSide, inst, cell, side, set, true);
}

void CCityWindowObject::DescribeUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side,
                                          RenderDecorationSet* set, uint16_t* /*light*/) {
  DescribeSideByRow(*this, kCityWindowSide, inst, cell, side, set, false);
}

void CCityDoorObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                   uint16_t* /*light*/) {
  DescribeSideByRow(*this, kCityDoorSide, inst, cell, side, set, true);
}

void CCityDoorObject::DescribeUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side,
                                        RenderDecorationSet* set, uint16_t* /*light*/) {
  DescribeSideByRow(*this, kCityDoorSide, inst, cell, side, set, false);
}

void CNpcObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                              uint16_t* /*light*/) {
  DescribeSideByRow(*this, kNpcSide, inst, cell, side, set, true);
}

void CContainerObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                    uint16_t* /*light*/) {
  DescribeSideByRow(*this, kContainerSide, inst, cell, side, set, true);
}

void CLeverObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                uint16_t* /*light*/) {
  DescribeSideByRow(*this, kLeverSide, inst, cell, side, set, true);
}

void CShelfObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                uint16_t* /*light*/) {
  DescribeSideByRow(*this, kShelfSide, inst, cell, side, set, true);
}

void CSignObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                               uint16_t* /*light*/) {
  SideObjects objects;
  int32_t e;
  if (!FindSide(cell, side, set, &objects, &e)) return;
  if (objects.object == this || objects.second != this) {
    DescribeSideByRow(*this, kSignSide, inst, cell, side, set, true);
    return;
  }
  // As the second side object the sign takes the line entries.
  uint16_t picture = GetFrameId(0);
  set->lineFlags[e] = PlaceOnSide(*this, kSignSide.place, e, picture);
  set->linePictures[e] = picture;
  set->linePalettes[e] = GetPaletteId(objects.secondPalette);
}

void CSecretSwitchObject::DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                       uint16_t* /*light*/) {
  DescribeSideByRow(*this, kSecretSwitchSide, inst, cell, side, set, true);
}

void CWallFloorDecorObject::DescribeSide(CPlacedObject* /*inst*/, CMapCell* cell, int32_t side,
                                         RenderDecorationSet* set, uint16_t* /*light*/) {
  DescribeFloorDecor(*this, cell, side, set, true);
}

void CWallFloorDecorObject::DescribeUpperSide(CPlacedObject* /*inst*/, CMapCellExtra* cell, int32_t side,
                                              RenderDecorationSet* set, uint16_t* /*light*/) {
  DescribeFloorDecor(*this, cell, side, set, false);
}

void CWallDecorObject::AnimateSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                   uint16_t* light) {
  SideObjects objects;
  int32_t e;
  if (FindSide(cell, side, set, &objects, &e)) AnimateEntry(inst, objects.palette, e, set, light);
}

void CWallDecorObject::AnimateUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side,
                                        RenderDecorationSet* set, uint16_t* light) {
  SideObjects objects;
  int32_t e;
  if (FindSide(cell, side, set, &objects, &e)) AnimateEntry(inst, objects.palette, e, set, light);
}

void CWallDecorObject::AnimateEntry(const CPlacedObject* inst, const CPalette* palette, int32_t e,
                                    RenderDecorationSet* set, uint16_t* light) {
  if (IsInstanceUsed(inst) || (IsOutdoorsByMap() && IsNightOnly() && !IsNight())) return;
  if (m_frameCountA == 0 || m_frameCountB == 0) return;
  Flicker(light);
  // Each direction runs its own step ahead.
  uint32_t step = static_cast<uint32_t>(e) + CounterB();
  uint16_t picture = GetGroupFrame(this, 1, step, m_frameCountA);
  uint16_t second = GetGroupFrame(this, 9, step, m_frameCountB);
  uint16_t position = PackWallPosition(e, picture, m_parameters[4], m_parameters[3]) | MarkedByFlag(*this);
  SetEntry(set, e, position, picture, second, palette);
}

void CWallFloorDecorObject::AnimateSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                        uint16_t* light) {
  SideObjects objects;
  int32_t e;
  if (FindSide(cell, side, set, &objects, &e)) AnimateEntry(inst, objects.palette, e, set, light);
}

void CWallFloorDecorObject::AnimateUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side,
                                             RenderDecorationSet* set, uint16_t* light) {
  SideObjects objects;
  int32_t e;
  if (FindSide(cell, side, set, &objects, &e)) AnimateEntry(inst, objects.palette, e, set, light);
}

void CWallFloorDecorObject::AnimateEntry(const CPlacedObject* inst, const CPalette* palette, int32_t e,
                                         RenderDecorationSet* set, uint16_t* light) {
  if (IsInstanceUsed(inst) || (IsOutdoorsByMap() && IsNightOnly() && !IsNight())) return;
  if (m_frameCountA == 0) return;
  if (IsNightOnly()) Flicker(light);
  uint16_t picture = GetGroupFrame(this, 1, CounterB(), m_frameCountA);
  uint16_t second = m_frameCountB ? GetGroupFrame(this, 9, CounterB(), m_frameCountB) : 0;
  uint16_t position =
      PackFloorPosition(e, picture, second, m_parameters[4], m_parameters[5]) | MarkedByFlag(*this);
  SetEntry(set, e, position, picture, second, palette);
}

void CCityWindowObject::AnimateSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                                    uint16_t* light) {
  SideObjects objects;
  int32_t e;
  if (FindSide(cell, side, set, &objects, &e)) AnimateEntry(inst, objects.palette, e, set, light, 384);
}

void CCityWindowObject::AnimateUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side,
                                         RenderDecorationSet* set, uint16_t* light) {
  SideObjects objects;
  int32_t e;
  if (FindSide(cell, side, set, &objects, &e)) AnimateEntry(inst, objects.palette, e, set, light, 512);
}

void CCityWindowObject::AnimateEntry(const CPlacedObject* inst, const CPalette* palette, int32_t e,
                                     RenderDecorationSet* set, uint16_t* light, uint16_t litFrom) {
  if (IsInstanceUsed(inst) || (IsOutdoorsByMap() && !IsNight())) return;
  if (m_frameCountA == 0 || m_frameCountB == 0) return;
  // Night frames from frame 2 (group A) and frame 5 (group B); the fewer the lit
  // frames left above the one chosen, the less light.
  int32_t i = Random(m_frameCountA);
  if (IsNightOnly()) {
    if (light && *light == 256) *light = litFrom;
    RaiseLightShifted(light, static_cast<uint32_t>(m_frameCountA - i));
  }
  uint16_t picture = GetFrameId(2 + i);
  uint16_t second = GetFrameId(5 + Random(m_frameCountB));
  SetEntry(set, e, PackWallPosition(e, picture, m_parameters[4], m_parameters[3]), picture, second, palette);
}
