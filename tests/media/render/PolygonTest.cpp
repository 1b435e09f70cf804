#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/render/PipelineFixture.h"

namespace {

// A screen triangle at one depth, staged as an upright picture's emitter stages it.
void StageTriangle(CPipelineView* f, int32_t depth, std::vector<int32_t> factors = {65536, 65536, 65536}) {
  f->Staged({{100, 100, depth}, {900, 100, depth}, {900, 900, depth}}, {{0, 0}, {16, 0}, {16, 16}}, factors);
  ASSERT_EQ(f->R().ClipScreenPolygon(3), 3);
}

uint16_t LightOf(const CRenderer& r, int32_t polygon, int32_t vertex) {
  return r.GetPools().lights[static_cast<size_t>(r.GetPolygons().polygons[static_cast<size_t>(polygon)].firstLight + vertex)];
}

// The fog start lies at D + 1024 * 1008 / 336 = 4074, the far plane at 9193.
TEST(PolygonTest, LinearLightRule) {
  struct Case {
    const char* what;
    int32_t depth;
    uint16_t cellLight;
    uint16_t light;  // a filler's level is (8 * light) >> 5, 32 and above unblended
  };
  const Case cases[] = {
      {"fog start, cell light 256: level 32", 4074, 256, 128},
      {"fog start, cell light 200: level 25", 4074, 200, 100},
      {"far plane: the fog colour", 9193, 256, 0},
      {"halfway from the fog start to the far plane", 6633, 256, 64},
      {"nearer than the fog start rises above half", 1514, 256, 192},
  };
  for (const Case& c : cases) {
    CPipelineView f;
    StageTriangle(&f, c.depth);
    f.R().AddPolygon(3, kPolygonUpright, c.cellLight, kSortLowerBand);
    ASSERT_EQ(f.R().GetPolygons().count, 1) << c.what;
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(LightOf(f.R(), 0, k), c.light) << c.what;
  }
}

TEST(PolygonTest, FactorRuleForPitWalls) {
  CPipelineView f;
  StageTriangle(&f, 4074, {65536, 50000, 0});
  f.R().AddPolygonWithFactors(3, kPolygonPitWall, 256, kSortPit);
  // (256 * ((1024 * f) >> 16)) >> 11.
  EXPECT_EQ(LightOf(f.R(), 0, 0), 128);
  EXPECT_EQ(LightOf(f.R(), 0, 1), 97);
  EXPECT_EQ(LightOf(f.R(), 0, 2), 0);
}

// With the fog start one unit short of the far plane the ratio near the eye is about
// 3 million; times a bright cell light that passes 32 bits. The light saturates instead
// of wrapping into darkness.
TEST(PolygonTest, BrightNearLightSaturatesInsteadOfWrapping) {
  CPipelineView f;
  f.view.fogStart = 8 * 336 - 1;
  f.Setup();
  ASSERT_EQ(f.P().farDistance - f.P().fogStart, 3);
  StageTriangle(&f, 512);
  f.R().AddPolygon(3, kPolygonUpright, 40000, kSortLowerBand);
  EXPECT_EQ(LightOf(f.R(), 0, 0), 0xFFFF);
  StageTriangle(&f, 512, {65536, 65536, 65536});
  f.R().AddPolygonWithFactors(3, kPolygonPitWall, 40000, kSortPit);
  EXPECT_EQ(LightOf(f.R(), 1, 0), 0xFFFF);
}

TEST(PolygonTest, DepthKeys) {
  CPipelineView f;
  // Through the view-space clipper the key spans the emitter's vertices before the cut.
  f.Input({{-100, -50, 256}, {100, -50, 256}, {100, 50, 768}, {-100, 50, 768}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ASSERT_EQ(f.R().ClipTexturedPolygon(4), 4);
  f.R().AddPolygon(4, kPolygonFloor, 256, kSortFloor);
  // An upright picture cut at the left edge: the key from the staged vertices, which
  // share its depth.
  f.Staged({{-500, 100, 3000}, {900, 100, 3000}, {900, 900, 3000}, {-500, 900, 3000}},
           {{0, 0}, {16, 0}, {16, 16}, {0, 16}});
  ASSERT_EQ(f.R().ClipScreenPolygon(4), 4);
  f.R().AddPolygon(4, kPolygonUpright, 256, kSortLowerBand);
  const CPolygonList& list = f.R().GetPolygons();
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.keys[0].farDepth, 768);
  EXPECT_EQ(list.keys[0].nearDepth, 256);
  EXPECT_EQ(list.keys[0].polygon, 0);
  EXPECT_EQ(list.keys[0].sortClass, kSortFloor);
  EXPECT_EQ(list.keys[1].farDepth, 3000);
  EXPECT_EQ(list.keys[1].nearDepth, 3000);
  EXPECT_EQ(list.keys[1].polygon, 1);
  EXPECT_EQ(list.keys[1].sortClass, kSortLowerBand);
}

TEST(PolygonTest, RecordsAndSlicesOfTexturedSolidAndBackdropPolygons) {
  CPipelineView f;
  f.R().NextPolygon().flags = kPolygonBlendWhite;
  f.R().NextPolygon().pictureA = 0x0102;
  StageTriangle(&f, 2000);
  f.R().AddPolygon(3, kPolygonUpright, 256, kSortLowerBand);
  // A solid polygon takes positions only and clears the flags an emitter left.
  f.R().NextPolygon().flags = 0xFF;
  f.Input({{-100, -50, 1000}, {100, -50, 1000}, {100, 50, 1000}, {-100, 50, 1000}});
  ASSERT_EQ(f.R().ClipPolygon(4), 4);
  f.R().AddSolidPolygon(4, kSortPit);
  // A backdrop piece beyond the far plane keeps its lights as they stand.
  const int32_t depth = f.P().farDistance + 10;
  f.Staged({{0, 0, depth}, {6080, 0, depth}, {6080, 800, depth}, {0, 800, depth}},
           {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, {128, 128, 0, 0});
  ASSERT_EQ(f.R().ClipScreenPolygon(4), 4);
  f.R().AddPolygonWithLights(4, kPolygonSkyBand, kSortBackdrop);

  const CPolygonList& list = f.R().GetPolygons();
  const CVertexPools& pools = f.R().GetPools();
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.polygons[0].flags, kPolygonBlendWhite);
  EXPECT_EQ(list.polygons[0].pictureA, 0x0102);
  EXPECT_EQ(list.polygons[0].type, kPolygonUpright);
  EXPECT_EQ(list.polygons[1].flags, 0);
  EXPECT_EQ(list.polygons[1].type, kPolygonSolid);
  const int16_t expected[3][4] = {{0, 3, 0, 0}, {3, 4, 3, 3}, {7, 4, 3, 3}};
  for (int32_t i = 0; i < 3; ++i) {
    const RenderPolygon& p = list.polygons[static_cast<size_t>(i)];
    EXPECT_EQ(p.firstVertex, expected[i][0]) << i;
    EXPECT_EQ(p.vertexCount, expected[i][1]) << i;
    EXPECT_EQ(p.firstTexCoord, expected[i][2]) << i;
    EXPECT_EQ(p.firstLight, expected[i][3]) << i;
  }
  EXPECT_EQ(pools.positionCount, 11);
  EXPECT_EQ(pools.texCoordCount, 7);
  EXPECT_EQ(pools.lightCount, 7);
  EXPECT_EQ(pools.positions[8].x, 6080);
  EXPECT_EQ(pools.texCoords[5].u, 16);
  EXPECT_EQ((std::vector<uint16_t>(pools.lights.begin() + 3, pools.lights.begin() + 7)),
            (std::vector<uint16_t>{128, 128, 0, 0}));
  EXPECT_EQ(list.keys[2].farDepth, depth);
  EXPECT_EQ(list.keys[2].nearDepth, depth);
}

// Far views over the whole grid need more than 300 polygons and 1200 vertices; the pools
// grow to what the 16-bit indices address and past that the frame stops adding.
TEST(PolygonTest, PoolsGrowAndNeverWritePastTheirEnd) {
  CPipelineView f;
  const std::vector<RenderVertex> ten = {{0, 0, 2000},    {600, 0, 2000},    {1200, 100, 2000}, {1800, 300, 2000},
                                         {2400, 600, 2000}, {2400, 1000, 2000}, {1800, 1400, 2000}, {1200, 1600, 2000},
                                         {600, 1700, 2000}, {0, 1700, 2000}};
  for (int32_t i = 0; i < 1000; ++i) {
    f.R().NextPolygon().pictureA = static_cast<uint16_t>(i);
    f.Staged(ten, std::vector<RenderTexCoord>(10, {i, i}), std::vector<int32_t>(10, 0));
    ASSERT_EQ(f.R().ClipScreenPolygon(10), 10);
    f.R().AddPolygon(10, kPolygonUpright, 256, kSortLowerBand);
  }
  const CPolygonList& list = f.R().GetPolygons();
  ASSERT_EQ(list.count, 1000);
  EXPECT_EQ(f.R().GetPools().positionCount, 10000);
  EXPECT_EQ(list.polygons[999].pictureA, 999);
  EXPECT_EQ(list.polygons[999].firstVertex, 9990);
  EXPECT_EQ(f.R().GetPools().texCoords[9995].u, 999);
  EXPECT_EQ(list.keys[999].polygon, 999);

  // Up to the index limit: 32767 vertices hold 3276 polygons of ten.
  for (int32_t i = 1000; i < 4000; ++i) {
    f.Staged(ten);
    ASSERT_EQ(f.R().ClipScreenPolygon(10), 10);
    f.R().AddSolidPolygon(10, kSortFloor);
  }
  EXPECT_EQ(list.count, 3276);
  EXPECT_EQ(f.R().GetPools().positionCount, 32760);
  f.R().NextPolygon().pictureA = 7;  // the scratch record stays writable
  f.R().ResetPolygons();
  EXPECT_EQ(f.R().GetPolygons().count, 0);
  EXPECT_EQ(f.R().GetPools().positionCount, 0);
}

}  // namespace
