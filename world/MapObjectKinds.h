#pragma once

#include <cstdint>

#include "world/MapObject.h"

// The classes of the map-object kinds. Each adds no data and only replaces operations
// of CMapObject. Kinds 2, 3, 21, 23, 30, 34 and 36 are plain CMapObject definitions.

// A new definition of the kind's class, its kind byte not yet set; null for a kind
// outside 1 to 43.
CMapObject* NewMapObjectOfKind(int32_t kind);

// The operations' argument lists, as CMapObject declares them.
#define MAP_OBJECT_BLOCK_ARGS CPlacedObject *inst, CMapCell *cell, RenderObjectRecord *record, uint16_t *light
#define MAP_OBJECT_UPPER_BLOCK_ARGS \
  CPlacedObject *inst, CMapCellExtra *cell, RenderObjectRecord *record, uint16_t *light
#define MAP_OBJECT_SIDE_ARGS \
  CPlacedObject *inst, CMapCell *cell, int32_t side, RenderDecorationSet *set, uint16_t *light
#define MAP_OBJECT_UPPER_SIDE_ARGS \
  CPlacedObject *inst, CMapCellExtra *cell, int32_t side, RenderDecorationSet *set, uint16_t *light
#define MAP_OBJECT_EVENT_ARGS \
  uint32_t events, CMap *map, CPlacedObject *inst, CMapCell *cell, int32_t x, int32_t y, int32_t *changed
#define MAP_OBJECT_COMMAND_ARGS                                                                              \
  CMap *map, CPlacedObject *inst, int32_t x, int32_t y, int32_t command, CScriptValue *argument1,            \
      CScriptValue *argument2, CScriptValue *argument3, CScriptValue **result, int32_t *changed

class CItemType;
class CPalette;

// Kind 1: a solid textured block.
class CTextureObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void DescribeUpperBlock(MAP_OBJECT_UPPER_BLOCK_ARGS) override;
};

// Kind 4: a floor decoration sprite; its item commands act on the player's item pile.
class CTextureDecorObject : public CMapObject {
 public:
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  int32_t RunCommand(MAP_OBJECT_COMMAND_ARGS) override;
};

// Kind 5: a wall block with its overlay texture.
class CWallObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  // Gives an upper record without layer-A object the current map's ceiling texture.
  void DescribeUpperBlock(MAP_OBJECT_UPPER_BLOCK_ARGS) override;
};

// Kind 6: a decoration line over a wall face.
class CWallLineObject : public CMapObject {
 public:
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  void DescribeUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;
};

// Kinds 7 and 8: a sprite with a flickering overlay from layer 4; may be a travel object.
class CBlockObject : public CMapObject {
 public:
  void InitInstance(CPlacedObject* inst) override;
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 9: a picture on a wall face with animated frame groups A (from frame 1) and B
// (from frame 9).
class CWallDecorObject : public CMapObject {
 public:
  void InitInstance(CPlacedObject* inst) override;
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  void DescribeUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;
  void AnimateSide(MAP_OBJECT_SIDE_ARGS) override;
  void AnimateUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  const char* GetUpperAmbientSound(CPlacedObject* inst, CMapCellExtra* cell) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;

 private:
  // Entry e of either band, with the side's palette.
  void AnimateEntry(const CPlacedObject* inst, const CPalette* palette, int32_t e, RenderDecorationSet* set,
                    uint16_t* light);
};

// Kind 10: a window on a city wall, lit at random by night.
class CCityWindowObject : public CMapObject {
 public:
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  void DescribeUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;
  void AnimateSide(MAP_OBJECT_SIDE_ARGS) override;
  void AnimateUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;

 private:
  // A lit window raises a light at rest to litFrom first.
  void AnimateEntry(const CPlacedObject* inst, const CPalette* palette, int32_t e, RenderDecorationSet* set,
                    uint16_t* light, uint16_t litFrom);
};

// Kind 11: a door on a city wall; using it talks to the house's character.
class CCityDoorObject : public CMapObject {
 public:
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  void DescribeUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 12: a non-player character standing by a wall.
class CNpcObject : public CMapObject {
 public:
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
  // Slot 1, the character's default face picture, when the definition is of kind 12
  // and has more than one slot; otherwise null.
  const char* GetDefaultFace() const;
};

// Kind 13: a flower or mushroom that hands out an ingredient once.
class CFlowerObject : public CMapObject {
 public:
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
  // The first ingredient item type drawn with the item graphics name and coloured as
  // the cell; null when there is none or the definition lacks its picked picture.
  const CItemType* FindIngredient(const CMapCell* cell) const;
};

// Kind 14: a container standing by a wall.
class CContainerObject : public CMapObject {
 public:
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 15: a hole, with or without a ladder.
class CHoleObject : public CMapObject {
 public:
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 16: a lever on a wall, on or off.
class CLeverObject : public CMapObject {
 public:
  void InitInstance(CPlacedObject* inst) override;
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 17: a shelf on a wall; the game view adds its items.
class CShelfObject : public CMapObject {
 public:
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 18: a sign by a wall, as side object or as second side object.
class CSignObject : public CMapObject {
 public:
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
};

// Kind 19: a table whose instance text is shown on use.
class CTableObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kinds 20 and 22: the dungeon door, opening and closing over 63 steps.
class CDoorObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  void AnimateDoor(CPlacedObject* inst, int32_t x, int32_t y, CMapCell* cell, RenderObjectRecord* record,
                   uint16_t* light) override;
  int32_t RunCommand(MAP_OBJECT_COMMAND_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;

  void StartOpening(CMap* map, CPlacedObject* inst, int32_t x, int32_t y);
  void StartClosing(CMap* map, CPlacedObject* inst, int32_t x, int32_t y);
  void UseDoor(CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t x, int32_t y);
  // The script runner's current spell at its level: unlock and disarm.
  void CastOnDoor(CMap* map, CPlacedObject* inst);

 private:
  // The door seen from inside its cell (first) or from outside, with torches.
  void DescribeInside(RenderObjectRecord* record, const CMapCell* cell, uint16_t* light);
  void DescribeOutside(CPlacedObject* inst, const CMapCell* cell, RenderObjectRecord* record, uint16_t* light);
  void LightInsideTorches(RenderObjectRecord* record, bool burning, uint16_t* light);
  void LightOutsideTorches(RenderObjectRecord* record, bool burning, bool wideFlicker, uint16_t* light);
  // The keyhole picture of a lock kind, when the door has a keyhole position.
  void ShowKeyhole(RenderObjectRecord* record, int32_t lockKind);
};

// Kind 24: a footbridge panel in the upper band.
class CFootbridgeObject : public CMapObject {
 public:
  void DescribeUpperBlock(MAP_OBJECT_UPPER_BLOCK_ARGS) override;
};

// Kind 25: a teleport base animated back and forth, its animation above it.
class CTeleportObject : public CMapObject {
 public:
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
  // The base frame 1 to A at the counter, back and forth; 1 for A below 2.
  static int32_t GetBaseFrameIndex(uint32_t counter, uint32_t countA);
};

// Kind 26: a large tree.
class CTreeObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
};

// Kind 27: up to four pictures at the group positions the cell's layer-3 state picks.
// The game view keeps one of its own for its item groups.
class CGroupObject : public CMapObject {
 public:
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
};

// Kind 28: a small switch on a wall, on or off.
class CSecretSwitchObject : public CMapObject {
 public:
  void InitInstance(CPlacedObject* inst) override;
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 29: a pillar below a block.
class CPillarObject : public CMapObject {
 public:
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
};

// Kind 31: a switch on the floor, on while stepped on or weighed down.
class CFloorSwitchObject : public CMapObject {
 public:
  void InitInstance(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 32: a stand with or without its item.
class CStandObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
};

// Kind 33: a stair up or down in a frame with two torches.
class CStairObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;

 private:
  void LightTorches(RenderObjectRecord* record, bool burning, uint16_t* light);
};

// Kind 35: a web that can be cut.
class CWebObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

// Kind 37: an animated barrier that can be switched off.
class CWallOfForceObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
};

// Kind 38: a bush placed anew at random near the centre each time.
class CBushObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
};

// Kinds 39 and 43: a named position or an ambient sound position, without pictures.
class CPositionObject : public CMapObject {};

// Kind 40: as kind 9, standing on the floor by the wall.
class CWallFloorDecorObject : public CMapObject {
 public:
  void InitInstance(CPlacedObject* inst) override;
  void DescribeSide(MAP_OBJECT_SIDE_ARGS) override;
  void DescribeUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;
  void AnimateSide(MAP_OBJECT_SIDE_ARGS) override;
  void AnimateUpperSide(MAP_OBJECT_UPPER_SIDE_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
  const char* GetUpperAmbientSound(CPlacedObject* inst, CMapCellExtra* cell) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;

 private:
  void AnimateEntry(const CPlacedObject* inst, const CPalette* palette, int32_t e, RenderDecorationSet* set,
                    uint16_t* light);
};

// Kind 41: a sprite animated by time with an optional animation above it.
class CBlockAnimObject : public CMapObject {
 public:
  bool IsBlocking(CPlacedObject* inst) override;
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell) override;
};

// Kind 42: a trap on the floor that springs in seven phases.
class CTrapObject : public CMapObject {
 public:
  void DescribeBlock(MAP_OBJECT_BLOCK_ARGS) override;
  void AnimateBlock(MAP_OBJECT_BLOCK_ARGS) override;
  int32_t OnEvent(MAP_OBJECT_EVENT_ARGS) override;
};

#undef MAP_OBJECT_BLOCK_ARGS
#undef MAP_OBJECT_UPPER_BLOCK_ARGS
#undef MAP_OBJECT_SIDE_ARGS
#undef MAP_OBJECT_UPPER_SIDE_ARGS
#undef MAP_OBJECT_EVENT_ARGS
#undef MAP_OBJECT_COMMAND_ARGS
