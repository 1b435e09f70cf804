#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FrameChecks.h"
#include "media/Renderer.h"
#include "support/RenderScene.h"

namespace {

void SetAllLights(CRenderScene* scene, uint16_t light) {
  for (RenderCellRecord& cell : scene->cells) cell.lowerLight = light;
  for (RenderCellExtra& extra : scene->extras) extra.upperLight = light;
}

// A closed, roofed room: floor, ceiling and walls leave no pixel of the view unwritten.
TEST(FrameTest, ClosedRoomCoversEveryPixelAtAnyHeading) {
  CRenderScene scene({"#####", "#...#", "#...#", "#...#", "#####"});
  scene.SetView(0, 0, 380, 320);
  ExpectEveryPixelWritten(&scene, Headings(11, 24), 2, 2, 512, 512);
}

// A view inside a larger surface: the frame, its backdrop and the far fog never write
// outside the view's rectangle.
TEST(FrameTest, GuardBandAroundTheViewIsNeverWritten) {
  ExpectGuardBandUntouched(5, [](CRenderScene*) {});
}

// Occlusion only leaves out what nearer walls paint over, and a full span table only
// leaves out less.
TEST(FrameTest, OcclusionAndTheSpanTableSizeLeaveTheImageUnchanged) {
  ExpectImageUnchangedByOcclusion(
      Headings(21, 16), [](CRenderScene*) {},
      [](const CRenderScene& reference) {
        const uint32_t heading = reference.view.heading;
        EXPECT_GT(reference.renderer->GetOcclusion().spanCount, 3) << heading / 65536.0;
        const CPolygonList& list = reference.renderer->GetPolygons();
        int32_t hidden = 0;
        for (int32_t i = 0; i < list.count; ++i)
          hidden += (list.polygons[static_cast<size_t>(i)].flags & kPolygonVisible) == 0;
        EXPECT_GT(hidden, 0) << heading / 65536.0;
      });
}

// A block two cells ahead at heading 0, the player in the middle of his cell. The eye
// stands 490 behind him, 1002 into its cell; the block's south face lies at depth 2026
// from x -512 to 512: a = 172389888 / 2026 = 85088, so x runs from
// (85088 * -512 >> 15) + 3040 = 1710 to 4369 sixteenths, and the heights 944, 213 and
// -518 fall at rows -1012, 886 and 2785. Pixel centres inside those: columns 107 to 272,
// rows 0 to 54 for the upper face and 55 to 173 for the lower one. The fog starts far
// off, so that every texel is drawn unblended and tells its picture.
TEST(FrameTest, WallTwoCellsAheadCoversTheColumnsAndRowsWorkedOutByHand) {
  CRenderScene scene({".....", ".....", "..#..", ".....", ".....", "....."});
  scene.SetView(0, 0, 380, 320);
  scene.SetDistances(30, 40);
  SetAllLights(&scene, 256);
  scene.PlacePlayer(2, 4, 512, 512, 0);
  RenderOnSentinel(&scene);
  auto pictureAt = [&](int32_t x, int32_t y) {
    uint16_t picture = 0;
    int32_t u = 0;
    int32_t v = 0;
    return DecodeSceneTexel(PixelAt(scene, x, y), &picture, &u, &v) ? picture : 0;
  };
  for (int32_t y = 0; y < 320; ++y) {
    for (int32_t x = 0; x < 380; ++x) {
      const bool inside = x >= 107 && x <= 272 && y <= 173;
      const uint16_t expected = !inside ? 0 : (y <= 54 ? kScenePictureUpperWall : kScenePictureWall);
      const uint16_t picture = pictureAt(x, y);
      const bool isWall = picture == kScenePictureWall || picture == kScenePictureUpperWall;
      if (inside) {
        EXPECT_EQ(picture, expected) << x << ", " << y;
      } else {
        EXPECT_FALSE(isWall) << x << ", " << y;
      }
      if (HasFailure()) return SaveIfFailed(scene, "wall");
    }
  }
}

// Looking north over the whole 35 x 35 grid from its southern edge: far more than 300
// polygons, and the nearest rows, emitted last, are drawn.
TEST(FrameTest, FarViewOverTheWholeGridKeepsTheNearestRows) {
  CRenderScene scene(std::vector<std::string>(35, std::string(35, '.')));
  scene.SetView(0, 0, 380, 320);
  scene.SetDistances(30, 40);
  SetAllLights(&scene, 256);
  scene.PlacePlayer(17, 34, 512, 512, 0);
  RenderOnSentinel(&scene);
  EXPECT_GT(scene.renderer->GetPolygons().count, 600);
  EXPECT_GT(scene.renderer->GetPools().positionCount, 1200);
  for (int32_t x = 0; x < 380; x += 7) {
    uint16_t picture = 0;
    int32_t u = 0;
    int32_t v = 0;
    EXPECT_TRUE(DecodeSceneTexel(PixelAt(scene, x, 319), &picture, &u, &v)) << x;
    EXPECT_EQ(picture, kScenePictureFloor) << x;
  }
  SaveIfFailed(scene, "north");
}

TEST(FrameTest, EmptyFrameSetsTheStartedFlagAndDrawsOnlyTheBackdrop) {
  CRenderScene scene({" "});
  scene.SetView(0, 0, 380, 320);
  scene.SetDistances(1, 1);
  scene.PlacePlayer(0, 0, 512, 512, 0);
  RenderOnSentinel(&scene);
  EXPECT_TRUE(scene.view.flags & kViewFrameStarted);
  // The plain backdrop and the fog-coloured outside cells.
  for (const CEmittedPolygon& p : CollectPolygons(*scene.renderer)) EXPECT_EQ(p.polygon.type, kPolygonSolid);
}

}  // namespace
