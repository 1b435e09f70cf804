#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/TextRenderer.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/TextBox.h"

namespace {

// Caption widths with the host's fonts: every character without a glyph-table row
// advances 6 pixels on each font 1, and a measured line is one wider. "Ok" is 13, "Yes"
// 19, "No" 13, "Continue" 49; a button adds 40 (26 on compact profiles).
struct LayoutCase {
  const char* name;
  int32_t profile;
  const char* text;
  uint32_t mask;
  CHostRect box;
  CHostRect textBox;
  std::vector<CHostRect> buttons;
};

// Worked by hand from the layout rules: padding 30 (10 compact) beside the buttons,
// margins 24 (20 compact), 20 more width on large profiles, tops 41, 34 and 50, minimum
// heights 154 and 100, the view's scene 380 wide (text wrapped to 304).
const LayoutCase kLayoutCases[] = {
    // "Hello" is 31 wide; buttons 53 + 30 = 83; w = max(180, 83 + 48). Rows 2: h = 19 * 2
    // + 87 = 125 < 154, so the text drops (154 - 125) / 4 + 10 below the top.
    {"standard single line", 4, "Hello", CMessageBox::kOk, {150, 83, 180, 154}, {174, 141, 132, 52},
     {{213, 176, 53, 0}}},
    // Font 1 is 15 high; the Ok button is 39 wide; h = 16 * 2 + 73 = 105 is tall enough.
    {"compact single line", 2, "Hello", CMessageBox::kOk, {150, 107, 180, 105}, {170, 141, 140, 17},
     {{220, 162, 39, 0}}},
    // Font 1 is 20 high; h = 21 * 2 + 105 = 147 < 154: the text drops 1 + 10.
    {"large single line", 11, "Hello", CMessageBox::kOk, {150, 83, 180, 154}, {174, 144, 132, 34},
     {{213, 167, 53, 0}}},
    // Three lines of 47, 47 and 59; buttons 59 + 5 + 53 + 30 = 147; w = 147 + 48 = 195;
    // h = 19 * 4 + 87 = 163.
    {"question of three lines", 4, "Line one\rLine two\rLine three", CMessageBox::kYes | CMessageBox::kNo,
     {142, 78, 195, 163}, {166, 119, 147, 61}, {{181, 180, 59, 0}, {245, 180, 53, 0}}},
    // No buttons: one row, and the spare height is halved.
    {"no buttons", 4, "Hello", 0, {150, 83, 180, 154}, {174, 158, 132, 52}, {}},
    // A bit outside the ten adds no button.
    {"unknown bit only", 4, "Hello", 1024, {150, 83, 180, 154}, {174, 158, 132, 52}, {}},
};

class MessageBoxLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MessageBoxLayout, FollowsTheProfileGroup) {
  const LayoutCase& c = GetParam();
  CScreenHost host({}, c.profile);
  CPngOnFailure png(host);
  CRecordingDialog owner(&host, "owner");
  owner.Attach(host.Game());
  CTextBox text;
  CMessageBox box;
  box.Attach(host.Game());
  host->LayoutMessageBox(c.text, c.mask, &text, &box, &owner);
  EXPECT_EQ((CHostRect{box.m_x, box.m_y, box.m_w, box.m_h}), c.box);
  EXPECT_EQ((CHostRect{text.m_x, text.m_y, text.m_w, text.m_h}), c.textBox);
  ASSERT_EQ(box.GetControlCount(), static_cast<int32_t>(c.buttons.size()));
  for (size_t i = 0; i < c.buttons.size(); ++i) {
    const CControl* button = box.GetControl(static_cast<int32_t>(i));
    // The caption bars are empty pictures, so the buttons have no height.
    EXPECT_EQ((CHostRect{button->m_x, button->m_y, button->m_w, button->m_h}), c.buttons[i]) << i;
  }
  EXPECT_EQ(text.m_instant, 1);
  EXPECT_EQ(text.m_centred, 1);
  EXPECT_EQ(text.m_drawBackground, 0);
  EXPECT_EQ(text.m_prefixWidth, 0);
  EXPECT_EQ(text.m_owner, &owner);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

// A line wider than the screen: the box would start at (480 - 499) / 2 = -9, which the
// buttons' 16-bit coordinates would wrap far to the right; it starts at 0.
TEST(MessageBoxPlacement, ABoxWiderThanTheScreenStartsAtItsLeftEdge) {
  CScreenHost host;
  CTextBox text;
  CMessageBox box;
  CRecordingDialog owner(&host, "owner");
  owner.Attach(host.Game());
  host->LayoutMessageBox(std::string(50, 'a').c_str(), CMessageBox::kOk, &text, &box, &owner);
  EXPECT_EQ(box.m_w, 499);  // 50 x 9 + 1 + 48
  EXPECT_EQ(box.m_x, 0);
  EXPECT_EQ(text.m_x, 24);
  EXPECT_EQ(box.GetControl(0)->m_x, (499 - 83) / 2 + 15);
}

TEST(MessageBoxPlacement, CentredOnTheViewWhenNotOnTheScreen) {
  CScreenHost host;
  host.View().m_scene = {20, 10, 300, 200};
  CRecordingDialog owner(&host, "owner");
  owner.Attach(host.Game());
  CTextBox text;
  text.Attach(&owner);
  text.SetBounds(0, 0, 200, 0);
  text.Reset(1, 0, 0, 0, 0, nullptr);
  text.AddText("Hello", 1, 0);
  CMessageBox box;
  box.Attach(host.Game());
  box.Open(&text, CMessageBox::kOk, false);
  EXPECT_EQ(box.m_x, 20 + (300 - 180) / 2);
  EXPECT_EQ(box.m_y, 10 + (200 - 154) / 2);
  // A view smaller than the box: the box starts where the view does.
  host.View().m_scene = {20, 10, 100, 100};
  box.Open(&text, CMessageBox::kOk, false);
  EXPECT_EQ(box.m_x, 20);
  EXPECT_EQ(box.m_y, 10);
}

// On profile 16 a box opened while the main menu is current sits a quarter of the
// screen further right.
TEST(MessageBoxPlacement, TheMainMenuOnProfile16MovesTheBoxRight) {
  CScreenHost host({}, 16);
  CRecordingScreen menu(&host, "menu");
  host.SetScreen(9, &menu);
  CRecordingDialog owner(&host, "owner");
  owner.Attach(host.Game());
  CTextBox text;
  CMessageBox box;
  host->LayoutMessageBox("Hello", CMessageBox::kOk, &text, &box, &owner);
  const int32_t centred = box.m_x;
  host.Switch(9);
  ASSERT_EQ(host->m_currentScreen, &menu);
  host->LayoutMessageBox("Hello", CMessageBox::kOk, &text, &box, &owner);
  EXPECT_EQ(box.m_x, centred + 120);
  host.SetProfile(4);
  host->LayoutMessageBox("Hello", CMessageBox::kOk, &text, &box, &owner);
  EXPECT_EQ(box.m_x, 150);
}

// A box shown over a recording parent, with the host's role pictures.
class MessageBoxTest : public ::testing::Test {
 protected:
  MessageBoxTest() {
    m_host.FillPictures();
    m_owner.Attach(m_host.Game());
    m_owner.SetBackgroundColour(0x080808);
    m_owner.Invalidate();
  }

  void Show(const std::string& text, uint32_t mask) {
    m_host->ShowMessage(text.c_str(), mask, &m_text, &m_box, &m_owner);
    m_owner.Draw();
  }

  std::string Row(int32_t row) const { return m_text.GetRow(row) ? m_text.GetRow(row)->text.GetText() : "?"; }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_owner{&m_host, "owner"};
  CTextBox m_text;
  CMessageBox m_box;
};

TEST_F(MessageBoxTest, ShowingOpensTheBoxAsTheOwnersChild) {
  Show("Hello", CMessageBox::kOk);
  EXPECT_EQ(m_owner.GetChild(), &m_box);
  EXPECT_EQ(m_box.GetParent(), &m_owner);
  EXPECT_TRUE(m_box.IsButtonShown(CMessageBox::kOk));
  // The frame covers the box; the text and the button lie inside it.
  EXPECT_EQ(m_host.Bounds(CScreenHost::RoleColour(CInterfaceRole::MessageFrame)), (CHostRect{150, 83, 180, 154}));
  const CHostRect text = m_host.Bounds(MakeRgb565(0x16, 0x16, 0x16));
  EXPECT_GT(text.w, 0);
  EXPECT_GE(text.y, 141);
  // The Ok button's up bar; the caption bars are 22 high.
  EXPECT_EQ(m_host.Bounds(CScreenHost::RoleColour(CInterfaceRole::CaptionBarUp)), (CHostRect{213, 176, 53, 22}));
}

// Which shown button each of the two keys answers, mask by mask.
TEST_F(MessageBoxTest, KeysAnswerTheFirstShownButton) {
  struct Case {
    uint32_t mask;
    int32_t confirm;
    int32_t cancel;
  };
  const Case cases[] = {
      {CMessageBox::kOk, 1, 0},
      {CMessageBox::kYes | CMessageBox::kNo, 4, 8},
      {CMessageBox::kOk | CMessageBox::kCancel, 1, 2},
      {CMessageBox::kCancel, 0, 2},
      {CMessageBox::kOk | CMessageBox::kYes | CMessageBox::kNo | CMessageBox::kCancel, 1, 2},
      {CMessageBox::kLeft | CMessageBox::kRight, 0, 0},
  };
  for (const Case& c : cases) {
    Show("Question", c.mask);
    m_owner.m_commands.clear();
    m_host.Key(3006, &m_owner);
    m_host.Key(3007, &m_owner);
    m_host.Key(1000, &m_owner);
    std::vector<int32_t> heard;
    if (c.confirm) heard.push_back(c.confirm);
    if (c.cancel) heard.push_back(c.cancel);
    EXPECT_EQ(m_owner.m_commands, heard) << c.mask;
  }
}

TEST_F(MessageBoxTest, ATapOnAButtonReportsItsBitToTheParent) {
  Show("Question", CMessageBox::kYes | CMessageBox::kNo);
  const CControl* no = m_box.GetButton(CMessageBox::kNo);
  m_host.Tap(no->m_x + 2, no->m_y + 2, &m_owner);
  EXPECT_EQ(m_owner.m_commands, (std::vector<int32_t>{8}));
}

TEST_F(MessageBoxTest, TheBoxIgnoresInputUntilTheEpochMoves) {
  Show("Question", CMessageBox::kOk);
  const CControl* ok = m_box.GetButton(CMessageBox::kOk);
  EXPECT_EQ(m_host.StaleKey(3006, &m_owner), 0);
  m_host.StalePress(ok->m_x + 1, ok->m_y + 1, &m_owner);
  m_host.StaleRelease(ok->m_x + 1, ok->m_y + 1, &m_owner);
  EXPECT_TRUE(m_owner.m_commands.empty());
  m_host.Key(3006, &m_owner);
  EXPECT_EQ(m_owner.m_commands, (std::vector<int32_t>{1}));
}

// Without buttons any key, or a release inside the box, reports 0: to the parent, or as
// 1 without one.
TEST_F(MessageBoxTest, AnEmptyMaskAnswersAnyKeyAndAReleaseInside) {
  Show("Notice", 0);
  EXPECT_EQ(m_box.GetControlCount(), 0);
  m_host.Key(1002, &m_owner);
  m_host.Press(200, 100, &m_owner);
  m_host.Release(200, 100, &m_owner);
  m_host.Press(10, 10, &m_owner);
  m_host.Release(10, 10, &m_owner);
  EXPECT_EQ(m_owner.m_commands, (std::vector<int32_t>{0, 0}));

  CTextBox text;
  CMessageBox alone;
  m_host->ShowMessage("Notice", 0, &text, &alone, nullptr);
  alone.Draw();
  EXPECT_EQ(alone.GetParent(), nullptr);
  EXPECT_EQ(m_host.Key(1002, &alone), 1);
  m_host.Press(200, 100, &alone);
  EXPECT_EQ(m_host.Release(200, 100, &alone), 1);
  EXPECT_EQ(m_host.Release(10, 10, &alone), 0);
  EXPECT_EQ(alone.OnCommand(0x10007), 7);  // the bit as 16 bits
}

// Twelve lines on a ten-line page: "Continue" alone until the last page, then the mask's
// buttons centred as a group.
TEST_F(MessageBoxTest, LongMessagesPageWithContinue) {
  std::string text;
  for (int32_t i = 1; i <= 12; ++i) text += (i > 1 ? "\r" : "") + std::string("L") + std::to_string(i);
  Show(text, CMessageBox::kOk);
  EXPECT_EQ(m_box.m_h, 19 * 11 + 87);
  EXPECT_EQ(m_text.m_rows, 10);
  EXPECT_TRUE(m_box.IsButtonShown(CMessageBox::kContinue));
  EXPECT_FALSE(m_box.IsButtonShown(CMessageBox::kOk));
  EXPECT_EQ(m_box.GetControlCount(), 1);
  EXPECT_EQ(Row(0), "L1");
  EXPECT_EQ(Row(9), "L10");
  EXPECT_EQ(m_text.GetPendingCount(), 2);
  const CControl* more = m_box.GetButton(CMessageBox::kContinue);
  EXPECT_EQ(more->m_x, m_box.m_x + (m_box.m_w - 89) / 2);
  EXPECT_EQ(more->m_y, m_box.m_y + m_text.m_h + 41);

  // 3007 has no button to answer; 3006 turns the page without telling the parent.
  m_host.Key(3007, &m_owner);
  m_host.Key(3006, &m_owner);
  EXPECT_TRUE(m_owner.m_commands.empty());
  EXPECT_EQ(m_text.GetPendingCount(), 0);
  EXPECT_EQ(Row(9), "L12");
  EXPECT_FALSE(m_box.IsButtonShown(CMessageBox::kContinue));
  ASSERT_TRUE(m_box.IsButtonShown(CMessageBox::kOk));
  const CControl* ok = m_box.GetButton(CMessageBox::kOk);
  EXPECT_EQ(ok->m_x, m_box.m_x + (m_box.m_w - 53) / 2);
  // The last page stays readable over the frame drawn again.
  EXPECT_GT(m_host.Count(CHostRect{m_text.m_x, m_text.m_y, m_text.m_w, m_text.m_h}, MakeRgb565(0x16, 0x16, 0x16)), 0);
  m_host.Key(3006, &m_owner);
  EXPECT_EQ(m_owner.m_commands, (std::vector<int32_t>{1}));
}

// The game context's pictures are empty in the product: the box lays out, draws and
// answers all the same.
TEST(MessageBoxEmptyPictures, DrawsAndAnswersWithoutPictures) {
  CScreenHost host;
  CPngOnFailure png(host);
  CRecordingDialog owner(&host, "owner");
  owner.Attach(host.Game());
  CTextBox text;
  CMessageBox box;
  std::string longText;
  for (int32_t i = 0; i < 30; ++i) longText += "word ";
  host->ShowMessage(longText.c_str(), CMessageBox::kYes | CMessageBox::kNo, &text, &box, &owner);
  host.Fill(0x1234);
  owner.Draw();
  host.Key(3006, &owner);
  host.Tap(box.m_x + box.m_w / 2, box.m_y + box.m_h - 30, &owner);
  host.Key(3007, &owner);
  // The caption bars are empty: the buttons have no height and only the keys reach them.
  EXPECT_EQ(owner.m_commands, (std::vector<int32_t>{4, 8}));
  EXPECT_GT(host.Count(MakeRgb565(0x16, 0x16, 0x16)), 0);
}

TEST(MessageBoxOwnership, AnOwnedTextBoxGoesWithTheBox) {
  CScreenHost host;
  CMessageBox* box = new CMessageBox;
  box->Attach(host.Game());
  CTextBox* text = new CTextBox;
  host->LayoutMessageBox("Hello", CMessageBox::kOk, text, box, nullptr);
  EXPECT_EQ(text->m_game, host.Game());
  box->OwnTextBox();
  delete box;  // the sanitizer reports the text box if it is left behind
}

}  // namespace
