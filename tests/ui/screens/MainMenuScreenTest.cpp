/*
 * Checks which entries the main menu offers, where each one leads and how it deals with an
 * automatic save. Whether a game runs is decided by the test view's current map, and exit requests
 * go to a recorder. Choosing an entry returns the next screen's code, along with the stack mark
 * and the first open value. With a save in slot 0 and no game running, opening asks a question
 * first, and Yes either loads the game or ends in a notice.
 */
#include "ui/screens/MainMenuScreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/SavedGames.h"
#include "support/SavedGameWorld.h"
#include "support/ScreenHost.h"
#include "world/World.h"
#include "world/Map.h"

namespace {

std::vector<CHostLayout> MenuLayout() {
  CHostLayout layout{3, 480, 320, {}, {}};
  layout.items = {
      {10, 10, 10, 40, 30}, {13, 60, 10, 40, 30}, {14, 110, 10, 40, 30}, {11, 160, 10, 40, 30},
      {12, 100, 60, 280, 200}, {15, 10, 290, 100, 20},
  };
  return {layout};
}

// A view that holds a current map while a game runs, and counts the music calls.
class CMenuView : public CHostView {
 public:
  // A null map is what tells the menu that no game is running. The map is a member, so the pointer
  // stays valid between calls.
  CMap* GetCurrentMap() override { return running ? &map : nullptr; }
  void UpdateMusic() override { ++musicUpdates; }
  void StopMusic() override { ++musicStops; }
  CMap map;
  bool running = false;
  int32_t musicUpdates = 0;
  int32_t musicStops = 0;
};

class CExitRecorder : public CExitHost {
 public:
  // Counts the request, so choosing to exit does not end the test program.
  void RequestExit() override { ++exits; }
  int32_t exits = 0;
};

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() : m_host(MenuLayout()) {
    m_host.FillPictures();
    m_host->m_gameView = &m_view;
    m_menu = dynamic_cast<CMainMenuScreen*>(m_host->GetScreenByCode(CMainMenuScreen::kCode));
    // A constructor cannot use the fatal assertions, so a missing menu is passed over here and
    // reported by Open.
    if (m_menu) m_menu->m_exitHost = &m_exit;
  }
  // The view is destroyed before the host, so the host gets its own view back first.
  ~MainMenuTest() override { m_host->m_gameView = &m_host.View(); }

  std::string SlotPath(uint32_t slot) const {
    return m_host.Folder().Path() + "DunmarchSave" + std::to_string(slot) + ".pdb";
  }
  void Open() {
    ASSERT_NE(m_menu, nullptr);
    m_host->m_currentScreen = m_menu;
    m_menu->Open(0, nullptr, 0, nullptr);
  }
  // The ids in the order shown, so a comparison checks the order of the entries as well as their
  // presence.
  std::vector<int32_t> EntryIds() const {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < m_menu->m_menu.GetItemCount(); ++i) ids.push_back(m_menu->m_menu.GetItem(i)->value);
    return ids;
  }
  // Selects the entry and sends the list's command, which acts on the current selection. The
  // result is the next screen's code, or 0 to stay.
  int32_t Choose(int32_t id) {
    m_menu->m_menu.SelectByValue(id);
    return m_menu->OnCommand(CMainMenuScreen::kListCommand);
  }

  CScreenHost m_host;
  CMenuView m_view;
  CExitRecorder m_exit;
  CMainMenuScreen* m_menu = nullptr;
};

TEST_F(MainMenuTest, IsCreatedInItsSlot) { EXPECT_EQ(m_host->m_fullScreens[7], m_menu); }

// Entries 6 and 3 need both a current map and a living player: with a map but 0 hit points the
// list is the same as without a game.
TEST_F(MainMenuTest, EntriesDependOnARunningGameAndALivingPlayer) {
  struct Case {
    bool running;
    uint16_t hp;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {false, 10, {1, 2, 7, 8, 9, 5}},
      {true, 10, {6, 1, 2, 3, 7, 8, 9, 5}},
      {true, 0, {1, 2, 7, 8, 9, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.running);
    m_view.running = c.running;
    m_host->m_player.m_hp = c.hp;
    Open();
    EXPECT_EQ(EntryIds(), c.ids);
    EXPECT_EQ(m_menu->m_menu.m_selected, 0);
    EXPECT_EQ(m_menu->m_menuState, CMainMenuScreen::kNormal);
    m_menu->Close();
  }
}

TEST_F(MainMenuTest, TheVersionLineUsesTheLargestFont) {
  Open();
  EXPECT_STREQ(m_menu->m_version.m_text.GetText(), "v1.03");
  EXPECT_EQ(m_menu->m_version.m_font, 2);
  EXPECT_EQ(m_view.musicUpdates, 1);
}

TEST_F(MainMenuTest, TheFourPicturesComeFromTheirRoles) {
  Open();
  const CInterfaceRole roles[] = {CInterfaceRole::MenuPicture1, CInterfaceRole::MenuPicture2,
                                  CInterfaceRole::MenuPicture3, CInterfaceRole::MenuPicture4};
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_NE(m_host->GetInterfacePicture(roles[i]), nullptr);
    EXPECT_EQ(m_menu->m_pictures[i].m_picture, m_host->GetInterfacePicture(roles[i]));
  }
  // The point 12, 12 lies in item 10, which starts at 10, 10, so this shows that the first picture
  // is drawn there and not just assigned.
  EXPECT_EQ(m_host.Pixel(12, 12), CScreenHost::RoleColour(CInterfaceRole::MenuPicture1));
}

TEST_F(MainMenuTest, EachEntryLeadsToItsScreen) {
  struct Case {
    int32_t id;
    int32_t code;
    int32_t keep;
    int32_t value1;
  };
  // Entries 2 and 3 lead to the same screen 8 and differ just in the value handed on, 1 or 0.
  const Case cases[] = {
      {1, 10, 0, 0}, {2, 8, 1, 1}, {3, 8, 1, 0}, {7, 14, 1, 0}, {8, 15, 1, 0}, {9, 0, 0, 0}, {5, 0, 0, 0},
  };
  m_view.running = true;
  m_host->m_player.m_hp = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Open();
    // Neither 0 nor 1, so the value found later must have been written by the entry chosen.
    m_menu->m_openValue1 = 7;
    EXPECT_EQ(Choose(c.id), c.code);
    EXPECT_EQ(m_menu->GetKeepOnStack(), c.keep);
    if (c.code) {
      EXPECT_EQ(m_menu->m_openValue1, c.value1);
    }
    // Cleared so that the mark of one entry cannot be taken for that of the next.
    m_menu->SetKeepOnStack(0);
  }
  // Counted over the whole loop: the seven entries together request a single exit.
  EXPECT_EQ(m_exit.exits, 1);
}

TEST_F(MainMenuTest, ContinueGoesBackOrToTheGameView) {
  m_view.running = true;
  m_host->m_player.m_hp = 10;
  Open();
  // With an empty stack there is nothing to go back to, so Continue names the game view, 1; with a
  // screen below it gives 99.
  EXPECT_EQ(Choose(6), 1);
  CRecordingScreen below(&m_host, "below");
  m_host->m_screenStack->Add(&below);
  EXPECT_EQ(Choose(6), 99);
  // The recorder is a local object, so it leaves the stack before it is destroyed.
  m_host->m_screenStack->RemoveAt(0);
}

class MainMenuAutoSaveTest : public MainMenuTest {
 protected:
  void WriteAutoSave() {
    ASSERT_EQ(m_host->m_savedGames.SaveGame(0), 1);
    // Reading the slot back makes sure that its header is valid; without that the menu would have
    // nothing to offer.
    std::unique_ptr<CSavedGameInfo> info(m_host->m_savedGames.ReadSlotInfo(0));
    ASSERT_NE(info, nullptr);
  }
};

TEST_F(MainMenuAutoSaveTest, IsOfferedOnlyWithoutARunningGame) {
  WriteAutoSave();
  // The same save exists in both halves, so the running game alone makes the difference.
  m_view.running = true;
  Open();
  EXPECT_EQ(m_menu->m_menuState, CMainMenuScreen::kNormal);
  EXPECT_EQ(m_menu->GetChild(), nullptr);
  m_menu->Close();
  m_view.running = false;
  Open();
  EXPECT_EQ(m_menu->m_menuState, CMainMenuScreen::kAutoSaveQuestion);
  EXPECT_EQ(m_menu->GetChild(), &m_menu->m_messageBox);
  EXPECT_FALSE(m_menu->m_menu.IsShown());
}

TEST_F(MainMenuAutoSaveTest, NoShowsTheMenuAgain) {
  WriteAutoSave();
  Open();
  EXPECT_EQ(m_menu->OnCommand(CMessageBox::kNo), 0);
  EXPECT_EQ(m_menu->m_menuState, CMainMenuScreen::kNormal);
  EXPECT_EQ(m_menu->GetChild(), nullptr);
  EXPECT_TRUE(m_menu->m_menu.IsShown());
}

TEST_F(MainMenuAutoSaveTest, ADamagedAutoSaveShowsANoticeAndTheMenuStays) {
  WriteAutoSave();
  // The header stays readable; what follows is cut away.
  std::vector<char> bytes;
  {
    std::ifstream in(SlotPath(0), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Guarantees that cutting the file to 100 bytes really removes something.
  ASSERT_GT(bytes.size(), 200u);
  {
    std::unique_ptr<CSavedGameInfo> info(m_host->m_savedGames.ReadSlotInfo(0));
    ASSERT_NE(info, nullptr);
  }
  // The menu opens while the file is still whole, because the question has to appear before the
  // damage can be met on loading.
  Open();
  ASSERT_EQ(m_menu->m_menuState, CMainMenuScreen::kAutoSaveQuestion);
  {
    // The inner block closes the stream, so the shortened file is written out before Yes reads it.
    std::ofstream out(SlotPath(0), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), 100);
  }
  EXPECT_EQ(m_menu->OnCommand(CMessageBox::kYes), 0);
  // The music stops before the load is known to succeed, so it counts even for a damaged save.
  EXPECT_EQ(m_view.musicStops, 1);
  EXPECT_EQ(m_menu->m_menuState, CMainMenuScreen::kNotice);
  EXPECT_EQ(m_menu->GetChild(), &m_menu->m_messageBox);
  EXPECT_EQ(m_menu->OnCommand(CMessageBox::kOk), 0);
  EXPECT_EQ(m_menu->m_menuState, CMainMenuScreen::kNormal);
  EXPECT_EQ(m_menu->GetChild(), nullptr);
}

}  // namespace

namespace {

TEST_F(MainMenuAutoSaveTest, YesLoadsAGoodAutoSaveAndLeavesToTheViewWithTheStackEmpty) {
  // The world must be current before the save is written, so that the save has a map to return to.
  CWorld* world = AddCurrentPlainWorld(m_host.Game(), "base", "base_s0403");
  ASSERT_NE(world, nullptr);
  WriteAutoSave();
  Open();
  ASSERT_EQ(m_menu->m_menuState, CMainMenuScreen::kAutoSaveQuestion);
  CRecordingScreen below(&m_host, "below");
  m_host->m_screenStack->Add(&below);
  EXPECT_EQ(m_menu->OnCommand(CMessageBox::kYes), 1);
  // Loading drops the waiting screens, so the local recorder needs no removal here.
  EXPECT_EQ(m_host->m_screenStack->GetCount(), 0);
  EXPECT_EQ(m_host->m_currentWorld, world);
  EXPECT_EQ(world->m_currentMap, world->FindMap("base_s0403"));
  EXPECT_EQ(m_view.musicStops, 1);
  EXPECT_EQ(m_menu->GetChild(), nullptr);
}

}  // namespace
