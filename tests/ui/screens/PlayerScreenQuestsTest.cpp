/*
 * Drives the quest page of the player screen through command numbers and taps, then checks the
 * rows, pictures, selection and description it shows. The fixture fills two separate places, the
 * world's quest list and the player's own entries, which are matched by quest name. Each test puts
 * its quests in before OpenQuests, so the page is built from them, and reads the result back from
 * the screen's own controls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "support/PlayerScreenKit.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/screens/PlayerScreen.h"
#include "world/QuestList.h"

namespace {

class PlayerScreenQuestsTest : public ::testing::Test {
 protected:
  // A quest of the world with its title and text.
  void Define(const char* name, const char* title, const char* description) {
    // The world's list gets this pointer and nothing here deletes it. A local object would be gone
    // as soon as the helper returned.
    CQuest* quest = new CQuest;
    quest->SetName(name);
    quest->m_title = DuplicateText(title);
    quest->m_description = DuplicateText(description);
    m_kit.Game()->m_questList.Add(quest);
  }
  // The status is a set of CPlayerQuest flags, with 0 for a quest that is still open. The name
  // need not belong to a defined quest, which is how the tests get an entry without a title or
  // text.
  void Receive(const char* name, uint8_t status) {
    CPlayerQuest* entry = new CPlayerQuest;
    entry->SetName(name);
    entry->m_status = status;
    m_kit.Game()->m_player.m_quests.Add(entry);
  }
  void OpenQuests() {
    m_kit.OpenOnPlayer();
    m_kit.Command(CPlayerScreen::kTabQuests);
  }
  CListDescriptionPage& Page() { return m_kit.Screen().m_quests; }
  // Each row as key, text and the state picture.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    const CTextList& list = Page().m_list;
    for (int32_t i = 0; i < list.GetItemCount(); ++i) {
      const CTextListItem* item = list.GetItem(i);
      // The leading std::string is what lets + join the parts. Picture 2 marks an open quest, 0 a
      // solved one and 1 a failed one.
      rows.push_back(std::string(item->key.GetText()) + "|" + item->text.GetText() + "|" +
                     std::to_string(item->pictureIndex));
    }
    return rows;
  }

  CPlayerScreenKit m_kit{PlayerScreenPageLayouts()};
  // Must stay below m_kit: members are built in declaration order, and this one needs the kit's
  // host.
  CPngOnFailure m_png{m_kit.Host()};
};

TEST_F(PlayerScreenQuestsTest, EachFilterListsTheQuestsOfItsStateWithTheirPictures) {
  Define("q_active", "The Lost Ring", "Find the ring.");
  Define("q_solved", "Rats", "Kill the rats.");
  Define("q_failed", "Escort", "Bring him home.");
  Define("q_both", "Twice", "Both marks.");
  Receive("q_active", 0);
  Receive("q_solved", CPlayerQuest::kSolved);
  Receive("q_failed", CPlayerQuest::kFailed);
  // Solved wins over failed: this quest gets picture 0 and is listed under 346 but not under 347.
  Receive("q_both", CPlayerQuest::kSolved | CPlayerQuest::kFailed);
  // A quest of a world that is not loaded any more.
  Receive("q_gone", 0);
  OpenQuests();
  struct Case {
    // The command to send, which also gives the filter number: 346 must set filter 346 - 344 = 2.
    int32_t line;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {344, {"q_active|The Lost Ring|2", "q_solved|Rats|0", "q_failed|Escort|1", "q_both|Twice|0", "q_gone|q_gone|2"}},
      {345, {"q_active|The Lost Ring|2", "q_gone|q_gone|2"}},
      {346, {"q_solved|Rats|0", "q_both|Twice|0"}},
      {347, {"q_failed|Escort|1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    m_kit.Command(c.line);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(m_kit.Screen().m_questFilter, c.line - 344);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(m_kit.Screen().m_questFilterLines[i].IsChecked(), 344 + i == c.line);
    // A change of filter puts the selection back on the first row.
    EXPECT_EQ(Page().m_list.m_selected, 0);
  }
}

TEST_F(PlayerScreenQuestsTest, TheSelectionIsDescribedAndAnUndefinedQuestHasNoDescription) {
  Define("q_rats", "Rats", "Kill the rats.");
  Receive("q_gone", 0);
  Receive("q_rats", 0);
  OpenQuests();
  EXPECT_EQ(Page().m_description.m_title.GetText(), std::string());
  EXPECT_EQ(PageDescriptionBody(Page().m_description), "");
  // Rows keep the order of receipt, so row 1 is q_rats. Select is called straight on the list, so
  // command 335 is sent by hand before the description is checked.
  Page().m_list.Select(1);
  m_kit.Command(335);
  EXPECT_EQ(Page().m_description.m_title.GetText(), std::string("Rats"));
  EXPECT_EQ(PageDescriptionBody(Page().m_description), "Kill the rats.");
}

TEST_F(PlayerScreenQuestsTest, AnEmptyFailedListLeavesTheListAndTheDescriptionEmptyAndTheButtonsDisabled) {
  Define("q_rats", "Rats", "Kill the rats.");
  Receive("q_rats", 0);
  OpenQuests();
  m_kit.Command(347);
  EXPECT_EQ(Page().m_list.GetItemCount(), 0);
  // An empty list has -1 as its selection, not 0.
  EXPECT_EQ(Page().m_list.m_selected, -1);
  EXPECT_EQ(Page().m_description.m_title.GetText(), std::string());
  EXPECT_EQ(PageDescriptionBody(Page().m_description), "");
  for (const CPushButton* button : {&Page().m_listUp, &Page().m_listDown, &Page().m_pageUp, &Page().m_pageDown}) {
    EXPECT_FALSE(button->IsEnabled());
  }
}

TEST_F(PlayerScreenQuestsTest, ScrollingTheListSelectsAndDescribesTheFirstRowOfTheNextPage) {
  for (int32_t i = 0; i < 40; ++i) {
    const std::string name = "q" + std::to_string(i);
    Define(name.c_str(), ("Quest " + std::to_string(i)).c_str(), ("Text " + std::to_string(i)).c_str());
    Receive(name.c_str(), 0);
  }
  OpenQuests();
  const CTextList& list = Page().m_list;
  // The list needs at least one visible row and fewer than 40, or there would be no second page to
  // scroll to.
  ASSERT_GT(list.m_rows, 0);
  ASSERT_LT(list.m_rows, 40);
  EXPECT_FALSE(Page().m_listUp.IsEnabled());
  EXPECT_TRUE(Page().m_listDown.IsEnabled());
  m_kit.TapControl(Page().m_listDown);
  // Rows count from 0, so the first row of page two has the index m_rows. With 10 visible rows
  // that is row 10, titled "Quest 10".
  EXPECT_EQ(list.m_selected, list.m_rows);
  EXPECT_EQ(Page().m_description.m_title.GetText(), "Quest " + std::to_string(list.m_rows));
  EXPECT_TRUE(Page().m_listUp.IsEnabled());
  // The filter resets when the screen opens again.
  m_kit.Command(345);
  m_kit.OpenOnPlayer();
  EXPECT_EQ(m_kit.Screen().m_questFilter, 0);
}

}  // namespace
