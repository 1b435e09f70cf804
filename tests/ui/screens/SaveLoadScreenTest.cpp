/*
 * Walks the save and load screen through saving, overwriting, deleting and loading, with real
 * files in the host's folder. A test usually calls Open with 0 to save or 1 to load, selects a
 * slot with PressSlot and then sends commands straight to OnCommand. The slot state tells which
 * question or notice is up, and the command's result tells whether the screen stays (0) or where
 * it leaves to. CSlotView stands in for the game view, so a test can decide whether a game is
 * running.
 */
#include "ui/screens/SaveLoadScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/SavedGames.h"
#include "media/TextRenderer.h"
#include "support/SavedGameWorld.h"
#include "support/ScreenHost.h"
#include "world/World.h"
#include "world/Map.h"

namespace {

// The layout, the taps and the pixel probes share these numbers. The frames start at y = 30, 90,
// 150 and 210 and are 56 high, which leaves 4 rows between neighbours.
constexpr int32_t kFrameX = 10;
constexpr int32_t kFrameW = 340;
constexpr int32_t kFrameTop = 30;
constexpr int32_t kFrameStep = 60;
constexpr int32_t kFrameH = 56;
const uint16_t kLight565 = MakeRgb565(200, 200, 200);

std::vector<CHostLayout> SaveLoadLayout() {
  CHostLayout layout{11, 480, 320, {}, {}};
  layout.items = {{19, 0, 0, 480, 320}, {16, 10, 5, 300, 20}, {94, 400, 200, 40, 20}, {95, 400, 230, 40, 20},
                  {26, 400, 260, 40, 20}};
  for (uint16_t i = 0; i < 4; ++i) {
    const uint16_t y = static_cast<uint16_t>(kFrameTop + kFrameStep * i);
    // Frame ids go up by one and the two inner items' ids by two: slot 2 has frame 98 and items 90
    // and 91. The casts are there because braces refuse a narrowing conversion from int.
    layout.items.push_back({static_cast<uint16_t>(96 + i), kFrameX, y, kFrameW, kFrameH});
    layout.items.push_back({static_cast<uint16_t>(86 + 2 * i), 14, static_cast<uint16_t>(y + 3), 80, 50});
    layout.items.push_back({static_cast<uint16_t>(87 + 2 * i), 100, static_cast<uint16_t>(y + 3), 200, 50});
  }
  return {layout};
}

class CSlotView : public CHostView {
 public:
  // A null map means that no game is running; a failed load then leaves with 9 instead of 1.
  CMap* GetCurrentMap() override { return running ? &map : nullptr; }
  void StopMusic() override { ++musicStops; }
  CMap map;
  bool running = false;
  int32_t musicStops = 0;
};

class SaveLoadTest : public ::testing::Test {
 protected:
  SaveLoadTest() : m_host(SaveLoadLayout()) {
    m_host.FillPictures();
    m_host->m_gameView = &m_view;
    m_screen = dynamic_cast<CSaveLoadScreen*>(m_host->GetScreenByCode(CSaveLoadScreen::kCode));
  }
  // The view is declared after the host and so is destroyed before it. The host gets its own view
  // back while both still exist, or it would keep a dangling pointer.
  ~SaveLoadTest() override { m_host->m_gameView = &m_host.View(); }

  // File numbers count from 1 and frames from 0, so PressSlot(1) goes with Exists(2).
  std::string SlotPath(uint32_t slot) const {
    return m_host.Folder().Path() + "DunmarchSave" + std::to_string(slot) + ".pdb";
  }
  void Open(int32_t loadMode) {
    ASSERT_NE(m_screen, nullptr);
    m_host->m_currentScreen = m_screen;
    m_screen->Open(loadMode, nullptr, 0, nullptr);
  }
  // Taps at x = 330, inside the frame but right of the inner items, which end at 300. For slot 1
  // the y is 30 + 60 + 28 = 118.
  void PressSlot(int32_t i) { m_host.Tap(kFrameX + kFrameW - 20, kFrameTop + kFrameStep * i + kFrameH / 2); }
  std::string SlotText(int32_t i) const { return m_screen->m_slotTexts[i].m_text.GetText(); }
  bool Exists(uint32_t slot) const { return std::filesystem::exists(SlotPath(slot)); }

  CScreenHost m_host;
  CSlotView m_view;
  CSaveLoadScreen* m_screen = nullptr;
};

TEST_F(SaveLoadTest, IsCreatedInItsSlot) { EXPECT_EQ(m_host->m_fullScreens[6], m_screen); }

TEST_F(SaveLoadTest, SavingIntoAnEmptySlotSavesAtOnceAndOkLeaves) {
  Open(0);
  EXPECT_STREQ(m_screen->m_title.m_text.GetText(), "Save a game");
  PressSlot(1);
  EXPECT_EQ(m_screen->m_selected, 1);
  EXPECT_TRUE(m_screen->m_action.IsShown());
  EXPECT_FALSE(m_screen->m_delete.IsShown());
  EXPECT_EQ(m_screen->OnCommand(CSaveLoadScreen::kAction), 0);
  EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kSaveNotice);
  EXPECT_EQ(m_screen->GetChild(), &m_screen->m_messageBox);
  EXPECT_TRUE(Exists(2));
  EXPECT_NE(SlotText(1), "- empty -");
  // OK after a successful save leaves with 99, while after a deletion or a failed save it returns
  // 0 and the screen stays.
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kOk), 99);
}

TEST_F(SaveLoadTest, OverwritingAsksFirst) {
  ASSERT_EQ(m_host->m_savedGames.SaveGame(1), 1);
  struct Case {
    uint32_t answer;
    int32_t stateAfter;
  };
  // Neither answer removes the file, so the second round finds the slot occupied again and the
  // question is asked once more.
  for (const Case& c : {Case{CMessageBox::kNo, CSaveLoadScreen::kIdle}, Case{CMessageBox::kYes, CSaveLoadScreen::kSaveNotice}}) {
    SCOPED_TRACE(c.answer);
    Open(0);
    PressSlot(0);
    EXPECT_TRUE(m_screen->m_delete.IsShown());
    EXPECT_EQ(m_screen->OnCommand(CSaveLoadScreen::kAction), 0);
    EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kOverwriteQuestion);
    EXPECT_EQ(m_screen->OnCommand(static_cast<int32_t>(c.answer)), 0);
    EXPECT_EQ(m_screen->m_slotState, c.stateAfter);
    EXPECT_EQ(m_screen->GetChild() != nullptr, c.stateAfter != CSaveLoadScreen::kIdle);
    m_screen->Close();
  }
}

TEST_F(SaveLoadTest, DeletingAsksThenRemovesAndStays) {
  ASSERT_EQ(m_host->m_savedGames.SaveGame(3), 1);
  Open(1);
  EXPECT_STREQ(m_screen->m_title.m_text.GetText(), "Load a game");
  PressSlot(2);
  ASSERT_TRUE(m_screen->m_delete.IsShown());
  EXPECT_EQ(m_screen->OnCommand(CSaveLoadScreen::kDelete), 0);
  EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kDeleteQuestion);
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kYes), 0);
  EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kRemovalNotice);
  EXPECT_FALSE(Exists(3));
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kOk), 0);
  EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kIdle);
  EXPECT_EQ(m_screen->GetChild(), nullptr);
  EXPECT_EQ(SlotText(2), "- empty -");
  EXPECT_FALSE(m_screen->m_delete.IsShown());
  EXPECT_FALSE(m_screen->m_action.IsShown());
}

TEST_F(SaveLoadTest, AFailedSaveSaysSoAndStays) {
  // A directory under the save file's name keeps the file from being opened for writing, which
  // makes a real save fail. It is no saved game either, so the slot still reads as empty.
  std::filesystem::create_directory(SlotPath(2));
  Open(0);
  PressSlot(1);
  EXPECT_EQ(m_screen->OnCommand(CSaveLoadScreen::kAction), 0);
  EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kRemovalNotice);
  EXPECT_EQ(m_screen->GetChild(), &m_screen->m_messageBox);
  EXPECT_EQ(m_screen->OnCommand(CMessageBox::kOk), 0);
  EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kIdle);
  EXPECT_EQ(SlotText(1), "- empty -");
}

TEST_F(SaveLoadTest, AFailedLoadSaysSoAndLeavesToTheGameOrTheMenu) {
  ASSERT_EQ(m_host->m_savedGames.SaveGame(1), 1);
  // Keeps the intact file, because each round damages it and the next one needs a good slot to
  // select.
  std::vector<char> bytes;
  {
    std::ifstream in(SlotPath(1), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 200u);
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    {
      std::ofstream out(SlotPath(1), std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    m_view.running = running;
    Open(1);
    PressSlot(0);
    ASSERT_TRUE(m_screen->m_action.IsShown());
    {
      // The file is cut only after the slot is selected, since the action button must be shown
      // first. The inner scope closes the stream, so the 100 bytes are on disk before the command
      // reads them.
      std::ofstream out(SlotPath(1), std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), 100);
    }
    EXPECT_EQ(m_screen->OnCommand(CSaveLoadScreen::kAction), 0);
    EXPECT_EQ(m_screen->m_slotState, CSaveLoadScreen::kLoadFailedNotice);
    EXPECT_EQ(m_screen->GetChild(), &m_screen->m_messageBox);
    EXPECT_EQ(m_screen->OnCommand(CMessageBox::kOk), running ? 1 : 9);
    m_screen->Close();
  }
  // One stop for each of the two rounds, as both use the same view.
  EXPECT_EQ(m_view.musicStops, 2);
}

TEST_F(SaveLoadTest, AllSlotsEmptyInLoadModeKeepBothButtonsHidden) {
  Open(1);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SlotText(i), "- empty -");
    PressSlot(i);
    EXPECT_EQ(m_screen->m_selected, i);
    EXPECT_FALSE(m_screen->m_action.IsShown());
    EXPECT_FALSE(m_screen->m_delete.IsShown());
  }
}

TEST_F(SaveLoadTest, APressOutsideTheFramesKeepsTheSelectionAndTheSelectedFrameIsLight) {
  Open(0);
  PressSlot(2);
  // The point (370, 10) lies right of the frames and above the first one, and outside the title
  // item too.
  m_host.Tap(kFrameX + kFrameW + 20, 10);
  EXPECT_EQ(m_screen->m_selected, 2);
  m_screen->Invalidate();
  m_screen->Draw();
  // The same column that PressSlot uses, clear of the slot texts, so the probe sees the frame's
  // own colour.
  const int32_t probeX = kFrameX + kFrameW - 20;
  EXPECT_EQ(m_host.Pixel(probeX, kFrameTop + kFrameStep * 2 + kFrameH / 2), kLight565);
  EXPECT_EQ(m_host.Pixel(probeX, kFrameTop + kFrameStep * 1 + kFrameH / 2), 0);
}

}  // namespace

namespace {

TEST_F(SaveLoadTest, AGoodSlotLoadsEmptiesTheStackAndClearsTheFirstOpenValue) {
  CWorld* world = AddCurrentPlainWorld(m_host.Game(), "base", "base_s0403");
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(m_host->m_savedGames.SaveGame(2), 1);
  Open(1);
  PressSlot(1);
  ASSERT_TRUE(m_screen->m_action.IsShown());
  CRecordingScreen below(&m_host, "below");
  m_host->m_screenStack->Add(&below);
  EXPECT_EQ(m_screen->OnCommand(CSaveLoadScreen::kAction), 1);
  EXPECT_EQ(m_host->m_screenStack->GetCount(), 0);
  EXPECT_EQ(m_host->m_currentWorld, world);
  EXPECT_EQ(world->m_currentMap, world->FindMap("base_s0403"));
  // Starts at -1 so that the 0 checked below must have been written by GetOpenValues.
  int32_t value1 = -1, value2 = 0;
  void* object1 = nullptr;
  void* object2 = nullptr;
  m_screen->GetOpenValues(&value1, &object1, &value2, &object2);
  EXPECT_EQ(value1, 0);
  EXPECT_EQ(m_view.musicStops, 1);
  EXPECT_EQ(m_screen->GetChild(), nullptr);
}

}  // namespace
