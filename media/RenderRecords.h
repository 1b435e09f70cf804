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
