#pragma once

#include <cstdint>

// Per-frame pool sizes at the start; the pools grow when a frame needs more.
constexpr int32_t kRenderVertexPoolSize = 1200;
constexpr int32_t kRenderPolygonPoolSize = 300;

// A vertex: in view space x to the right, y the height, z the depth (world units); on
// screen x and y in 1/16 pixel from the view's top-left corner, z still the depth.
struct RenderVertex {
  int32_t x;
  int32_t y;
  int32_t z;
};

// Texture coordinates in 1/16 texel: u along a picture row, v down its columns.
struct RenderTexCoord {
  int32_t u;
  int32_t v;
};

// RenderPolygon::flags.
enum : uint8_t {
  kPolygonBlendWhite = 0x01,    // blend toward white instead of the fog colour
  kPolygonVisible = 0x02,       // set by the occlusion pass only
  kPolygonHeldPicture1 = 0x04,  // type 11: the view record's held picture 1 for picture A
  kPolygonHeldPicture2 = 0x08,  // type 11: held picture 2
};

// RenderPolygon::type; each selects its filler.
enum : uint8_t {
  kPolygonSolid = 0,                 // fog colour, no pictures
  kPolygonFloor = 1,                 // A
  kPolygonFloorMasked = 2,           // A, B by mask D
  kPolygonFloorDoubleMasked = 3,     // C by mask E, else B by mask D, else A
  kPolygonFloorOverlaid = 4,         // B unless 0xFFFF, then A
  kPolygonFloorMaskedOverlaid = 5,   // C unless 0xFFFF, then B or A by mask D
  kPolygonPlane = 6,                 // A, any heading: ceilings and undersides
  kPolygonWall = 7,                  // A, opaque, by columns; an occluder
  kPolygonPitWall = 8,               // A, light falls off down the face
  kPolygonWallDecorated = 9,         // A with B on top (0xFFFF transparent); an occluder
  kPolygonShapeFace = 10,            // A, a face of a table-built shape
  kPolygonUpright = 11,              // A or a held picture, transparent texels
  kPolygonSkyBand = 12,              // A, the backdrop's sky strip
  kPolygonFaceAffine = 13,           // A, transparent, linear on screen
  kPolygonFacePerspective = 14,      // A, transparent, perspective-correct
};
constexpr uint8_t kPolygonTypeCount = 15;

// PolygonSortKey::sortClass; drawn in the order 0, 6, 1, 2, 5, then 3 and 4 together.
enum : int8_t {
  kSortBackdrop = 0,
  kSortPit = 1,
  kSortFloor = 2,
  kSortLowerBand = 3,
  kSortLowerRoof = 4,  // roof shapes of shape objects standing on the floor
  kSortUpperBand = 5,
  kSortCeiling = 6,
};

// Light values: 128 is full light. A filler's level is (8 * light) >> 5, capped at the
// top level, which draws the texel unchanged; level 0 is the blend colour itself.
constexpr int32_t kLightFull = 128;
constexpr int32_t kLightScale = 8;
constexpr int32_t kLightLevelShift = 5;
constexpr int32_t kLightLevelTop = 32;
constexpr int32_t kLightLevelCount = 33;

// One polygon of a frame: a slice of each vertex pool and up to five picture
// references. Fields a type does not use are not read.
struct RenderPolygon {
  uint8_t flags;
  uint8_t type;
  int16_t firstVertex;
  int16_t vertexCount;
  int16_t firstTexCoord;
  int16_t firstLight;
  uint16_t pictureA;
  uint16_t pictureB;
  uint16_t pictureC;
  uint16_t paletteA;  // 0: the picture's own colours
  uint16_t paletteB;
  uint16_t paletteC;
  uint16_t maskD;  // picture ids of one-bit masks
  uint16_t maskE;
};

// Orders a polygon for drawing; the frame sorts these with the engine's quicksort,
// which takes 12-byte elements.
struct PolygonSortKey {
  int32_t farDepth;   // greatest z of the polygon
  int32_t nearDepth;  // least z
  int16_t polygon;
  int8_t sortClass;
  uint8_t spare;
};
static_assert(sizeof(PolygonSortKey) == 12);
