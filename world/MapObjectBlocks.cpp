/*
 * Turns a map cell's layer objects, palettes and state bits, together with the state of the placed
 * object, into the kind, layers and category of a render record. The Describe methods build the
 * record; the Animate methods later update parts of it, so some of them count on layers that an
 * earlier description left there. Several Describe methods call their own AnimateBlock, so that
 * the first picture and the later ones follow the same rules. Most animation takes its frame from
 * the shared counter A, while the trap keeps its phase in the placed object. Every Describe and
 * Animate method leaves a null cell or record untouched.
 */
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MapObjectKinds.h"
#include "world/MapObjectParts.h"

// What the objects standing in a cell write into its object record, and how the
// animated ones update it.

namespace {

constexpr int32_t kRaisedExtra = 10000;  // the picture stands raised
constexpr uint8_t kStateBit0 = 0x01;     // layer-3 state: the second orientation

// The plain sprites: one picture of layer 3 with its palette.
enum class SpriteFrame : uint8_t {
  Front,            // frame 0
  PickedWhenUsed,   // frame 1 once used, when the picked picture exists
  OffWhenOff,       // frame 1 while off
  ItemWhenPresent,  // frame 1 while the instance holds its item
};

// What sets one plain sprite apart from another. Centred selects SetCentredLayer instead of
// SetLayer without offsets; the other fields feed the record's kind, its category and the choice
// of frame. A further plain sprite needs a row and a DescribeBlock that passes it to
// DescribeSprite.
struct SpriteRow {
  uint8_t renderKind;
  bool centred;
  uint8_t category;
  SpriteFrame frame;
};

constexpr SpriteRow kFlowerSprite = {1, true, 18, SpriteFrame::PickedWhenUsed};
constexpr SpriteRow kTableSprite = {1, true, 36, SpriteFrame::Front};
constexpr SpriteRow kTreeSprite = {1, true, 40, SpriteFrame::Front};
constexpr SpriteRow kPillarSprite = {4, false, 28, SpriteFrame::Front};
constexpr SpriteRow kFloorSwitchSprite = {1, true, 17, SpriteFrame::OffWhenOff};
constexpr SpriteRow kStandSprite = {1, true, 35, SpriteFrame::ItemWhenPresent};

// Frame 1 when the layer-3 object is a flower with its picked picture and the instance
// is used.
bool ShowsPickedFlower(const CMapObject* object, const CPlacedObject* inst) {
  // The slot count keeps a flower that has a single picture on frame 0 even after it is used.
  // CGroupObject applies the same rule to groups of flowers.
  return object && object->CountFilledSlots() > 1 && IsInstanceUsed(inst);
}

// The result is 0 or 1, an index into the object's frame ids. The instance decides it, and for
// flowers the number of filled slots as well.
int32_t GetSpriteFrame(SpriteFrame frame, const CMapObject* object, const CPlacedObject* inst) {
  switch (frame) {
    case SpriteFrame::Front:
      return 0;
    case SpriteFrame::PickedWhenUsed:
      return ShowsPickedFlower(object, inst) ? 1 : 0;
    case SpriteFrame::OffWhenOff:
      return IsInstanceUsed(inst) ? 1 : 0;
    case SpriteFrame::ItemWhenPresent:
      // This runs opposite to the floor switch: frame 1 belongs to the unused instance. The
      // explicit null test makes a cell without an instance show frame 0, the stand without its
      // item.
      return inst && !IsInstanceUsed(inst) ? 1 : 0;
  }
  return 0;
}

// The picture and palette come from layer 3 of the cell, not from the definition whose method was
// called, and only layer 0 of the record is filled.
void DescribeSprite(const SpriteRow& row, const CPlacedObject* inst, const CMapCell* cell,
                    RenderObjectRecord* record) {
  if (!cell || !record) return;
  const CMapObject* object = cell->m_layer3Object;
  SetRenderKind(record, row.renderKind);
  uint16_t picture = GetFrameOf(object, GetSpriteFrame(row.frame, object, inst));
  uint16_t palette = GetPaletteId(cell->m_layer3Palette);
  if (row.centred) {
    SetCentredLayer(record, 0, picture, palette);
  } else {
    SetLayer(record, 0, picture, palette);
  }
  record->category = row.category;
}

// The record's upright sprite kind: 12, 7, or 1 standing raised with flag 0x0400.
void SetSpriteKind(RenderObjectRecord* record, uint16_t objectFlags, bool allowKind12) {
  // The flags are tested in order of rank, so one kind wins when several are set: 0x8000 before
  // 0x0800, and 0x0400 counts only when neither applies. Flags 0x0C00 give kind 7 without the
  // raised extra. A caller that forbids kind 12 makes flag 0x8000 count for nothing.
  if (allowKind12 && (objectFlags & kMapObjectRenderKind12)) {
    SetRenderKind(record, 12);
  } else if (objectFlags & kMapObjectRenderKind7) {
    SetRenderKind(record, 7);
  } else {
    SetRenderKind(record, 1);
    // Without the flag, extra keeps the value it has at this point.
    if (objectFlags & kMapObjectRaised) record->extra = kRaisedExtra;
  }
}

}  // namespace

void CTextureObject::DescribeBlock(CPlacedObject* /*inst*/, CMapCell* cell, RenderObjectRecord* record,
                                   uint16_t* /*light*/) {
  if (!cell || !record) return;
  record->kind = 11;
  SetLayer(record, 0, GetFrameOf(cell->m_layer3Object, 0), GetPaletteId(cell->m_layer3Palette));
  record->category = 41;
}

void CTextureObject::DescribeUpperBlock(CPlacedObject* /*inst*/, CMapCellExtra* cell, RenderObjectRecord* record,
                                        uint16_t* /*light*/) {
  if (!cell || !record) return;
  record->kind = 11;
  // In the upper cell two objects share the record: layer A goes to record layer 0 and layer B to
  // record layer 1. The category is not written here.
  SetLayer(record, 0, GetFrameOf(cell->m_layerAObject, 0), GetPaletteId(cell->m_layerAPalette));
  SetLayer(record, 1, GetFrameOf(cell->m_layerBObject, 0), GetPaletteId(cell->m_layerBPalette));
}

void CTextureDecorObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                        uint16_t* light) {
  if (!cell || !record) return;
  SetRenderKind(record, 6);
  // This call supplies the only picture of the record, so a description and a later animation step
  // cannot disagree about the frame.
  AnimateBlock(inst, cell, record, light);
  record->category = 38;
}

void CTextureDecorObject::AnimateBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                       uint16_t* /*light*/) {
  if (!cell || !record) return;
  const CMapObject* object = cell->m_layer3Object;
  uint32_t frame = 0;
  // A used instance stands still on frame 0, and so does an object with fewer than two frames in
  // group A. With 3 frames, counter values 4, 5 and 6 give frames 1, 2 and 0.
  if (!IsInstanceUsed(inst) && GetCountA(object) >= 2) frame = PickFrame(CounterA(), GetCountA(object));
  SetLayer(record, 0, GetFrameOf(object, static_cast<int32_t>(frame)), GetPaletteId(cell->m_layer3Palette));
}

void CWallObject::DescribeBlock(CPlacedObject* /*inst*/, CMapCell* cell, RenderObjectRecord* record,
                                uint16_t* /*light*/) {
  if (!cell || !record) return;
  record->kind = 2;
  SetLayer(record, 0, GetFrameOf(cell->m_layer3Object, 0), GetPaletteId(cell->m_layer3Palette));
  // Record layer 1 is written only when the cell has a second object; otherwise it keeps its
  // contents.
  if (cell->m_layer4Object) {
    SetLayer(record, 1, GetFrameOf(cell->m_layer4Object, 0), GetPaletteId(cell->m_layer4Palette));
  }
  record->category = 41;
}

void CWallObject::DescribeUpperBlock(CPlacedObject* /*inst*/, CMapCellExtra* cell, RenderObjectRecord* record,
                                     uint16_t* /*light*/) {
  if (!cell || !record) return;
  record->kind = 2;
  SetLayer(record, 0, GetFrameOf(cell->m_layerBObject, 0), GetPaletteId(cell->m_layerBPalette));
  if (cell->m_layerCObject) {
    SetLayer(record, 1, GetFrameOf(cell->m_layerCObject, 0), GetPaletteId(cell->m_layerCPalette));
  }
  if (!cell->m_layerAObject) {
    // The underside takes the map's ceiling texture; without a current map it has none.
    const CMap* map = View().GetCurrentMap();
    // The ceiling texture is stored in the cell itself, not just in the record. Describing the
    // cell therefore changes it, and later descriptions find layer A already filled and skip this
    // step.
    if (map) cell->m_layerAObject = map->m_defaultTexture2;
  }
  SetLayer(record, 2, GetFrameOf(cell->m_layerAObject, 0), GetPaletteId(cell->m_layerAPalette));
}

void CBlockObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* light) {
  if (!cell || !record) return;
  SetSpriteKind(record, m_objectFlags, true);
  SetCentredLayer(record, 0, GetFrameOf(cell->m_layer3Object, 0), GetPaletteId(cell->m_layer3Palette));
  record->category = 1;
  // The overlay is added after the base picture. A used instance, or an overlay without frames,
  // leaves the base alone.
  if (!IsInstanceUsed(inst) && GetCountA(cell->m_layer4Object) > 0) AnimateBlock(inst, cell, record, light);
}

// Updates only the overlay in record layer 1; the kind, the base picture and the category stay as
// DescribeBlock wrote them.
void CBlockObject::AnimateBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* light) {
  if (!cell || !record || IsInstanceUsed(inst)) return;
  const CMapObject* overlay = cell->m_layer4Object;
  if (GetCountA(overlay) == 0) return;
  // A night-only torch is out by day under the open sky.
  bool dark = IsOutdoorsByMap() && !IsNight();
  // The night-only mark is read from the layer-3 object, while the frames come from the overlay in
  // layer 4. The local dark is true by day on an outdoor map, which is when the torch is out.
  bool nightOnly = IsNightOnlyObject(cell->m_layer3Object);
  // Only night-only objects affect the light. An overlay on any other object is drawn at all hours
  // and leaves the light alone.
  if (nightOnly && !dark) Flicker(light);
  if (nightOnly && dark) return;
  // The first two parameters of this definition are the overlay's offset in the record.
  SetLayer(record, 1, GetGroupFrame(overlay, 0, CounterA(), GetCountA(overlay)), GetPaletteId(cell->m_layer4Palette),
           m_parameters[0], m_parameters[1]);
}

void CFlowerObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                  uint16_t* /*light*/) {
  DescribeSprite(kFlowerSprite, inst, cell, record);
}

void CHoleObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* /*light*/) {
  if (!cell || !record) return;
  int32_t frame = 0;
  // Flag 0x0800 fixes the picture at frame 0 and leaves the category unwritten. Only the other
  // branch looks at the instance to choose between the two pictures.
  if (m_objectFlags & kMapObjectRenderKind7) {
    SetRenderKind(record, 7);
  } else {
    SetRenderKind(record, 1);
    // Flag 0x02: no ladder.
    frame = IsInstanceUsed(inst) ? 0 : 1;
    record->category = 19;
  }
  SetCentredLayer(record, 0, GetFrameOf(cell->m_layer3Object, frame), GetPaletteId(cell->m_layer3Palette));
}

void CTableObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                 uint16_t* /*light*/) {
  DescribeSprite(kTableSprite, inst, cell, record);
}

void CFootbridgeObject::DescribeUpperBlock(CPlacedObject* /*inst*/, CMapCellExtra* cell, RenderObjectRecord* record,
                                           uint16_t* /*light*/) {
  if (!cell || !record) return;
  SetRenderKind(record, 8);
  SetLayer(record, 0, GetFrameOf(cell->m_layerBObject, 0), GetPaletteId(cell->m_layerBPalette));
}

// Gives a frame index that swings forth and back through frames 1 to A, leaving out frame 0, which
// a used teleport shows. The result stays within 1 to countA, or is 1 when countA is below 2.
int32_t CTeleportObject::GetBaseFrameIndex(uint32_t counter, uint32_t countA) {
  // Frames 1 to A and back; a single frame has no way back to take.
  if (countA < 2) return 1;
  // Both end frames occur once per round, hence two fewer than twice the count. With countA 4 the
  // period is 6 and the frames run 1, 2, 3, 4, 3, 2. A count of 1 would make the period 0 and the
  // modulo invalid, which the early return prevents.
  uint32_t period = 2 * countA - 2;
  uint32_t t = counter % period;
  // The way up covers t from 0 to countA - 1, and the rest counts back down. With countA 4, t = 3
  // gives frame 4, t = 4 gives 1 + 2 = 3 and t = 5 gives 2.
  return static_cast<int32_t>(t <= countA - 1 ? 1 + t : 1 + (period - t));
}

void CTeleportObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                    uint16_t* light) {
  AnimateBlock(inst, cell, record, light);
}

void CTeleportObject::AnimateBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                   uint16_t* light) {
  if (!cell || !record) return;
  const CMapObject* base = cell->m_layer3Object;
  bool used = IsInstanceUsed(inst);
  SetRenderKind(record, 1);
  record->category = 37;
  uint8_t countA = GetCountA(base);
  // Frame 0 is the still picture of a used teleport and also stands in when group A is empty. The
  // picture id is kept because the overlay is placed by its size.
  uint16_t b = GetFrameOf(base, used || countA == 0 ? 0 : GetBaseFrameIndex(CounterA(), countA));
  SetCentredLayer(record, 0, b, GetPaletteId(cell->m_layer3Palette));
  // A used teleport gets no flicker and no overlay, and record layer 1 stays as it was.
  if (used) return;
  if (!IsOutdoorsByMap() || IsNight()) Flicker(light);
  const CMapObject* animation = cell->m_layer4Object;
  // An animation without frames leaves its layer as it is.
  if (animation && GetCountA(animation) == 0) return;
  // A cell without a layer-4 object still writes record layer 1, with picture id 0. This differs
  // from an animation without frames, which has returned already.
  uint16_t o = animation ? GetGroupFrame(animation, 0, CounterA(), GetCountA(animation)) : 0;
  // Centres the overlay across the base and sets its height by the fourth parameter. For a base of
  // 64 by 96, an overlay of 40 by 50 and a parameter of 10, x is (64 - 40) / 2 = 12 and y is 96 -
  // 10 - 50 = 36.
  SetLayer(record, 1, o, GetPaletteId(cell->m_layer4Palette), (GetPictureWidth(b) - GetPictureWidth(o)) / 2,
           GetPictureHeight(b) - m_parameters[3] - GetPictureHeight(o));
}

void CTreeObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* /*light*/) {
  DescribeSprite(kTreeSprite, inst, cell, record);
}

namespace {

// The group positions chosen by the cell's layer-3 state, at most four: for each, the
// layer it fills and its position p.
template <class Visit>
void ForEachGroupPosition(uint8_t state, Visit visit) {
  int32_t layer = 0;
  // Set bits are taken from the lowest up and fill the layers without gaps. State 0x16 has bits 1,
  // 2 and 4, so layers 0, 1 and 2 get positions 1, 2 and 4. State 0xFF stops after positions 0 to
  // 3, since a group has four layers at most.
  for (int32_t p = 0; p < 8 && layer < 4; ++p) {
    if (state & (1 << p)) visit(layer++, p);
  }
}

}  // namespace

void CGroupObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                 uint16_t* /*light*/) {
  if (!cell || !record || !m_game) return;
  const CMapObject* object = cell->m_layer3Object;
  SetRenderKind(record, 5);
  // A group of kind 13 shares one instance, so all its flowers change to the picked picture
  // together.
  bool flower = GetKind(object) == 13 && ShowsPickedFlower(object, inst);
  uint16_t picture = GetFrameOf(object, flower ? 1 : 0);
  uint16_t palette = GetPaletteId(cell->m_layer3Palette);
  bool animated = GetKind(object) == 41;
  // A night-only animation shows its first frame by day.
  bool resting = IsNightOnlyObject(object) && !IsNight();
  ForEachGroupPosition(cell->m_layer3State, [&](int32_t layer, int32_t p) {
    if (animated) {
      // Adding the layer number to the counter puts neighbours one frame apart, so the members of
      // a group do not move in step. With counter 5 and 4 frames, layers 0 and 1 show group frames
      // 1 and 2.
      picture = resting ? GetFrameOf(object, 0)
                        : GetGroupFrame(object, 0, static_cast<uint32_t>(layer) + CounterA(), GetCountA(object));
    }
    SetLayer(record, layer, picture, palette, m_game->m_groupX[p], m_game->m_groupY[p]);
  });
}

void CGroupObject::AnimateBlock(CPlacedObject* /*inst*/, CMapCell* cell, RenderObjectRecord* record,
                                uint16_t* /*light*/) {
  if (!cell || !record || !m_game) return;
  const CMapObject* object = cell->m_layer3Object;
  // Groups of other kinds have no moving pictures and keep what DescribeBlock wrote.
  if (GetKind(object) != 41) return;
  uint16_t palette = GetPaletteId(cell->m_layer3Palette);
  ForEachGroupPosition(cell->m_layer3State, [&](int32_t layer, int32_t p) {
    uint16_t picture = GetGroupFrame(object, 0, static_cast<uint32_t>(layer) + CounterA(), GetCountA(object));
    // The position comes from p, not from the layer, so this must walk the same state bits as
    // DescribeBlock for each picture to stay in its place.
    SetLayer(record, layer, picture, palette, m_game->m_groupX[p], m_game->m_groupY[p]);
  });
}

void CPillarObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                  uint16_t* /*light*/) {
  DescribeSprite(kPillarSprite, inst, cell, record);
}

void CFloorSwitchObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                       uint16_t* /*light*/) {
  DescribeSprite(kFloorSwitchSprite, inst, cell, record);
}

void CStandObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                 uint16_t* /*light*/) {
  DescribeSprite(kStandSprite, inst, cell, record);
}

void CStairObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* light) {
  if (!cell || !record) return;
  uint16_t palette = GetPaletteId(cell->m_layer3Palette);
  SetRenderKind(record, 3);
  // Frame 2 leads down, frame 1 up.
  SetLayer(record, 1, GetFrameOf(cell->m_layer3Object, 1 + (GetInstanceState(inst) & 0x01)), palette, 44, 44);
  // The outer picture must be in layer 3 before LightTorches runs, because the second torch is
  // placed by the width of that picture.
  SetLayer(record, 3, GetFrameOf(cell->m_layer3Object, 0), palette, 0, 0);
  record->category = View().GetBuildCellOrientation() == 0 ? 33 : 34;
  LightTorches(record, !IsOutdoorsByMap() || IsNight(), light);
}

void CStairObject::AnimateBlock(CPlacedObject* /*inst*/, CMapCell* cell, RenderObjectRecord* record,
                                uint16_t* light) {
  if (!cell || !record) return;
  // Only the torches change here. The test for open sky asks the view, whereas DescribeBlock asks
  // the map.
  LightTorches(record, !IsOutdoorsByView() || IsNight(), light);
}

// Puts a pair of torches into record layers 4 and 6 and raises the light. Without a torch
// animation that has frames, or while the torches are out, neither the layers nor the light are
// touched.
void CStairObject::LightTorches(RenderObjectRecord* record, bool burning, uint16_t* light) {
  const CMapObject* torch = FindTorchAnimation();
  if (!torch || !burning) return;
  LightTorch(light, 3);
  uint8_t count = GetCountA(torch);
  uint16_t first = GetGroupFrame(torch, 0, CounterA(), count);
  SetLayer(record, 4, first, 0, m_parameters[0], m_parameters[1]);
  // The second torch mirrors the first across the frame.
  SetLayer(record, 6, GetGroupFrame(torch, 0, CounterA() + 1, count), 0,
           GetPictureWidth(record->pictures[3]) - m_parameters[0] - GetPictureWidth(first), m_parameters[1]);
}

void CWebObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* /*light*/) {
  // While the player stands in the web's own cell, the record is left alone and no web is added to
  // it.
  if (!cell || !record || View().IsPlayerCell(cell)) return;
  SetRenderKind(record, 10);
  // Flag 0x02: cut.
  SetCentredLayer(record, 0, GetFrameOf(cell->m_layer3Object, IsInstanceUsed(inst) ? 1 : 0),
                  GetPaletteId(cell->m_layer3Palette));
  // Bit 0x100 of the record's kind carries the second orientation, with a category of its own to
  // match. It is set or cleared explicitly, so the result never depends on its earlier value.
  if (cell->m_layer3State & kStateBit0) {
    record->kind |= 0x100;
    record->category = 53;
  } else {
    record->kind &= static_cast<uint16_t>(~0x100);
    record->category = 52;
  }
}

void CWallOfForceObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                       uint16_t* light) {
  // A used wall of force adds nothing to the record, neither a kind nor a picture.
  if (!cell || !record || IsInstanceUsed(inst)) return;
  SetRenderKind(record, 10);
  record->category = 50;
  if (cell->m_layer3State & kStateBit0) {
    // This is kind 10 with bit 0x100 added, the same mark for the second orientation that the web
    // uses.
    record->kind = 0x10A;
    record->category = 51;
  }
  AnimateBlock(inst, cell, record, light);
}

void CWallOfForceObject::AnimateBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                      uint16_t* /*light*/) {
  if (!cell || !record || IsInstanceUsed(inst)) return;
  const CMapObject* object = cell->m_layer3Object;
  SetCentredLayer(record, 0, GetGroupFrame(object, 0, CounterA(), GetCountA(object)),
                  GetPaletteId(cell->m_layer3Palette));
}

void CBushObject::DescribeBlock(CPlacedObject* /*inst*/, CMapCell* cell, RenderObjectRecord* record,
                                uint16_t* /*light*/) {
  if (!cell || !record) return;
  SetRenderKind(record, 1);
  // Within 500 of centred, new each time the cell is described: x first, then y.
  int32_t x = 32268 + Random(1000);
  // Two separate statements fix the order of the draws; C++ leaves the order open for calls within
  // one argument list. Each value lies between 32268 and 33267, so around the centre value 32768
  // the shift is -500 to 499.
  int32_t y = 32268 + Random(1000);
  SetLayer(record, 0, GetFrameOf(cell->m_layer3Object, 0), GetPaletteId(cell->m_layer3Palette), x, y);
  record->category = 2;
}

void CBlockAnimObject::DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                     uint16_t* light) {
  if (!cell || !record || IsInstanceUsed(inst)) return;
  // AnimateBlock also sets the render kind here, so the description only has to add the category.
  AnimateBlock(inst, cell, record, light);
  record->category = 1;
}

void CBlockAnimObject::AnimateBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record,
                                    uint16_t* /*light*/) {
  if (!cell || !record || IsInstanceUsed(inst)) return;
  const CMapObject* object = cell->m_layer3Object;
  // By day a night-only object rests on frame 0, indoors as well as outdoors. The second layer
  // below has a narrower condition.
  bool resting = IsNightOnlyObject(object) && !IsNight();
  uint16_t picture = resting ? GetFrameOf(object, 0) : GetGroupFrame(object, 0, CounterA(), GetCountA(object));
  // Kind 12 is not allowed here, so flag 0x8000 has no effect on this class.
  SetSpriteKind(record, m_objectFlags, false);
  SetCentredLayer(record, 0, picture, GetPaletteId(cell->m_layer3Palette));
  // The extra animation is dropped by day only on an outdoor map. A night-only object indoors by
  // day thus keeps its resting picture but still gets the moving second layer.
  if (!m_animationName || (IsOutdoorsByMap() && IsNightOnlyObject(object) && !IsNight())) return;
  const CMapObject* animation = FindAnimation();
  // An animation without frames leaves its layer as it is.
  if (!animation || GetCountA(animation) == 0) return;
  SetLayer(record, 1, GetGroupFrame(animation, 0, CounterA(), GetCountA(animation)), 0, m_parameters[0],
           m_parameters[1]);
}

void CTrapObject::DescribeBlock(CPlacedObject* /*inst*/, CMapCell* cell, RenderObjectRecord* record,
                                uint16_t* /*light*/) {
  if (!cell || !record) return;
  *record = RenderObjectRecord{};
  // The record is emptied first because a running trap fills layers 0 to 3; a trap at rest uses
  // layer 0 alone, and the other three would otherwise remain.
  SetRenderKind(record, 13);
  SetCentredLayer(record, 0, GetFrameOf(cell->m_layer3Object, 0), GetPaletteId(cell->m_layer3Palette));
  record->extra = 0;
  record->category = 39;
}

namespace {

constexpr int32_t kTrapPhaseShift = 12;
constexpr uint16_t kTrapPhaseMask = 0xF000;
constexpr int32_t kTrapLastPhase = 7;

// The phase sits in the top four bits of the instance state: 0 is at rest, and state 0x3005 gives
// phase 3.
int32_t GetTrapPhase(const CPlacedObject* inst) { return (GetInstanceState(inst) & kTrapPhaseMask) >> kTrapPhaseShift; }

// Replaces only the top four bits and keeps the other twelve. The instance must not be null.
void SetTrapPhase(CPlacedObject* inst, int32_t phase) {
  inst->m_state =
      static_cast<uint16_t>((inst->m_state & ~kTrapPhaseMask) | ((phase << kTrapPhaseShift) & kTrapPhaseMask));
}

}  // namespace

// Moves a sprung trap on by one phase per call. It never starts one: a trap at phase 0 stays at
// rest until its state is set elsewhere. Without an instance there is no phase, so nothing
// happens.
void CTrapObject::AnimateBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* light) {
  if (!cell || !record || !inst) return;
  int32_t phase = GetTrapPhase(inst);
  // The player walked off, or the spring has run: back to rest.
  if ((phase != 0 && !View().IsPlayerCell(cell)) || phase >= kTrapLastPhase) {
    // The phase is cleared before the trap is described again, so the next call finds it at rest.
    // The test for the last phase also catches stored values 8 to 15.
    SetTrapPhase(inst, 0);
    DescribeBlock(inst, cell, record, light);
    return;
  }
  if (phase == 0) return;
  // Each phase moves the picture by another 5000: phase 2 gives -10000 and phase 6, the last one
  // drawn, gives -30000. Phase 7 never reaches this line.
  int32_t height = phase * -5000;
  // The first phase has its own height, -8000 instead of -5000. The sound plays once per run,
  // because the phase advances at the end of the call.
  if (phase == 1) {
    PlaySound("bsnd_trapback", 10);
    height = -8000;
  }
  SetRenderKind(record, 13);
  // A heading caught mid-turn may be 360 or below 0.
  int32_t quadrant = (View().GetHeading() / 90 % 4 + 4) % 4;
  // The division yields quarter turns, and adding 4 before the second modulo removes negative
  // remainders: heading 360 gives 0, 450 gives 1 and -90 gives 3.
  const CMapObject* object = cell->m_layer3Object;
  for (int32_t i = 0; i < 4; ++i) {
    uint16_t x = 0;
    uint16_t y = 0;
    View().GetTrapLayerPosition(quadrant, i, &x, &y);
    // All four layers show the same picture, frame 1, and differ only in the position that the
    // view gives for this quadrant.
    SetLayer(record, i, GetFrameOf(object, 1), GetPaletteId(cell->m_layer3Palette), x, y);
  }
  // The negative height is stored modulo 65536, so -8000 becomes 57536.
  record->extra = static_cast<uint16_t>(height);
  // The advance comes last, so this call draws the phase it read. Starting from phase 1, six calls
  // draw phases 1 to 6 and the seventh puts the trap back to rest.
  SetTrapPhase(inst, phase + 1);
}
