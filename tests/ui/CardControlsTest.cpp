/*
 * Checks how a single card and a pile of cards choose their pictures, where they draw them and how
 * they answer the pen. The table pictures are solid colours indexed by role, so one pixel at a
 * control's corner tells which frame or back was used, while a small face of its own colour shows
 * where the card picture went. Redraw calls the control's own Draw on a freshly painted
 * background, so other controls on the same item do not appear. The fixture's card is shared by
 * the control and the pile, which point at it.
 */
#include "ui/CardControls.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/CardSet.h"
#include "media/Picture.h"
#include "support/PictureRecords.h"
#include "support/ScreenHost.h"
#include "support/UiPictures.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"

namespace {

constexpr uint16_t kLayout = 300;
constexpr uint16_t kBackground = 0x0841;
constexpr uint16_t kFace = 0x0010;
constexpr uint16_t kLeftEdge = 0xF81F;
constexpr uint16_t kPileBody = 0x07FF;
constexpr int32_t kX = 40;
constexpr int32_t kY = 30;

// The table pictures by role, each its own colour, 20 x 30; the card backs 20 x 30 too.
const std::vector<CSolidPictures::Look> kTableLooks = {
    {0x1111, 20, 30}, {0x2222, 20, 30}, {0x3333, 20, 30}, {0x4444, 20, 30}, {0x5555, 20, 30}, {0x6666, 20, 30},
    {0x7777, 20, 30}, {0x0888, 20, 30}, {0x0999, 20, 30}, {0x0AAA, 20, 30}, {0x0BBB, 20, 30},
};

// A screen at (0, 0) with item 1 at (40, 30, 20, 30).
class CardControlsTest : public ::testing::Test {
 protected:
  CardControlsTest() : m_host({{kLayout, 300, 200, {{1, kX, kY, 20, 30}}, {}}}) {
    m_screen.Attach(m_host.Game());
    m_screen.SetPosition(0, 0);
    m_screen.SetLayout(kLayout);
    m_screen.Reset();
    // Deck 2 is what makes a face-down card show kCardTableBack2 in the cases below.
    m_card.m_deck = 2;
    m_card.m_kind = kCardLasting;
    const std::vector<uint8_t> face = PalRecordBytes(4, 4, [](int32_t, int32_t) { return uint8_t{0}; }, {kFace});
    // The face is 4 x 4, much smaller than the 20 x 30 frame, so the frame stays visible around it
    // and the offset of the face can be measured.
    m_card.m_picture->CopyRecord(face.data(), static_cast<uint32_t>(face.size()));
  }

  void Redraw(CControl* control) {
    m_host.Fill(kBackground);
    control->Draw();
  }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "screen"};
  CSolidPictures m_table{kTableLooks};
  CCard m_card;
};

TEST_F(CardControlsTest, CardFramesByKindAndFaceDownBack) {
  struct Case {
    int32_t kind;
    bool faceUp;
    int32_t frameRole;
    bool showsFace;
  };
  // Face up, instant and combo cards get the special frame and the other three kinds the plain
  // one. Face down, the kind no longer matters: both cases expect the same back and no card
  // picture.
  const Case cases[] = {
      {kCardInstant, true, kCardTableSpecialFrame, true}, {kCardCombo, true, kCardTableSpecialFrame, true},
      {kCardDefence, true, kCardTableFrame, true},        {kCardWeapon, true, kCardTableFrame, true},
      {kCardLasting, true, kCardTableFrame, true},        {kCardInstant, false, kCardTableBack2, false},
      {kCardLasting, false, kCardTableBack2, false},
  };
  for (int32_t profile : {4, 2}) {
    m_host.SetProfile(profile);
    const bool compact = profile == 2;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "profile " << profile << " kind " << c.kind << " up " << c.faceUp);
      CCardControl control;
      m_screen.PlaceControl(&control, 1);
      control.SetTablePictures(m_table.Array());
      m_card.m_kind = c.kind;
      // Cleared so that the check below can only be met by SetCard marking the control dirty.
      control.ClearDirty();
      control.SetCard(&m_card, c.faceUp);
      EXPECT_TRUE(control.IsDirty());
      EXPECT_EQ(m_table.At(static_cast<size_t>(c.frameRole)), control.m_framePicture);
      EXPECT_EQ(c.faceUp ? m_card.m_picture : nullptr, control.m_cardPicture);
      Redraw(&control);
      EXPECT_EQ(kTableLooks[static_cast<size_t>(c.frameRole)].colour, m_host.Pixel(kX, kY));
      if (c.showsFace) {
        // The face sits at (10, 6) inside the frame, but at (8, 5) on profile 2: (50, 36) or (48,
        // 35) on the screen.
        EXPECT_EQ(m_host.Bounds(kFace), (CHostRect{kX + (compact ? 8 : 10), kY + (compact ? 5 : 6), 4, 4}));
      } else {
        EXPECT_EQ(0, m_host.Count(kFace));
      }
      // Only a fresh press inside returns the item id; a held pen, a release and x 60, the first
      // column outside, return 0.
      EXPECT_EQ(1, control.OnPen(kX + 1, kY + 1, 1, 0));
      EXPECT_EQ(0, control.OnPen(kX + 1, kY + 1, 1, 1));
      EXPECT_EQ(0, control.OnPen(kX + 1, kY + 1, 0, 0));
      EXPECT_EQ(0, control.OnPen(kX + 20, kY + 1, 1, 0));
    }
  }
}

TEST_F(CardControlsTest, CardRaisesAboveItsRestPosition) {
  CCardControl control;
  m_screen.PlaceControl(&control, 1);
  control.SetTablePictures(m_table.Array());
  // Even with no card, SetCard records the current place as the rest position that SetRaised works
  // from.
  control.SetCard(nullptr, false);  // the rest position
  EXPECT_EQ(kX, control.m_restX);
  EXPECT_EQ(kY, control.m_restY);
  EXPECT_EQ(nullptr, control.m_framePicture);
  control.SetRaiseHeight(10);
  control.SetCard(&m_card, true);
  control.SetRaised(true);
  EXPECT_EQ(kX, control.m_x);
  EXPECT_EQ(kY - 10, control.m_y);
  // A card set while raised keeps the old rest position.
  control.SetCard(&m_card, false);
  control.SetRaised(false);
  EXPECT_EQ(kY, control.m_y);
  control.SetRaised(true);
  // Raising twice still gives 30 - 10 = 20, because the height is taken from the rest position and
  // not from the current y.
  control.SetRaised(true);
  EXPECT_EQ(kY - 10, control.m_y);
  control.SetRaised(false);
  EXPECT_EQ(kY, control.m_y);
  EXPECT_EQ(0, control.m_raised);
}

TEST_F(CardControlsTest, PileStatesAndCounts) {
  CCardControl card;
  m_screen.PlaceControl(&card, 1);
  card.SetTablePictures(m_table.Array());
  card.SetCard(&m_card, true);
  CCardPileControl pile;
  m_screen.PlaceControl(&pile, 1);
  pile.SetEmptyPicture(m_table.At(kCardTableEmpty));
  Redraw(&pile);
  EXPECT_EQ(m_host.Bounds(0x6666), (CHostRect{kX, kY, 20, 30}));

  // The pile takes over the card with its frame and face, and its count becomes 1. Its face has
  // the same offset of (10, 6) as on the card control.
  pile.SetFromCard(&card);
  EXPECT_EQ(&m_card, pile.m_card);
  EXPECT_EQ(1, pile.GetCount());
  Redraw(&pile);
  EXPECT_EQ(kTableLooks[kCardTableFrame].colour, m_host.Pixel(kX, kY));
  EXPECT_EQ(m_host.Bounds(kFace), (CHostRect{kX + 10, kY + 6, 4, 4}));

  // SetSingle drops the card and its face, keeps just the given picture and sets the count to 1.
  pile.SetSingle(m_table.At(kCardTableBack1));
  EXPECT_EQ(nullptr, pile.m_card);
  EXPECT_EQ(nullptr, pile.m_cardPicture);
  EXPECT_EQ(1, pile.GetCount());
  pile.SetCount(7);
  // Cleared so that the dirty flag checked next comes from RemoveCard and not from the calls
  // before it.
  pile.ClearDirty();
  pile.RemoveCard();
  EXPECT_TRUE(pile.IsDirty());
  EXPECT_EQ(6, pile.GetCount());
  EXPECT_EQ(1, pile.OnPen(kX, kY, 1, 0));
}

// Layers of a pile: count / step, at least one below the step; odd layers mirrored.
// The pile picture's left column has its own colour, so a mirrored layer shows it on
// its right edge.
TEST_F(CardControlsTest, PileLayersByCountAndProfile) {
  // Column 0 uses palette entry 0, the edge colour, and the nine other columns use entry 1.
  const std::vector<uint8_t> record = PalRecordBytes(
      10, 10, [](int32_t u, int32_t) { return uint8_t(u == 0 ? 0 : 1); }, {kLeftEdge, kPileBody});
  CPicture pilePicture;
  pilePicture.CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
  struct Case {
    int32_t profile, count, layers;
  };
  // Profile 4 has a step of 5: 12 / 5 = 2, 15 / 5 = 3, and 3 / 5 = 0 is raised to 1. The step of
  // profile 2 is larger, so there 12 cards make one layer and 16 make two.
  const Case cases[] = {{4, 12, 2}, {4, 3, 1}, {4, 5, 1}, {4, 15, 3}, {2, 12, 1}, {2, 16, 2}, {2, 7, 1}, {2, 24, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "profile " << c.profile << " count " << c.count);
    m_host.SetProfile(c.profile);
    CCardPileControl pile;
    m_screen.PlaceControl(&pile, 1);
    pile.SetSingle(&pilePicture);
    pile.SetCount(c.count);
    Redraw(&pile);
    // Layers count from 0 and each lies one pixel further left and up. With 15 cards on profile 4
    // the top is layer 2, unmirrored, at (38, 28).
    const int32_t top = c.layers - 1;
    // The top layer lies at (x - top, y - top): nothing beyond it.
    EXPECT_EQ(kBackground, m_host.Pixel(kX - top - 1, kY - top));
    EXPECT_EQ(kBackground, m_host.Pixel(kX - top, kY - top - 1));
    // Its left column shows the edge colour, or the body when mirrored, and its right
    // column the other one.
    const bool mirrored = top % 2 == 1;
    EXPECT_EQ(mirrored ? kPileBody : kLeftEdge, m_host.Pixel(kX - top, kY - top));
    EXPECT_EQ(mirrored ? kLeftEdge : kPileBody, m_host.Pixel(kX - top + 9, kY - top));
    // Below the top layer's bottom row, the previous layer's bottom row shows.
    if (c.layers >= 2) {
      // In that example layer 1 lies at (39, 29) and is mirrored. Its bottom row, 38, is one below
      // the top layer's last row, 37, and shows the edge colour at x 48 and the body at x 39.
      const int32_t below = top - 1;
      const bool belowMirrored = below % 2 == 1;
      EXPECT_EQ(kLeftEdge, m_host.Pixel(kX - below + (belowMirrored ? 9 : 0), kY - below + 9));
      EXPECT_EQ(kPileBody, m_host.Pixel(kX - below + (belowMirrored ? 0 : 9), kY - below + 9));
    }
  }
}

}  // namespace
