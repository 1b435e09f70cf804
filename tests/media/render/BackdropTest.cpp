#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/Renderer.h"
#include "support/RenderScene.h"
#include "tests/media/render/PipelineFixture.h"

namespace {

constexpr int32_t kDegree = 1 << 16;

// The pipeline's view (380 x 320, far plane 9193) with a sky strip. Looking north with
// the sky at angle 0 the strip starts at s = 330 * 16 * 380 / 60 mod 12160 = 9120 and
// wraps by 3040 at split x 3040; a sky angle of 30 degrees puts s at 0 and nothing wraps.
struct CBackdropView : CPipelineView {
  explicit CBackdropView(int32_t skyDegrees = 0) {
    view.skyPicture = 7;
    view.skyPalette = 3;
    view.skyAngle = skyDegrees * kDegree;
    Setup();
    R().ResetPolygons();
  }
};

using CPiece = void (CRenderer::*)();

struct CPieceCase {
  const char* name;
  CPiece emit;
  int32_t skyDegrees;
  uint8_t type;
  std::vector<RenderVertex> vertices;  // without their depths
  std::vector<RenderTexCoord> coords;
  std::vector<uint16_t> lights;
};

// a = S / far = 18752: ceiling row (-(944 a) >> 15) + 1440 = 899, floor row 1736,
// lowest row (deep pits) 2573; band top 160, band height 1576; band v end 1600, band v
// start 1600 - (1736 - 160) = 24. Right edge 6080.
const CPieceCase kPieceCases[] = {
    {"sky band", &CRenderer::EmitSkyBand, 0, kPolygonSkyBand,
     {{0, 0, 0}, {3040, 0, 0}, {3040, 1576, 0}, {0, 1576, 0}},
     {{9120, 24}, {12160, 24}, {12160, 1600}, {9120, 1600}}, {128, 128, 128, 128}},
    {"sky fade", &CRenderer::EmitSkyFade, 0, kPolygonSkyBand,
     {{0, 1576, 0}, {3040, 1576, 0}, {3040, 1736, 0}, {0, 1736, 0}},
     {{9120, 1600}, {12160, 1600}, {12160, 1760}, {9120, 1760}}, {128, 128, 0, 0}},
    {"ground band", &CRenderer::EmitGroundBand, 0, kPolygonSolid,
     {{0, 1736, 0}, {6080, 1736, 0}, {6080, 2573, 0}, {0, 2573, 0}}, {}, {}},
    {"sky band wrap", &CRenderer::EmitSkyBandWrap, 0, kPolygonSkyBand,
     {{3040, 0, 0}, {6080, 0, 0}, {6080, 1576, 0}, {3040, 1576, 0}},
     {{0, 24}, {3040, 24}, {3040, 1600}, {0, 1600}}, {128, 128, 128, 128}},
    {"sky fade wrap", &CRenderer::EmitSkyFadeWrap, 0, kPolygonSkyBand,
     {{3040, 1576, 0}, {6080, 1576, 0}, {6080, 1736, 0}, {3040, 1736, 0}},
     {{0, 1600}, {3040, 1600}, {3040, 1760}, {0, 1760}}, {128, 128, 0, 0}},
    {"plain backdrop", &CRenderer::EmitPlainBackdrop, 0, kPolygonSolid,
     {{0, 899, 0}, {6080, 899, 0}, {6080, 2573, 0}, {0, 2573, 0}}, {}, {}},
    // Without a wrap the band spans the view's width.
    {"sky band unwrapped", &CRenderer::EmitSkyBand, 30, kPolygonSkyBand,
     {{0, 0, 0}, {6080, 0, 0}, {6080, 1576, 0}, {0, 1576, 0}},
     {{0, 24}, {6080, 24}, {6080, 1600}, {0, 1600}}, {128, 128, 128, 128}},
    {"sky fade unwrapped", &CRenderer::EmitSkyFade, 30, kPolygonSkyBand,
     {{0, 1576, 0}, {6080, 1576, 0}, {6080, 1736, 0}, {0, 1736, 0}},
     {{0, 1600}, {6080, 1600}, {6080, 1760}, {0, 1760}}, {128, 128, 0, 0}},
};

// Beyond the far plane, where the depth rule would give negative lights and the
// far-plane clip would drop them, each piece keeps its table's lights and is listed.
TEST(BackdropTest, EachPieceIsOnePolygonBehindTheFarPlaneWithItsOwnLights) {
  for (const CPieceCase& c : kPieceCases) {
    SCOPED_TRACE(c.name);
    CBackdropView f(c.skyDegrees);
    (f.R().*c.emit)();
    const std::vector<CEmittedPolygon> listed = CollectPolygons(f.R());
    ASSERT_EQ(listed.size(), 1u);
    const CEmittedPolygon& p = listed[0];
    EXPECT_EQ(p.polygon.type, c.type);
    EXPECT_EQ(p.polygon.flags, 0);
    EXPECT_EQ(p.key.sortClass, kSortBackdrop);
    EXPECT_EQ(p.key.farDepth, 9203);
    EXPECT_EQ(p.key.nearDepth, 9203);
    std::vector<RenderVertex> expected = c.vertices;
    for (RenderVertex& v : expected) v.z = 9203;
    EXPECT_EQ(p.vertices, expected);
    EXPECT_EQ(p.coords, c.coords);
    EXPECT_EQ(p.lights, c.lights);
    if (c.type == kPolygonSkyBand) {
      EXPECT_EQ(p.polygon.pictureA, 7);
      EXPECT_EQ(p.polygon.paletteA, 3);
    }
  }
}

// A wide, short view with a near far plane puts the horizon low: with the far plane at
// 33/336 cell (depth 1101) a 480 x 200 view has a = 197779, floor row 3312 and band
// height 3110 against a bottom edge of 3200.
TEST(BackdropTest, PiecesAreCutAtTheViewsBottomEdge) {
  CPipelineView f;
  f.view.viewWidth = 480;
  f.view.viewHeight = 200;
  f.view.farDistance = 33;
  f.view.fogStart = 0;
  f.view.skyAngle = 30 * kDegree;
  f.Setup();
  ASSERT_EQ(f.R().GetBackdrop().floorRow, 3312);
  ASSERT_EQ(f.R().GetBackdrop().bandHeight, 3110);
  struct CCase {
    const char* name;
    CPiece emit;
    std::vector<RenderVertex> vertices;
    std::vector<RenderTexCoord> coords;
    std::vector<uint16_t> lights;
  };
  // The fade is cut at row 3200 from its outside corner (v 1760, light 0) toward its
  // inside one (v 1600, light 128): e = 3200 - 3312, d = 3110 - 3312; v = 1760 +
  // (-160 * -112) / -202 = 1672, light = 128 * -112 / -202 = 70. The ground band lies
  // wholly below the view and adds nothing.
  const CCase cases[] = {
      {"sky fade", &CRenderer::EmitSkyFade,
       {{0, 3110, 1111}, {7680, 3110, 1111}, {7680, 3200, 1111}, {0, 3200, 1111}},
       {{0, 1600}, {6080, 1600}, {6080, 1672}, {0, 1672}}, {128, 128, 70, 70}},
      {"ground band", &CRenderer::EmitGroundBand, {}, {}, {}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.R().ResetPolygons();
    (f.R().*c.emit)();
    const std::vector<CEmittedPolygon> listed = CollectPolygons(f.R());
    if (c.vertices.empty()) {
      EXPECT_TRUE(listed.empty());
      continue;
    }
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].vertices, c.vertices);
    EXPECT_EQ(listed[0].coords, c.coords);
    EXPECT_EQ(listed[0].lights, c.lights);
  }
}

// Whatever the view's size and distances, no piece reaches outside the view.
TEST(BackdropTest, PiecesStayInsideTheView) {
  struct CCase {
    int32_t width;
    int32_t height;
    int32_t farDistance;
    int32_t skyDegrees;
  };
  const CCase cases[] = {{380, 320, 8 * 336, 0}, {480, 200, 0, 0},    {800, 100, 336, 45},
                         {100, 320, 20 * 336, 300}, {480, 320, 33, 90}, {16, 16, 0, 10}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", far " << c.farDistance);
    CPipelineView f;
    f.view.viewWidth = c.width;
    f.view.viewHeight = c.height;
    f.view.farDistance = c.farDistance;
    f.view.fogStart = 0;
    f.view.skyAngle = c.skyDegrees * kDegree;
    f.Setup();
    f.R().ResetPolygons();
    for (CPiece emit : {&CRenderer::EmitSkyBand, &CRenderer::EmitSkyFade, &CRenderer::EmitGroundBand,
                        &CRenderer::EmitSkyBandWrap, &CRenderer::EmitSkyFadeWrap, &CRenderer::EmitPlainBackdrop}) {
      (f.R().*emit)();
    }
    for (const CEmittedPolygon& p : CollectPolygons(f.R())) {
      for (const RenderVertex& v : p.vertices) {
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.x, c.width * 16);
        EXPECT_GE(v.y, 0);
        EXPECT_LE(v.y, c.height * 16);
      }
    }
  }
}

// A frame's backdrop: three pieces under an open sky, five when the strip wraps (the
// sky at the heading wraps by 3040, at 30 degrees from it not at all), one under a roof.
TEST(BackdropTest, AFrameStartsWithItsBackdropPieces) {
  struct CCase {
    bool openSky;
    int32_t skyDegrees;
    std::vector<uint8_t> types;
  };
  const CCase cases[] = {
      {true, 30, {kPolygonSkyBand, kPolygonSkyBand, kPolygonSolid}},
      {true, 0, {kPolygonSkyBand, kPolygonSkyBand, kPolygonSolid, kPolygonSkyBand, kPolygonSkyBand}},
      {false, 0, {kPolygonSolid}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.openSky ? "open sky at " : "roofed at ") << c.skyDegrees);
    CRenderScene scene({".....", ".....", ".....", ".....", "....."});
    scene.SetOpenSky(c.openSky);
    scene.view.skyAngle = c.skyDegrees * kDegree;
    scene.Attach();
    scene.renderer->RenderFrame();
    std::vector<uint8_t> types;
    for (const CEmittedPolygon& p : CollectPolygons(*scene.renderer)) {
      if (p.key.sortClass == kSortBackdrop) types.push_back(p.polygon.type);
    }
    EXPECT_EQ(types, c.types);
  }
}

}  // namespace
