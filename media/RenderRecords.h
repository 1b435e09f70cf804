#pragma once

#include <cstddef>
#include <cstdint>

// The per-cell records of the render tables that the map objects describe and the
// renderer reads. Plain little-endian words in this order; index 0 of a table means
// none.

// What stands in one band of a cell (62 bytes).
struct RenderObjectRecord {
  static constexpr int32_t kLayerCount = 7;
  static constexpr uint16_t kCentred = 0x8000;  // an x or y of a centred picture

  // Low byte the render kind; the high byte carries bits of the kind (a shape number,
  // a door's opening mode and amount, an orientation).
  uint16_t kind;
  uint16_t pictures[kLayerCount];
  uint16_t palettes[kLayerCount];
  // Positions in 1/64 world unit or signed pixel offsets, by render kind.
  uint16_t x[kLayerCount];
  uint16_t y[kLayerCount];
  uint16_t extra;
  uint16_t category;
};

// Render kinds (the low byte of RenderObjectRecord::kind) that the cell emitters tell
// apart.
enum : uint8_t {
  kRenderKindBlock = 2,         // fills its band of the cell
  kRenderKindFloorOverlay = 6,  // drawn into the floor polygon
  kRenderKindUpperPanel = 8,
  kRenderKindShape = 11,        // a slope or ramp from the shape catalogue
};

inline uint8_t GetRenderKind(const RenderObjectRecord& record) { return static_cast<uint8_t>(record.kind & 0xff); }

static_assert(sizeof(RenderObjectRecord) == 62);
static_assert(offsetof(RenderObjectRecord, kind) == 0);
static_assert(offsetof(RenderObjectRecord, pictures) == 2);
static_assert(offsetof(RenderObjectRecord, palettes) == 16);
static_assert(offsetof(RenderObjectRecord, x) == 30);
static_assert(offsetof(RenderObjectRecord, y) == 44);
static_assert(offsetof(RenderObjectRecord, extra) == 58);
static_assert(offsetof(RenderObjectRecord, category) == 60);

// The decorations of one band of a cell and the pictures on the four walls around it
// (72 bytes); each array has one entry per direction 0 to 3 (north, east, south, west).
struct RenderDecorationSet {
  static constexpr int32_t kEntryCount = 4;

  // Bits 0-4 x index + 1, 5-9 z index + 1, 10-14 height index + 1, bit 15 turns to the
  // side view at grazing angles.
  uint16_t positions[kEntryCount];
  uint16_t pictures[kEntryCount];
  uint16_t secondPictures[kEntryCount];  // 0: an upright decoration
  uint16_t palettes[kEntryCount];
  // With bit 15 the wall decoration flag, else the placement of decorations 4 to 7.
  uint16_t lineFlags[kEntryCount];
  uint16_t linePictures[kEntryCount];
  uint16_t linePalettes[kEntryCount];
  // Ground item sets piled on decorations 0 to 3; bit 15 of the first makes the set's
  // flat decorations glow.
  uint16_t piles[kEntryCount];
  uint16_t categories[kEntryCount];
};

static_assert(sizeof(RenderDecorationSet) == 72);
static_assert(offsetof(RenderDecorationSet, positions) == 0);
static_assert(offsetof(RenderDecorationSet, pictures) == 8);
static_assert(offsetof(RenderDecorationSet, secondPictures) == 16);
static_assert(offsetof(RenderDecorationSet, palettes) == 24);
static_assert(offsetof(RenderDecorationSet, lineFlags) == 32);
static_assert(offsetof(RenderDecorationSet, linePictures) == 40);
static_assert(offsetof(RenderDecorationSet, linePalettes) == 48);
static_assert(offsetof(RenderDecorationSet, piles) == 56);
static_assert(offsetof(RenderDecorationSet, categories) == 64);

// A creature standing in a cell (14 bytes).
struct RenderCreatureRecord {
  static constexpr uint8_t kMirrored = 0x01;
  static constexpr uint8_t kHitHeld2 = 0x02;  // the hit picture is held picture 2, else 1

  uint16_t picture;
  uint16_t palette;
  uint16_t x;       // 1/64 world unit along world x
  uint16_t z;       // along world y
  uint16_t height;  // above the floor, a fraction of the level height
  uint8_t flags;
  uint8_t spare;
  uint16_t hitSize;  // percent of the creature's scale; 0: no hit picture
};

static_assert(sizeof(RenderCreatureRecord) == 14);
static_assert(offsetof(RenderCreatureRecord, picture) == 0);
static_assert(offsetof(RenderCreatureRecord, palette) == 2);
static_assert(offsetof(RenderCreatureRecord, x) == 4);
static_assert(offsetof(RenderCreatureRecord, z) == 6);
static_assert(offsetof(RenderCreatureRecord, height) == 8);
static_assert(offsetof(RenderCreatureRecord, flags) == 10);
static_assert(offsetof(RenderCreatureRecord, spare) == 11);
static_assert(offsetof(RenderCreatureRecord, hitSize) == 12);

// The game view's entry for a creature: the record the renderer reads, then what the
// monster's type keeps for choosing its frames, which the renderer never reads.
struct RenderCreatureEntry {
  RenderCreatureRecord record;
  uint8_t step;  // animation step, 0 to 7
};

// One cell of the view grid (26 bytes).
struct RenderCellRecord {
  static constexpr int32_t kCreatureSlots = 2;

  uint16_t floorDefinition;      // 0: no floor drawn
  uint16_t lowerObject;          // floor to middle height
  uint16_t lowerDecorationSet;
  uint16_t groundItemSet;
  uint16_t spritePicture;        // the cell's free sprite; 0: none
  uint16_t spritePalette;
  uint16_t spriteX;              // 1/64 world unit along world x
  uint16_t spriteZ;              // along world y
  uint16_t spriteHeight;         // above the floor, a fraction of the level height
  uint16_t creatures[kCreatureSlots];
  uint16_t lowerLight;
  uint16_t spare;
};

static_assert(sizeof(RenderCellRecord) == 26);
static_assert(offsetof(RenderCellRecord, floorDefinition) == 0);
static_assert(offsetof(RenderCellRecord, lowerObject) == 2);
static_assert(offsetof(RenderCellRecord, lowerDecorationSet) == 4);
static_assert(offsetof(RenderCellRecord, groundItemSet) == 6);
static_assert(offsetof(RenderCellRecord, spritePicture) == 8);
static_assert(offsetof(RenderCellRecord, spritePalette) == 10);
static_assert(offsetof(RenderCellRecord, spriteX) == 12);
static_assert(offsetof(RenderCellRecord, spriteZ) == 14);
static_assert(offsetof(RenderCellRecord, spriteHeight) == 16);
static_assert(offsetof(RenderCellRecord, creatures) == 18);
static_assert(offsetof(RenderCellRecord, lowerLight) == 22);
static_assert(offsetof(RenderCellRecord, spare) == 24);

// The upper band of a cell, middle height to ceiling (6 bytes), indexed as the cells.
struct RenderCellExtra {
  uint16_t upperObject;
  uint16_t upperDecorationSet;
  uint16_t upperLight;
};

static_assert(sizeof(RenderCellExtra) == 6);
static_assert(offsetof(RenderCellExtra, upperObject) == 0);
static_assert(offsetof(RenderCellExtra, upperDecorationSet) == 2);
static_assert(offsetof(RenderCellExtra, upperLight) == 4);

// How a cell's floor is drawn (20 bytes).
struct RenderFloorDefinition {
  static constexpr uint8_t kPit = 0x01;

  uint16_t pictureA;
  uint16_t pictureB;  // drawn where mask D is set
  uint16_t pictureC;  // drawn where mask E is set
  uint16_t paletteA;
  uint16_t paletteB;
  uint16_t paletteC;
  uint8_t flags;
  uint8_t spare;
  uint16_t maskD;
  uint16_t maskE;
  uint16_t unused;
};

static_assert(sizeof(RenderFloorDefinition) == 20);
static_assert(offsetof(RenderFloorDefinition, pictureA) == 0);
static_assert(offsetof(RenderFloorDefinition, pictureB) == 2);
static_assert(offsetof(RenderFloorDefinition, pictureC) == 4);
static_assert(offsetof(RenderFloorDefinition, paletteA) == 6);
static_assert(offsetof(RenderFloorDefinition, paletteB) == 8);
static_assert(offsetof(RenderFloorDefinition, paletteC) == 10);
static_assert(offsetof(RenderFloorDefinition, flags) == 12);
static_assert(offsetof(RenderFloorDefinition, spare) == 13);
static_assert(offsetof(RenderFloorDefinition, maskD) == 14);
static_assert(offsetof(RenderFloorDefinition, maskE) == 16);
static_assert(offsetof(RenderFloorDefinition, unused) == 18);
