/*
 * Drives the dialog that stores and recalls positions through a fake game view and a recording
 * parent screen. Open takes 1 to mark and 0 to recall; command 231 then acts on the selected slot
 * and 232 leaves. Marking copies the current world, map, coordinates and heading from the view
 * into the player's slot, while recalling looks the stored names up again and asks the view to
 * teleport. Results are read back from the slot, the queued messages, the recorded teleports and
 * the command codes that reach the parent.
 */
#include "ui/dialogs/MarkRecallDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "support/FakeGameView.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

constexpr int32_t kW = 220;
constexpr int32_t kH = 170;

// One layout, number 22, with its size and then its items as id, x, y, width and height. Item ids
// double as command codes, so the button at item 232 reports 232.
const std::vector<CHostLayout> kLayouts = {{22,
                                            kW,
                                            kH,
                                            {{19, 0, 0, kW, kH},
                                             {16, 10, 6, 200, 12},
                                             {233, 10, 24, 180, 100},
                                             {234, 196, 24, 16, 12},
                                             {235, 196, 110, 16, 12},
                                             {231, 40, 140, 40, 20},
                                             {232, 130, 140, 40, 20}},
                                            {}}};

// The host is declared first because the parent screen and the failure helper are built from it,
// and members are constructed in declaration order.
class MarkRecallDialogTest : public ::testing::Test {
 protected:
  MarkRecallDialogTest() {
    m_host->m_gameView = &m_view;
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_world = m_host->m_worldManager.NewWorld();
    m_world->SetShortName("Dnsh");
    m_world->m_name.Assign("Shores");
    m_map = new CMap;
    m_map->SetName("harbour");
    m_map->m_title = DuplicateText("The Harbour");
    m_world->m_maps.Add(m_map);
    // The current world is set on the host but the current map on the view, and marking needs
    // both.
    m_host->m_currentWorld = m_world;
    m_view.currentMap = m_map;
    m_view.playerX = 12;
    m_view.playerY = 21;
  }
  ~MarkRecallDialogTest() override {
    // The current world is cleared first, so the host does not hold a pointer to a world that has
    // just been deleted.
    m_host->m_currentWorld = nullptr;
    m_host->m_worldManager.DeleteAllWorlds();
  }
  void Open(int32_t mark) {
    m_dialog.Open(mark);
    m_parent.OpenChild(&m_dialog);
  }
  CMarkedPosition* Slot(int32_t i) { return m_host->m_player.GetMark(i); }
  // Grows the player's slots up to n and leaves the existing ones alone, so a call with a smaller
  // n does nothing.
  void AddSlots(int32_t n) {
    while (m_host->m_player.m_marks.GetCount() < n) m_host->m_player.m_marks.Add(new CMarkedPosition);
  }
  std::vector<std::string> Queued() const {
    std::vector<std::string> texts;
    for (const CFakeGameView::Message& m : m_view.messages) texts.push_back(m.text);
    return texts;
  }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CFakeGameView m_view;
  CRecordingScreen m_parent{&m_host, "view"};
  CMarkRecallDialog m_dialog;
  CWorld* m_world = nullptr;
  CMap* m_map = nullptr;
};

TEST_F(MarkRecallDialogTest, MarkingStoresTheQuarterOfTheHeading) {
  for (int32_t direction = 0; direction < 4; ++direction) {
    SCOPED_TRACE(direction);
    // The heading is in degrees and the slot keeps quarter turns: 270 must be stored as 3.
    m_view.heading = direction * 90;
    m_view.messages.clear();
    m_parent.m_commands.clear();
    Open(1);
    ASSERT_GE(m_dialog.m_list.GetItemCount(), 1);
    EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), "Mark a position");
    m_dialog.OnCommand(231);
    const CMarkedPosition* slot = Slot(0);
    EXPECT_STREQ(slot->m_worldShortName.GetText(), "Dnsh");
    EXPECT_STREQ(slot->m_worldName.GetText(), "Shores");
    EXPECT_STREQ(slot->m_mapName.GetText(), "harbour");
    EXPECT_STREQ(slot->m_mapTitle.GetText(), "The Harbour");
    EXPECT_EQ(slot->m_x, 12);
    EXPECT_EQ(slot->m_y, 21);
    EXPECT_EQ(slot->m_direction, direction);
    EXPECT_EQ(Queued(), std::vector<std::string>{"Position has been marked."});
    EXPECT_EQ(m_view.messages[0].buttons, 1);
    // A successful mark also sends the leave code 232 to the parent, not the 231 that triggered
    // it.
    EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{232});
    // The line is rebuilt at once from the slot. Numbers shown are one higher than the index, so
    // slot 0 reads "1.".
    EXPECT_EQ(m_dialog.m_list.GetItem(0)->text.GetText(), std::string("1. Shores, The Harbour"));
    m_parent.CloseChild();
  }
}

TEST_F(MarkRecallDialogTest, FreshSlotsShowADashAndTheSelectionSurvivesAMark) {
  AddSlots(3);
  Open(1);
  ASSERT_EQ(m_dialog.m_list.GetItemCount(), 3);
  EXPECT_EQ(m_dialog.m_list.GetItem(0)->text.GetText(), std::string("1. -"));
  EXPECT_EQ(m_dialog.m_list.GetItem(2)->text.GetText(), std::string("3. -"));
  m_dialog.m_list.Select(2);
  m_dialog.OnCommand(231);
  EXPECT_EQ(m_dialog.m_list.m_selected, 2);
  EXPECT_EQ(m_dialog.m_list.GetItem(2)->text.GetText(), std::string("3. Shores, The Harbour"));
  // Only the selected slot may change; an empty world name is what a fresh slot looks like.
  EXPECT_EQ(Slot(0)->m_worldShortName.GetLength(), 0);
}

TEST_F(MarkRecallDialogTest, RecallTravelsOnlyToAnExistingWorldAndMap) {
  AddSlots(4);
  m_host->m_player.SetMark(1, m_world, m_map, 5, 6, 3);
  Slot(2)->m_worldShortName.Assign("Gone");
  Slot(2)->m_mapName.Assign("harbour");
  Slot(3)->m_worldShortName.Assign("Dnsh");
  Slot(3)->m_mapName.Assign("missing");
  struct Case {
    int32_t slot;
    std::vector<std::string> queued;
    size_t teleports;
  };
  // The successful slot must stay last: each pass clears the recorded teleports, and the check
  // after the loop reads the one left by the final pass.
  const Case cases[] = {
      {0, {}, 0},                    // a fresh slot: nothing
      {2, {"Teleport failed."}, 0},  // the world is not installed
      {3, {"Teleport failed."}, 0},  // the map no longer exists
      {1, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    m_view.messages.clear();
    m_view.teleports.clear();
    m_parent.m_commands.clear();
    Open(0);
    EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), "Recall a position");
    m_dialog.m_list.Select(c.slot);
    m_dialog.OnCommand(231);
    EXPECT_EQ(Queued(), c.queued);
    ASSERT_EQ(m_view.teleports.size(), c.teleports);
    // The dialog asks to be closed whether the recall worked, failed or had nothing to do.
    EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{232});
    m_parent.CloseChild();
  }
  // The teleport carries the values given to SetMark (5, 6, direction 3), not the view's present
  // position of 12, 21.
  EXPECT_EQ(m_view.teleports[0], (CFakeGameView::Teleport{m_world, m_map, 5, 6, 3, 1}));
}

TEST_F(MarkRecallDialogTest, LeaveAndDrawWithOrWithoutPictures) {
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures);
    if (pictures) m_host.FillPictures();
    m_parent.m_commands.clear();
    Open(0);
    // Centred across a width of 380: (380 - 220) / 2 = 80.
    EXPECT_EQ(m_dialog.m_x, (380 - kW) / 2);
    m_host.Fill(0);
    m_dialog.Draw();
    m_host.Tick(0, &m_parent);
    // The offset 135, 145 falls inside item 232, which covers 130 to 169 and 140 to 159. The
    // result is checked only in the pass with pictures.
    m_host.Tap(m_dialog.m_x + 135, m_dialog.m_y + 145, &m_parent);
    if (pictures) {
      EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{232});
      EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::DialogFrame)), 0);
    }
    m_dialog.OnCommand(232);
    // With pictures the tap has already recorded one 232, so just the latest entry is compared.
    EXPECT_EQ(m_parent.m_commands.back(), 232);
    m_parent.CloseChild();
  }
}

}  // namespace
