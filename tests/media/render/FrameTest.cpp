#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "media/Renderer.h"
#include "platform/DisplayKit.h"
#include "support/RenderScene.h"

namespace {

constexpr uint32_t kDegree = 1u << 16;
// No scene texel and no blend of one toward the fog colour gives it: red at full needs
// a level near 0, blue at 0 a level near 32.
constexpr uint16_t kSentinel = 0xFFE0;

// Headings at random, whole and fractional, the axis ones among them.
std::vector<uint32_t> Headings(uint32_t seed, int32_t count) {
  std::vector<uint32_t> headings = {0, 90 * kDegree, 180 * kDegree, 270 * kDegree};
  std::mt19937 random(seed);
  while (static_cast<int32_t>(headings.size()) < count) headings.push_back(random() % (360 * kDegree));
  return headings;
}

void SetAllLights(CRenderScene* scene, uint16_t light) {
  for (RenderCellRecord& cell : scene->cells) cell.lowerLight = light;
  for (RenderCellExtra& extra : scene->extras) extra.upperLight = light;
}

// The view's pixels, row by row.
std::vector<uint16_t> ViewPixels(const CRenderScene& scene) {
  std::vector<uint16_t> out;
  const ViewRecord& v = scene.view;
  for (int32_t y = 0; y < v.viewHeight; ++y) {
    const uint16_t* row = scene.surface.data() + static_cast<size_t>(v.viewY + y) * v.surfacePitch + v.viewX;
    out.insert(out.end(), row, row + v.viewWidth);
  }
  return out;
}

uint16_t PixelAt(const CRenderScene& scene, int32_t x, int32_t y) {
  return scene.surface[static_cast<size_t>(scene.view.viewY + y) * scene.view.surfacePitch + scene.view.viewX + x];
}

// Once a test has failed, the surface as it stands goes to a PNG beside the test's
// temporary files, named by the test and a case.
void SaveIfFailed(const CRenderScene& scene, const std::string& what) {
  if (!::testing::Test::HasFailure()) return;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = ::testing::TempDir() + test->name() + "-" + what + ".png";
  for (char& c : name) c = (c == ' ' || c == ':') ? '_' : c;
  const ViewRecord& v = scene.view;
  if (PlatformSavePng565(name.c_str(), scene.surface.data(), v.surfacePitch, v.surfaceWidth, v.surfaceHeight)) {
    std::printf("frame saved as %s\n", name.c_str());
  }
}

void RenderOnSentinel(CRenderScene* scene) {
  scene->Attach();
  std::fill(scene->surface.begin(), scene->surface.end(), kSentinel);
  scene->renderer->RenderFrame();
}

// A closed, roofed room: floor, ceiling and walls leave no pixel of the view unwritten.
TEST(FrameTest, ClosedRoomCoversEveryPixelAtAnyHeading) {
  CRenderScene scene({"#####", "#...#", "#...#", "#...#", "#####"});
  scene.SetView(0, 0, 380, 320);
  for (const uint32_t heading : Headings(11, 24)) {
    scene.PlacePlayer(2, 2, 512, 512, heading);
    RenderOnSentinel(&scene);
    const std::vector<uint16_t> pixels = ViewPixels(scene);
    const int64_t left = std::count(pixels.begin(), pixels.end(), kSentinel);
    EXPECT_EQ(left, 0) << "heading " << heading / 65536.0;
    SaveIfFailed(scene, std::to_string(heading));
    if (HasFailure()) return;
  }
}

// A view inside a larger surface: the frame, its backdrop and the far fog never write
// outside the view's rectangle.
TEST(FrameTest, GuardBandAroundTheViewIsNeverWritten) {
  CRenderScene scene({"...........", "..#..o..l..", ".....u.....", "..o.....#..", "...........", ".....#.....",
                      "..u........"});
  const int32_t x0 = 37;
  const int32_t y0 = 21;
  scene.SetView(x0, y0, 300, 250, 400, 300);
  for (const bool sky : {false, true}) {
    scene.SetOpenSky(sky);
    for (const uint32_t heading : Headings(sky ? 5 : 6, 12)) {
      scene.PlacePlayer(5, 4, 300, 700, heading);
      RenderOnSentinel(&scene);
      int64_t written = 0;
      int64_t inside = 0;
      for (int32_t y = 0; y < scene.view.surfaceHeight; ++y) {
        for (int32_t x = 0; x < scene.view.surfaceWidth; ++x) {
          const bool inView = x >= x0 && x < x0 + 300 && y >= y0 && y < y0 + 250;
          const bool changed = scene.surface[static_cast<size_t>(y) * scene.view.surfacePitch + x] != kSentinel;
          if (!inView && changed) ++written;
          if (inView && changed) ++inside;
        }
      }
      EXPECT_EQ(written, 0) << "sky " << sky << " heading " << heading / 65536.0;
      EXPECT_GT(inside, 300 * 250 / 2) << "sky " << sky << " heading " << heading / 65536.0;
      SaveIfFailed(scene, std::to_string(sky) + "-" + std::to_string(heading));
      if (HasFailure()) return;
    }
  }
}

// Occlusion only leaves out what nearer walls paint over, and a full span table only
// leaves out less.
TEST(FrameTest, OcclusionAndTheSpanTableSizeLeaveTheImageUnchanged) {
  const std::vector<std::string> dungeon = {
      "###########", "#..#...l..#", "#.##.u.#..#", "#....#..o.#", "##.#...#..#", "#..l.#....#",
      "#.#...u.#.#", "#...#..#..#", "#.o..l...##", "#..#...u..#", "###########"};
  struct Setting {
    const char* what;
    bool occlusion;
    int32_t spans;
  };
  const Setting settings[] = {{"no occlusion", false, 50}, {"3 spans", true, 3}, {"1000 spans", true, 1000}};
  for (const uint32_t heading : Headings(21, 16)) {
    CRenderScene reference(dungeon);
    reference.SetView(0, 0, 380, 320);
    reference.PlacePlayer(5, 5, 400, 600, heading);
    RenderOnSentinel(&reference);
    const std::vector<uint16_t> expected = ViewPixels(reference);
    EXPECT_GT(reference.renderer->GetOcclusion().spanCount, 3) << heading / 65536.0;
    const CPolygonList& list = reference.renderer->GetPolygons();
    int32_t hidden = 0;
    for (int32_t i = 0; i < list.count; ++i) hidden += (list.polygons[static_cast<size_t>(i)].flags & kPolygonVisible) == 0;
    EXPECT_GT(hidden, 0) << heading / 65536.0;
    for (const Setting& s : settings) {
      CRenderScene scene(dungeon);
      scene.SetView(0, 0, 380, 320);
      scene.PlacePlayer(5, 5, 400, 600, heading);
      scene.renderer->SetOcclusion(s.occlusion);
      scene.renderer->SetOccluderSpanLimit(s.spans);
      RenderOnSentinel(&scene);
      EXPECT_TRUE(ViewPixels(scene) == expected) << s.what << " heading " << heading / 65536.0;
      EXPECT_LE(scene.renderer->GetOcclusion().spanCount, s.spans) << s.what;
      SaveIfFailed(scene, std::string(s.what) + "-" + std::to_string(heading));
      if (HasFailure()) {
        SaveIfFailed(reference, "reference-" + std::to_string(heading));
        return;
      }
    }
  }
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
