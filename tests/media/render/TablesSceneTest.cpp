/*
 * Checks the tables of the test scene itself, without emitting a polygon. One test resolves the
 * scene's pictures through a prepared renderer and decodes texel colours back to picture id,
 * column and row, then looks at the masks and the sky. The other builds a scene from text rows,
 * compares its cell records with the characters, and reads the view record after attaching it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/RenderFill.h"
#include "support/RenderScene.h"

namespace {

// The scene's pictures as the fillers will read them: each resolves with its size, and
// every texel's colour names its picture and place.
TEST(TablesSceneTest, PicturesResolveAndTheirTexelsDecode) {
  struct CCase {
    uint16_t id;
    int16_t width;
    int16_t height;
  };
  const CCase cases[] = {
      {kScenePictureFloor, 256, 32},     {kScenePictureFloorB, 256, 32},   {kScenePictureFloorC, 256, 32},
      {kScenePictureCeiling, 256, 16},   {kScenePictureUnderside, 256, 8}, {kScenePictureWall, 48, 32},
      {kScenePictureUpperWall, 40, 24},  {kScenePicturePit, 24, 40},       {kScenePictureDecoration, 48, 40},
  };
  CRenderScene scene({"."});
  CRenderer& r = scene.Prepare();
  for (const CCase& c : cases) {
    CTextureRef texture;
    ASSERT_TRUE(r.ResolvePicture(c.id, 0, &texture)) << c.id;
    EXPECT_EQ(texture.width, c.width) << c.id;
    EXPECT_EQ(texture.height, c.height) << c.id;
    // The cast and the block lookup below hold only for this encoding, so any other value ends the
    // test here.
    ASSERT_EQ(texture.encoding, 2) << c.id;
    const uint16_t* codes = static_cast<const uint16_t*>(texture.pixels);
    for (int32_t v = 0; v < c.height; ++v) {
      for (int32_t u = 0; u < c.width; ++u) {
        // One code covers a block of 2 x 2 texels, and its four colours lie row by row. In the
        // 48-wide wall, texel (5, 3) takes code 1 * 24 + 2 = 26 and then colour 4 * code + 2 + 1.
        const uint16_t code = codes[(v / 2) * (c.width / 2) + u / 2];
        const uint16_t colour = texture.colours[4 * code + 2 * (v % 2) + u % 2];
        uint16_t id = 0;
        // No texel has place -1, so an output left unwritten fails the comparisons.
        int32_t du = -1;
        int32_t dv = -1;
        ASSERT_TRUE(DecodeSceneTexel(colour, &id, &du, &dv)) << c.id << " " << u << ", " << v;
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(du, u);
        EXPECT_EQ(dv, v);
      }
    }
  }
  for (const uint16_t mask : {kScenePictureMaskD, kScenePictureMaskE}) {
    CMaskRef resolved;
    EXPECT_TRUE(r.ResolveMask(mask, &resolved));
    EXPECT_EQ(resolved.width, 256);
    EXPECT_EQ(resolved.height, 32);
  }
  CTextureRef sky;
  ASSERT_TRUE(r.ResolvePicture(scene.view.skyPicture, 0, &sky));
  EXPECT_EQ(sky.width, 760);
  EXPECT_EQ(sky.height, 110);
  uint16_t id;
  int32_t u;
  int32_t v;
  // The sky's first colour, the fog colour and 0 must not decode, or a test could take them for a
  // picture's texel.
  EXPECT_FALSE(DecodeSceneTexel(sky.colours[0], &id, &u, &v));
  EXPECT_FALSE(DecodeSceneTexel(scene.view.fogColour, &id, &u, &v));
  EXPECT_FALSE(DecodeSceneTexel(0, &id, &u, &v));
}

TEST(TablesSceneTest, MapLegend) {
  // The longest row sets the width; the one-character last row still yields three cells.
  CRenderScene scene({".o#", "lu ", "."});
  EXPECT_EQ(scene.Width(), 3);
  EXPECT_EQ(scene.Height(), 3);
  struct CCase {
    int32_t column, row;
    uint16_t floor, lower, upper;
  };
  const CCase cases[] = {
      {0, 0, kSceneFloorPlain, 0, 0},
      {1, 0, kSceneFloorPit, 0, 0},
      {2, 0, kSceneFloorPlain, kSceneObjectLowerBlock, kSceneObjectUpperBlock},
      {0, 1, kSceneFloorPlain, kSceneObjectLowerBlock, 0},
      {1, 1, kSceneFloorPlain, 0, kSceneObjectUpperBlock},
      {2, 1, 0, 0, 0},
      {1, 2, 0, 0, 0},  // past a short line
  };
  for (const CCase& c : cases) {
    EXPECT_EQ(scene.Cell(c.column, c.row).floorDefinition, c.floor) << c.column << ", " << c.row;
    EXPECT_EQ(scene.Cell(c.column, c.row).lowerObject, c.lower) << c.column << ", " << c.row;
    EXPECT_EQ(scene.Extra(c.column, c.row).upperObject, c.upper) << c.column << ", " << c.row;
    // The light values are the same in each listed cell, with or without a floor.
    EXPECT_EQ(scene.Cell(c.column, c.row).lowerLight, kSceneLowerLight);
    EXPECT_EQ(scene.Extra(c.column, c.row).upperLight, kSceneUpperLight);
  }
  scene.Attach();
  EXPECT_EQ(scene.view.gridWidth, 3);
  // 3 x 3 cells, counting those past the short line.
  EXPECT_EQ(scene.view.cellRecordCount, 9u);
  EXPECT_EQ(scene.view.ceilingPicture, kScenePictureCeiling);
  EXPECT_EQ(scene.view.flags & kViewOpenSky, 0);
}

}  // namespace
