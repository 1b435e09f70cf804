#include "ui/TextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/TextRenderer.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"

namespace {

constexpr uint32_t kColour0 = 0xFFFFFF;
constexpr uint32_t kColour1 = 0x0000FF;
constexpr uint32_t kColour2 = 0x00FF00;

// A text box at (10, 10), 40 wide, of rows of font 1 (18 high, 19 a row). The answer
// prefix "- " measures 10, so lines wrap at 30: "a01" (21) fits, "a01 a02" does not.
class TextBoxTest : public ::testing::Test {
 protected:
  TextBoxTest() {
    m_screen.Attach(m_host.Game());
    m_box.Attach(&m_screen);
  }

  void Make(int32_t rows, int32_t height = -1) {
    m_box.SetBounds(10, 10, 40, height >= 0 ? height : 19 * rows);
    m_box.Reset(1, kColour0, kColour1, kColour2, 0, nullptr);
    m_box.m_drawBackground = 0;
  }

  std::string Row(int32_t row) const { return m_box.GetRow(row) ? m_box.GetRow(row)->text.GetText() : "?"; }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < m_box.m_rows; ++i) rows.push_back(Row(i));
    return rows;
  }
  static std::string Words(int32_t first, int32_t last) {
    std::string text;
    for (int32_t i = first; i <= last; ++i) {
      char word[8];
      std::snprintf(word, sizeof word, "a%02d", i);
      text += (i > first ? " " : "") + std::string(word);
    }
    return text;
  }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "screen"};
  CTextBox m_box;
};

TEST_F(TextBoxTest, ResetMeasuresRowsAndThePrefix) {
  Make(10);
  EXPECT_EQ(m_box.m_rows, 10);
  EXPECT_EQ(m_box.m_lineHeight, 18);
  EXPECT_EQ(m_box.m_prefixWidth, 10);
  EXPECT_EQ(m_box.m_visible.GetCount(), 10);
  m_host.SetProfile(2);
  m_box.SetBounds(10, 10, 40, 40);
  m_box.Reset(1, kColour0, kColour1, kColour2, 0, nullptr);
  EXPECT_EQ(m_box.m_rows, 2);         // font 1 is 15 high here
  EXPECT_EQ(m_box.m_prefixWidth, 8);  // '-' and code 11: 6 + 2
}

TEST_F(TextBoxTest, AddTextWrapsMarksTheFirstLineAndSkipsBreaks) {
  Make(10);
  m_box.AddText("a01 a02\r\n\ta03", 2, 1);
  m_box.AddText("", 0, 0);
  ASSERT_EQ(m_box.GetPendingCount(), 4);
  const char* texts[] = {"a01", "a02", "a03", ""};
  for (int32_t i = 0; i < 4; ++i) {
    const CTextBoxLine* line = m_box.m_pending.GetAt(i);
    EXPECT_EQ(std::string(line->text.GetText()), texts[i]);
    EXPECT_EQ(line->mark, i == 0 ? 1 : 0);
    EXPECT_EQ(line->colourIndex, i < 3 ? 2 : 0);
  }
  int32_t lines = 0, widest = 0;
  m_box.MeasurePending(100, &lines, &widest);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(widest, 22);
}

// Twenty-five wrapped lines in a ten-row box: one line per 100 ms; the tenth scrolls the
// box and "..." takes the last row; then Draw only redraws until the fed count is
// cleared. The last page ends with a 50 ms wait and a scroll.
TEST_F(TextBoxTest, TwentyFiveLinesFeedPageByPage) {
  Make(10);
  m_box.AddText(Words(1, 25).c_str(), 1, 0);
  ASSERT_EQ(m_box.GetPendingCount(), 25);
  std::vector<int32_t> filledAtSleep;
  m_host.Clock().m_onSleep = [&](uint32_t) {
    int32_t filled = 0;
    for (int32_t i = 0; i < m_box.m_rows; ++i) filled += Row(i).empty() ? 0 : 1;
    filledAtSleep.push_back(filled);
  };
  m_box.Draw();
  EXPECT_EQ(m_host.Sleeps(), std::vector<uint32_t>(10, 100));
  EXPECT_EQ(filledAtSleep, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::vector<std::string> page = {"a02", "a03", "a04", "a05", "a06", "a07", "a08", "a09", "a10", "..."};
  EXPECT_EQ(Rows(), page);
  EXPECT_EQ(m_box.m_fedCount, 10);
  EXPECT_EQ(m_box.GetPendingCount(), 15);

  m_host.ClearSleeps();
  m_box.Draw();
  EXPECT_EQ(m_host.SleptMs(), 0u);
  EXPECT_EQ(Rows(), page);

  m_box.m_fedCount = 0;
  m_box.Draw();
  EXPECT_EQ(m_host.SleptMs(), 1000u);
  EXPECT_EQ(Row(8), "a20");
  EXPECT_EQ(Row(9), "...");

  m_host.ClearSleeps();
  m_box.m_fedCount = 0;
  m_box.Draw();
  EXPECT_EQ(m_host.Sleeps(), (std::vector<uint32_t>{100, 100, 100, 100, 50}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a18", "a19", "a20", "...", "a21", "a22", "a23", "a24", "a25", ""}));
  EXPECT_EQ(m_box.m_cursor, 9);
  EXPECT_EQ(m_box.GetPendingCount(), 0);
}

// The message box's way: a full page at once, no waits, no "...".
TEST_F(TextBoxTest, AnInstantBoxShowsAPageAtOnce) {
  Make(10);
  m_box.m_instant = 1;
  m_box.AddText(Words(1, 25).c_str(), 1, 0);
  m_box.Draw();
  EXPECT_EQ(m_host.SleptMs(), 0u);
  EXPECT_EQ(Row(0), "a01");
  EXPECT_EQ(Row(9), "a10");
  EXPECT_EQ(m_box.m_fedCount, 10);
  m_box.m_fedCount = 0;
  m_box.Draw();
  EXPECT_EQ(Row(9), "a20");
  m_box.m_fedCount = 0;
  m_box.Draw();
  EXPECT_EQ(Row(9), "a25");
  EXPECT_EQ(m_box.m_fedCount, 0);
  EXPECT_EQ(m_host.SleptMs(), 0u);
}

// What closes a page: "..." on most profiles, an empty row on 5 and 8; compact profiles
// skip the last scroll.
TEST_F(TextBoxTest, ContinuationRowByProfile) {
  struct Case {
    int32_t profile;
    int32_t lineHeight;  // of font 1
    const char* continuation;
    uint32_t finalWait;  // 0: none
  };
  const Case cases[] = {{4, 18, "...", 50}, {2, 15, "...", 0}, {5, 15, "", 0}, {8, 15, "", 0}, {11, 20, "...", 50}};
  for (const Case& c : cases) {
    m_host.SetProfile(c.profile);
    m_box.SetBounds(10, 10, 200, 3 * (c.lineHeight + 1));
    m_box.Reset(1, kColour0, kColour1, kColour2, 0, nullptr);
    m_box.AddText("one\rtwo\rthree\rfour", 1, 0);
    m_box.Draw();
    EXPECT_EQ(m_box.m_rows, 3) << c.profile;
    EXPECT_EQ(Row(2), c.continuation) << c.profile;
    m_host.ClearSleeps();
    m_box.m_fedCount = 0;
    m_box.Draw();
    EXPECT_EQ(Row(2), c.finalWait ? "" : "four") << c.profile;
    EXPECT_EQ(m_host.Sleeps().empty() ? 0u : m_host.Sleeps().back(), c.finalWait ? c.finalWait : 0u) << c.profile;
    m_box.Clear();
  }
}

// A box lower than one row has no row to write: its lines wait and nothing is written.
TEST_F(TextBoxTest, ABoxLowerThanOneRowKeepsItsLines) {
  Make(0, 10);
  EXPECT_EQ(m_box.m_rows, 0);
  m_box.AddText("a01 a02", 1, 0);
  m_box.Draw();
  m_box.Draw();
  EXPECT_EQ(m_box.GetPendingCount(), 2);
  EXPECT_EQ(m_box.m_visible.GetCount(), 0);
  EXPECT_EQ(m_box.m_cursor, 0);
  EXPECT_EQ(m_host.SleptMs(), 0u);
  m_box.AddBlankLines(2);
  EXPECT_EQ(m_box.GetPendingCount(), 4);
}

TEST_F(TextBoxTest, ClearKeepsTheCursorAndBlankLinesReserveARow) {
  Make(4);
  m_box.m_instant = 1;
  m_box.AddText("a01 a02", 1, 0);
  m_box.Draw();
  EXPECT_EQ(m_box.m_cursor, 2);
  m_box.Clear();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"", "", "", ""}));
  m_box.AddText("a03", 1, 0);
  m_box.Draw();
  EXPECT_EQ(Row(2), "a03");
  // With a row reserved a page holds rows - 2 lines before it stops.
  m_box.Clear();
  m_box.m_cursor = 0;
  m_box.AddText(Words(1, 2).c_str(), 1, 0);
  m_box.AddBlankLines(3);
  EXPECT_EQ(m_box.m_reserve, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a01", "a02", " ", ""}));
  EXPECT_EQ(m_box.GetPendingCount(), 2);
}

// Rows 19 apart from the top; marked lines start with the prefix, every line after it;
// each line in the colour of its index; centred lines have no prefix.
TEST_F(TextBoxTest, DrawLinesPlacesRowsPrefixAndColours) {
  Make(3);
  m_box.m_instant = 1;
  m_box.AddText("a01", 0, 1);
  m_box.AddText("a02", 2, 0);
  m_box.Draw();
  const uint16_t first = MakeRgb565(255, 255, 255);
  const uint16_t third = MakeRgb565(0, 255, 0);
  // "- " draws 5 columns, then the text 10 further: 'a' 8, '0' 5, '1' 5 with gaps.
  EXPECT_EQ(m_host.Bounds(first), (CHostRect{10, 10, 10 + 20, 18}));
  EXPECT_EQ(m_host.Count(CHostRect{19, 10, 1, 18}, first), 0);
  EXPECT_EQ(m_host.Count(CHostRect{20, 10, 8, 18}, first), 8 * 18);
  EXPECT_EQ(m_host.Bounds(third), (CHostRect{20, 29, 20, 18}));
  m_box.m_centred = 1;
  m_host.Fill(0);
  m_box.DrawLines();
  EXPECT_EQ(m_host.Bounds(first), (CHostRect{10 + (40 - 21) / 2, 10, 20, 18}));
}

}  // namespace
