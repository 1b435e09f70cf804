/*
 * Checks how a door is drawn, moved, heard, locked, used and scripted. A shared fixture builds a
 * scene with two doors, an object behind them and a torch, and the tests pass its placed object,
 * cell and render record through the door's calls. DescribeBlock fills the record, StartOpening or
 * StartClosing sets a flag, and repeated AnimateDoor calls then move the position kept in the
 * record until the flags settle. Fakes for the view, player, sounds and script runner supply
 * answers and keep what the door asked for. Predict mirrors an expected random draw, so its calls
 * must match the door's draws in order and bound before InStep can hold.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Text.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "media/Picture.h"
#include "media/RenderRecords.h"
#include "support/MapObjectScene.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"
#include "world/SpellList.h"

namespace {

using Played = CRecordingSounds::Played;

// Two bytes of 0x5a, the value a 16-bit field has in a record from MarkedRecord. A field that
// still equals it was not written.
constexpr uint16_t kMark = 0x5a5a;
constexpr uint16_t kFront = 0x0120;
constexpr uint16_t kBack = 0x0121;
constexpr uint16_t kInside = 0x0122;

// Filling the record with a nonzero pattern tells a field left alone from one set to 0, which a
// zeroed record could not show.
RenderObjectRecord MarkedRecord() {
  RenderObjectRecord record;
  std::memset(&record, 0x5a, sizeof record);
  return record;
}

// The tests read the door's motion from m_inst.m_flags: 0x02 is closed, 0x20 opening, 0x40 closing
// and 0x80 shaking. A resting door is thus 0x03 when shut and 0x01 when open, and a moving one is
// 0x23 or 0x41. SetUp leaves the door shut with no lock or trap level, so a test changes just what
// it needs.
class MapObjectDoors : public testing::Test {
 protected:
  void SetUp() override {
    CGame* game = m_scene.Game();
    // The widths matter: a right-hand torch is placed from the right edge of the front or inside
    // picture, less the torch's own width of 20.
    AddSizedPicture(game, kFront, 300, 200);
    AddSizedPicture(game, kInside, 250, 180);
    for (uint16_t id = 0x0131; id <= 0x0133; ++id) AddSizedPicture(game, id, 20, 30);
    // The cast is not checked at run time, so kinds 20 and 22 must keep creating CDoorObject.
    m_door = static_cast<CDoorObject*>(m_scene.Add(20, "visg_door", {kFront, kBack, kInside}));
    m_highDoor = static_cast<CDoorObject*>(m_scene.Add(22, "visg_high", {kFront, kBack, kInside}));
    for (CDoorObject* door : {m_door, m_highDoor}) {
      door->m_sound = DuplicateText("visg_open");
      door->m_closingSound = DuplicateText("visg_close");
      // Consecutive values starting at 11 make a mixed-up index visible: a coordinate of 15 can
      // only come straight from parameter 4, and 16 from parameter 5.
      for (int32_t i = 0; i < CMapObject::kParameterCount; ++i) door->m_parameters[i] = static_cast<uint16_t>(11 + i);
    }
    m_inner = m_scene.Add(21, "visg_inner", {0x0141, 0x0142});
    m_torch = m_scene.Add(30, "visg_torch", {0x0131, 0x0132, 0x0133}, 3);
    m_palette3.m_paletteId = 0x21;
    m_palette4.m_paletteId = 0x31;
    m_cell.m_layer3Object = m_door;
    m_cell.m_layer3Palette = &m_palette3;
    m_cell.m_layer4Object = m_inner;
    m_cell.m_layer4Palette = &m_palette4;
    // The index follows the lock kind for 1 and 2, while entry 3 is the second picture of a free
    // door. Different ids let a test see which entry was taken.
    m_view.keyholes[1] = 0x0151;
    m_view.keyholes[2] = 0x0152;
    m_view.keyholes[3] = 0x0153;
    // Shut and at rest, the starting point unless a test sets other flags.
    m_inst.m_flags = 0x03;
    CItemType* key = new CItemType;
    key->SetName("visg_key");
    game->m_itemDatabase.m_itemTypes.Add(key);
  }

  // The lock kind and the door's opening mode 1 in the cell's state.
  void SetLockKind(int32_t kind) { m_cell.m_layer3State = static_cast<uint8_t>(kind << 2 | 1); }
  // The position takes the top six bits of the 16-bit kind, so it runs from 0 (shut) to 63 (open).
  // For example, 63 << 10 | 0x0103 gives 63 here, and the low ten bits do not disturb it.
  int32_t Position() const { return m_record.kind >> 10; }

  // Has to stay declared before m_view and m_player: members are initialised in declaration order,
  // and both references bind to parts of this object.
  CMapObjectScene m_scene;
  CFakeGameView& m_view = m_scene.view;
  CRecordingPlayer& m_player = m_scene.player;
  CDoorObject* m_door;
  CDoorObject* m_highDoor;
  CMapObject* m_inner;
  CMapObject* m_torch;
  CPalette m_palette3;
  CPalette m_palette4;
  CMapCell m_cell;
  CPlacedObject m_inst;
  CMap m_map;
  // Zeroed at the start and then kept between calls, because AnimateDoor continues from the
  // position stored in it.
  RenderObjectRecord m_record{};
  uint16_t m_light = 256;
};

// Pins the slot order of the outside view: back, two inner panels, front, left torch, keyhole,
// right torch. Code that draws or animates the door relies on these indexes.
TEST_F(MapObjectDoors, FromOutsideTheDoorShowsItsPartsTorchesAndKeyhole) {
  m_door->m_animationName = DuplicateText("visg_torch");
  // With three torch frames, counter 4 selects frame 4 % 3 = 1 (0x0132) for the left torch. The
  // right one runs a frame behind and shows frame 0 (0x0131), so the two do not flicker alike.
  m_scene.Game()->m_cellCounterA = 4;
  SetLockKind(1);
  RenderObjectRecord record = MarkedRecord();
  m_door->DescribeBlock(&m_inst, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, 0x0103);  // closed: position 0, mode 1
  const uint16_t pictures[] = {kBack, 0x0141, 0x0142, kFront, 0x0132, 0x0151, 0x0131};
  const uint16_t palettes[] = {0x21, 0x31, 0x31, 0x21, 0, 0, 0};
  // The left torch stands at x 11, parameter 0, and the right one mirrors it: 300 - 11 - 20 = 269.
  // The keyhole takes its 15 and 16 from parameters 4 and 5.
  const uint16_t xs[] = {43, 43, 43, 0, 11, 15, 300 - 11 - 20};
  const uint16_t ys[] = {43, 43, 43, 0, 12, 16, 12};
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(record.pictures[i], pictures[i]) << i;
    EXPECT_EQ(record.palettes[i], palettes[i]) << i;
    EXPECT_EQ(record.x[i], xs[i]) << i;
    EXPECT_EQ(record.y[i], ys[i]) << i;
  }
  EXPECT_EQ(record.extra, kMark);
  EXPECT_EQ(record.category, 16);
  // A burning door adds 64 plus 16 shifted by one draw below 3. From 256 that gives 336, 352 or
  // 384, and both torches share the single draw.
  EXPECT_EQ(m_light, 256 + 64 + (16 << m_scene.Predict(3)));

  // Open, high, walls not both sides, one inner panel, no keyhole position.
  m_inst.m_flags = 0x01;
  // This orientation is what turns the category from 16 into 15 below.
  m_view.orientation = 1;
  m_inner->m_nameSlots.DeleteAll();
  m_inner->AddNameSlot("visg_inner_0");
  // A zero coordinate means that the door has no keyhole, so slot 5 must keep its mark.
  m_highDoor->m_parameters[4] = 0;
  m_cell.m_layer3Object = m_highDoor;
  record = MarkedRecord();
  m_highDoor->DescribeBlock(&m_inst, &m_cell, &record, &m_light);
  EXPECT_EQ(record.kind, (63 << 10) | 0x0103);
  EXPECT_EQ(record.x[0], 55);
  EXPECT_EQ(record.y[0], 71);
  EXPECT_EQ(record.y[1], 71);
  // The slot of the absent second panel is cleared to 0 rather than left alone, so a reused record
  // cannot keep showing an old panel.
  EXPECT_EQ(record.pictures[2], 0);
  EXPECT_EQ(record.pictures[4], kMark);  // no torches
  EXPECT_EQ(record.pictures[5], kMark);
  EXPECT_EQ(record.category, 15);
  EXPECT_TRUE(m_scene.InStep());
}

// The inside view is chosen when the view's player cell is the very cell being described. It uses
// slot 0 for the door and slots 1 and 2 for the torches, unlike the outside layout with slots 4
// and 6.
TEST_F(MapObjectDoors, FromInsideItsCellTheDoorShowsItsInsideView) {
  m_door->m_animationName = DuplicateText("visg_torch");
  m_scene.Game()->m_cellCounterA = 4;
  m_view.playerCell = &m_cell;
  RenderObjectRecord record = MarkedRecord();
  m_door->DescribeBlock(&m_inst, &m_cell, &record, &m_light);
  // Just the low byte of kind is replaced, by 0x09. The high byte keeps the 0x5a of the mark, so
  // the position bits are not reset from inside.
  EXPECT_EQ(record.kind, 0x5a09);
  EXPECT_EQ(record.pictures[0], kInside);
  EXPECT_EQ(record.palettes[0], 0x21);
  EXPECT_EQ(record.x[0], 0);
  EXPECT_EQ(record.pictures[1], 0x0132);
  EXPECT_EQ(record.x[1], 13);
  EXPECT_EQ(record.y[1], 24);
  EXPECT_EQ(record.pictures[2], 0x0131);
  // Mirrored like the outside torch, but from the inside picture's width: 250 - 13 - 20 = 217.
  EXPECT_EQ(record.x[2], 250 - 13 - 20);
  EXPECT_EQ(record.y[2], 24);
  EXPECT_EQ(record.pictures[3], kMark);
  EXPECT_EQ(record.category, 16);
  EXPECT_EQ(m_light, 256 + 64 + (16 << m_scene.Predict(3)));

  // On a small map by day the torches are out.
  CMap small;
  small.m_flags = CMap::kFlagSmall;
  // Both conditions count here: the map carries the small flag and the view does not report night.
  // The torches then write no picture, add no light and take no draw, which InStep confirms at the
  // end.
  m_view.currentMap = &small;
  record = MarkedRecord();
  uint16_t light = 256;
  m_door->DescribeBlock(&m_inst, &m_cell, &record, &light);
  EXPECT_EQ(record.pictures[1], kMark);
  EXPECT_EQ(light, 256);
  // The view belongs to the fixture and outlives the local map, so the pointer is taken back
  // before the map goes away.
  m_view.currentMap = nullptr;
  EXPECT_TRUE(m_scene.InStep());
}

// AnimateBlock refreshes the torch pictures and the light without a new DescribeBlock. It has to
// pick the slots that match the view the record was filled for, since slot 1 is a torch inside but
// an inner panel outside.
TEST_F(MapObjectDoors, TheTorchesKeepBurningInTheAnimation) {
  m_door->m_animationName = DuplicateText("visg_torch");
  SetLockKind(1);
  m_door->DescribeBlock(&m_inst, &m_cell, &m_record, &m_light);
  // Accounts for the draw made by DescribeBlock just before. Leaving it out would shift each later
  // prediction by one.
  m_scene.Predict(3);
  // Frame 5 % 3 = 2 for the left torch and the frame before it for the right.
  m_scene.Game()->m_cellCounterA = 5;
  // Outside: the flicker draws from n = 3.
  uint16_t light = 256;
  m_door->AnimateBlock(&m_inst, &m_cell, &m_record, &light);
  EXPECT_EQ(light, 256 + 64 + (16 << m_scene.Predict(3)));
  EXPECT_EQ(m_record.pictures[4], 0x0133);
  EXPECT_EQ(m_record.pictures[6], 0x0132);

  // Inside and standing still: the inside torches; while stepping, still the outside.
  m_view.playerCell = &m_cell;
  m_door->DescribeBlock(&m_inst, &m_cell, &m_record, &m_light);
  m_scene.Predict(3);
  m_record.pictures[4] = 0;
  m_view.stepping = true;
  m_door->AnimateBlock(&m_inst, &m_cell, &m_record, &light);
  m_scene.Predict(3);
  EXPECT_EQ(m_record.pictures[1], 0x0133);  // picture 3 is 0: inside
  // With the front picture in slot 3 and the player stepping, the record is treated as an outside
  // view even though the player's cell is the door's, so slot 4 is refreshed.
  m_record.pictures[3] = kFront;
  m_door->AnimateBlock(&m_inst, &m_cell, &m_record, &light);
  m_scene.Predict(3);
  EXPECT_EQ(m_record.pictures[4], 0x0133);
  // Cleared so that the check below can pass only if this AnimateBlock call writes the inside
  // torch again, now that the player stands still.
  m_record.pictures[1] = 0;
  m_view.stepping = false;
  m_door->AnimateBlock(&m_inst, &m_cell, &m_record, &light);
  m_scene.Predict(3);
  EXPECT_EQ(m_record.pictures[1], 0x0133);
  EXPECT_TRUE(m_scene.InStep());

  // The outside flicker draws from n / 2 for more than three frames, and a world's
  // count cannot push the light past its word.
  m_view.playerCell = nullptr;
  // Eight frames make the bound 8 / 2 = 4, so the shift goes up to 3 and the light up to 256 + 64
  // + 128 = 448.
  m_torch->m_frameCountA = 8;
  light = 256;
  m_door->AnimateBlock(&m_inst, &m_cell, &m_record, &light);
  EXPECT_EQ(light, 256 + 64 + (16 << m_scene.Predict(4)));
  m_torch->m_frameCountA = 255;
  for (int32_t round = 0; round < 10; ++round) {
    light = 256;
    m_door->AnimateBlock(&m_inst, &m_cell, &m_record, &light);
    int32_t shift = m_scene.Predict(127);
    // A shift of 11 still fits: 320 + 32768 = 33088. At 12 the sum is 65856, above the largest
    // 16-bit value, so the light stays at 65535. Testing the shift first also keeps this
    // expression from shifting an int by 32 or more.
    EXPECT_EQ(light, shift >= 12 ? 65535 : 256 + 64 + (16 << shift)) << round;
  }

  // Without frames the torches are out: no light and no draw.
  m_torch->m_frameCountA = 0;
  light = 256;
  m_door->AnimateBlock(&m_inst, &m_cell, &m_record, &light);
  EXPECT_EQ(light, 256);
  EXPECT_TRUE(m_scene.InStep());
}

// A normal door moves 5 per call and a high one 3, both ending exactly at 63. The normal door's
// last step from 60 would reach 65 and is cut to 63, as more would not fit the six position bits.
TEST_F(MapObjectDoors, ADoorOpensInSteps) {
  struct Case {
    CDoorObject* door;
    std::vector<int32_t> positions;
  };
  const Case cases[] = {
      {m_door, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 63}},
      {m_highDoor, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60, 63}},
  };
  for (const Case& c : cases) {
    m_inst.m_flags = 0x03;
    m_cell.m_layer3Object = c.door;
    SetLockKind(1);
    c.door->DescribeBlock(&m_inst, &m_cell, &m_record, &m_light);
    m_scene.sounds.played.clear();
    c.door->StartOpening(&m_map, &m_inst, 17, 15);
    EXPECT_EQ(m_inst.m_flags, 0x23);
    // The number recorded with the sound falls with the cell: 17,15 gives 8 here, 20,17 gives 7
    // when closing, and commands run at 17,17 give 10.
    EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{"visg_open", 8}}));
    for (int32_t position : c.positions) {
      c.door->AnimateDoor(&m_inst, 17, 15, &m_cell, &m_record, &m_light);
      EXPECT_EQ(Position(), position);
      // Each step may change the position alone; the low ten bits of kind must come through
      // untouched.
      EXPECT_EQ(m_record.kind & 0x3FF, 0x0103);
      // Closed until fully open.
      EXPECT_EQ(m_inst.m_flags, 0x23);
    }
    // Reaching 63 does not finish the movement. The next call finds the position at its end and
    // clears both the opening and the closed bit.
    c.door->AnimateDoor(&m_inst, 17, 15, &m_cell, &m_record, &m_light);
    EXPECT_EQ(m_inst.m_flags, 0x01);
    EXPECT_EQ(Position(), 63);
    EXPECT_FALSE(c.door->IsBlocking(&m_inst));
  }
}

// Closing counts down from 63 by 5, and the last step from 3 is cut to 0 instead of going below
// zero. As with opening, one further call settles the flags, and that call also plays the shutting
// sound.
TEST_F(MapObjectDoors, ADoorClosesInThirteenStepsAndThenSoundsShut) {
  m_inst.m_flags = 0x01;
  SetLockKind(2);
  m_door->DescribeBlock(&m_inst, &m_cell, &m_record, &m_light);
  EXPECT_EQ(Position(), 63);
  m_door->StartClosing(&m_map, &m_inst, 20, 17);
  EXPECT_EQ(m_inst.m_flags, 0x41);
  // A closing door blocks from the first moment, before it has moved and while the closed bit is
  // still off.
  EXPECT_TRUE(m_door->IsBlocking(&m_inst));
  const int32_t positions[] = {58, 53, 48, 43, 38, 33, 28, 23, 18, 13, 8, 3, 0};
  for (int32_t position : positions) {
    m_door->AnimateDoor(&m_inst, 20, 17, &m_cell, &m_record, &m_light);
    EXPECT_EQ(Position(), position);
    EXPECT_EQ(m_inst.m_flags, 0x41);
  }
  EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{"visg_close", 7}}));
  m_door->AnimateDoor(&m_inst, 20, 17, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_inst.m_flags, 0x03);
  EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{"visg_close", 7}, {"bsnd_ddoorcloseok", 7}}));
}

// A free door (lock kind 2) shows keyhole picture 3 while the leaf is nearly shut.
TEST_F(MapObjectDoors, AMovingDoorUpdatesItsKeyhole) {
  struct Case {
    uint8_t flags;
    int32_t lockKind;
    int32_t position;
    uint16_t keyhole;
  };
  const Case cases[] = {
      {0x23, 2, 15, 0x0153}, {0x23, 2, 20, 0x0152}, {0x23, 1, 15, 0x0151},
      {0x41, 2, 58, 0x0153}, {0x41, 2, 53, 0x0152}, {0x41, 1, 58, 0x0151},
  };
  for (const Case& c : cases) {
    m_inst.m_flags = c.flags;
    SetLockKind(c.lockKind);
    RenderObjectRecord record = MarkedRecord();
    // The position before the step. An opening door at 15 moves to 20 and still shows picture 3,
    // while one at 20 moves to 25 and shows picture 2. With lock kind 1 the picture stays 0x0151
    // whatever the position.
    record.kind = static_cast<uint16_t>(c.position << 10 | 0x0103);
    m_door->AnimateDoor(&m_inst, 17, 17, &m_cell, &record, &m_light);
    EXPECT_EQ(record.pictures[5], c.keyhole) << int(c.flags) << " " << c.position;
    // The record starts out marked, so the 0 shows that AnimateDoor writes the palette and
    // coordinates of the keyhole too, not just its picture.
    EXPECT_EQ(record.palettes[5], 0) << int(c.flags) << " " << c.position;
    EXPECT_EQ(record.x[5], 15) << int(c.flags) << " " << c.position;
    EXPECT_EQ(record.y[5], 16) << int(c.flags) << " " << c.position;
  }
  // Without a keyhole position nothing is shown.
  m_door->m_parameters[5] = 0;
  RenderObjectRecord record = MarkedRecord();
  record.kind = 0x0103;
  m_inst.m_flags = 0x23;
  m_door->AnimateDoor(&m_inst, 17, 17, &m_cell, &record, &m_light);
  EXPECT_EQ(record.pictures[5], kMark);
}

// A counter of 3 gives three shaking calls, each lowering it by one and setting bit 0 of extra.
// The fourth call finds 0, clears that bit and drops the 0x80 flag, leaving the rest of extra and
// the flags as they were.
TEST_F(MapObjectDoors, AShakingDoorShakesForTheCountersSteps) {
  m_inst.m_flags = 0x83;
  m_view.shakeCounter = 3;
  m_record.extra = 0x0100;
  for (int32_t counter = 2; counter >= 0; --counter) {
    m_door->AnimateDoor(&m_inst, 17, 17, &m_cell, &m_record, &m_light);
    EXPECT_EQ(m_view.shakeCounter, counter);
    EXPECT_EQ(m_record.extra, 0x0101);
    EXPECT_EQ(m_inst.m_flags, 0x83);
  }
  m_door->AnimateDoor(&m_inst, 17, 17, &m_cell, &m_record, &m_light);
  EXPECT_EQ(m_record.extra, 0x0100);
  EXPECT_EQ(m_inst.m_flags, 0x03);
}

// Walks through the order of decisions when a door is used: an open door closes if its lock kind
// allows it, a matching key comes before the trap check, then a noticed trap or available
// lockpicks lead to a question, and otherwise the door opens or a message explains why not.
TEST_F(MapObjectDoors, UsingADoorFollowsItsLockTrapAndTheKeys) {
  const std::string noKeyNorPicks = "The door is locked,\rand you don't have the right key nor any lockpicks.";
  const std::string noKey = "The door is locked,\rand you don't have the right key.";
  const std::string warning = "\rYour disarm skill may not be enough.";
  struct Case {
    const char* what;
    uint8_t flags;
    int32_t lockKind;
    uint16_t state;  // lock / 10 in bits 6 to 9, trap / 10 in bits 10 to 13
    const char* keyName;
    int32_t keys;
    int32_t lockpicks;
    int32_t skill;
    uint8_t wantFlags;
    std::string message;  // empty: none
    std::string question;
    int32_t trapped, canPick, canOpen;
    std::vector<Played> sounds;
    bool keyTaken;
  };
  const Played locked = {"bsnd_ddoorlocked", 10};
  const Played opens = {"visg_open", 8};
  // Levels are stored in tens: 50 becomes 5 in bits 6 to 9, and a trap of 60 becomes 6 in bits 10
  // to 13. The two fields do not overlap and can be combined with |.
  const uint16_t lock50 = 5 << 6;
  const uint16_t trap60 = 6 << 10;
  // A trap is noticed once the skill reaches a third of its level: for 60, a skill of 20 notices
  // and 19 does not. The extra warning appears while the skill is below the level itself, so 20
  // brings it and 60 does not. An unnoticed trap raises no question, and the door starts to open.
  const Case cases[] = {
      {"open, free", 0x01, 2, 0, nullptr, 0, 0, 0, 0x41, "", "", 0, 0, 0, {{"visg_close", 10}}, false},
      {"open, locking", 0x01, 1, 0, nullptr, 0, 0, 0, 0x01, "You can't close the door.", "", 0, 0, 0, {locked},
       false},
      {"no way", 0x03, 0, 0, nullptr, 0, 0, 0, 0x03, "You can't see any method of opening this door.", "", 0, 0, 0,
       {locked}, false},
      {"free", 0x03, 2, 0, nullptr, 0, 0, 0, 0x23, "", "", 0, 0, 0, {opens}, false},
      {"unlocked lock", 0x03, 1, 0, nullptr, 0, 0, 0, 0x23, "", "", 0, 0, 0, {opens}, false},
      {"trap noticed", 0x03, 2, trap60, nullptr, 0, 0, 20, 0x03, "", "The door seems to be trapped." + warning, 1, 0,
       1, {locked}, false},
      {"trap not noticed", 0x03, 2, trap60, nullptr, 0, 0, 19, 0x23, "", "", 0, 0, 0, {opens}, false},
      {"trap noticed, skill enough", 0x03, 1, trap60, nullptr, 0, 0, 60, 0x03, "", "The door seems to be trapped.", 1,
       0, 1, {locked}, false},
      {"key", 0x03, 1, lock50 | trap60, "visg_key", 1, 0, 60, 0x23, "", "", 0, 0, 0,
       {{"bsnd_lockout", 10}, opens}, true},
      {"no key", 0x03, 1, lock50, "visg_key", 0, 0, 0, 0x03, noKeyNorPicks, "", 0, 0, 0, {locked}, false},
      {"key unknown to the items", 0x03, 1, lock50, "visg_nokey", 1, 0, 0, 0x03, noKeyNorPicks, "", 0, 0, 0,
       {locked}, false},
      {"lockpicks", 0x03, 1, lock50, nullptr, 0, 1, 0, 0x03, "", noKey, 0, 1, 0, {locked}, false},
      {"trap noticed, no key", 0x03, 1, lock50 | trap60, nullptr, 0, 0, 20, 0x03, "",
       noKeyNorPicks + "\rAlso, it seems to be trapped..." + warning, 1, 0, 0, {locked}, false},
      {"trap noticed, lockpicks", 0x03, 1, lock50 | trap60, nullptr, 0, 1, 60, 0x03, "",
       noKey + "\rAlso, it seems to be trapped...", 1, 1, 0, {locked}, false},
      {"nothing to use", 0x03, 3, lock50, nullptr, 0, 0, 0, 0x03, "", "", 0, 0, 0, {}, false},
  };
  for (const Case& c : cases) {
    CPlacedObject inst;
    inst.m_flags = c.flags;
    inst.m_state = c.state;
    // The placed object's first text names the key. A name that is not in the item database counts
    // as no key, even when the player's count says 1.
    inst.m_firstText = DuplicateText(c.keyName);
    SetLockKind(c.lockKind);
    m_view.messages.clear();
    m_view.trapQuestions.clear();
    m_scene.sounds.played.clear();
    m_player.calls.clear();
    // The fake player looks answers up by the text of the call, so these strings must match its
    // call format exactly, with "null" standing for a door without a key name.
    m_player.answers = {{"GetSkillTotal(19)", c.skill},
                        {std::string("CountItemByName(") + (c.keyName ? c.keyName : "null") + ")", c.keys},
                        {"HasItemClass11Kind2", c.lockpicks}};
    int32_t changed = 7;
    EXPECT_EQ(m_door->OnEvent(kMapEventUse, &m_map, &inst, &m_cell, 17, 15, &changed), 0) << c.what;
    // The 7 shows that using a door leaves changed alone, unlike RunCommand, which sets it.
    EXPECT_EQ(changed, 7) << c.what;
    EXPECT_EQ(inst.m_flags, c.wantFlags) << c.what;
    // Even opening with the key leaves the lock and trap levels in place; just the flags change.
    EXPECT_EQ(inst.m_state, c.state) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(m_view.messages.empty()) << c.what;
    } else {
      ASSERT_EQ(m_view.messages.size(), 1u) << c.what;
      EXPECT_EQ(m_view.messages[0].text, c.message) << c.what;
      EXPECT_EQ(m_view.messages[0].buttons, 1) << c.what;
      EXPECT_EQ(m_view.messages[0].sound, "") << c.what;
    }
    if (c.question.empty()) {
      EXPECT_TRUE(m_view.trapQuestions.empty()) << c.what;
    } else {
      ASSERT_EQ(m_view.trapQuestions.size(), 1u) << c.what;
      const CFakeGameView::TrapQuestion& q = m_view.trapQuestions[0];
      EXPECT_EQ(q.text, c.question) << c.what;
      EXPECT_EQ(q.map, &m_map) << c.what;
      EXPECT_EQ(q.object, &inst) << c.what;
      EXPECT_EQ(q.cell, &m_cell) << c.what;
      EXPECT_EQ(q.door, m_door) << c.what;
      EXPECT_EQ(q.value, 20) << c.what;
      EXPECT_EQ(q.trapped, c.trapped) << c.what;
      EXPECT_EQ(q.canPick, c.canPick) << c.what;
      EXPECT_EQ(q.canOpen, c.canOpen) << c.what;
    }
    EXPECT_EQ(m_scene.sounds.played, c.sounds) << c.what;
    bool taken = false;
    // Looks for the removal of one key among the recorded calls, since other queries to the player
    // are recorded there as well.
    for (const std::string& call : m_player.calls) taken = taken || call == "RemoveItemsByName(visg_key,1,1)";
    EXPECT_EQ(taken, c.keyTaken) << c.what;
  }
}

// A spell's unlock or disarm value, less up to a tenth of it, must reach the level.
TEST_F(MapObjectDoors, SpellsUnlockAndDisarmWithinTheirReach) {
  CGame* game = m_scene.Game();
  // Builds a spell from pairs of effect type and base value. At caster level 5 the per-level part
  // adds 5, so a base of 45 becomes 50. Type 45 counts for unlocking and 44 for disarming.
  auto addSpell = [&](const char* name, std::vector<std::pair<uint8_t, int16_t>> effects) {
    CSpell* spell = new CSpell;
    spell->SetName(name);
    for (auto [type, value] : effects) {
      CEffect* effect = new CEffect;
      effect->m_type = type;
      effect->m_baseValue = value;
      effect->m_valuePerLevel = 100;  // + 1 per level
      spell->m_effects.AddEffect(effect);
    }
    game->m_spellList.Add(spell);
  };
  addSpell("visg_unlock", {{45, 30}, {45, 45}, {3, 90}});  // 50 at level 5: the larger
  addSpell("visg_disarm", {{44, 4}});                       // 9 at level 5: no random part
  addSpell("visg_both", {{44, 100}, {45, 100}});            // 105 at level 5: 94 + 0..9
  m_scene.runner.spellLevel = 5;
  struct Case {
    const char* spell;
    uint16_t state;
    uint16_t wantState;
    int32_t draw;  // the bound of its one draw; 0 none
  };
  // The reach is nine tenths of the value, rounded down, plus a draw below a tenth of it. For 50
  // that is 45 plus 0 to 4, hence 45 to 49. A value of 9 gives 8 and a bound of 0, so no draw is
  // made.
  const Case cases[] = {
      {"visg_unlock", 4 << 6, 0, 5},              // 45 + 0..4 always reaches 40
      {"visg_unlock", 5 << 6, 5 << 6, 5},         // and never 50
      {"visg_unlock", 11 << 6, 11 << 6, 0},       // above 100: no chance, no draw
      {"visg_unlock", 5 << 10, 5 << 10, 0},       // a trap only
      {"visg_disarm", 1 << 10, 1 << 10, 0},       // 8 and nothing drawn: short of 10
      {"visg_none", 4 << 6, 4 << 6, 0},            // not a spell
  };
  auto cast = [&](const char* spell, uint16_t state) {
    CPlacedObject inst;
    inst.m_flags = 0x03;
    inst.m_state = state;
    // Reset for each cast, otherwise the 10 left by an earlier success would hide a failed one.
    m_view.shakeCounter = 0;
    m_scene.runner.spellName = spell;
    m_door->OnEvent(kMapEventSpell, &m_map, &inst, &m_cell, 17, 15, nullptr);
    // A cleared level is the sign of success. It makes a closed door go from 0x03 to 0x83 and sets
    // ten shaking steps, which AnimateDoor then counts down.
    bool succeeded = inst.m_state != state;
    EXPECT_EQ(inst.m_flags, succeeded ? 0x83 : 0x03) << spell << " " << state;
    EXPECT_EQ(m_view.shakeCounter, succeeded ? 10 : 0) << spell << " " << state;
    return inst.m_state;
  };
  for (const Case& c : cases) {
    for (int32_t round = 0; round < 8; ++round) {
      EXPECT_EQ(cast(c.spell, c.state), c.wantState) << c.spell << " " << c.state;
      // Cases without a draw make no prediction, so an unexpected draw by the door would show up
      // in InStep.
      if (c.draw) m_scene.Predict(c.draw);
    }
  }
  EXPECT_TRUE(m_scene.InStep());
  // Both parts at 100, each on its own roll: the trap first.
  for (int32_t round = 0; round < 8; ++round) {
    uint16_t state = cast("visg_both", 10 << 10 | 10 << 6);
    // The order of these two lines matters: swapping them would give the disarming roll to the
    // lock. With 94 as the fixed part, a roll of 6 or more reaches 100, and one part can succeed
    // while the other fails.
    int32_t disarmRoll = m_scene.Predict(10);
    int32_t unlockRoll = m_scene.Predict(10);
    EXPECT_EQ(state, (94 + disarmRoll >= 100 ? 0 : 10 << 10) | (94 + unlockRoll >= 100 ? 0 : 10 << 6)) << round;
  }
  EXPECT_TRUE(m_scene.InStep());
}

TEST_F(MapObjectDoors, ADoorBlocksWhileClosedOrClosingAndBurnsItsTorchesAudibly) {
  struct Case {
    int32_t flags;
    bool blocks;
  };
  // An opening door lets the player through at once although its closed bit is still set. In 0x61
  // both movement bits are set and opening wins. The -1 stands for a null placed object, which
  // does not block.
  const Case cases[] = {{-1, false}, {0x01, false}, {0x03, true}, {0x23, false}, {0x41, true}, {0x61, false}};
  for (const Case& c : cases) {
    CPlacedObject inst;
    inst.m_flags = static_cast<uint8_t>(c.flags);
    EXPECT_EQ(m_door->IsBlocking(c.flags < 0 ? nullptr : &inst), c.blocks) << c.flags;
  }
  EXPECT_EQ(m_door->GetAmbientSound(&m_inst, &m_cell), nullptr);
  m_door->m_animationName = DuplicateText("visg_torch");
  EXPECT_STREQ(m_door->GetAmbientSound(&m_inst, &m_cell), "bsnd_fire");
  // On the surface the torches are silent by day and heard again at night, so the sound follows
  // whether they burn.
  m_view.surface = true;
  EXPECT_EQ(m_door->GetAmbientSound(&m_inst, &m_cell), nullptr);
  m_view.night = true;
  EXPECT_STREQ(m_door->GetAmbientSound(&m_inst, &m_cell), "bsnd_fire");
}

// Commands set the same movement flags as using the door, but without asking about lock, trap or
// keys. Reversing a moving door swaps the two movement bits and leaves the closed bit: 0x41
// becomes 0x21, and 0x23 becomes 0x43.
TEST_F(MapObjectDoors, DoorCommandsOpenAndCloseThroughTheAnimation) {
  struct Case {
    int32_t command;
    uint8_t flags;
    uint16_t state;
    int32_t argument;
    uint8_t wantFlags;
    uint16_t wantState;
    int32_t result;  // -1 none
    std::vector<Played> sounds;
  };
  // The odd state values fill the bits outside one level to show that they survive. Setting a lock
  // of 150 on 0xC03F stores 11 << 6 = 0x02C0, giving 0xC2FF; a trap of 150 on 0xC3FF stores 10 <<
  // 10 = 0x2800, giving 0xEBFF.
  const Case cases[] = {
      {102, 0x03, 0, 0, 0x03, 0, 0, {}},    // isopened
      {102, 0x41, 0, 0, 0x41, 0, 1, {}},
      {103, 0x03, 0, 0, 0x23, 0, -1, {{"visg_open", 10}}},  // open a closed door
      {103, 0x41, 0, 0, 0x21, 0, -1, {{"visg_open", 10}}},  // or a closing one
      {103, 0x01, 0, 0, 0x01, 0, -1, {}},                   // an open one stays
      {104, 0x01, 0, 0, 0x41, 0, -1, {{"visg_close", 10}}},  // close an open door
      {104, 0x23, 0, 0, 0x43, 0, -1, {{"visg_close", 10}}},  // or an opening one
      {104, 0x03, 0, 0, 0x03, 0, -1, {}},
      {105, 0x01, 0x0280, 0, 0x01, 0x0280, 100, {}},
      {106, 0x01, 0xC03F, 150, 0x01, 0xC2FF, -1, {}},  // 110: 11
      {106, 0x01, 0xC3FF, -10, 0x01, 0xC03F, -1, {}},  // 0
      {106, 0x01, 0xC03F, 160, 0x01, 0xC2FF, -1, {}},  // 11
      {107, 0x01, 0x2C00, 0, 0x01, 0x2C00, 110, {}},
      {108, 0x01, 0xC3FF, 150, 0x01, 0xEBFF, -1, {}},  // 101: 10
      {108, 0x01, 0xFFFF, -10, 0x01, 0xC3FF, -1, {}},  // 0
      {108, 0x01, 0xC3FF, 160, 0x01, 0xEBFF, -1, {}},  // 10
      {111, 0x03, 0, 0, 0x02, 0, -1, {}},              // the other commands as every kind
  };
  for (const Case& c : cases) {
    CPlacedObject inst;
    inst.m_flags = c.flags;
    inst.m_state = c.state;
    CScriptValue argument;
    argument.SetInt(c.argument);
    CScriptValue* result = nullptr;
    int32_t changed = 7;
    m_scene.sounds.played.clear();
    EXPECT_EQ(m_door->RunCommand(&m_map, &inst, 17, 17, c.command, &argument, nullptr, nullptr, &result, &changed),
              0);
    EXPECT_EQ(inst.m_flags, c.wantFlags) << c.command << " " << int(c.flags);
    EXPECT_EQ(inst.m_state, c.wantState) << c.command << " " << c.argument;
    // The door's own commands report 0 because the change is left to the animation. Command 111
    // clears a flag directly and reports 1.
    EXPECT_EQ(changed, c.command == 111 ? 1 : 0) << c.command;
    EXPECT_EQ(m_scene.sounds.played, c.sounds) << c.command << " " << int(c.flags);
    if (c.result < 0) {
      EXPECT_EQ(result, nullptr) << c.command;
    } else {
      ASSERT_NE(result, nullptr) << c.command;
      EXPECT_EQ(result->GetInt(), c.result) << c.command;
    }
    delete result;
  }
}

// The script runner resolves an instance before it calls; without one nothing happens.
TEST_F(MapObjectDoors, WithoutAnInstanceTheDoorDoesNothing) {
  m_door->m_animationName = DuplicateText("visg_torch");
  m_scene.runner.spellName = "visg_unlock";
  // A wide range of command numbers, with null arguments too, so the check for the missing
  // instance has to come before an argument is read.
  for (int32_t command = 100; command <= 145; ++command) {
    CScriptValue* result = nullptr;
    int32_t changed = 7;
    m_door->RunCommand(&m_map, nullptr, 17, 17, command, nullptr, nullptr, nullptr, &result, &changed);
    EXPECT_EQ(result, nullptr) << command;
    EXPECT_EQ(changed, 0) << command;
  }
  // Sends ten single event bits, 1 to 0x200, one at a time. As changed keeps its 7, OnEvent does
  // not write it here, while RunCommand above resets it to 0.
  for (uint32_t events = 1; events <= 0x200; events <<= 1) {
    int32_t changed = 7;
    EXPECT_EQ(m_door->OnEvent(events, &m_map, nullptr, &m_cell, 17, 17, &changed), 0);
    EXPECT_EQ(changed, 7);
  }
  m_door->UseDoor(&m_map, nullptr, &m_cell, 17, 17);
  m_door->CastOnDoor(&m_map, nullptr);
  m_door->StartOpening(&m_map, nullptr, 17, 17);
  m_door->StartClosing(&m_map, nullptr, 17, 17);
  RenderObjectRecord before = MarkedRecord();
  RenderObjectRecord record = before;
  m_door->AnimateDoor(nullptr, 17, 17, &m_cell, &record, &m_light);
  // Comparing the whole record byte by byte also catches a write to a field that no other check
  // looks at.
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  EXPECT_TRUE(m_view.messages.empty());
  EXPECT_TRUE(m_scene.sounds.played.empty());
  EXPECT_EQ(m_view.shakeCounter, 0);
}

}  // namespace
