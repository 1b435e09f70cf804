/*
 * Exercises what map object definitions write into the render records when a cell is described or
 * animated. A test stands a definition in the shared cell's layer 3, may add an overlay in layer
 * 4, sets the game counter and the fake view, then calls a Describe or Animate method and inspects
 * the record and the light level. Records are compared byte for byte or started from a marked
 * pattern, so words left alone count as results too. Random flicker and placement are matched by
 * asking the scene for its predictions after the call, in the order of the draws, so adding or
 * moving a draw shifts the values expected later.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "media/RenderRecords.h"
#include "support/MapObjectScene.h"
#include "support/RecordFile.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"

namespace {

// Copies the record into plain bytes, so a comparison covers the words no single expectation
// names. Words show low byte first, so 10000 (0x2710) reads as 10 27.
std::string RecordHex(const RenderObjectRecord& record) {
  uint8_t bytes[sizeof record];
  std::memcpy(bytes, &record, sizeof record);
  return ToHex(bytes, sizeof bytes);
}

// Same byte view for the decoration set, where the position of a value tells which array and which
// entry it landed in.
std::string SetHex(const RenderDecorationSet& set) {
  uint8_t bytes[sizeof set];
  std::memcpy(bytes, &set, sizeof set);
  return ToHex(bytes, sizeof bytes);
}

// A record as the game view leaves it before a description, but marked, so that every
// word a kind does not write shows.
RenderObjectRecord MarkedRecord() {
  RenderObjectRecord record;
  // Filling by bytes makes each 16-bit word 0x5a5a, and a kind that writes just the low byte of a
  // word leaves 0x5a in the high one.
  std::memset(&record, 0x5a, sizeof record);
  return record;
}
// The value of a word that was not written. An expected 0x5a05 therefore means that 5 went into
// the low byte and the high byte was kept.
constexpr uint16_t kMark = 0x5a5a;

// The shared scene, cell and palettes. The test framework builds a new fixture for each test, so
// state does not leak between tests, but it does carry over between the cases of a loop inside one
// test.
class MapObjectBlocks : public testing::Test {
 protected:
  // The two layers get different palette ids, so a palette word in a record tells which layer it
  // came from.
  void SetUp() override {
    m_palette3.m_paletteId = 0x21;
    m_palette4.m_paletteId = 0x31;
    m_cell.m_layer3Palette = &m_palette3;
    m_cell.m_layer4Palette = &m_palette4;
    m_small.m_flags = CMap::kFlagSmall;
  }

  // The definition standing in the cell.
  CMapObject* Stand(int32_t kind, const std::vector<uint16_t>& frames, uint8_t countA = 0) {
    // The name is derived from the kind, and the temporary string behind it lasts just until Add
    // returns. A later Stand replaces the object in the cell, which lets loops swap definitions.
    CMapObject* definition = m_scene.Add(kind, ("visg_k" + std::to_string(kind)).c_str(), frames, countA);
    m_cell.m_layer3Object = definition;
    return definition;
  }
  // Puts a kind 30 definition into layer 4. countA is the length of the animated frame group and
  // is independent of the number of frames, so 0 gives an empty group even with frames present.
  CMapObject* Overlay(const std::vector<uint16_t>& frames, uint8_t countA) {
    CMapObject* overlay = m_scene.Add(30, "visg_overlay", frames, countA);
    m_cell.m_layer4Object = overlay;
    return overlay;
  }

  CMapObjectScene m_scene;
  // Members are initialised in declaration order, so m_game and m_view must stay below m_scene,
  // which they are taken from.
  CGame* m_game = m_scene.Game();
  CFakeGameView& m_view = m_scene.view;
  CMapCell m_cell;
  CPalette m_palette3;
  CPalette m_palette4;
  CMap m_small;
  // Starts zeroed, unlike a marked record, so here an unwritten word reads 0 and cannot be told
  // from a written zero.
  RenderObjectRecord m_record{};
  // The level before any light source. The tests recognise a burning torch by this value having
  // grown.
  uint16_t m_light = 256;
};

// The words at the offsets the renderer reads: first word 0, pictures from byte 2,
// palettes from 16, x from 30, y from 44, extra at 58, category at 60.
TEST_F(MapObjectBlocks, TheObjectRecordHoldsEachFieldAtItsOffset) {
  CMapObject* block = Stand(7, {0x1111});
  // Assigned rather than added, so the night-only flag is absent: the overlay is still shown, yet
  // the light expected below stays 256.
  block->m_objectFlags = kMapObjectRaised | 0x0001;
  block->m_parameters[0] = 0x0123;
  block->m_parameters[1] = 0x0456;
  Overlay({0x2221, 0x2222, 0x2223}, 3);
  // The overlay frame is the counter modulo its count: 4 % 3 = 1, the second picture, 0x2222.
  m_game->m_cellCounterA = 4;
  block->DescribeBlock(nullptr, &m_cell, &m_record, &m_light);
  // Rows in order are the kind, seven pictures, seven palettes, seven x, seven y, then extra and
  // category. The two parameters 0x0123 and 0x0456 become the overlay's x and y in the second
  // slot.
  EXPECT_EQ(RecordHex(m_record), HexOf("01 00"
                                       "11 11 22 22 00 00 00 00 00 00 00 00 00 00"
                                       "21 00 31 00 00 00 00 00 00 00 00 00 00 00"
                                       "00 80 23 01 00 00 00 00 00 00 00 00 00 00"
                                       "00 80 56 04 00 00 00 00 00 00 00 00 00 00"
                                       "10 27"
                                       "01 00"));
  EXPECT_EQ(m_light, 256);
}

// The nine arrays of four words: positions, pictures, second pictures, palettes, line
// flags, line pictures, line palettes, piles (not written) and categories.
TEST_F(MapObjectBlocks, TheDecorationSetHoldsEachArrayAtItsOffset) {
  AddSizedPicture(m_game, 0x0141, 120, 100);
  CMapObject* decor = m_scene.Add(9, "visg_decor", {0x0141, 0, 0, 0, 0, 0, 0, 0, 0x0149});
  // Added to the flags from Add instead of replacing them. This flag supplies bit 15 of the
  // position word.
  decor->m_objectFlags |= kMapObjectMarkedSides;
  decor->m_parameters[4] = 16;
  decor->m_parameters[3] = 10;
  CMapObject* line = m_scene.Add(6, "visg_line", {0x0B01});
  CPalette sidePalette;
  sidePalette.m_paletteId = 0x41;
  CPalette linePalette;
  linePalette.m_paletteId = 0x51;
  CMapCell wall;
  wall.m_sideObjects[1] = decor;
  wall.m_sidePalettes[1] = &sidePalette;
  wall.m_sideObjects2[0] = line;
  wall.m_sidePalettes2[0] = &linePalette;
  // Zeroed, so the pile row and the entries of the other sides must come out as zero.
  RenderDecorationSet set{};
  // The position word packs v in bits 0 to 4, u in bits 5 to 9 and the height in bits 10 to 14: 1
  // + (16 << 5) + (6 << 10) + 0x8000 = 0x9a01, stored as 01 9a.
  decor->DescribeSide(nullptr, &wall, 1, &set, &m_light);
  // Writes into the same set as the call before and must leave its words alone. Side 0 lands in
  // entry 2, and since the object stands in the second side list it fills the three line arrays
  // instead of the picture arrays.
  line->DescribeSide(nullptr, &wall, 0, &set, &m_light);
  // Side 1 is entry 3: u 16, v 1 and the height 6 turned to (1, 16), bit 15 by the flag.
  EXPECT_EQ(SetHex(set), HexOf("00 00 00 00 00 00 01 9a"
                               "00 00 00 00 00 00 41 01"
                               "00 00 00 00 00 00 49 01"
                               "00 00 00 00 00 00 41 00"
                               "00 00 00 00 00 80 00 00"
                               "00 00 00 00 01 0b 00 00"
                               "00 00 00 00 51 00 00 00"
                               "00 00 00 00 00 00 00 00"
                               "00 00 00 00 00 00 2d 00"));
}

TEST_F(MapObjectBlocks, ABlocksObjectFlagsChooseItsRenderKind) {
  struct Case {
    uint16_t flags;
    uint16_t kind;
    uint16_t extra;
  };
  // The combined flags pin the precedence: 0x8000 and 0x0800 each win over 0x0400, and then the
  // extra height of 10000 is not written either.
  const Case cases[] = {
      {0x8000, 12, kMark}, {0x0800, 7, kMark}, {0x0400, 1, 10000}, {0x8400, 12, kMark}, {0x0C00, 7, kMark},
      {0x0000, 1, kMark},
  };
  for (const Case& c : cases) {
    CMapObject* block = Stand(8, {0x0801});
    block->m_objectFlags = c.flags;
    // A new record for each case, so that the extra word written for 0x0400 cannot show up in the
    // cases after it.
    RenderObjectRecord record = MarkedRecord();
    block->DescribeBlock(nullptr, &m_cell, &record, &m_light);
    EXPECT_EQ(record.kind & 0xFF, c.kind) << c.flags;
    // The high byte belongs to whoever filled it before the description, so a block must not
    // overwrite it.
    EXPECT_EQ(record.kind >> 8, 0x5a) << c.flags;
    EXPECT_EQ(record.extra, c.extra) << c.flags;
    EXPECT_EQ(record.pictures[0], 0x0801) << c.flags;
    EXPECT_EQ(record.palettes[0], 0x21) << c.flags;
    EXPECT_EQ(record.x[0], 0x8000) << c.flags;
    EXPECT_EQ(record.y[0], 0x8000) << c.flags;
    EXPECT_EQ(record.category, 1) << c.flags;
  }
}

TEST_F(MapObjectBlocks, AUsedBlockShowsNoOverlayAndItsAnimationChangesNothing) {
  CMapObject* block = Stand(7, {0x0701});
  block->m_objectFlags |= kMapObjectNightOnly;
  Overlay({0x3001, 0x3002}, 2);
  // At night the overlay would burn, so its absence below can be due to the used instance alone.
  m_view.night = true;
  CPlacedObject used;
  // 0x03 is the used state throughout these tests; 0x01 by itself still behaves as unused.
  used.m_flags = 0x03;

  RenderObjectRecord record = MarkedRecord();
  block->DescribeBlock(&used, &m_cell, &record, &m_light);
  EXPECT_EQ(record.pictures[0], 0x0701);
  EXPECT_EQ(record.pictures[1], kMark);

  RenderObjectRecord before = MarkedRecord();
  RenderObjectRecord animated = before;
  block->AnimateBlock(&used, &m_cell, &animated, &m_light);
  EXPECT_EQ(RecordHex(animated), RecordHex(before));
  EXPECT_EQ(m_light, 256);
  // No prediction was requested, so this also confirms that neither call drew a random number.
  EXPECT_TRUE(m_scene.InStep());
}

// Both conditions are needed to put the torch out: a small map and daytime. On a map without the
// small flag the night-only flag has no effect.
TEST_F(MapObjectBlocks, ANightOnlyTorchOnASmallMapBurnsOnlyAtNight) {
  struct Case {
    bool small;
    bool night;
    bool burns;
  };
  const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    CMapObject* block = Stand(7, {0x0701});
    block->m_objectFlags |= kMapObjectNightOnly;
    block->m_parameters[0] = 12;
    block->m_parameters[1] = 34;
    Overlay({0x3001, 0x3002, 0x3003}, 3);
    CMap large;
    m_view.currentMap = c.small ? &m_small : &large;
    m_view.night = c.night;
    m_game->m_cellCounterA = 5;
    RenderObjectRecord record = MarkedRecord();
    // A fresh level per case, because burning raises it and the next case would start too high.
    uint16_t light = 256;
    block->DescribeBlock(nullptr, &m_cell, &record, &light);
    if (c.burns) {
      // Burning lifts 256 to 512 and adds a flicker of 16 shifted by a random draw, so a draw of 1
      // gives 512 + 32 = 544. The prediction is requested in this branch alone, as an unlit torch
      // draws nothing.
      EXPECT_EQ(light, 512 + (16 << m_scene.Predict(3))) << c.small << c.night;
      // 5 % 3 = 2, the third overlay frame.
      EXPECT_EQ(record.pictures[1], 0x3003) << c.small << c.night;
      EXPECT_EQ(record.palettes[1], 0x31) << c.small << c.night;
      EXPECT_EQ(record.x[1], 12) << c.small << c.night;
      EXPECT_EQ(record.y[1], 34) << c.small << c.night;
    } else {
      EXPECT_EQ(light, 256) << c.small << c.night;
      EXPECT_EQ(record.pictures[1], kMark) << c.small << c.night;
    }
    EXPECT_TRUE(m_scene.InStep()) << c.small << c.night;
  }
  // The last case left the view pointing at a map local to the loop body, which no longer exists
  // here.
  m_view.currentMap = nullptr;
}

// The position is drawn at random around 0x8000, the value other blocks write: 32268 is 32768 -
// 500, so a draw of 500 gives exactly 0x8000. Nothing is remembered, so a second description moves
// the bush.
TEST_F(MapObjectBlocks, ABushIsPlacedAnewEachTimeItIsDescribed) {
  CMapObject* bush = Stand(38, {0x3801});
  std::vector<std::pair<int32_t, int32_t>> places;
  for (int32_t i = 0; i < 2; ++i) {
    bush->DescribeBlock(nullptr, &m_cell, &m_record, &m_light);
    // The x draw comes before the y draw. Separate statements keep the predictions in that order.
    int32_t x = 32268 + m_scene.Predict(1000);
    int32_t y = 32268 + m_scene.Predict(1000);
    EXPECT_EQ(m_record.x[0], x);
    EXPECT_EQ(m_record.y[0], y);
    places.push_back({m_record.x[0], m_record.y[0]});
  }
  EXPECT_NE(places[0], places[1]);
  EXPECT_EQ(m_record.kind, 1);
  EXPECT_EQ(m_record.pictures[0], 0x3801);
  EXPECT_EQ(m_record.category, 2);
  EXPECT_TRUE(m_scene.InStep());
}

// Each bit of the cell's state stands for one of eight positions. The lowest four set bits are
// shown, packed into the slots from the front: 0x81 puts position 0 in slot 0 and position 7 in
// slot 1.
TEST_F(MapObjectBlocks, AGroupShowsUpToFourOfItsPositions) {
  for (int32_t p = 0; p < 8; ++p) {
    m_game->m_groupX[p] = static_cast<uint16_t>(100 + p);
    m_game->m_groupY[p] = static_cast<uint16_t>(200 + p);
  }
  Stand(7, {0x0701});
  CGroupObject group;
  // The group is built directly rather than through the scene, so it has to be given the game that
  // holds the position tables. What it shows comes from the cell's layer 3 object.
  group.SetGame(m_game);
  struct Case {
    uint8_t state;
    std::vector<int32_t> positions;
  };
  const Case cases[] = {{0x0F, {0, 1, 2, 3}}, {0xF0, {4, 5, 6, 7}}, {0xFF, {0, 1, 2, 3}}, {0x81, {0, 7}}};
  for (const Case& c : cases) {
    m_cell.m_layer3State = c.state;
    RenderObjectRecord record = MarkedRecord();
    group.DescribeBlock(nullptr, &m_cell, &record, &m_light);
    EXPECT_EQ(record.kind, 0x5a05) << int(c.state);
    for (int32_t i = 0; i < 4; ++i) {
      // Slots beyond the number of set bits keep the mark, so a group does not clear what it has
      // no member for.
      bool shown = i < static_cast<int32_t>(c.positions.size());
      EXPECT_EQ(record.pictures[i], shown ? 0x0701 : kMark) << int(c.state) << " " << i;
      EXPECT_EQ(record.palettes[i], shown ? 0x21 : kMark) << int(c.state) << " " << i;
      EXPECT_EQ(record.x[i], shown ? 100 + c.positions[i] : kMark) << int(c.state) << " " << i;
      EXPECT_EQ(record.y[i], shown ? 200 + c.positions[i] : kMark) << int(c.state) << " " << i;
    }
    EXPECT_EQ(record.category, kMark) << int(c.state);
  }
}

TEST_F(MapObjectBlocks, AGroupOfFlowersOrAnimatedBlocksPicksTheirFrames) {
  Stand(13, {0x1301, 0x1302});
  CGroupObject group;
  group.SetGame(m_game);
  m_cell.m_layer3State = 0x03;
  CPlacedObject picked;
  // The picked state applies to the whole group: both members switch to the second frame.
  picked.m_flags = 0x03;
  group.DescribeBlock(&picked, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_record.pictures[0], 0x1302);
  EXPECT_EQ(m_record.pictures[1], 0x1302);
  group.DescribeBlock(nullptr, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_record.pictures[0], 0x1301);

  // A block anim steps each layer one frame ahead of the one before; a night-only one
  // rests on its first frame by day.
  CMapObject* animated = Stand(41, {0x4101, 0x4102, 0x4103}, 3);
  // Slot 0 shows 4 % 3 = 1 and slot 1 shows 5 % 3 = 2.
  m_game->m_cellCounterA = 4;
  group.DescribeBlock(nullptr, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_record.pictures[0], 0x4102);
  EXPECT_EQ(m_record.pictures[1], 0x4103);
  // Slot 0 moves to 5 % 3 = 2, while slot 1 wraps round: 6 % 3 = 0.
  m_game->m_cellCounterA = 5;
  group.AnimateBlock(nullptr, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_record.pictures[0], 0x4103);
  EXPECT_EQ(m_record.pictures[1], 0x4101);
  // No current map is set in this test, so within a group a night-only block rests by day without
  // needing a small map.
  animated->m_objectFlags |= kMapObjectNightOnly;
  group.DescribeBlock(nullptr, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_record.pictures[0], 0x4101);
  EXPECT_EQ(m_record.pictures[1], 0x4101);

  // Only a block anim animates.
  Stand(7, {0x0701});
  RenderObjectRecord before = MarkedRecord();
  RenderObjectRecord record = before;
  group.AnimateBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(RecordHex(record), RecordHex(before));
}

// The top four bits of the instance state hold the phase, with 0 at rest. An animation step shows
// the current phase and then moves to the next, leaving the lower twelve bits as they are.
TEST_F(MapObjectBlocks, ATrapSpringsInSevenPhasesAndRestsWhenThePlayerWalksOff) {
  CMapObject* trap = Stand(42, {0x4201, 0x4202});
  m_view.playerCell = &m_cell;
  // 90 degrees is quadrant 1, so the positions are filled in for that row of the tables.
  m_view.heading = 90;
  for (int32_t i = 0; i < 4; ++i) {
    m_view.trapX[1][i] = static_cast<uint16_t>(10 + i);
    m_view.trapY[1][i] = static_cast<uint16_t>(20 + i);
  }
  CPlacedObject inst;
  inst.m_state = 0x0305;  // damage 3, other bits kept
  trap->DescribeBlock(&inst, &m_cell, &m_record, &m_light);
  // At rest the trap shows its first frame centred, with extra 0 and category 0x27, which is 39.
  EXPECT_EQ(RecordHex(m_record), HexOf("0d 00  01 42 00 00 00 00 00 00 00 00 00 00 00 00"
                                       "21 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                       "00 80 00 00 00 00 00 00 00 00 00 00 00 00"
                                       "00 80 00 00 00 00 00 00 00 00 00 00 00 00"
                                       "00 00 27 00"));
  // Resting: nothing moves.
  RenderObjectRecord resting = m_record;
  trap->AnimateBlock(&inst, &m_cell, &m_record, &m_light);
  EXPECT_EQ(RecordHex(m_record), RecordHex(resting));

  inst.m_state = 0x1305;
  // The extra word is unsigned in the record, so a negative height is stored in two's complement
  // and cast back for the comparison: -8000 is held as 0xE0C0.
  const int16_t heights[] = {-8000, -10000, -15000, -20000, -25000, -30000};
  for (int32_t phase = 1; phase <= 6; ++phase) {
    trap->AnimateBlock(&inst, &m_cell, &m_record, &m_light);
    EXPECT_EQ(m_record.kind, 13) << phase;
    EXPECT_EQ(static_cast<int16_t>(m_record.extra), heights[phase - 1]) << phase;
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(m_record.pictures[i], 0x4202) << phase;
      EXPECT_EQ(m_record.palettes[i], 0x21) << phase;
      EXPECT_EQ(m_record.x[i], 10 + i) << phase;
      EXPECT_EQ(m_record.y[i], 20 + i) << phase;
    }
    // The state already holds the next phase: after phase 6 it is 0x7305.
    EXPECT_EQ(inst.m_state, 0x0305 | ((phase + 1) << 12)) << phase;
  }
  // One sound over the six steps, so it must not be repeated in each phase.
  EXPECT_EQ(m_scene.sounds.played, (std::vector<CRecordingSounds::Played>{{"bsnd_trapback", 10}}));
  // The seventh phase draws no spikes. It has to clear the three extra layers and the height
  // again, or the record would differ from the resting one.
  trap->AnimateBlock(&inst, &m_cell, &m_record, &m_light);
  EXPECT_EQ(inst.m_state, 0x0305);
  EXPECT_EQ(RecordHex(m_record), RecordHex(resting));

  // Walked off mid-spring: back to rest at the next step.
  inst.m_state = 0x3305;
  // With the player gone from the cell, phase 3 is dropped at once: 0x3305 becomes 0x0305 and the
  // damage bits survive.
  m_view.playerCell = nullptr;
  trap->AnimateBlock(&inst, &m_cell, &m_record, &m_light);
  EXPECT_EQ(inst.m_state, 0x0305);
  EXPECT_EQ(RecordHex(m_record), RecordHex(resting));
}

// A heading caught mid-turn is still one of the four quadrants.
TEST_F(MapObjectBlocks, ATrapsHeadingQuadrantStaysInsideTheTable) {
  CMapObject* trap = Stand(42, {0x4201, 0x4202});
  m_view.playerCell = &m_cell;
  const int32_t headings[] = {0, 89, 90, 270, 359, 360, 450, -90, -1};
  // The heading is divided by 90 towards zero and then wrapped to 0..3. So 450 gives 5 and wraps
  // to 1, -90 gives -1 and wraps to 3, while -1 gives 0 rather than 3.
  const int32_t quadrants[] = {0, 0, 1, 3, 3, 0, 1, 3, 0};
  for (size_t k = 0; k < sizeof headings / sizeof headings[0]; ++k) {
    m_view.heading = headings[k];
    // The fake view collects the quadrants it is asked for, so the list is emptied before each
    // heading.
    m_view.trapQuadrants.clear();
    CPlacedObject inst;
    // Any phase from 1 to 6 would do; at phase 0 the step would not look up positions.
    inst.m_state = 0x2000;
    trap->AnimateBlock(&inst, &m_cell, &m_record, &m_light);
    EXPECT_EQ(m_view.trapQuadrants, std::vector<int32_t>(4, quadrants[k])) << headings[k];
  }
}

TEST_F(MapObjectBlocks, ATeleportBaseRunsBackAndForth) {
  struct Case {
    uint8_t countA;
    std::vector<int32_t> frames;  // base frame indexes for counters 0, 1, ...
  };
  // Frames 1 to countA run forwards and back without repeating the ends, a period of 2 * (countA -
  // 1). For countA 4 that is 6, so counter 4 is on the way back at frame 3 and counter 7 is again
  // at frame 2. A count of 1 would make the period 0 and has to stay on frame 1.
  const Case cases[] = {
      {1, {1, 1, 1, 1}},
      {3, {1, 2, 3, 2, 1, 2, 3, 2}},
      {4, {1, 2, 3, 4, 3, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    CMapObject* teleport = Stand(25, {0x2500, 0x2501, 0x2502, 0x2503, 0x2504}, c.countA);
    for (size_t counter = 0; counter < c.frames.size(); ++counter) {
      m_game->m_cellCounterA = static_cast<uint32_t>(counter);
      teleport->AnimateBlock(nullptr, &m_cell, &m_record, &m_light);
      EXPECT_EQ(m_record.pictures[0], 0x2500 + c.frames[counter]) << int(c.countA) << " " << counter;
    }
  }
}

TEST_F(MapObjectBlocks, ATeleportCarriesItsAnimationAboveTheBase) {
  AddSizedPicture(m_game, 0x0251, 100, 80);
  AddSizedPicture(m_game, 0x0362, 40, 30);
  CMapObject* teleport = Stand(25, {0x0250, 0x0251}, 1);
  // Lifts the animation from the bottom edge of the base picture. Horizontally it is centred, so
  // both pictures need known sizes.
  teleport->m_parameters[3] = 5;
  Overlay({0x0361, 0x0362}, 2);
  // The overlay shows 3 % 2 = 1, its second frame, which is why 0x0362 is the one given a size.
  m_game->m_cellCounterA = 3;
  RenderObjectRecord record = MarkedRecord();
  teleport->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind & 0xFF, 1);
  EXPECT_EQ(record.category, 37);
  EXPECT_EQ(record.pictures[0], 0x0251);
  EXPECT_EQ(record.x[0], 0x8000);
  EXPECT_EQ(record.pictures[1], 0x0362);
  EXPECT_EQ(record.palettes[1], 0x31);
  EXPECT_EQ(record.x[1], 30);  // (100 - 40) / 2
  EXPECT_EQ(record.y[1], 45);  // 80 - 5 - 30
  EXPECT_EQ(m_light, 512 + (16 << m_scene.Predict(3)));

  // Disabled: the first frame, no light and no animation.
  CPlacedObject disabled;
  disabled.m_flags = 0x03;
  record = MarkedRecord();
  uint16_t light = 256;
  // Frame 0 is kept for the disabled state, as the running animation starts at frame 1.
  teleport->AnimateBlock(&disabled, &m_cell, &record, &light);
  EXPECT_EQ(record.pictures[0], 0x0250);
  EXPECT_EQ(record.pictures[1], kMark);
  EXPECT_EQ(light, 256);
  EXPECT_TRUE(m_scene.InStep());
}

// Frame groups of count 0: the main picture is frame 0, the layers picked from an empty
// group stay as they were, and nothing is drawn for them.
TEST_F(MapObjectBlocks, EveryKindCopesWithEmptyFrameGroups) {
  CMapObject* torch = m_scene.Add(30, "visg_torch", {0x3001});
  ASSERT_NE(torch, nullptr);
  struct Case {
    int32_t kind;
    int32_t draws;        // of the description and the animation together
    int32_t keptLayer;    // a layer that an empty group leaves as it was; -1 none
    int32_t mainLayer;    // the layer showing frame 0; -1 none
  };
  // The risk with a count of 0 is a modulo by zero in picking a frame, so each kind needs its own
  // way round it.
  const Case cases[] = {
      {4, 0, -1, 0},   // texture decor
      {7, 0, 1, 0},    // block: its empty overlay group shows nothing
      {25, 2, 1, 0},   // teleport: base frame 0, the flicker draws
      {33, 0, 4, 3},   // stair: torches without frames are out
      {37, 0, -1, 0},  // wall of force
      {41, 0, 1, 0},   // block anim
      {20, 0, 4, 3},   // door
  };
  for (const Case& c : cases) {
    CMapObject* object = Stand(c.kind, {0x0E00, 0x0E01, 0x0E02, 0x0E03});
    // The torch is found through this name, not through the cell, so it reaches the kinds that
    // look up an animation by name.
    object->m_animationName = DuplicateText("visg_torch");
    Overlay({0x3001}, 0);
    RenderObjectRecord record = MarkedRecord();
    uint16_t light = 256;
    object->DescribeBlock(nullptr, &m_cell, &record, &light);
    object->AnimateBlock(nullptr, &m_cell, &record, &light);
    if (c.mainLayer >= 0) {
      EXPECT_EQ(record.pictures[c.mainLayer], 0x0E00) << c.kind;
    }
    if (c.keptLayer >= 0) {
      EXPECT_EQ(record.pictures[c.keptLayer], kMark) << c.kind;
    }
    // Description and animation share one light level. The first draw lifts 256 to 512 and a
    // second just adds its flicker, so the teleport ends at 512 plus both amounts.
    uint16_t expected = 256;
    for (int32_t i = 0; i < c.draws; ++i) {
      if (expected == 256) expected = 512;
      expected = static_cast<uint16_t>(expected + (16 << m_scene.Predict(3)));
    }
    EXPECT_EQ(light, expected) << c.kind;
    EXPECT_TRUE(m_scene.InStep()) << c.kind;
  }
  // A group of block anims without frames shows frame 0.
  Stand(41, {0x0E00, 0x0E01});
  CGroupObject group;
  group.SetGame(m_game);
  m_cell.m_layer3State = 0x01;
  group.DescribeBlock(nullptr, &m_cell, &m_record, &m_light);
  group.AnimateBlock(nullptr, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_record.pictures[0], 0x0E00);
}

// The kinds that show one picture of layer 3, by kind, flags and instance.
TEST_F(MapObjectBlocks, SimpleSpritesShowTheirFrameForTheirState) {
  struct Case {
    int32_t kind;
    uint16_t objectFlags;  // added to the kind's
    int32_t instFlags;     // -1 no instance
    std::vector<uint16_t> frames;
    uint8_t renderKind;
    uint16_t picture;
    bool centred;
    uint16_t category;
  };
  // No instance is not the same as unused for each kind: a stand without an instance shows no
  // item, while one with flags 0x01 does. A hole with flag 0x0800 shows its first frame whatever
  // the instance says and writes no category.
  const Case cases[] = {
      {13, 0, 0x03, {0x1301, 0x1302}, 1, 0x1302, true, 18},  // flower, picked
      {13, 0, 0x01, {0x1301, 0x1302}, 1, 0x1301, true, 18},
      {13, 0, 0x03, {0x1301, 0}, 1, 0x1301, true, 18},  // without its picked picture
      {15, 0, 0x03, {0x1501, 0x1502}, 1, 0x1501, true, 19},  // hole without ladder
      {15, 0, 0x01, {0x1501, 0x1502}, 1, 0x1502, true, 19},
      {15, 0, -1, {0x1501, 0x1502}, 1, 0x1502, true, 19},
      {15, 0x0800, 0x01, {0x1501, 0x1502}, 7, 0x1501, true, kMark},
      {19, 0, -1, {0x1901}, 1, 0x1901, true, 36},  // table
      {26, 0, -1, {0x2601}, 1, 0x2601, true, 40},  // tree
      {29, 0, -1, {0x2901}, 4, 0x2901, false, 28},  // pillar
      {31, 0, 0x03, {0x3101, 0x3102}, 1, 0x3102, true, 17},  // floor switch, off
      {31, 0, 0x01, {0x3101, 0x3102}, 1, 0x3101, true, 17},
      {32, 0, 0x01, {0x3201, 0x3202}, 1, 0x3202, true, 35},  // stand with its item
      {32, 0, 0x03, {0x3201, 0x3202}, 1, 0x3201, true, 35},
      {32, 0, -1, {0x3201, 0x3202}, 1, 0x3201, true, 35},
  };
  for (const Case& c : cases) {
    CMapObject* object = Stand(c.kind, c.frames);
    object->m_objectFlags |= c.objectFlags;
    CPlacedObject inst;
    // The -1 case becomes 0xFF here, which does no harm because a null instance is passed for it.
    inst.m_flags = static_cast<uint8_t>(c.instFlags);
    RenderObjectRecord record = MarkedRecord();
    object->DescribeBlock(c.instFlags < 0 ? nullptr : &inst, &m_cell, &record, &m_light);
    std::string what = std::to_string(c.kind) + " " + std::to_string(c.instFlags);
    EXPECT_EQ(record.kind, 0x5a00 | c.renderKind) << what;
    EXPECT_EQ(record.pictures[0], c.picture) << what;
    EXPECT_EQ(record.palettes[0], 0x21) << what;
    EXPECT_EQ(record.x[0], c.centred ? 0x8000 : kMark) << what;
    EXPECT_EQ(record.y[0], c.centred ? 0x8000 : kMark) << what;
    EXPECT_EQ(record.category, c.category) << what;
    EXPECT_EQ(record.pictures[1], kMark) << what;
  }
}

TEST_F(MapObjectBlocks, TexturesAndWallsFillTheirBandsFromTheirLayers) {
  CMapObject* texture = Stand(1, {0x0101});
  RenderObjectRecord record = MarkedRecord();
  texture->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, 11);  // the whole word: the game view adds the shape
  EXPECT_EQ(record.pictures[0], 0x0101);
  EXPECT_EQ(record.palettes[0], 0x21);
  EXPECT_EQ(record.category, 41);

  CMapObject* wall = Stand(5, {0x0501});
  // A count of 0 does not hide this layer: a wall takes the first frame of layer 4 directly,
  // without the animated group.
  Overlay({0x0502}, 0);
  record = MarkedRecord();
  wall->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, 2);
  EXPECT_EQ(record.pictures[0], 0x0501);
  EXPECT_EQ(record.pictures[1], 0x0502);
  EXPECT_EQ(record.palettes[1], 0x31);
  EXPECT_EQ(record.category, 41);
  m_cell.m_layer4Object = nullptr;
  record = MarkedRecord();
  wall->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.pictures[1], kMark);

  CMapCellExtra upper;
  CPalette paletteA;
  paletteA.m_paletteId = 0x0A;
  CPalette paletteB;
  paletteB.m_paletteId = 0x0B;
  upper.m_layerAObject = m_scene.Add(1, "visg_a", {0x0A01});
  upper.m_layerAPalette = &paletteA;
  upper.m_layerBObject = m_scene.Add(1, "visg_b", {0x0B01});
  upper.m_layerBPalette = &paletteB;
  record = MarkedRecord();
  // The pictures come from the cell's layers A and B, not from the definition the call is made on,
  // so 0x0101 does not appear.
  texture->DescribeUpperBlock(nullptr, &upper, &record, &m_light);
  EXPECT_EQ(record.kind, 11);
  EXPECT_EQ(record.pictures[0], 0x0A01);
  EXPECT_EQ(record.palettes[0], 0x0A);
  EXPECT_EQ(record.pictures[1], 0x0B01);
  EXPECT_EQ(record.palettes[1], 0x0B);
  EXPECT_EQ(record.category, kMark);

  CMapObject* footbridge = m_scene.Add(24, "visg_bridge", {0x2401});
  upper.m_layerBObject = footbridge;
  record = MarkedRecord();
  // The footbridge is read from layer B but goes into the first slot, and it writes just the low
  // byte of the kind.
  footbridge->DescribeUpperBlock(nullptr, &upper, &record, &m_light);
  EXPECT_EQ(record.kind, 0x5a08);
  EXPECT_EQ(record.pictures[0], 0x2401);
  EXPECT_EQ(record.palettes[0], 0x0B);
}

// An upper wall fills its bands from layer B, layer C and layer A in that order. Describing it
// also changes the cell, since layer A is set from the current map's default texture.
TEST_F(MapObjectBlocks, AnUpperWallTakesTheMapsCeilingOnlyWhenThereIsAMap) {
  CMapObject* wall = m_scene.Add(5, "visg_wall", {0x0501});
  CMapObject* ceiling = m_scene.Add(1, "visg_ceiling", {0x0C01});
  CMapCellExtra upper;
  CPalette paletteC;
  paletteC.m_paletteId = 0x0C;
  upper.m_layerBObject = wall;
  upper.m_layerCObject = m_scene.Add(1, "visg_top", {0x0D01});
  upper.m_layerCPalette = &paletteC;

  // No current map: the cell keeps no layer-A object.
  RenderObjectRecord record = MarkedRecord();
  wall->DescribeUpperBlock(nullptr, &upper, &record, &m_light);
  EXPECT_EQ(upper.m_layerAObject, nullptr);
  EXPECT_EQ(record.kind, 2);
  EXPECT_EQ(record.pictures[0], 0x0501);
  EXPECT_EQ(record.pictures[1], 0x0D01);
  EXPECT_EQ(record.palettes[1], 0x0C);
  // A missing ceiling is written as 0 instead of being left alone, so a picture from an earlier
  // description cannot remain.
  EXPECT_EQ(record.pictures[2], 0);

  // With one, its ceiling goes into the cell.
  CMap map;
  map.m_defaultTexture2 = ceiling;
  m_view.currentMap = &map;
  wall->DescribeUpperBlock(nullptr, &upper, &record, &m_light);
  EXPECT_EQ(upper.m_layerAObject, ceiling);
  EXPECT_EQ(record.pictures[2], 0x0C01);
  m_view.currentMap = nullptr;
}

TEST_F(MapObjectBlocks, AFloorDecorationAnimatesUnlessUsed) {
  CMapObject* decor = Stand(4, {0x0400, 0x0401, 0x0402}, 3);
  // 7 % 3 = 1, the second frame.
  m_game->m_cellCounterA = 7;
  RenderObjectRecord record = MarkedRecord();
  decor->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, 0x5a06);
  EXPECT_EQ(record.pictures[0], 0x0401);
  EXPECT_EQ(record.palettes[0], 0x21);
  EXPECT_EQ(record.category, 38);
  CPlacedObject used;
  used.m_flags = 0x03;
  decor->AnimateBlock(&used, &m_cell, &record, &m_light);
  EXPECT_EQ(record.pictures[0], 0x0400);
  // A single frame does not animate.
  decor->m_frameCountA = 1;
  decor->AnimateBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.pictures[0], 0x0400);
}

TEST_F(MapObjectBlocks, WebsAndWallsOfForceFaceTheirCellsOrientation) {
  CMapObject* web = Stand(35, {0x3501, 0x3502});
  CPlacedObject cut;
  cut.m_flags = 0x03;
  struct Case {
    uint8_t state;
    uint16_t kind;
    uint16_t category;
  };
  for (const Case& c : {Case{0x01, 0x5b0a, 53}, Case{0x00, 0x5a0a, 52}}) {
    m_cell.m_layer3State = c.state;
    RenderObjectRecord record = MarkedRecord();
    // Bit 8 starts out set, unlike in the usual mark, so the case with state 0 shows that it is
    // actively cleared and the rest of the high byte kept.
    record.kind = 0x5b5a;
    web->DescribeBlock(&cut, &m_cell, &record, &m_light);
    EXPECT_EQ(record.kind, c.kind) << int(c.state);
    EXPECT_EQ(record.category, c.category) << int(c.state);
    EXPECT_EQ(record.pictures[0], 0x3502) << int(c.state);
  }
  // Not drawn from inside.
  m_view.playerCell = &m_cell;
  RenderObjectRecord untouched = MarkedRecord();
  RenderObjectRecord record = untouched;
  // The player stands in the web's own cell here, and the description returns without writing a
  // word.
  web->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(RecordHex(record), RecordHex(untouched));
  m_view.playerCell = nullptr;

  CMapObject* force = Stand(37, {0x3701, 0x3702}, 2);
  m_game->m_cellCounterA = 3;
  // With state 1 the wall of force writes the whole kind word, 0x010a, whereas with state 0 the
  // old high byte remains.
  for (const Case& c : {Case{0x01, 0x010a, 51}, Case{0x00, 0x5a0a, 50}}) {
    m_cell.m_layer3State = c.state;
    record = MarkedRecord();
    force->DescribeBlock(nullptr, &m_cell, &record, &m_light);
    EXPECT_EQ(record.kind, c.kind) << int(c.state);
    EXPECT_EQ(record.category, c.category) << int(c.state);
    EXPECT_EQ(record.pictures[0], 0x3702) << int(c.state);
    EXPECT_EQ(record.x[0], 0x8000) << int(c.state);
  }
  // Switched off: nothing.
  record = untouched;
  force->DescribeBlock(&cut, &m_cell, &record, &m_light);
  force->AnimateBlock(&cut, &m_cell, &record, &m_light);
  EXPECT_EQ(RecordHex(record), RecordHex(untouched));
}

TEST_F(MapObjectBlocks, ABlockAnimShowsItsAnimationAboveItUnlessItRestsByDay) {
  CMapObject* block = Stand(41, {0x4101, 0x4102, 0x4103}, 3);
  block->m_parameters[0] = 7;
  block->m_parameters[1] = 9;
  block->m_animationName = DuplicateText("visg_above");
  // Added after the block was given the name, so the lookup must happen no earlier than the
  // description.
  m_scene.Add(30, "visg_above", {0x3001, 0x3002}, 2);
  m_game->m_cellCounterA = 4;
  RenderObjectRecord record = MarkedRecord();
  block->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, 0x5a01);
  EXPECT_EQ(record.extra, kMark);
  EXPECT_EQ(record.pictures[0], 0x4102);
  EXPECT_EQ(record.pictures[1], 0x3001);
  // The animation is found by name and has no cell layer of its own, so its palette is written as
  // 0.
  EXPECT_EQ(record.palettes[1], 0);
  EXPECT_EQ(record.x[1], 7);
  EXPECT_EQ(record.y[1], 9);
  EXPECT_EQ(record.category, 1);

  // Night-only by day on a small map: its first frame and no animation.
  block->m_objectFlags |= kMapObjectNightOnly | kMapObjectRenderKind7;
  m_view.currentMap = &m_small;
  record = MarkedRecord();
  // Animating rewrites the kind as well as the picture, so the changed flags take effect without a
  // new description.
  block->AnimateBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, 0x5a07);
  EXPECT_EQ(record.pictures[0], 0x4101);
  EXPECT_EQ(record.pictures[1], kMark);
  m_view.currentMap = nullptr;

  CPlacedObject used;
  used.m_flags = 0x03;
  RenderObjectRecord untouched = MarkedRecord();
  record = untouched;
  block->DescribeBlock(&used, &m_cell, &record, &m_light);
  EXPECT_EQ(RecordHex(record), RecordHex(untouched));
}

TEST_F(MapObjectBlocks, AStairShowsItsWayAndTwoMirroredTorches) {
  AddSizedPicture(m_game, 0x0331, 200, 150);
  AddSizedPicture(m_game, 0x0311, 20, 40);
  CMapObject* stair = Stand(33, {0x0331, 0x0332, 0x0333});
  stair->m_parameters[0] = 15;
  stair->m_parameters[1] = 25;
  stair->m_animationName = DuplicateText("visg_torch");
  m_scene.Add(30, "visg_torch", {0x0311, 0x0312}, 2);
  // The left torch shows 2 % 2 = 0 and the right one runs a frame ahead, 3 % 2 = 1, so the two do
  // not flicker alike.
  m_game->m_cellCounterA = 2;
  CPlacedObject down;
  down.m_state = 0x0001;
  m_view.orientation = 1;
  RenderObjectRecord record = MarkedRecord();
  stair->DescribeBlock(&down, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, 0x5a03);
  EXPECT_EQ(record.pictures[1], 0x0333);
  EXPECT_EQ(record.x[1], 44);
  EXPECT_EQ(record.y[1], 44);
  EXPECT_EQ(record.pictures[3], 0x0331);
  EXPECT_EQ(record.x[3], 0);
  EXPECT_EQ(record.category, 34);
  EXPECT_EQ(record.pictures[4], 0x0311);
  EXPECT_EQ(record.palettes[4], 0);
  EXPECT_EQ(record.x[4], 15);
  EXPECT_EQ(record.y[4], 25);
  EXPECT_EQ(record.pictures[6], 0x0312);
  // The right torch is mirrored inside the stair picture: its width less the margin and the torch
  // width, 165. The 20 is the width of 0x0311, the torch frame given a size here.
  EXPECT_EQ(record.x[6], 200 - 15 - 20);
  EXPECT_EQ(record.y[6], 25);
  // A stair adds 64 and the flicker to the level instead of lifting it to 512 as a torch block
  // does.
  EXPECT_EQ(m_light, 256 + 64 + (16 << m_scene.Predict(3)));

  // Up, walls west and east; by day on the surface the animation leaves the torches.
  m_view.orientation = 0;
  record = MarkedRecord();
  stair->DescribeBlock(nullptr, &m_cell, &record, &m_light);
  EXPECT_EQ(record.pictures[1], 0x0332);
  EXPECT_EQ(record.category, 33);
  // The second description drew a flicker too. Its value is not needed, but the prediction must be
  // used up to keep the scene in step.
  m_scene.Predict(3);
  m_view.surface = true;
  RenderObjectRecord before = record;
  uint16_t light = 256;
  // Neither the torches nor the light may change here, and no draw may be made, or InStep would
  // fail.
  stair->AnimateBlock(nullptr, &m_cell, &record, &light);
  EXPECT_EQ(RecordHex(record), RecordHex(before));
  EXPECT_EQ(light, 256);
  EXPECT_TRUE(m_scene.InStep());
}

}  // namespace
