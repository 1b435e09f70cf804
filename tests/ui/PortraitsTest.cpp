/*
 * Checks the portrait and animation controls by drawing them in solid colours on a test screen,
 * then counting the pixels of a colour and measuring the rectangle they cover. The host supplies
 * display, clock and game data: a test sets a control up, calls Draw or moves the clock and calls
 * OnTick, and reads the result back from the host. Each control is attached to the owner and given
 * its bounds before it gets a picture or frames. The building tests share a fixture that stores
 * named pictures, from which a base and its overlays are looked up.
 */
#include "ui/Portraits.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Text.h"
#include "support/UiPictures.h"
#include "support/gtest/ControlFixture.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"
#include "world/BuildingList.h"
#include "world/FaceList.h"
#include "world/MonsterCatalogue.h"

namespace {

constexpr uint16_t kPicture = 0x3A6B;
constexpr uint32_t kBackgroundRgb = 0x102030;

using PortraitTest = CControlFixture;

// Where the picture shows, for a control at (20, 30).
struct SizeCase {
  const char* name;
  int32_t controlW, controlH;
  int32_t pictureW, pictureH;
  // Expected x, y, width and height. A face may run past its control: over 30 x 30 at (20, 30) it
  // reaches x 60, while the control ends at x 50.
  CHostRect shown;
};
// Larger in one direction outweighs smaller in the other: 60 x 20 over 48 x 32 is wider but lower,
// and still gives 40 x 40.
const SizeCase kSizeCases[] = {
    // Larger in either direction: 40 x 40 at the control's corner, whatever its size.
    {"face over a small control", 30, 30, 50, 50, {20, 30, 40, 40}},
    {"face over a large control", 48, 48, 50, 50, {20, 30, 40, 40}},
    // Not a face: the shrinking would read a whole face from a smaller picture.
    {"wider than the control", 48, 32, 60, 20, {20, 30, 40, 40}},
    {"36 square over 30", 30, 30, 36, 36, {20, 30, 40, 40}},
    // Smaller: scaled to the control.
    {"smaller", 48, 32, 20, 20, {20, 30, 48, 32}},
    {"smaller in height only", 48, 32, 48, 20, {20, 30, 48, 32}},
    // The same size: as it is.
    {"same size", 48, 32, 48, 32, {20, 30, 48, 32}},
};

TEST_F(PortraitTest, ThePictureSizeChoosesHowItIsDrawn) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(c.name);
    // Wipes the previous case, whose pixels would otherwise widen the bounds and raise the count.
    m_host.Fill(kClear);
    CSolidPictures picture({{kPicture, c.pictureW, c.pictureH}});
    CPortraitControl portrait;
    portrait.Attach(&m_owner);
    portrait.SetBounds(20, 30, c.controlW, c.controlH);
    portrait.SetPicture(picture.At(0), kBackgroundRgb);
    portrait.Draw();
    EXPECT_EQ(m_host.Bounds(kPicture), c.shown);
    // The count must equal the area, for example 48 x 32 = 1536. The bounds alone would accept a
    // rectangle with holes in it.
    EXPECT_EQ(m_host.Count(kPicture), c.shown.w * c.shown.h);
  }
}

TEST_F(PortraitTest, WithoutAPictureOnlyTheBackground) {
  CPortraitControl portrait;
  portrait.Attach(&m_owner);
  portrait.SetBounds(20, 30, 30, 20);
  portrait.SetPicture(nullptr, kBackgroundRgb);
  portrait.Draw();
  EXPECT_EQ(m_host.Bounds(ColourTo565(kBackgroundRgb)), (CHostRect{20, 30, 30, 20}));
}

TEST_F(PortraitTest, NamesAreFacesFirstThenMonsterHeadsAndOtherwiseNothing) {
  ASSERT_NE(AddStorePicture(m_host.Game(), "face1", 50, 50, kPicture), nullptr);
  ASSERT_NE(AddStorePicture(m_host.Game(), "ogre-head", 50, 50, 0x5ACB), nullptr);
  CFace* face = new CFace;
  face->SetName("face1");
  ASSERT_GE(m_host->m_faceList.Add(face), 0);
  CMonsterGraphics* ogre = new CMonsterGraphics;
  ogre->SetName("ogre");
  ASSERT_TRUE(ogre->SetFrameCount(2));
  // Only frame 1 is named, so the head can be reached in one way: "ogre" leads to the graphics,
  // and the name of their frame 1 to the stored picture.
  ogre->SetFrameName(1, "ogre-head");
  ASSERT_TRUE(m_host->m_monsterCatalogue.AddGraphics(ogre));

  CPortraitControl portrait;
  portrait.Attach(&m_owner);
  portrait.SetBounds(20, 30, 50, 50);
  portrait.SetByName("face1", kBackgroundRgb);
  EXPECT_EQ(portrait.m_picture, m_host->m_pictureStore.FindPicture("face1"));
  portrait.SetByName("ogre", kBackgroundRgb);
  EXPECT_EQ(portrait.m_picture, m_host->m_pictureStore.FindPicture("ogre-head"));
  EXPECT_EQ(portrait.m_pictureWidth, 50);
  // A name found nowhere leaves no picture behind, not the last one.
  portrait.SetByName("nobody", kBackgroundRgb);
  EXPECT_EQ(portrait.m_picture, nullptr);
  portrait.Draw();
  EXPECT_EQ(m_host.Count(0x5ACB), 0);
  // All 2500 pixels of the control are background, so Draw fills the whole area itself when no
  // picture is set.
  EXPECT_EQ(m_host.Count(ColourTo565(kBackgroundRgb)), 50 * 50);
}

TEST_F(PortraitTest, TheOverlayShowsOverTheSameSizeAndLargerButNotOverAScaledPicture) {
  const uint16_t overlay = CScreenHost::RoleColour(CInterfaceRole::PortraitOverlays);
  struct Case {
    int32_t controlSize;
    bool transparent;
    int32_t overlayCount;
  };
  // The overlay is 50 x 50: whole when transparent, else the control's centre part.
  const Case cases[] = {{50, true, 50 * 50}, {50, false, 50 * 50}, {40, true, 50 * 50},
                        {40, false, 40 * 40}, {60, true, 0}};
  // The 50 x 50 picture is larger than a 40 control and smaller than a 60 one. Over 40 the
  // transparent overlay keeps its 2500 pixels and spills past the control, while the other kind is
  // cut to 1600. Over 60 the picture is scaled and the overlay is left out.
  for (const Case& c : cases) {
    m_host.Fill(kClear);
    CSolidPictures picture({{kPicture, 50, 50}});
    CPortraitControl portrait;
    portrait.Attach(&m_owner);
    portrait.SetBounds(20, 30, c.controlSize, c.controlSize);
    portrait.SetPicture(picture.At(0), kBackgroundRgb);
    portrait.SetOverlay(c.transparent, 1);
    EXPECT_EQ(portrait.m_overlay, m_host->GetInterfacePicture(CInterfaceRole::PortraitOverlays, 1));
    portrait.Draw();
    EXPECT_EQ(m_host.Count(overlay), c.overlayCount) << c.controlSize << " " << c.transparent;
  }
}

TEST_F(PortraitTest, AReleaseInsideAnswersUnlessAnOverlayIsShown) {
  CPortraitControl portrait;
  portrait.Attach(&m_owner);
  portrait.SetBounds(20, 30, 50, 50);
  portrait.m_layoutId = 288;
  EXPECT_TRUE(portrait.HasInput(CControl::kInputPen));
  EXPECT_EQ(portrait.OnPen(30, 40, 1, 0), 0);
  EXPECT_EQ(portrait.OnPen(30, 40, 0, 1), 0);
  // The control covers x 20 to 69, so 70 is the first column outside it.
  EXPECT_EQ(portrait.OnPen(70, 40, 0, 0), 0);
  EXPECT_EQ(portrait.OnPen(30, 40, 0, 0), 288);
  portrait.SetOverlay(false, 0);
  EXPECT_EQ(portrait.OnPen(30, 40, 0, 0), 0);
  portrait.ClearOverlay();
  // No new press comes before this release. The control itself does not ask for one; the screen's
  // pen filter keeps that rule.
  EXPECT_EQ(portrait.OnPen(30, 40, 0, 0), 288);
}

using AnimationTest = CControlFixture;

TEST_F(AnimationTest, ASequenceStepsOnItsDelayAndWrapsToTheFirstPicture) {
  CSolidPictures pictures({{0x1111, 30, 20}, {0x2222, 30, 20}, {0x3333, 30, 20}});
  CAnimationControl animation;
  animation.Attach(&m_owner);
  animation.SetBounds(40, 40, 30, 20);
  animation.SetFrames(pictures.Array(), 3, 100);
  // 0 means the pictures are drawn as they are, because 30 x 20 matches the control; other sizes
  // give 1.
  EXPECT_EQ(animation.m_scale, 0);
  animation.Draw();
  EXPECT_EQ(m_host.Count(0x1111), 30 * 20);
  // One millisecond short of the delay of 100, so the tick must leave frame 0 in place.
  m_host.Advance(99);
  animation.OnTick(0);
  EXPECT_EQ(animation.m_frame, 0);
  std::vector<int32_t> frames;
  // A tick moves on by one picture at most: the first one here comes 199 ms after the start and
  // still gives frame 1. After frame 2, the last of three, comes 0.
  for (int32_t i = 0; i < 4; ++i) {
    m_host.Advance(100);
    EXPECT_EQ(animation.OnTick(0), 0);
    frames.push_back(animation.m_frame);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 0, 1}));
  // Draw was called only for the first picture, so the ticks painted this one themselves.
  EXPECT_EQ(m_host.Count(0x2222), 30 * 20);
}

TEST_F(AnimationTest, ASequenceOfAnotherSizeIsScaledToTheControl) {
  CSolidPictures pictures({{0x1111, 10, 10}, {0x2222, 10, 10}});
  CAnimationControl animation;
  animation.Attach(&m_owner);
  animation.SetBounds(40, 40, 30, 20);
  animation.SetFrames(pictures.Array(), 2, 10);
  EXPECT_EQ(animation.m_scale, 1);
  // Exactly the delay is enough for a step; it need not be exceeded.
  m_host.Advance(10);
  animation.OnTick(0);
  EXPECT_EQ(m_host.Bounds(0x2222), (CHostRect{40, 40, 30, 20}));
}

// Stores one base and three overlays under the names the building frames use, each in its own
// colour so that they can be counted apart. The tests set the bounds before SetAnimation, because
// the scaling is already decided when that call returns.
class BuildingAnimationTest : public CControlFixture {
 protected:
  BuildingAnimationTest() {
    AddStorePicture(m_host.Game(), "base", 40, 30, kBase);
    AddStorePicture(m_host.Game(), "o1", 10, 10, kOverlays[0]);
    AddStorePicture(m_host.Game(), "o2", 6, 4, kOverlays[1]);
    AddStorePicture(m_host.Game(), "o3", 8, 8, kOverlays[2]);
    m_animation.Attach(&m_owner);
  }
  static constexpr uint16_t kBase = 0x4208;
  static constexpr uint16_t kOverlays[3] = {0x1111, 0x2222, 0x3333};
  // Declared before the control that is given its address, so it is destroyed after it.
  CBuilding m_building;
  CAnimationControl m_animation;
};

TEST_F(BuildingAnimationTest, StepsThroughFramesOneToTheLastAndNeverBackToTheBase) {
  AddBuildingFrames(&m_building, {{"base", 0, 0, 0}, {"o1", 2, 3, 5}, {"o2", 12, 4, 10}, {"o3", -2, 1, 5}});
  m_animation.SetBounds(50, 60, 40, 30);
  m_animation.SetAnimation(&m_building);
  EXPECT_EQ(m_animation.m_frame, 1);
  EXPECT_EQ(m_animation.m_scale, 0);
  // Each frame waits its own delay in hundredths: frame 1 50 ms, frame 2 100 ms.
  m_host.Advance(49);
  m_animation.OnTick(0);
  EXPECT_EQ(m_animation.m_frame, 1);
  m_host.Advance(1);
  m_animation.OnTick(0);
  EXPECT_EQ(m_animation.m_frame, 2);
  // The offset counts from the control's corner: 50 + 12 = 62 and 60 + 4 = 64.
  EXPECT_EQ(m_host.Bounds(kOverlays[1]), (CHostRect{62, 64, 6, 4}));
  m_host.Advance(99);
  m_animation.OnTick(0);
  EXPECT_EQ(m_animation.m_frame, 2);
  std::vector<int32_t> frames;
  for (int32_t i = 0; i < 5; ++i) {
    m_host.Advance(100);
    m_animation.OnTick(0);
    frames.push_back(m_animation.m_frame);
  }
  // Frames 1 and 3 wait only 50 ms, yet each 100 ms gives a single step: time left over is not
  // caught up. The step after 3 goes to 1, past the base at 0.
  EXPECT_EQ(frames, (std::vector<int32_t>{3, 1, 2, 3, 1}));
  // The offset is signed: frame 3 sits left of the base, cut at the control's left.
  m_host.Fill(kClear);
  m_host.Advance(100);
  m_animation.OnTick(0);
  m_host.Advance(100);
  m_animation.OnTick(0);
  ASSERT_EQ(m_animation.m_frame, 3);
  // 50 - 2 = 48 and 60 + 1 = 61. All 8 x 8 pixels are expected, so two columns lie outside the
  // control.
  EXPECT_EQ(m_host.Bounds(kOverlays[2]), (CHostRect{48, 61, 8, 8}));
}

TEST_F(BuildingAnimationTest, AScaledBaseScalesTheOverlaysAndTheirPlaces) {
  AddBuildingFrames(&m_building, {{"base", 0, 0, 0}, {"o1", 10, 5, 5}, {"o2", 0, 0, 5}});
  m_animation.SetBounds(20, 20, 80, 60);
  m_animation.SetAnimation(&m_building);
  EXPECT_EQ(m_animation.m_scale, 1);
  m_animation.Draw();
  // The 40 x 30 base fills 80 x 60, a factor of 2. The offset (10, 5) becomes (20, 10), which puts
  // the 10 x 10 overlay at (40, 30) with a size of 20 x 20.
  EXPECT_EQ(m_host.Bounds(kOverlays[0]), (CHostRect{40, 30, 20, 20}));
  EXPECT_EQ(m_host.Count(kBase), 80 * 60 - 20 * 20);
}

TEST_F(BuildingAnimationTest, ABuildingOfItsBaseAloneDrawsTheBaseAndNeverSteps) {
  AddBuildingFrames(&m_building, {{"base", 0, 0, 0}});
  m_animation.SetBounds(50, 60, 40, 30);
  m_animation.SetAnimation(&m_building);
  // With no overlay to start from, the frame stays at 0, the base, instead of 1.
  EXPECT_EQ(m_animation.m_frame, 0);
  m_animation.Draw();
  EXPECT_EQ(m_host.Bounds(kBase), (CHostRect{50, 60, 40, 30}));
  for (int32_t i = 0; i < 3; ++i) {
    m_host.Advance(1000);
    EXPECT_EQ(m_animation.OnTick(0), 0);
  }
  EXPECT_EQ(m_animation.m_frame, 0);
}

// Nothing to draw from: the black rectangle, and ticks do nothing.
TEST_F(BuildingAnimationTest, WithoutABaseOrPicturesTheControlIsBlack) {
  // The overlays do exist in the store; only the base is not found. They must stay undrawn all the
  // same.
  AddBuildingFrames(&m_building, {{"missing", 0, 0, 0}, {"o1", 1, 1, 1}, {"o2", 2, 2, 1}});
  CBuilding empty;
  CSolidPictures nullFirst({{0, 10, 10}, {0x2222, 10, 10}});
  struct Case {
    const char* name;
    std::function<void(CAnimationControl*)> set;
  };
  const std::vector<Case> cases = {
      {"missing base", [&](CAnimationControl* a) { a->SetAnimation(&m_building); }},
      {"no frames", [&](CAnimationControl* a) { a->SetAnimation(&empty); }},
      {"no record", [&](CAnimationControl* a) { a->SetAnimation(nullptr); }},
      {"no pictures", [&](CAnimationControl* a) { a->SetFrames(nullptr, 3, 10); }},
      {"null first picture", [&](CAnimationControl* a) { a->SetFrames(nullFirst.Array(), 1, 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_host.Fill(kClear);
    CAnimationControl animation;
    animation.Attach(&m_owner);
    animation.SetBounds(50, 60, 40, 30);
    c.set(&animation);
    animation.Draw();
    // The black area must match the control exactly, which works only because kClear is a colour
    // other than 0.
    EXPECT_EQ(m_host.Bounds(0), (CHostRect{50, 60, 40, 30}));
    m_host.Fill(kClear);
    // Far longer than the 10 ms delays used in these cases, so a step would be due if there were
    // anything to show.
    m_host.Advance(1000);
    EXPECT_EQ(animation.OnTick(0), 0);
    // A null picture in the sequence shows black as well.
    EXPECT_EQ(m_host.Count(kOverlays[0]) + m_host.Count(kOverlays[1]), 0);
  }
}

}  // namespace
