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
  ExpectEveryPixelWritten(&scene, Headings(31, 16), 3, 3, 400, 600);
}

TEST(DenseFrameTest, FurnishedFramesNeverWriteOutsideTheView) { ExpectGuardBandUntouched(15, FurnishScene); }

TEST(DenseFrameTest, FurnishedImageIsTheSameWithAndWithoutOcclusion) {
  ExpectImageUnchangedByOcclusion(Headings(41, 10), FurnishScene, [](const CRenderScene&) {});
}

TEST(DenseFrameTest, FurnishedDungeonShowsEveryKindOfContent) {
  // Over a turn, every furnishing picture and every polygon type of the scene's content
  // is filled somewhere, the hit pictures among them.
  CRenderScene scene(kOcclusionDungeon);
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
  for (uint8_t type :
       {kPolygonFloorOverlaid, kPolygonShapeFace, kPolygonUpright, kPolygonFaceAffine, kPolygonFacePerspective}) {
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
