/*
 * Exercises the screen that lists the installed worlds and lets the player enable, disable or
 * delete them. Each test fills the world directory, opens the screen and sends it commands or
 * taps, then compares the shown rows with the directory, the settings slots, the registry and real
 * files in the host's folder. The list is rebuilt on Open, so a test that wants to see the effect
 * of a deletion on the rows opens the screen again. A view that can claim a running game covers
 * the locked state.
 */
#include "ui/screens/WorldsScreen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "support/ScreenHost.h"
#include "world/Map.h"
#include "world/WorldManager.h"

namespace {

// The index in these tables is the row on the page. The ids jump after row 6, from 674 to 708 for
// the names, so they can't be computed from the row. The box and delete ids also serve as the
// commands the tests send.
constexpr uint16_t kNameItems[10] = {668, 669, 670, 671, 672, 673, 674, 708, 712, 716};
constexpr uint16_t kActiveItems[10] = {684, 685, 686, 687, 688, 689, 690, 710, 714, 718};
constexpr uint16_t kInactiveItems[10] = {701, 702, 703, 704, 705, 706, 707, 720, 721, 722};
constexpr uint16_t kDeleteItems[10] = {692, 693, 694, 695, 696, 697, 698, 711, 715, 719};

// Row r at y = 40 + 18 r: name, type, ticked box, empty box, delete.
std::vector<CHostLayout> WorldsLayout() {
  CHostLayout layout{47, 480, 320, {}, {}};
  // The casts are needed because the items hold 16 bit values and brace initialisation doesn't
  // accept a narrowing from int32_t.
  auto add = [&](uint16_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    layout.items.push_back(
        {id, static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h)});
  };
  add(16, 0, 0, 480, 16);
  add(666, 0, 16, 480, 16);
  add(139, 10, 30, 100, 10);
  add(675, 200, 30, 60, 10);
  add(683, 300, 30, 40, 10);
  add(691, 360, 30, 40, 10);
  constexpr uint16_t kTypeItems[10] = {676, 677, 678, 679, 680, 681, 682, 709, 713, 717};
  for (int32_t r = 0; r < 10; ++r) {
    // Row 1 stands at y = 58 and row 9 at y = 202, so rows don't overlap and a tap near an item's
    // corner hits that row alone.
    const int32_t y = 40 + 18 * r;
    add(kNameItems[r], 10, y, 180, 16);
    add(kTypeItems[r], 200, y, 60, 16);
    add(kActiveItems[r], 300, y, 12, 12);
    add(kInactiveItems[r], 320, y, 12, 12);
    add(kDeleteItems[r], 360, y, 12, 12);
  }
  add(699, 420, 40, 20, 20);
  add(700, 420, 70, 20, 20);
  add(667, 10, 60, 300, 16);
  add(25, 400, 290, 40, 20);
  return {layout};
}

// A current map is the sign of a running game, so flipping the flag locks the screen without
// loading anything.
class CWorldsView : public CHostView {
 public:
  CMap* GetCurrentMap() override { return running ? &map : nullptr; }
  CMap map;
  bool running = false;
};

class WorldsScreenTest : public ::testing::Test {
 protected:
  WorldsScreenTest() : m_host(WorldsLayout()) {
    m_host.FillPictures();
    m_host->m_gameView = &m_view;
    m_screen = dynamic_cast<CWorldsScreen*>(m_host->GetScreenByCode(CWorldsScreen::kCode));
  }
  // m_view is declared after m_host and so destroyed before it. Putting the host's own view back
  // keeps the host from pointing at a dead object.
  ~WorldsScreenTest() override {
    m_host->m_gameView = &m_host.View();
    m_host->m_worldManager.GetDirectory().Clear();
  }

  CWorldDirectory& Directory() { return m_host->m_worldManager.GetDirectory(); }
  // Worlds named "World<i>" with ids "W<i>", database "DunmarchW<i>", every second a demo.
  void AddWorlds(int32_t count, uint8_t active = 1) {
    for (int32_t i = 0; i < count; ++i) {
      CWorldDirEntry entry;
      entry.m_databaseName.Format("DunmarchW%d", i);
      entry.m_title.Format("World%d", i);
      entry.m_worldId.Format("W%d", i);
      entry.m_active = active;
      // Edition 0 is shown as "Full" and 1 as "Demo", so World1 is the first demo.
      entry.m_edition = static_cast<uint8_t>(i % 2);
      ASSERT_TRUE(Directory().AddEntry(entry));
    }
  }
  void Open(int32_t profile = 4) {
    ASSERT_NE(m_screen, nullptr);
    // The profile decides the rows per page, so it is set before the screen opens.
    m_host.SetProfile(profile);
    m_host->m_currentScreen = m_screen;
    m_screen->Open(0, nullptr, 0, nullptr);
  }
  // The name label stands for its whole row; the other controls of the row aren't looked at.
  std::vector<bool> RowsShown() const {
    std::vector<bool> shown;
    for (int32_t r = 0; r < CWorldsScreen::kRows; ++r) shown.push_back(m_screen->m_names[r].IsShown());
    return shown;
  }
  int32_t RowsShownCount() const {
    int32_t count = 0;
    for (bool shown : RowsShown()) count += shown ? 1 : 0;
    return count;
  }
  // The message box's rows, as drawn, joined by spaces.
  std::string MessageText() {
    // Drawing comes first because the rows are read as drawn. Joining them with spaces makes the
    // result independent of where the message wraps.
    m_screen->Draw();
    std::string text;
    for (int32_t r = 0; m_screen->m_messageText.GetRow(r); ++r) {
      const char* row = m_screen->m_messageText.GetRow(r)->text.GetText();
      if (!row || !*row) continue;
      if (!text.empty()) text += ' ';
      text += row;
    }
    return text;
  }
  void TapItem(uint16_t id) {
    // The item found is a run of 16 bit values with x at index 1 and y at index 2. The tap goes
    // two pixels inside its corner.
    const uint16_t* item = m_host->FindLayoutItem(47, id);
    ASSERT_NE(item, nullptr) << id;
    m_host.Tap(item[1] + 2, item[2] + 2);
  }
  bool FileExists(const std::string& path) const {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
  }
  // The stream is a temporary, so the file is written and closed by the time the function returns.
  void WriteFile(const std::string& path) const { std::ofstream(path, std::ios::binary) << "pdb"; }
  std::string RegistryWorld(int32_t slot) const {
    char name[32];
    snprintf(name, sizeof name, "WorldID%02d", slot);
    // Slot 0 is read from "WorldID00". The "?" is returned when nothing is stored, so a missing
    // value can't pass for an id.
    return ReadRegistryString(kSettingsKey, name, "?", RegistryRoot::LocalMachine);
  }
  uint32_t RegistryActive(int32_t slot) const {
    char name[32];
    snprintf(name, sizeof name, "WorldID%02dActive", slot);
    // The fallback of 99 differs from both stored states, 0 and 1.
    return ReadRegistryDword(kSettingsKey, name, 99, RegistryRoot::LocalMachine);
  }

  CScreenHost m_host;
  CWorldsView m_view;
  CWorldsScreen* m_screen = nullptr;
};

TEST_F(WorldsScreenTest, IsCreatedInItsSlot) { EXPECT_EQ(m_host->m_fullScreens[12], m_screen); }

TEST_F(WorldsScreenTest, AnEmptyDirectoryShowsOnlyTitleDescriptionEmptyLineAndOk) {
  Open();
  EXPECT_TRUE(m_screen->m_title.IsShown());
  EXPECT_TRUE(m_screen->m_description.IsShown());
  EXPECT_TRUE(m_screen->m_emptyLine.IsShown());
  EXPECT_TRUE(m_screen->m_ok.IsShown());
  for (const CTextLabel& caption : m_screen->m_captions) EXPECT_FALSE(caption.IsShown());
  EXPECT_EQ(RowsShownCount(), 0);
  EXPECT_FALSE(m_screen->m_previous.IsShown());
  EXPECT_FALSE(m_screen->m_next.IsShown());
  EXPECT_EQ(m_screen->GetChild(), nullptr);
  // Code 99 goes back to the previous screen.
  EXPECT_EQ(m_screen->OnCommand(CWorldsScreen::kOk), 99);
}

TEST_F(WorldsScreenTest, ExactlyOnePageShowsNoPageButtons) {
  // Seven worlds are exactly one page under profile 4.
  AddWorlds(7);
  Open(4);
  EXPECT_EQ(RowsShownCount(), 7);
  EXPECT_FALSE(m_screen->m_emptyLine.IsShown());
  EXPECT_FALSE(m_screen->m_previous.IsShown());
  EXPECT_FALSE(m_screen->m_next.IsShown());
  EXPECT_STREQ(m_screen->m_names[6].m_text.GetText(), "World6");
  EXPECT_STREQ(m_screen->m_types[0].m_text.GetText(), "Full");
  EXPECT_STREQ(m_screen->m_types[1].m_text.GetText(), "Demo");
}

TEST_F(WorldsScreenTest, EightEntriesPageByTheProfilesRows) {
  // Profile 12 has no rows of its own and takes 7, so the next page still ends.
  struct Case {
    int32_t profile;
    int32_t firstPage;
    bool pages;
  };
  // Eight worlds split 7 + 1 under profile 4 and 6 + 2 under profile 5. Profile 9 has room for
  // ten, so all eight fit and no arrows show.
  const Case cases[] = {{4, 7, true}, {5, 6, true}, {9, 8, false}, {12, 7, true}};
  AddWorlds(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Open(c.profile);
    // A first page of 8 means the page wasn't filled; its size is then 10.
    EXPECT_EQ(m_screen->m_rowsPerPage, c.firstPage == 8 ? 10 : c.firstPage);
    EXPECT_EQ(RowsShownCount(), c.firstPage);
    EXPECT_EQ(m_screen->m_previous.IsShown(), c.pages);
    EXPECT_EQ(m_screen->m_next.IsShown(), c.pages);
    if (!c.pages) continue;
    EXPECT_FALSE(m_screen->m_previous.IsEnabled());
    EXPECT_TRUE(m_screen->m_next.IsEnabled());
    EXPECT_EQ(m_screen->OnCommand(CWorldsScreen::kNextPage), 0);
    EXPECT_EQ(RowsShownCount(), 8 - c.firstPage);
    // The second page starts with the world after the first page's last: World7 after seven rows,
    // World6 after six.
    EXPECT_STREQ(m_screen->m_names[0].m_text.GetText(), ("World" + std::to_string(c.firstPage)).c_str());
    EXPECT_TRUE(m_screen->m_previous.IsEnabled());
    EXPECT_FALSE(m_screen->m_next.IsEnabled());
    EXPECT_EQ(m_screen->OnCommand(CWorldsScreen::kPreviousPage), 0);
    EXPECT_EQ(RowsShownCount(), c.firstPage);
    EXPECT_FALSE(m_screen->m_previous.IsEnabled());
  }
}

TEST_F(WorldsScreenTest, EnableAndDisableWriteTheDirectoryTheSettingsAndTheRegistry) {
  AddWorlds(2, 0);
  CSettings& settings = m_host->m_settings;
  // Empties the slots so that the first free one is known to be slot 0.
  for (CWorldSlot& slot : settings.m_worldSlots) slot = CWorldSlot{};
  Open();
  EXPECT_TRUE(m_screen->m_inactiveBoxes[1].IsShown());
  EXPECT_FALSE(m_screen->m_activeBoxes[1].IsShown());
  // The empty box is the one to tap for enabling. Afterwards the ticked box takes its place in the
  // same row.
  TapItem(kInactiveItems[1]);
  EXPECT_EQ(Directory().GetEntry(1)->m_active, 1);
  EXPECT_STREQ(Directory().GetEntry(1)->m_title.GetText(), "World1");
  EXPECT_TRUE(m_screen->m_activeBoxes[1].IsShown());
  EXPECT_FALSE(m_screen->m_inactiveBoxes[1].IsShown());
  EXPECT_STREQ(settings.m_worldSlots[0].m_id, "W1");
  EXPECT_EQ(settings.m_worldSlots[0].m_active, 1);
  EXPECT_EQ(RegistryWorld(0), "W1");
  EXPECT_EQ(RegistryActive(0), 1u);

  // An id not yet in the settings goes, inactive, into the first free slot.
  m_screen->OnCommand(kActiveItems[1]);
  m_screen->OnCommand(kInactiveItems[0]);
  m_screen->OnCommand(kActiveItems[0]);
  EXPECT_EQ(Directory().GetEntry(0)->m_active, 0);
  EXPECT_STREQ(settings.m_worldSlots[1].m_id, "W0");
  EXPECT_EQ(settings.m_worldSlots[1].m_active, 0);
  EXPECT_EQ(RegistryWorld(1), "W0");
  EXPECT_EQ(RegistryActive(1), 0u);
  EXPECT_EQ(RegistryActive(0), 0u);
}

// With no free slot and no slot for this id, the directory entry still changes but the settings
// can't record it. Other worlds' slots must stay as they were.
TEST_F(WorldsScreenTest, DisablingWithEverySettingsSlotTakenChangesNoSlot) {
  AddWorlds(1, 1);
  CSettings& settings = m_host->m_settings;
  for (int32_t i = 0; i < CSettings::kWorldSlots; ++i) {
    snprintf(settings.m_worldSlots[i].m_id, sizeof settings.m_worldSlots[i].m_id, "S%02d", i);
    settings.m_worldSlots[i].m_active = 1;
  }
  Open();
  m_screen->OnCommand(kActiveItems[0]);
  EXPECT_EQ(Directory().GetEntry(0)->m_active, 0);
  for (int32_t i = 0; i < CSettings::kWorldSlots; ++i) {
    EXPECT_EQ(settings.m_worldSlots[i].m_active, 1) << i;
    // RegistryActive falls back to 99, so a 1 shows that the slot's value really is stored.
    EXPECT_EQ(RegistryActive(i), 1u) << i;
  }
}

TEST_F(WorldsScreenTest, DeletingRemovesTheFileHidesTheRowsAndTheEntry) {
  AddWorlds(2);
  // The file is the entry's database name with ".pdb", in the host's folder. The second file is
  // there to show that only the chosen world is touched.
  const std::string file = m_host.Folder().Path() + "DunmarchW1.pdb";
  const std::string other = m_host.Folder().Path() + "DunmarchW0.pdb";
  WriteFile(file);
  WriteFile(other);
  Open();
  // No keeps the world.
  EXPECT_EQ(m_screen->OnCommand(kDeleteItems[1]), 0);
  EXPECT_EQ(m_screen->m_worldsState, CWorldsScreen::kDeleteQuestion);
  ASSERT_NE(m_screen->GetChild(), nullptr);
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kNo), 0);
  EXPECT_EQ(m_screen->GetChild(), nullptr);
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(Directory().GetCount(), 2);

  m_screen->OnCommand(kDeleteItems[1]);
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kYes), 0);
  EXPECT_EQ(m_screen->m_worldsState, CWorldsScreen::kRemovalNotice);
  EXPECT_EQ(MessageText(), "The world has been removed.");
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(FileExists(other));
  // After Yes the rows stay hidden behind the notice although one world is left; the list comes
  // back with the next Open.
  EXPECT_EQ(RowsShownCount(), 0);
  EXPECT_EQ(Directory().GetCount(), 1);
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kOk), 0);
  EXPECT_EQ(m_screen->m_worldsState, CWorldsScreen::kIdle);
  EXPECT_EQ(m_screen->GetChild(), nullptr);

  Open();
  EXPECT_EQ(RowsShownCount(), 1);
  // World0 was in row 0 before and is now the only row.
  EXPECT_STREQ(m_screen->m_names[0].m_text.GetText(), "World0");

  // The last world gone: the empty line, no captions.
  m_screen->OnCommand(kDeleteItems[0]);
  m_screen->OnCommand(CMessageBox::kYes);
  EXPECT_TRUE(m_screen->m_emptyLine.IsShown());
  EXPECT_FALSE(m_screen->m_captions[0].IsShown());
}

// Database names that contain path separators must be refused, with the entry kept in the list and
// a failure message shown.
TEST_F(WorldsScreenTest, HostileDatabaseNamesDeleteNothing) {
  const std::string folder = m_host.Folder().Path();
  ASSERT_EQ(mkdir((folder + "a").c_str(), 0700), 0);
  const std::string inner = folder + "a/b.pdb";
  // This file lies beside the host's folder, not in it, so the process id keeps test runs in
  // parallel from sharing a name.
  const std::string outerName = "dunmarch-worlds-" + std::to_string(getpid());
  const std::string outer = folder + "../" + outerName + ".pdb";
  // Both target files really exist, so the refusal can't be explained by a missing file.
  WriteFile(inner);
  WriteFile(outer);
  const std::vector<std::string> names = {"a/b", "../" + outerName, "a\\..\\b"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CWorldDirEntry entry;
    entry.m_databaseName.Assign(name.c_str());
    entry.m_title.Assign("Hostile");
    entry.m_worldId.Assign("HOST");
    // Leaves one entry at a time, so the delete button of row 0 belongs to the name under test.
    Directory().Clear();
    ASSERT_TRUE(Directory().AddEntry(entry));
    Open();
    m_screen->OnCommand(kDeleteItems[0]);
    m_screen->OnCommand(CMessageBox::kYes);
    EXPECT_EQ(MessageText(), "The world could not be removed.");
    EXPECT_EQ(Directory().GetCount(), 1);
    m_screen->OnCommand(CMessageBox::kOk);
  }
  EXPECT_TRUE(FileExists(inner));
  EXPECT_TRUE(FileExists(outer));
  // The host's folder doesn't contain this file, so the test removes it itself.
  unlink(outer.c_str());
}

TEST_F(WorldsScreenTest, NothingChangesWhileAGameRuns) {
  AddWorlds(1, 1);
  WriteFile(m_host.Folder().Path() + "DunmarchW0.pdb");
  // Set before Open, because the notice about the loaded databases appears as the screen opens.
  m_view.running = true;
  Open();
  EXPECT_EQ(MessageText(), "The game databases are loaded - you can't change the configuration.");
  ASSERT_NE(m_screen->GetChild(), nullptr);
  EXPECT_FALSE(m_screen->m_activeBoxes[0].IsEnabled());
  EXPECT_FALSE(m_screen->m_deleteButtons[0].IsEnabled());
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kOk), 0);
  EXPECT_EQ(m_screen->GetChild(), nullptr);
  // Sent directly, these commands bypass the disabled controls, so the screen itself has to ignore
  // them: no change, no question and no deletion.
  m_screen->OnCommand(kActiveItems[0]);
  m_screen->OnCommand(kDeleteItems[0]);
  EXPECT_EQ(Directory().GetEntry(0)->m_active, 1);
  EXPECT_EQ(m_screen->GetChild(), nullptr);
  EXPECT_TRUE(FileExists(m_host.Folder().Path() + "DunmarchW0.pdb"));
  // Leaving is still possible while the rest is locked.
  EXPECT_EQ(m_screen->OnCommand(CWorldsScreen::kOk), 99);
}

}  // namespace
