#include "ui/dialogs/ChoiceDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/TextList.h"

namespace {

constexpr int32_t kRowHeight = 18;  // font 1 on profile 4

// The host's glyphs advance 6 pixels and a measured line is one wider; the caption bars
// are 22 high, so "Ok" is 53 x 22 and "Cancel" (whose capital has a wider glyph) 80 x 22.
class ChoiceDialogTest : public ::testing::Test {
 protected:
  ChoiceDialogTest() {
    m_host.FillPictures();
    m_parent.Attach(m_host.Game());
    m_dialog.Attach(m_host.Game());
  }

  void FillList(int32_t items, int32_t w, int32_t rows) {
    m_list.Attach(&m_parent);
    m_list.SetBounds(0, 0, w, rows * kRowHeight);
    m_list.SetStyle(1, 0xFFFFFF, 0x202020, nullptr);
    for (int32_t i = 0; i < items; ++i) {
      m_list.AddItem(("key" + std::to_string(i)).c_str(), ("choice " + std::to_string(i)).c_str(), i);
    }
    m_list.Relayout(false);
  }
  CHostRect Box() const { return {m_dialog.m_x, m_dialog.m_y, m_dialog.m_w, m_dialog.m_h}; }
  static CHostRect RectOf(const CControl& c) { return {c.m_x, c.m_y, c.m_w, c.m_h}; }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_parent{&m_host, "view"};
  CTextList m_list;
  CChoiceDialog m_dialog;
};

TEST_F(ChoiceDialogTest, AShortTitleKeepsTheListWidth) {
  FillList(3, 120, 8);
  m_dialog.Open(&m_list, "Pick");
  // e = 18 + 9; w = 120 + 100; h = 144 + 27 + 22 + 102; x = (380 - 220) / 2,
  // y = (320 - 295) / 3.
  EXPECT_EQ(Box(), (CHostRect{80, 8, 220, 295}));
  EXPECT_EQ(RectOf(m_list), (CHostRect{130, 76, 120, 144}));
  EXPECT_EQ(RectOf(m_dialog.m_title), (CHostRect{130, 49, 120, 27}));
  // Ok at 80 + (220 - 80 - 53 - 5) / 2, Cancel 5 after it, both at 8 + 295 - 70.
  EXPECT_EQ(RectOf(m_dialog.m_ok), (CHostRect{121, 233, 53, 22}));
  EXPECT_EQ(RectOf(m_dialog.m_cancel), (CHostRect{179, 233, 80, 22}));
  EXPECT_EQ(m_dialog.m_scrolling, 0);
  EXPECT_EQ(m_dialog.GetControlCount(), 4);
}

struct TitleCase {
  const char* name;
  int32_t listWidth;
  std::string title;
  int32_t width;  // the list's and the title's
  int32_t lines;
};

std::string Words(int32_t n) {
  std::string s;
  for (int32_t i = 0; i < n; ++i) s += i ? " Hello" : "Hello";
  return s;
}

// "Hello" is 30 wide and a space 4; a measured line is one wider.
const TitleCase kTitleCases[] = {
    {"short title", 120, "Pick one", 120, 1},
    // Five words, 166 on one line: the title takes 167 and fits on one line there.
    {"wrapping title widens a narrow list", 120, Words(5), 167, 1},
    // Eleven words, 370 on one line: 340, wrapped there to lines of ten words (337) and one.
    {"a long title stops at 340", 120, Words(11), 340, 2},
    // Two words wrap on a 40-wide list: 64 + 1, still a box of the least width.
    {"a very narrow list", 40, Words(2), 65, 1},
    // From 340 on the list keeps its width and the title wraps in it.
    {"a wide list keeps its width", 350, Words(12), 350, 2},
};

class ChoiceTitle : public ChoiceDialogTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ChoiceTitle, TheTitleWidthRules) {
  const TitleCase& c = GetParam();
  FillList(3, c.listWidth, 4);
  m_dialog.Open(&m_list, c.title.c_str());
  EXPECT_EQ(m_dialog.m_title.m_w, c.width);
  EXPECT_EQ(m_dialog.m_title.m_h, kRowHeight * c.lines + kRowHeight / 2);
  const int32_t boxW = c.width < 80 ? 180 : c.width + 100;
  EXPECT_EQ(m_dialog.m_w, boxW);
  EXPECT_EQ(m_list.m_w, boxW - 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceTitle, ::testing::ValuesIn(kTitleCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST_F(ChoiceDialogTest, TheBoxIsNeverSmallerThan180By154) {
  FillList(1, 40, 0);
  m_dialog.Open(&m_list, "A");
  EXPECT_EQ(m_dialog.m_w, 180);
  EXPECT_EQ(m_dialog.m_h, 154);
  EXPECT_EQ(m_dialog.m_x, 100);
  EXPECT_EQ(m_dialog.m_y, 55);
}

// The game view's lists are 350 wide: the box is 450, wider than the view's 380, and
// would start at -35, which the controls' 16-bit coordinates would wrap to 65501.
TEST_F(ChoiceDialogTest, AWideListKeepsTheBoxOnTheDisplay) {
  FillList(12, 350, 8);
  m_dialog.Open(&m_list, "What do you want?");
  EXPECT_EQ(m_dialog.m_w, 450);
  EXPECT_EQ(m_dialog.m_x, 0);
  for (int32_t i = 0; i < m_dialog.GetControlCount(); ++i) {
    const CControl* c = m_dialog.GetControl(i);
    EXPECT_LE(c->m_x + c->m_w, 480) << i;
  }
  EXPECT_EQ(m_list.m_x, 50);
  EXPECT_EQ(m_dialog.m_up.m_x, 405);
  m_dialog.Draw();
  EXPECT_EQ(m_host.Pixel(0, m_dialog.m_y + 2), CScreenHost::RoleColour(CInterfaceRole::MessageFrame));
}

TEST_F(ChoiceDialogTest, NineItemsGetArrowsAndScrollOnlyWhereThereIsMore) {
  for (int32_t items : {8, 9}) {
    ChoiceDialogTest::m_list.Clear();
    FillList(items, 120, 4);
    m_dialog.Open(&m_list, "Pick");
    EXPECT_EQ(m_dialog.m_scrolling, items > 8 ? 1 : 0) << items;
    EXPECT_EQ(m_dialog.GetControlCount(), items > 8 ? 6 : 4) << items;
  }
  EXPECT_EQ(RectOf(m_dialog.m_up), (CHostRect{m_list.m_x + 125, m_list.m_y, 20, 12}));
  EXPECT_EQ(RectOf(m_dialog.m_down), (CHostRect{m_list.m_x + 125, m_list.m_y + 72 - 12, 20, 12}));
  EXPECT_EQ(m_dialog.m_up.m_command, 256);
  EXPECT_EQ(m_dialog.m_down.m_command, 257);
  // Four rows a page over nine items: pages start at 0, 4 and 8.
  struct Step {
    int32_t command;
    int32_t top;
  };
  const Step steps[] = {{256, 0}, {257, 4}, {257, 8}, {257, 8}, {256, 4}, {256, 0}};
  for (const Step& s : steps) {
    EXPECT_EQ(m_dialog.OnCommand(s.command), 0);
    EXPECT_EQ(m_list.m_top, s.top) << s.command;
  }
}

TEST_F(ChoiceDialogTest, OkReportsTheSelectedKeyAndAnythingElseAnEmptyOne) {
  FillList(3, 120, 4);
  m_dialog.Open(&m_list, "Pick");
  m_list.Select(2);
  EXPECT_EQ(m_dialog.OnCommand(1 + 0x10000), 1);
  EXPECT_STREQ(m_dialog.GetResultKey(), "key2");
  EXPECT_EQ(m_dialog.OnCommand(2), 2);
  EXPECT_STREQ(m_dialog.GetResultKey(), "");
  // Without arrows the scroll commands go to the parent like any other.
  EXPECT_EQ(m_dialog.OnCommand(257), 257);
  // A tap on "Ok" through its parent.
  m_parent.OpenChild(&m_dialog);
  m_list.Select(1);
  EXPECT_EQ(m_host.Tap(m_dialog.m_ok.m_x + 10, m_dialog.m_ok.m_y + 10, &m_parent), 1);
  EXPECT_STREQ(m_dialog.GetResultKey(), "key1");
  EXPECT_EQ(m_host.Tick(0, &m_parent), 0);
}

}  // namespace
