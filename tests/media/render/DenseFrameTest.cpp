#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FrameChecks.h"
#include "support/RenderSceneObjects.h"

namespace {

// Whole frames of furnished scenes, where every cell holds objects, decorations and
// creatures: what holds for bare walls and floors holds with all of them.

const std::vector<std::string> kDungeon = {
    "###########", "#..#...l..#", "#.##.u.#..#", "#....#..o.#", "##.#...#..#", "#..l.#....#",
    "#.#...u.#.#", "#...#..#..#", "#.o..l...##", "#..#...u..#", "###########"};

TEST(DenseFrameTest, FurnishedClosedRoomCoversEveryPixel) {
  CRenderScene scene({"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"});
  scene.SetView(0, 0, 380, 320);
  FurnishScene(&scene);
  // A lower shape object takes the cell's floor away and shows only the side of its
  // faces that looks up.
  for (RenderCellRecord& cell : scene.cells) {
    const RenderObjectRecord& object = scene.objects[cell.lowerObject];
    if (GetRenderKind(object) == kRenderKindShape) cell.lowerObject = 0;
  }
  for (const uint32_t heading : Headings(31, 16)) {
    scene.PlacePlayer(3, 3, 400, 600, heading);
    RenderOnSentinel(&scene);
    EXPECT_EQ(CountSentinels(scene), 0) << "heading " << heading / 65536.0;
    SaveIfFailed(scene, std::to_string(heading));
    if (HasFailure()) return;
  }
}

TEST(DenseFrameTest, FurnishedFramesNeverWriteOutsideTheView) {
  CRenderScene scene({"...........", "..#..o..l..", ".....u.....", "..o.....#..", "...........", ".....#.....",
                      "..u........"});
  scene.SetView(37, 21, 300, 250, 400, 300);
  FurnishScene(&scene);
  for (const bool sky : {false, true}) {
    scene.SetOpenSky(sky);
    for (const uint32_t heading : Headings(sky ? 15 : 16, 12)) {
      scene.PlacePlayer(5, 4, 300, 700, heading);
      RenderOnSentinel(&scene);
      int64_t outside;
      int64_t inside;
      CountWrites(scene, &outside, &inside);
      EXPECT_EQ(outside, 0) << "sky " << sky << " heading " << heading / 65536.0;
      EXPECT_GT(inside, 300 * 250 / 2) << "sky " << sky << " heading " << heading / 65536.0;
      SaveIfFailed(scene, std::to_string(sky) + "-" + std::to_string(heading));
      if (HasFailure()) return;
    }
  }
}

TEST(DenseFrameTest, FurnishedImageIsTheSameWithAndWithoutOcclusion) {
  struct CSetting {
    const char* what;
    bool occlusion;
    int32_t spans;
  };
  const CSetting settings[] = {{"no occlusion", false, 50}, {"3 spans", true, 3}, {"1000 spans", true, 1000}};
  for (const uint32_t heading : Headings(41, 10)) {
    CRenderScene reference(kDungeon);
    reference.SetView(0, 0, 380, 320);
    FurnishScene(&reference);
    reference.PlacePlayer(5, 5, 400, 600, heading);
    RenderOnSentinel(&reference);
    const std::vector<uint16_t> expected = ViewPixels(reference);
    for (const CSetting& s : settings) {
      CRenderScene scene(kDungeon);
      scene.SetView(0, 0, 380, 320);
      FurnishScene(&scene);
      scene.PlacePlayer(5, 5, 400, 600, heading);
      scene.renderer->SetOcclusion(s.occlusion);
      scene.renderer->SetOccluderSpanLimit(s.spans);
      RenderOnSentinel(&scene);
      EXPECT_TRUE(ViewPixels(scene) == expected) << s.what << " heading " << heading / 65536.0;
      SaveIfFailed(scene, std::string(s.what) + "-" + std::to_string(heading));
      if (HasFailure()) {
        SaveIfFailed(reference, "reference-" + std::to_string(heading));
        return;
      }
    }
  }
}

TEST(DenseFrameTest, FurnishedDungeonShowsEveryKindOfContent) {
  // Over a turn, every furnishing picture and every polygon type of the scene's content
  // is filled somewhere, the hit pictures among them.
  CRenderScene scene(kDungeon);
  scene.SetView(0, 0, 380, 320);
  FurnishScene(&scene);
  std::set<uint16_t> pictures;
  std::set<uint8_t> types;
  bool hit = false;
  for (const uint32_t heading : Headings(51, 24)) {
    scene.PlacePlayer(5, 5, 400, 600, heading);
    RenderOnSentinel(&scene);
    const CPolygonList& list = scene.renderer->GetPolygons();
    for (int32_t i = 0; i < list.count; ++i) {
      const RenderPolygon& p = list.polygons[static_cast<size_t>(i)];
      if (!(p.flags & kPolygonVisible)) continue;
      types.insert(p.type);
      pictures.insert(p.pictureA);
      if (p.type == kPolygonFloorOverlaid) pictures.insert(p.pictureB);
      hit = hit || (p.type == kPolygonUpright && (p.flags & kPolygonHeldPicture1));
    }
  }
  for (uint8_t type : {kPolygonFloorOverlaid, kPolygonShapeFace, kPolygonUpright, kPolygonFaceAffine,
                       kPolygonFacePerspective}) {
    EXPECT_TRUE(types.count(type)) << "type " << static_cast<int>(type);
  }
  EXPECT_TRUE(pictures.count(kScenePictureFloorB));  // the floor overlays
  for (uint16_t id = kFurnishingPictures; id < kFurnishingPictures + 15; ++id) {
    // The hit picture is a held picture, drawn without picture A.
    if (id == kFurnishingPictures + 11) continue;
    EXPECT_TRUE(pictures.count(id)) << "picture " << id;
  }
  EXPECT_TRUE(hit);
}

}  // namespace
