#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/RenderSceneUprights.h"

constexpr uint32_t kUprightDegree = 1u << 16;

// Five open cells a side with the upright tests' pictures. With the 480 x 320 view
// D = 1002 and the eye stands 490 behind the player; S = 217755648, the biases
// (-3840, -1146). From the middle of (2, 4) looking north (FaceMiddle) the middle of
// (2, 2) lies 2538 deep straight ahead (screen x 3840): there the floor is screen row
// 2502, the middle height row 588, the scale 510 with addend 0 and 770 with 512. From
// the middle of (3, 2) looking west (FaceWestEdge) the west edge of (2, 2) lies 2026
// deep.
struct CUprightView : CRenderScene {
  static constexpr uint16_t kTall = 20;          // 40 x 300, anchor row 10
  static constexpr uint16_t kSquare = 21;        // 40 x 40
  static constexpr uint16_t kHanging = 22;       // 40 x 100, anchor row 20
  static constexpr uint16_t kSmall = 23;         // 20 x 20
  static constexpr uint16_t kEmpty = 24;         // 0 x 20: there, but empty
  static constexpr uint16_t kFront = 30;         // 48 x 32, anchor row 4: 146 world units wide
  static constexpr uint16_t kSide = 31;          // 16 x 32, anchor row 2: 48 units deep
  static constexpr uint16_t kItem = 33;          // 8 x 8, anchor row 1
  static constexpr uint16_t kEmptyRows = 34;     // 48 x 0
  static constexpr uint16_t kEmptyColumns = 35;  // 0 x 32
  static constexpr uint16_t kLow = 36;           // 40 x 40, its anchor row 5 below its bottom
  static constexpr uint16_t kFirstItem = 40;     // ten of 8 x 8, 40 to 49

  CUprightView() : CRenderScene({".....", ".....", ".....", ".....", "....."}) {
    struct CPicture {
      uint16_t id;
      int32_t w, h;
      int8_t anchor;
    };
    const CPicture pictures[] = {
        {kTall, 40, 300, 10},   {kSquare, 40, 40, 0},      {kHanging, 40, 100, 20}, {kSmall, 20, 20, 0},
        {kEmpty, 0, 20, 0},     {kFront, 48, 32, 4},       {kSide, 16, 32, 2},      {kItem, 8, 8, 1},
        {kEmptyRows, 48, 0, 0}, {kEmptyColumns, 0, 32, 0}, {kLow, 40, 40, -5},
    };
    for (const CPicture& p : pictures) SetUprightPicture(this, p.id, p.w, p.h, p.anchor);
    for (uint16_t k = 0; k < 10; ++k) SetUprightPicture(this, static_cast<uint16_t>(kFirstItem + k), 8, 8, 0);
    FaceMiddle();
  }
  void FaceMiddle() { PlacePlayer(2, 4, 512, 512, 0); }
  void FaceWestEdge() { PlacePlayer(3, 2, 512, 512, 90 * kUprightDegree); }

  // A set in a band of cell (2, 2) with one decoration in slot 0.
  RenderDecorationSet& Decorate(int32_t band, uint16_t placement, uint16_t front, uint16_t side, uint16_t palette = 0) {
    RenderDecorationSet set{};
    set.positions[0] = placement;
    set.pictures[0] = front;
    set.secondPictures[0] = side;
    set.palettes[0] = palette;
    const uint16_t index = AddDecorationSet(set);
    (band == 0 ? Cell(2, 2).lowerDecorationSet : Extra(2, 2).upperDecorationSet) = index;
    return decorationSets.back();
  }
  std::vector<CEmittedPolygon> EmitDecorations(int32_t band) {
    CRenderer& r = Prepare();
    r.EmitDecorations(2, 2, band);
    return CollectPolygons(r);
  }
  // A light value after the depth rule.
  uint16_t LightAt(uint16_t light, int32_t z) const {
    const CRendererParameters& p = renderer->GetParameters();
    return static_cast<uint16_t>((light * (((int64_t{p.farDistance} - z) << 10) / (p.farDistance - p.fogStart))) >> 11);
  }
};

// An upright polygon as a screen rectangle: corners (left, top), (right, top),
// (right, bottom), (left, bottom) with u from u0 to u1 and v from v0 to v1.
struct CUprightRect {
  int32_t left, top, right, bottom;
  int32_t u0, u1, v0, v1;
  int8_t sortClass;
  int32_t depth;
  uint8_t flags;
  uint16_t picture;
};

inline void ExpectUprightRects(const std::vector<CEmittedPolygon>& polygons, const std::vector<CUprightRect>& rects,
                               const char* what) {
  ASSERT_EQ(polygons.size(), rects.size()) << what;
  for (size_t i = 0; i < rects.size(); ++i) {
    const CEmittedPolygon& p = polygons[i];
    const CUprightRect& r = rects[i];
    ASSERT_EQ(p.vertices.size(), 4u) << what << " " << i;
    EXPECT_EQ(p.polygon.type, kPolygonUpright) << what << " " << i;
    EXPECT_EQ(p.polygon.flags, r.flags) << what << " " << i;
    EXPECT_EQ(p.polygon.pictureA, r.picture) << what << " " << i;
    EXPECT_EQ(p.key.sortClass, r.sortClass) << what << " " << i;
    EXPECT_EQ(p.key.farDepth, r.depth) << what << " " << i;
    EXPECT_EQ(p.key.nearDepth, r.depth) << what << " " << i;
    const int32_t xs[4] = {r.left, r.right, r.right, r.left};
    const int32_t ys[4] = {r.top, r.top, r.bottom, r.bottom};
    const int32_t us[4] = {r.u0, r.u1, r.u1, r.u0};
    const int32_t vs[4] = {r.v0, r.v0, r.v1, r.v1};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(p.vertices[k].x, xs[k]) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.vertices[k].y, ys[k]) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.vertices[k].z, r.depth) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.coords[k].u, us[k]) << what << " " << i << " vertex " << k;
      EXPECT_EQ(p.coords[k].v, vs[k]) << what << " " << i << " vertex " << k;
    }
  }
}
