#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "media/RenderRecords.h"
#include "support/MapObjectScene.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"

namespace {

constexpr uint16_t kMark = 0x5a5a;

RenderDecorationSet MarkedSet() {
  RenderDecorationSet set;
  std::memset(&set, 0x5a, sizeof set);
  return set;
}

bool SameSet(const RenderDecorationSet& a, const RenderDecorationSet& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Frame k of a definition is 0x0100 + k; every frame is a picture 336 x 240, which the
// packers centre on the face and do not scale.
std::vector<uint16_t> Frames(int32_t n) {
  std::vector<uint16_t> frames;
  for (int32_t k = 0; k < n; ++k) frames.push_back(static_cast<uint16_t>(0x0100 + k));
  return frames;
}

class MapObjectSides : public testing::Test {
 protected:
  void SetUp() override {
    for (uint16_t id = 0x0100; id < 0x0110; ++id) AddSizedPicture(m_scene.Game(), id, 336, 240);
    m_palette.m_paletteId = 0x41;
    m_secondPalette.m_paletteId = 0x51;
    m_small.m_flags = CMap::kFlagSmall;
  }

  // The object on side 0 of the wall cell (and of its upper record), with P3 = 3,
  // P4 = 10 and P5 = 4.
  CMapObject* Hang(int32_t kind, const std::vector<uint16_t>& frames, uint8_t countA = 0, uint8_t countB = 0) {
    CMapObject* object = m_scene.Add(kind, ("visg_side" + std::to_string(kind)).c_str(), frames, countA, countB);
    object->m_parameters[3] = 3;
    object->m_parameters[4] = 10;
    object->m_parameters[5] = 4;
    m_wall.m_sideObjects[0] = object;
    m_wall.m_sidePalettes[0] = &m_palette;
    m_upper.m_sideObjects[0] = object;
    m_upper.m_sidePalettes[0] = &m_palette;
    return object;
  }

  CMapObjectScene m_scene;
  CFakeGameView& m_view = m_scene.view;
  CMapCell m_wall;
  CMapCellExtra m_upper;
  CPalette m_palette;
  CPalette m_secondPalette;
  CMap m_small;
  uint16_t m_light = 256;
};

// Side 0 of the wall faces the cell north of it: its entry there is 2 (south).
TEST_F(MapObjectSides, EachKindWritesTheEntryFacingTheWall) {
  struct Case {
    int32_t kind;
    int32_t instFlags;  // -1 no instance
    uint16_t objectFlags;
    uint16_t position;
    uint16_t picture;
    uint16_t second;
    uint16_t category;
    bool upper;  // the upper band has the same, without a category
  };
  const Case cases[] = {
      {9, -1, 0, 0x0FF0, 0x0100, 0x0108, 44, true},  // wall decoration
      {9, -1, kMapObjectMarkedSides, 0x8FF0, 0x0100, 0x0108, 44, true},
      {10, -1, 0, 0x0FF0, 0x0100, 0x0101, 9, true},  // city window
      {11, -1, 0, 0x07F0, 0x0100, 0x0101, 5, true},  // city door, centred at the foot
      {12, -1, 0, 0x0421, 0x0100, 0, 26, false},      // NPC
      {14, -1, 0, 0x0421, 0x0100, 0, 13, false},      // container
      {16, 0x01, 0, 0x8FF0, 0x0100, 0x0102, 22, false},  // lever on
      {16, 0x03, 0, 0x8FF0, 0x0101, 0x0103, 22, false},  // lever off
      {16, -1, 0, 0x8FF0, 0x0100, 0x0102, 22, false},    // no instance: on
      {17, -1, 0, 0x8FF0, 0x0100, 0x0101, 31, false},    // shelf
      {18, -1, 0, 0x0421, 0x0100, 0, kMark, false},      // sign
      {28, 0x01, 0, 0x0FF0, 0x0101, 0x0102, kMark, false},  // secret switch on
      {28, 0x03, 0, 0x0FF0, 0x0100, 0x0102, kMark, false},  // off
      {28, -1, 0, 0x0FF0, 0x0101, 0x0102, kMark, false},
      {40, -1, 0, 0x8421, 0x0100, 0x0108, 48, true},  // wall floor decoration
  };
  for (const Case& c : cases) {
    CMapObject* object = Hang(c.kind, Frames(9));
    object->m_objectFlags |= c.objectFlags;
    CPlacedObject inst;
    inst.m_flags = static_cast<uint8_t>(c.instFlags);
    CPlacedObject* instance = c.instFlags < 0 ? nullptr : &inst;
    std::string what = std::to_string(c.kind) + " " + std::to_string(c.instFlags);

    RenderDecorationSet set = MarkedSet();
    object->DescribeSide(instance, &m_wall, 0, &set, &m_light);
    RenderDecorationSet want = MarkedSet();
    want.positions[2] = c.position;
    want.pictures[2] = c.picture;
    want.secondPictures[2] = c.second;
    want.palettes[2] = 0x41;
    want.categories[2] = c.category;
    EXPECT_TRUE(SameSet(set, want)) << what;
    EXPECT_EQ(set.positions[2], c.position) << what;
    EXPECT_EQ(set.pictures[2], c.picture) << what;
    EXPECT_EQ(set.secondPictures[2], c.second) << what;
    EXPECT_EQ(set.categories[2], c.category) << what;

    set = MarkedSet();
    object->DescribeUpperSide(instance, &m_upper, 0, &set, &m_light);
    if (c.upper) want.categories[2] = kMark;
    EXPECT_TRUE(SameSet(set, c.upper ? want : MarkedSet())) << what;
    EXPECT_EQ(m_light, 256) << what;
  }
}

TEST_F(MapObjectSides, PositionsAreRotatedAndScaledForTheEntry) {
  // 120 x 100: u 10 moves to 12 and the height 3 to 2 (h = 13); entry 2 turns (12, 1)
  // into (20, 31).
  AddSizedPicture(m_scene.Game(), 0x0201, 120, 100);
  CMapObject* decor = Hang(9, {0x0201});
  RenderDecorationSet set = MarkedSet();
  decor->DescribeSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_EQ(set.positions[2], (2 << 10) | (31 << 5) | 20);

  // A wall floor decoration without frame 8 scales v as well: (12, 9) turns into
  // (20, 23), without bit 15; with frame 8, v 4 stays and turns into 28, with bit 15.
  CMapObject* floor = Hang(40, {0x0201});
  set = MarkedSet();
  floor->DescribeSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_EQ(set.positions[2], 0x400 | (23 << 5) | 20);
  EXPECT_EQ(set.secondPictures[2], 0);
  floor = Hang(40, {0x0201, 0, 0, 0, 0, 0, 0, 0, 0x0209});
  floor->DescribeSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_EQ(set.positions[2], 0x8000 | 0x400 | (28 << 5) | 20);
  EXPECT_EQ(set.secondPictures[2], 0x0209);

  // Each side to its own entry.
  const int32_t entries[] = {2, 3, 0, 1};
  for (int32_t side = 0; side < 4; ++side) {
    m_wall.m_sideObjects[side] = decor;
    m_wall.m_sidePalettes[side] = &m_palette;
    set = MarkedSet();
    decor->DescribeSide(nullptr, &m_wall, side, &set, &m_light);
    for (int32_t e = 0; e < 4; ++e) {
      EXPECT_EQ(set.pictures[e], e == entries[side] ? 0x0201 : kMark) << side << " " << e;
    }
  }
}

// A side outside 0 to 3 has no entry: nothing is written and nothing drawn.
TEST_F(MapObjectSides, ASideOutsideTheCellWritesNothing) {
  struct Case {
    int32_t kind;
    uint8_t countA;
    uint8_t countB;
  };
  const Case cases[] = {{6, 0, 0},  {9, 2, 2},  {10, 2, 2}, {11, 0, 0}, {12, 0, 0}, {14, 0, 0},
                        {16, 0, 0}, {17, 0, 0}, {18, 0, 0}, {28, 0, 0}, {40, 2, 2}};
  m_view.night = true;
  for (const Case& c : cases) {
    CMapObject* object = Hang(c.kind, Frames(12), c.countA, c.countB);
    object->m_objectFlags |= kMapObjectNightOnly;
    for (int32_t side : {-1, 4, 7}) {
      RenderDecorationSet set = MarkedSet();
      object->DescribeSide(nullptr, &m_wall, side, &set, &m_light);
      object->DescribeUpperSide(nullptr, &m_upper, side, &set, &m_light);
      object->AnimateSide(nullptr, &m_wall, side, &set, &m_light);
      object->AnimateUpperSide(nullptr, &m_upper, side, &set, &m_light);
      EXPECT_TRUE(SameSet(set, MarkedSet())) << c.kind << " " << side;
    }
  }
  EXPECT_EQ(m_light, 256);
  EXPECT_TRUE(m_scene.InStep());
}

TEST_F(MapObjectSides, ASignAsSecondSideObjectWritesOnlyTheLineEntries) {
  CMapObject* lever = Hang(16, Frames(4));
  CMapObject* sign = m_scene.Add(18, "visg_sign", {0x0105});
  m_wall.m_sideObjects2[0] = sign;
  m_wall.m_sidePalettes2[0] = &m_secondPalette;
  RenderDecorationSet set = MarkedSet();
  sign->DescribeSide(nullptr, &m_wall, 0, &set, &m_light);
  RenderDecorationSet want = MarkedSet();
  want.lineFlags[2] = 0x0421;
  want.linePictures[2] = 0x0105;
  want.linePalettes[2] = 0x51;
  EXPECT_TRUE(SameSet(set, want));
  EXPECT_EQ(set.lineFlags[2], 0x0421);

  // Then the lever, the side object, takes the main entries.
  lever->DescribeSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_EQ(set.pictures[2], 0x0100);
  EXPECT_EQ(set.linePictures[2], 0x0105);
}

TEST_F(MapObjectSides, AWallLineDrawsTheSecondSideObjectOverTheFace) {
  CMapObject* line = m_scene.Add(6, "visg_line", {0x0107});
  m_wall.m_sideObjects2[0] = line;
  m_wall.m_sidePalettes2[0] = &m_secondPalette;
  m_upper.m_sideObjects2[0] = line;
  m_upper.m_sidePalettes2[0] = &m_secondPalette;
  RenderDecorationSet want = MarkedSet();
  want.lineFlags[2] = 0x8000;
  want.linePictures[2] = 0x0107;
  want.linePalettes[2] = 0x51;
  RenderDecorationSet set = MarkedSet();
  line->DescribeSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_TRUE(SameSet(set, want));
  set = MarkedSet();
  line->DescribeUpperSide(nullptr, &m_upper, 0, &set, &m_light);
  EXPECT_TRUE(SameSet(set, want));
}

TEST_F(MapObjectSides, AWallDecorationStepsThroughItsTwoFrameGroups) {
  CMapObject* decor = Hang(9, Frames(12), 3, 2);
  decor->m_objectFlags |= kMapObjectMarkedSides;
  m_scene.Game()->m_cellCounterB = 5;
  // Entry 2: step 7, frame 1 + 1 and frame 9 + 1.
  RenderDecorationSet set = MarkedSet();
  decor->AnimateSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_EQ(set.pictures[2], 0x0102);
  EXPECT_EQ(set.secondPictures[2], 0x010A);
  EXPECT_EQ(set.positions[2], 0x8FF0);
  EXPECT_EQ(set.palettes[2], 0x41);
  EXPECT_EQ(set.categories[2], kMark);
  EXPECT_EQ(m_light, 512 + (16 << m_scene.Predict(3)));
  uint16_t light = 256;
  decor->AnimateUpperSide(nullptr, &m_upper, 0, &set, &light);
  EXPECT_EQ(light, 512 + (16 << m_scene.Predict(3)));

  // Used, night-only by day on a small map, or an empty group: nothing.
  CPlacedObject used;
  used.m_flags = 0x03;
  struct Case {
    CPlacedObject* inst;
    bool nightOnly;
    uint8_t countB;
  };
  m_view.currentMap = &m_small;
  for (const Case& c : {Case{&used, false, 2}, Case{nullptr, true, 2}, Case{nullptr, false, 0}}) {
    decor->m_objectFlags = static_cast<uint16_t>(c.nightOnly ? kMapObjectNightOnly : 0);
    decor->m_frameCountB = c.countB;
    set = MarkedSet();
    light = 256;
    decor->AnimateSide(c.inst, &m_wall, 0, &set, &light);
    EXPECT_TRUE(SameSet(set, MarkedSet()));
    EXPECT_EQ(light, 256);
  }
  m_view.currentMap = nullptr;
  EXPECT_TRUE(m_scene.InStep());
}

TEST_F(MapObjectSides, AWallFloorDecorationFlickersOnlyWhenNightOnly) {
  CMapObject* decor = Hang(40, Frames(12), 3, 0);
  m_scene.Game()->m_cellCounterB = 4;
  RenderDecorationSet set = MarkedSet();
  decor->AnimateSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_EQ(set.pictures[2], 0x0102);  // frame 1 + 4 mod 3
  EXPECT_EQ(set.secondPictures[2], 0);
  EXPECT_EQ(set.positions[2], 0x0421);
  EXPECT_EQ(m_light, 256);
  EXPECT_TRUE(m_scene.InStep());

  decor->m_objectFlags |= kMapObjectNightOnly | kMapObjectMarkedSides;
  decor->m_frameCountB = 3;
  decor->AnimateUpperSide(nullptr, &m_upper, 0, &set, &m_light);
  EXPECT_EQ(set.secondPictures[2], 0x010A);  // frame 9 + 4 mod 3
  EXPECT_EQ(set.positions[2], 0x8421);
  EXPECT_EQ(m_light, 512 + (16 << m_scene.Predict(3)));

  decor->m_frameCountA = 0;
  RenderDecorationSet before = set;
  decor->AnimateSide(nullptr, &m_wall, 0, &set, &m_light);
  EXPECT_TRUE(SameSet(set, before));
}

TEST_F(MapObjectSides, ACityWindowLightsANightFrameAtRandom) {
  CMapObject* window = Hang(10, Frames(8), 3, 2);
  window->m_objectFlags |= kMapObjectNightOnly;
  m_view.night = true;
  for (int32_t round = 0; round < 6; ++round) {
    RenderDecorationSet set = MarkedSet();
    uint16_t light = 256;
    bool upper = round % 2 == 1;
    if (upper) {
      window->AnimateUpperSide(nullptr, &m_upper, 0, &set, &light);
    } else {
      window->AnimateSide(nullptr, &m_wall, 0, &set, &light);
    }
    int32_t i = m_scene.Predict(3);
    int32_t j = m_scene.Predict(2);
    // 384 (upper 512) plus 128, 64 or 32.
    EXPECT_EQ(light, (upper ? 512 : 384) + (16 << (3 - i))) << round;
    EXPECT_EQ(set.pictures[2], 0x0102 + i) << round;
    EXPECT_EQ(set.secondPictures[2], 0x0105 + j) << round;
    EXPECT_EQ(set.positions[2], 0x0FF0) << round;
    EXPECT_EQ(set.categories[2], kMark) << round;
  }

  // Not night-only: the frames change but the light does not.
  window->m_objectFlags = 0;
  RenderDecorationSet set = MarkedSet();
  uint16_t light = 256;
  window->AnimateSide(nullptr, &m_wall, 0, &set, &light);
  EXPECT_EQ(set.pictures[2], 0x0102 + m_scene.Predict(3));
  m_scene.Predict(2);
  EXPECT_EQ(light, 256);

  // By day under the open sky it stays dark.
  m_view.night = false;
  m_view.currentMap = &m_small;
  set = MarkedSet();
  window->AnimateSide(nullptr, &m_wall, 0, &set, &light);
  EXPECT_TRUE(SameSet(set, MarkedSet()));
  m_view.currentMap = nullptr;
  EXPECT_TRUE(m_scene.InStep());
}

// A world may give a window many night frames: the light word stops at its top instead
// of wrapping or shifting by more than its width.
TEST_F(MapObjectSides, AWindowWithManyNightFramesSaturatesTheLight) {
  CMapObject* window = Hang(10, Frames(16), 200, 1);
  window->m_objectFlags |= kMapObjectNightOnly;
  m_view.night = true;
  for (int32_t round = 0; round < 20; ++round) {
    RenderDecorationSet set = MarkedSet();
    uint16_t light = 256;
    window->AnimateSide(nullptr, &m_wall, 0, &set, &light);
    int32_t shift = 200 - m_scene.Predict(200);
    m_scene.Predict(1);
    EXPECT_EQ(light, shift >= 12 ? 65535 : 384 + (16 << shift)) << round;
  }
  // The same at the edge: 16 << 11 still fits.
  window->m_frameCountA = 11;
  uint16_t light = 256;
  RenderDecorationSet set = MarkedSet();
  window->AnimateSide(nullptr, &m_wall, 0, &set, &light);
  EXPECT_EQ(light, 384 + (16 << (11 - m_scene.Predict(11))));
}

}  // namespace
