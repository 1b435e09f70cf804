#include "ui/TextList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "support/PictureRecords.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"

namespace {

constexpr uint16_t kLayout = 500;
constexpr uint16_t kList = 7;
constexpr uint32_t kColour = 0xFFFFFF;
constexpr uint32_t kSecond = 0x400000;  // RGB 0, 0, 64
constexpr uint16_t kWhite = 0xFFFF;

// A list at (50, 40), 120 wide and 5 rows of font 1 (18) high, on a screen at 0, 0.
class TextListTest : public ::testing::Test {
 protected:
  TextListTest() : m_host({{kLayout, 480, 320, {{kList, 50, 40, 120, 90}}, {}}}) {
    m_host.FillPictures();
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    m_screen.SetLayout(kLayout);
    m_screen.SetBackgroundColour(0x080808);
    m_screen.Reset();
    m_screen.PlaceControl(&m_list, kList);
    m_list.SetStyle(1, kColour, kSecond, nullptr);
  }

  void Fill(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      m_list.AddItem(("k" + std::to_string(i)).c_str(), ("item" + std::to_string(i)).c_str(), 100 + i);
    }
    m_list.Relayout(false);
  }
  // The centre of row r of the visible page.
  int32_t RowY(int32_t r) const { return 40 + 18 * r + 9; }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "screen"};
  CTextList m_list;
};

TEST_F(TextListTest, KeysMoveTheSelectionAndWrap) {
  Fill(12);
  EXPECT_EQ(m_list.m_rows, 5);
  EXPECT_EQ(m_list.m_selected, 0);
  struct Step {
    int32_t key;
    int32_t selected;
    int32_t top;
    int32_t result;
  };
  const Step steps[] = {
      {1000, 11, 10, kList},  // up from the first: the last, on the last page
      {1002, 0, 0, kList},    // down from the last: the first
      {1002, 1, 0, kList},  {1000, 0, 0, kList}, {1002, 1, 0, kList}, {1002, 2, 0, kList},
      {1002, 3, 0, kList},  {1002, 4, 0, kList}, {1002, 5, 5, kList},  // onto the second page
      {1006, 5, 5, 0},                                                  // not a list key
  };
  for (const Step& s : steps) {
    EXPECT_EQ(m_list.OnKey(s.key), s.result) << s.key;
    EXPECT_EQ(m_list.m_selected, s.selected) << s.key;
    EXPECT_EQ(m_list.m_top, s.top) << s.key;
    if (s.result) {
      EXPECT_EQ(m_list.m_activation, CTextList::kMoved);
    }
  }
  EXPECT_EQ(m_list.OnKey(3006), kList);
  EXPECT_EQ(m_list.m_activation, CTextList::kActivated);
  m_list.Select(-1);
  EXPECT_EQ(m_list.OnKey(3006), 0);
  EXPECT_EQ(m_list.OnKey(1002), kList);
  EXPECT_EQ(m_list.m_selected, 0);
  m_list.Select(-1);
  EXPECT_EQ(m_list.OnKey(1000), kList);
  EXPECT_EQ(m_list.m_selected, 0);
}

// An empty list has nothing to select: keys and the look-ups leave the selection at -1.
TEST_F(TextListTest, AnEmptyListKeepsNoSelection) {
  m_list.Relayout(false);
  for (int32_t key : {1000, 1002, 3006}) {
    EXPECT_EQ(m_list.OnKey(key), 0) << key;
    EXPECT_EQ(m_list.m_selected, -1) << key;
  }
  m_list.SelectByKey("k0");
  EXPECT_EQ(m_list.m_selected, -1);
  m_list.SelectByValue(100);
  EXPECT_EQ(m_list.m_selected, -1);
  m_list.Select(3);
  EXPECT_EQ(m_list.m_selected, -1);
  EXPECT_STREQ(m_list.GetSelectedKey(), "");
  EXPECT_STREQ(m_list.GetSelectedText(), "");
  EXPECT_EQ(m_list.GetSelectedValue(), 0);
  m_screen.Invalidate();
  m_screen.Draw();
}

TEST_F(TextListTest, SelectionLookUps) {
  Fill(12);
  m_list.SelectByKey("k7");
  EXPECT_EQ(m_list.m_selected, 7);
  EXPECT_EQ(m_list.m_top, 5);
  EXPECT_STREQ(m_list.GetSelectedText(), "item7");
  m_list.SelectByValue(111);
  EXPECT_EQ(m_list.m_selected, 11);
  EXPECT_EQ(m_list.GetSelectedValue(), 111);
  m_list.SelectByKey("none");
  EXPECT_EQ(m_list.m_selected, 0);
  m_list.SelectByValue(5);
  EXPECT_EQ(m_list.m_selected, 0);
  m_list.Select(40);
  EXPECT_EQ(m_list.m_selected, 11);
  m_list.PageUp();
  EXPECT_EQ(m_list.m_top, 5);
  EXPECT_EQ(m_list.m_selected, 5);
  m_list.Select(3);
  m_list.Relayout(true);
  EXPECT_EQ(m_list.m_selected, 3);
  m_list.Relayout(false);
  EXPECT_EQ(m_list.m_selected, 0);
  m_list.SetItem(2, "x", "changed", "e");
  m_list.SetItem(20, "x", "ignored", "e");
  EXPECT_STREQ(m_list.GetItem(2)->text.GetText(), "changed");
  m_list.Clear();
  EXPECT_EQ(m_list.GetItemCount(), 0);
  EXPECT_EQ(m_list.m_selected, -1);
}

// A press selects a row (activation 0), a release on another activates it; a press on
// the selected row does nothing, a release on it only with activate-on-release.
TEST_F(TextListTest, PenSelectsAndActivates) {
  Fill(12);
  struct Step {
    bool activateOnRelease;
    int32_t row;  // of the page shown
    int32_t down;
    int32_t result;
    int32_t selected;
    int32_t activation;
  };
  const Step steps[] = {
      {false, 2, 1, kList, 2, CTextList::kMoved},
      {false, 2, 1, 0, 2, CTextList::kMoved},
      {false, 2, 0, 0, 2, CTextList::kMoved},
      {false, 3, 0, kList, 3, CTextList::kActivated},
      {true, 3, 1, 0, 3, CTextList::kActivated},
      {true, 3, 0, kList, 3, CTextList::kActivated},
      {true, 1, 1, kList, 1, CTextList::kMoved},
  };
  for (const Step& s : steps) {
    m_list.m_activateOnRelease = s.activateOnRelease;
    EXPECT_EQ(m_list.OnPen(60, RowY(s.row), s.down, 0), s.result) << s.row;
    EXPECT_EQ(m_list.m_selected, s.selected) << s.row;
    EXPECT_EQ(m_list.m_activation, s.activation) << s.row;
  }
  // Outside the rectangle, and below the last whole row, nothing; with deselect-outside
  // the space below the rows deselects.
  EXPECT_EQ(m_list.OnPen(20, RowY(1), 1, 0), 0);
  m_list.SetBounds(50, 40, 120, 100);  // a part row below the fifth
  EXPECT_EQ(m_list.OnPen(60, 40 + 95, 1, 0), 0);
  m_list.m_deselectOutside = 1;
  EXPECT_EQ(m_list.OnPen(60, 40 + 95, 1, 0), kList);
  EXPECT_EQ(m_list.m_selected, -1);
  EXPECT_EQ(m_list.m_activation, CTextList::kDeselected);
  // Through the screen: a tap on the second page's first row.
  m_list.Select(7);
  EXPECT_EQ(m_host.Tap(60, RowY(0), &m_screen), kList);
  EXPECT_EQ(m_list.m_selected, 5);
}

TEST_F(TextListTest, FitToItemsNarrowsAndCuts) {
  m_list.AddItem("a", "Yes", 1);
  m_list.AddItem("b", "No", 2);
  m_list.AddItem("c", "aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa", 3);
  m_list.FitToItems(100, 10);
  // The long item wraps to 100 at 91 ("aaaaaaaaaa " is 94 with its space); 91 + 10 = 101
  // still takes two lines, so it keeps its first and gets "...".
  EXPECT_EQ(m_list.m_w, 101);
  EXPECT_EQ(m_list.m_rows, 3);
  EXPECT_EQ(m_list.m_h, 3 * 18);
  EXPECT_EQ(m_list.m_selected, 0);
  EXPECT_STREQ(m_list.GetItem(0)->text.GetText(), "Yes");
  EXPECT_STREQ(m_list.GetItem(2)->text.GetText(), "aaaaaaaaaa...");
  m_list.FitToItems(100, 2);
  EXPECT_EQ(m_list.m_rows, 2);
  EXPECT_EQ(m_list.m_h, 36);
}

// Rows 18 apart; the selected row filled with the text colour and its text inverted,
// or in the selection colours; the frame 3 outside.
TEST_F(TextListTest, DrawShowsRowsSelectionAndFrame) {
  Fill(3);
  m_list.Select(1);
  m_screen.Invalidate();
  m_screen.Draw();
  const uint16_t second = MakeRgb565(0, 0, 64);
  EXPECT_EQ(m_host.Bounds(CScreenHost::RoleColour(CInterfaceRole::ListFrame)), (CHostRect{47, 37, 126, 96}));
  EXPECT_EQ(m_host.Count(CHostRect{50, 58, 120, 18}, kWhite) + m_host.Count(CHostRect{50, 58, 120, 18}, second),
            120 * 18);
  // Unselected rows: white text on the second colour, one in from the left.
  EXPECT_EQ(m_host.Bounds(kWhite).x, 50);  // the selected row's fill
  EXPECT_EQ(m_host.Count(CHostRect{50, 40, 1, 18}, kWhite), 0);
  EXPECT_EQ(m_host.Count(CHostRect{51, 40, 1, 18}, kWhite), 18);
  m_list.SetSelectionColours(0x00FF00, 0x0000FF);
  m_screen.Invalidate();
  m_screen.Draw();
  EXPECT_EQ(m_host.Bounds(0xF800), (CHostRect{50, 58, 120, 18}));
  EXPECT_EQ(m_host.Bounds(0x07E0).y, 58);
  EXPECT_EQ(m_host.Count(CHostRect{50, 58, 120, 18}, kWhite), 0);
}

TEST_F(TextListTest, RightColumnShowsPicturesByIndexOrText) {
  Fill(3);
  std::vector<std::unique_ptr<CPicture>> pictures;
  std::vector<CPicture*> slots;
  for (uint16_t colour : {uint16_t{0x001F}, uint16_t{0x07E0}}) {
    pictures.push_back(std::make_unique<CPicture>());
    const std::vector<uint8_t> record = PalRecordBytes(8, 8, [](int32_t, int32_t) { return uint8_t{0}; }, {colour});
    pictures.back()->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
    slots.push_back(pictures.back().get());
  }
  m_list.SetRightPictures(20, slots.data(), 2);
  m_list.GetItem(0)->pictureIndex = 1;
  m_list.GetItem(1)->pictureIndex = 0;
  m_list.GetItem(2)->pictureIndex = 200;  // past the pictures: nothing
  m_screen.Invalidate();
  m_screen.Draw();
  EXPECT_EQ(m_host.Bounds(0x07E0), (CHostRect{150, 40, 8, 8}));
  EXPECT_EQ(m_host.Bounds(0x001F), (CHostRect{150, 58, 8, 8}));
  m_list.SetRightText(30);
  m_list.SetItem(0, "k", "x", "ab");
  m_list.Select(-1);
  m_screen.Invalidate();
  m_screen.Draw();
  EXPECT_EQ(m_host.Count(CHostRect{140, 40, 30, 18}, kWhite), 8 * 18 + 5 * 18);
}

// A list lower than one row: no row to show or to hit, and no division by its rows.
TEST_F(TextListTest, AListLowerThanOneRowShowsNothing) {
  m_list.SetBounds(50, 40, 120, 10);
  Fill(4);
  EXPECT_EQ(m_list.m_rows, 0);
  m_list.Select(3);
  EXPECT_EQ(m_list.m_top, 3);
  m_list.OnKey(1002);
  m_list.ShowSelection();
  EXPECT_EQ(m_list.OnPen(60, 45, 1, 0), 0);
  m_screen.Invalidate();
  m_screen.Draw();
  EXPECT_EQ(m_host.Count(kWhite), 0);
  // Without a font the rows have no height at all.
  CTextList bare;
  bare.AddItem("a", "b", 1);
  bare.Relayout(false);
  bare.Select(0);
  EXPECT_EQ(bare.OnPen(0, 0, 1, 0), 0);
  bare.Draw();
}

}  // namespace

namespace {

// The product's interface pictures are empty: the list draws its frame and background
// from them and still shows its rows and takes input.
TEST(TextListEmptyPictures, DrawsAndAnswersWithoutPictures) {
  CScreenHost host({{kLayout, 480, 320, {{kList, 50, 40, 120, 90}}, {}}});
  CPngOnFailure png(host);
  CRecordingDialog screen(&host, "screen");
  screen.m_echo = true;
  screen.Attach(host.Game());
  screen.SetLayout(kLayout);
  screen.Reset();
  CTextList list;
  screen.PlaceControl(&list, kList);
  list.SetStyle(1, kColour, kSecond, host->GetInterfacePicture(CInterfaceRole::DialogBackground));
  list.SetShadow(0x000000);
  list.AddItem("a", "one", 1);
  list.AddItem("b", "two", 2);
  list.Relayout(false);
  screen.Invalidate();
  screen.Draw();
  EXPECT_GT(host.Count(kWhite), 0);
  EXPECT_EQ(host.Key(1002, &screen), kList);
  EXPECT_EQ(host.Press(60, 50, &screen), kList);
  EXPECT_EQ(host.Release(60, 50, &screen), 0);
  EXPECT_EQ(list.m_selected, 0);
}

}  // namespace
