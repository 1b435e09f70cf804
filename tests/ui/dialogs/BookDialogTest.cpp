/*
 * Checks how CBookDialog picks its look and sounds by kind, turns pages, and shows a message of
 * its own. The fixture's Open chooses the kind, sets the text and then makes the book a child of a
 * recording screen. Keys enter at that screen and travel down to the open child, so the tests can
 * tell what the book handles itself from what it reports upwards.
 */
#include "ui/dialogs/BookDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

std::vector<CHostLayoutItem> BookItems() {
  return {{19, 0, 0, 300, 200},   {302, 10, 10, 280, 150}, {40, 20, 20, 200, 60},
          {303, 20, 170, 16, 12}, {304, 60, 170, 16, 12},  {25, 250, 165, 20, 20}};
}
// Both layouts hold the same items, so the choice between them is read from m_layoutId and not
// from where things stand.
const std::vector<CHostLayout> kLayouts = {{31, 300, 200, BookItems(), {}}, {32, 300, 200, BookItems(), {}}};

// Each line ends in a carriage return, which forces a line break whatever the width. Twelve of
// them are enough for the three pages the paging test needs.
std::string Lines(int32_t n) {
  std::string s;
  for (int32_t i = 0; i < n; ++i) s += "Line " + std::to_string(i) + "\r";
  return s;
}

class BookDialogTest : public ::testing::Test {
 protected:
  BookDialogTest() {
    m_host.FillPictures();
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_book.Attach(m_host.Game());
  }
  void Open(int32_t kind, const std::string& body) {
    m_book.Open(kind);
    m_book.SetText("Title", body.c_str());
    m_parent.OpenChild(&m_book);
  }
  int32_t Page() const { return m_book.m_description.m_page; }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_parent{&m_host, "items"};
  CBookDialog m_book;
};

TEST_F(BookDialogTest, TheKindChoosesTheLayoutThePageFrameAndTheSounds) {
  struct Case {
    int32_t kind;
    int32_t layout;
    CInterfaceRole frame;
    const char* open;
    const char* close;
  };
  const Case cases[] = {
      {3, 32, CInterfaceRole::MessageFrame, "bsnd_letteropenclose", "bsnd_letteropenclose"},
      {2, 31, CInterfaceRole::BookFrame, "bsnd_bookopen", "bsnd_bookclose"},
      {1, 31, CInterfaceRole::OtherBookFrame, "bsnd_bookopen", "bsnd_bookclose"},
      {0, 31, CInterfaceRole::OtherBookFrame, "bsnd_bookopen", "bsnd_bookclose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The host's sound list keeps growing over the cases, so each one looks at the two entries
    // added after this point: one for opening and one for closing.
    const size_t sounds = m_host.Sounds().size();
    Open(c.kind, "Short");
    EXPECT_EQ(m_book.m_layoutId, c.layout);
    EXPECT_EQ(m_book.m_panel.m_frameSet[0], m_host->GetInterfacePicture(c.frame, 0));
    EXPECT_EQ(m_book.m_panel.m_transparent, 1);
    EXPECT_EQ(m_book.m_description.m_titleColour, c.kind == 3 ? 0x151C34u : 0xA0DCFAu);
    EXPECT_EQ(m_book.m_description.m_fill, 0);
    m_host.Key(3006, &m_parent);
    ASSERT_EQ(m_host.Sounds().size(), sounds + 2);
    EXPECT_EQ(m_host.Sounds()[sounds], c.open);
    EXPECT_EQ(m_host.Sounds()[sounds + 1], c.close);
    // The close button's 25 reaches the parent, which decides to close the book.
    ASSERT_FALSE(m_parent.m_commands.empty());
    EXPECT_EQ(m_parent.m_commands.back(), 25);
  }
}

TEST_F(BookDialogTest, OnePageHidesThePageButtons) {
  Open(2, "Short");
  EXPECT_EQ(m_book.m_description.GetPageCount(), 1);
  EXPECT_FALSE(m_book.m_previous.IsShown());
  EXPECT_FALSE(m_book.m_next.IsShown());
  // Hidden buttons take no keys.
  m_host.Key(1002, &m_parent);
  EXPECT_EQ(Page(), 0);
  EXPECT_TRUE(m_book.m_close.IsShown());
}

TEST_F(BookDialogTest, PageKeysTurnThePagesThroughTheButtons) {
  Open(2, Lines(12));
  const int32_t pages = m_book.m_description.GetPageCount();
  // At least three pages are needed for a middle page, on which both buttons are enabled.
  ASSERT_GE(pages, 3);
  EXPECT_TRUE(m_book.m_previous.IsShown());
  EXPECT_TRUE(m_book.m_next.IsShown());
  EXPECT_FALSE(m_book.m_previous.IsEnabled());
  EXPECT_TRUE(m_book.m_next.IsEnabled());
  m_host.Key(1000, &m_parent);  // previous is disabled on page 0
  EXPECT_EQ(Page(), 0);
  for (int32_t p = 1; p < pages; ++p) {
    m_host.Key(1002, &m_parent);
    EXPECT_EQ(Page(), p);
    EXPECT_TRUE(m_book.m_previous.IsEnabled());
    EXPECT_EQ(m_book.m_next.IsEnabled(), p + 1 < pages);
  }
  // On the last page the key changes nothing; the pages do not wrap round to the first.
  m_host.Key(1002, &m_parent);
  EXPECT_EQ(Page(), pages - 1);
  m_host.Key(1000, &m_parent);
  EXPECT_EQ(Page(), pages - 2);
  EXPECT_EQ(m_host.Sounds().back(), "bsnd_bookpage");
  // Page turns are dealt with inside the book and never reach the parent.
  EXPECT_TRUE(m_parent.m_commands.empty());
  // A pen tap on the next button turns a page as well.
  m_host.Tap(m_book.m_next.m_x + 2, m_book.m_next.m_y + 2, &m_parent);
  EXPECT_EQ(Page(), pages - 1);
}

TEST_F(BookDialogTest, ItsOwnMessageClosesOnOkWithoutTheParentHearingIt) {
  Open(3, "Short");
  m_host.ClearEvents();
  m_book.ShowMessage("The seal is broken.");
  EXPECT_EQ(m_book.m_messageShown, 1);
  ASSERT_EQ(m_book.GetChild(), &m_book.m_messageBox);
  // The same key closes the book in the test of the kinds. Here the message box is the innermost
  // child and takes it, so the book stays open and the parent hears nothing.
  m_host.Key(3006, &m_parent);
  EXPECT_EQ(m_book.GetChild(), nullptr);
  EXPECT_EQ(m_parent.GetChild(), &m_book);
  EXPECT_TRUE(m_parent.m_commands.empty());
  // The area under the message has to be painted again. Either the book is still waiting for that
  // or its background is already on the display, and both are accepted.
  EXPECT_TRUE(m_book.IsInvalid() || m_host.Count(CScreenHost::RoleColour(CInterfaceRole::DialogBackground)) > 0);
  // A new text clears the flag.
  m_book.SetText("Next", "Body");
  EXPECT_EQ(m_book.m_messageShown, 0);
}

}  // namespace
