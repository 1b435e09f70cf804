/*
 * Drives a list with a description box beside it through its command ids, with no mouse or key
 * input. The fixture places the page on a dialog with one fixed layout, then each test fills rows
 * or shows a text, sends ids to OnCommand and checks the selected key, the page number and which
 * buttons are enabled. OnCommand's result tells the caller whether to supply a new description, do
 * nothing more, or look elsewhere for the id's owner.
 */
#include "ui/ListDescriptionPage.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

constexpr uint16_t kLayout = 501;
// These six ids must match the first numbers of the six layout entries in the fixture's
// constructor.
const CListDescriptionPage::Ids kIds = {11, 12, 13, 14, 15, 16};

// A list of 5 rows of font 1 (18 high) and a short description box with their buttons.
class ListDescriptionPageTest : public ::testing::Test {
 protected:
  ListDescriptionPageTest()
      : m_host({{kLayout,
                 480,
                 320,
                 {{11, 10, 10, 150, 90},
                  {12, 170, 10, 20, 12},
                  {13, 170, 88, 20, 12},
                  {14, 200, 10, 150, 40},
                  {15, 360, 10, 20, 12},
                  {16, 360, 38, 20, 12}},
                 {}}}) {
    m_screen.Attach(m_host.Game());
    // The layout is set before the Place calls, which position the controls by these ids.
    m_screen.SetLayout(kLayout);
    m_page.Setup(kIds, m_host->GetInterfaceSet(CInterfaceRole::ScrollUpSet),
                 m_host->GetInterfaceSet(CInterfaceRole::ScrollDownSet));
    m_page.PlaceList(&m_screen);
    m_page.PlaceDescription(&m_screen);
    m_page.m_list.SetStyle(1, 0xFFFFFF, 0, nullptr);
    m_page.m_description.Setup(1, 0xFFFFFF, 1, 0xC8C8C8, 0, true, 2, 2, 0xFFFFFF, 0xFFFFFF);
  }
  void Fill(int32_t rows) {
    // Clearing first lets one test fill the page repeatedly, as the case loop below does, without
    // rows piling up.
    m_page.Clear();
    for (int32_t i = 0; i < rows; ++i) {
      // Row 3 gets key "k3", text "row 3" and value 3. The two strings are temporaries that live
      // only until the call ends.
      m_page.AddRow(("k" + std::to_string(i)).c_str(), ("row " + std::to_string(i)).c_str(), i);
    }
    m_page.FinishFill();
  }
  // A page with no selection returns a null key, which must not reach the std::string constructor.
  std::string Key() const { return m_page.GetSelectedKey() ? m_page.GetSelectedKey() : "(none)"; }

  // The host comes first because the members after it are built from it; it is also destroyed
  // after them.
  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "page"};
  CListDescriptionPage m_page;
};

TEST_F(ListDescriptionPageTest, FillingSelectsTheFirstRowOrNoneAndTheButtonsFollow) {
  struct Case {
    int32_t rows;
    const char* key;
    bool down;
  };
  // The list shows 90 / 18 = 5 rows, so 5 is the largest count that needs no scrolling and 6 the
  // smallest that does.
  const Case cases[] = {{0, "(none)", false}, {1, "k0", false}, {5, "k0", false}, {6, "k0", true}, {12, "k0", true}};
  for (const Case& c : cases) {
    Fill(c.rows);
    m_page.ShowEmpty();
    EXPECT_EQ(Key(), c.key) << c.rows;
    EXPECT_FALSE(m_page.m_listUp.IsEnabled()) << c.rows;
    EXPECT_EQ(m_page.m_listDown.IsEnabled(), c.down) << c.rows;
    EXPECT_FALSE(m_page.m_pageUp.IsEnabled());
    EXPECT_FALSE(m_page.m_pageDown.IsEnabled());
  }
}

TEST_F(ListDescriptionPageTest, ScrollingSelectsTheFirstRowOfThePageAndAsksForADescription) {
  Fill(12);
  // Twelve rows make pages starting at rows 0, 5 and 10, so the selection goes k0, k5, k10; the
  // last page holds just two rows.
  EXPECT_EQ(m_page.OnCommand(kIds.listDown), CListDescriptionPage::kDescribe);
  EXPECT_EQ(Key(), "k5");
  m_page.ShowEmpty();
  EXPECT_TRUE(m_page.m_listUp.IsEnabled());
  EXPECT_TRUE(m_page.m_listDown.IsEnabled());
  m_page.OnCommand(kIds.listDown);
  EXPECT_EQ(Key(), "k10");
  EXPECT_FALSE(m_page.m_listDown.IsEnabled());
  // A disabled button moves nothing, past the last page least of all.
  EXPECT_EQ(m_page.OnCommand(kIds.listDown), CListDescriptionPage::kHandled);
  EXPECT_EQ(Key(), "k10");
  m_page.OnCommand(kIds.listUp);
  m_page.OnCommand(kIds.listUp);
  EXPECT_EQ(Key(), "k0");
  EXPECT_FALSE(m_page.m_listUp.IsEnabled());
  EXPECT_EQ(m_page.OnCommand(kIds.list), CListDescriptionPage::kDescribe);
  EXPECT_EQ(m_page.OnCommand(99), CListDescriptionPage::kNotMine);
}

TEST_F(ListDescriptionPageTest, TheDescriptionTurnsItsPagesWithinItsCount) {
  Fill(1);
  std::string body;
  for (int32_t i = 0; i < 20; ++i) body += "line " + std::to_string(i) + "\r";
  m_page.ShowDescription("Title", body.c_str());
  const int32_t pages = m_page.m_description.GetPageCount();
  // The checks below need at least two pages: with one, the loop would send nothing and pages - 2
  // would be -1.
  ASSERT_GT(pages, 1);
  EXPECT_FALSE(m_page.m_pageUp.IsEnabled());
  EXPECT_TRUE(m_page.m_pageDown.IsEnabled());
  // Pages count from 0, so pages - 1 presses reach the last one. Turning a page keeps the selected
  // row, hence kHandled and not kDescribe.
  for (int32_t p = 1; p < pages; ++p) EXPECT_EQ(m_page.OnCommand(kIds.pageDown), CListDescriptionPage::kHandled);
  EXPECT_EQ(m_page.m_description.m_page, pages - 1);
  EXPECT_TRUE(m_page.m_pageUp.IsEnabled());
  EXPECT_FALSE(m_page.m_pageDown.IsEnabled());
  m_page.OnCommand(kIds.pageDown);
  EXPECT_EQ(m_page.m_description.m_page, pages - 1);
  m_page.OnCommand(kIds.pageUp);
  EXPECT_EQ(m_page.m_description.m_page, pages - 2);
  // A new description starts on its first page.
  m_page.ShowEmpty();
  EXPECT_EQ(m_page.m_description.m_page, 0);
  EXPECT_FALSE(m_page.m_pageUp.IsEnabled());
  EXPECT_FALSE(m_page.m_pageDown.IsEnabled());
}

TEST_F(ListDescriptionPageTest, TheButtonsAreTransparentPicturesCommandingTheirIds) {
  m_host.FillPictures();
  // The constructor ran Setup before the pictures were filled, so it is repeated here.
  m_page.Setup(kIds, m_host->GetInterfaceSet(CInterfaceRole::ScrollUpSet),
               m_host->GetInterfaceSet(CInterfaceRole::ScrollDownSet));
  const CPushButton* buttons[] = {&m_page.m_listUp, &m_page.m_listDown, &m_page.m_pageUp, &m_page.m_pageDown};
  // Same order as the buttons above, since the loop pairs them by index.
  const uint16_t ids[] = {kIds.listUp, kIds.listDown, kIds.pageUp, kIds.pageDown};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i]->m_command, ids[i]);
    EXPECT_EQ(buttons[i]->m_transparent, 1);
    EXPECT_EQ(buttons[i]->m_pictureLook, 1);
  }
  EXPECT_EQ(m_page.m_listUp.m_pictures[0], m_host->GetInterfacePicture(CInterfaceRole::ScrollUpSet));
  EXPECT_EQ(m_page.m_pageDown.m_pictures[0], m_host->GetInterfacePicture(CInterfaceRole::ScrollDownSet));
}

}  // namespace
