/*
 * Checks a dialog that switches between an automap and a world map. The fixture builds a world
 * three squares wide and two high, with maps on two of them, and a fake view supplies the current
 * map, the day and the time. Command 49 shows the world map, 50 returns to the automap and 48 goes
 * on to the owner. Taps on the world picture are turned into a column and row, and a square with a
 * map puts its title in the selection label.
 */
#include "ui/dialogs/MapDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "support/FakeGameView.h"
#include "support/ScreenHost.h"
#include "support/UiPictures.h"
#include "support/gtest/ScreenHostPng.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

constexpr int32_t kW = 240;
constexpr int32_t kH = 200;

// Controls 49 and 50 share one rectangle, which works because only one of the two buttons is shown
// at a time.
const std::vector<CHostLayout> kLayouts = {{8,
                                            kW,
                                            kH,
                                            {{44, 0, 0, kW, kH},
                                             {45, 10, 4, 200, 12},
                                             {52, 10, 180, 200, 12},
                                             {46, 10, 20, 160, 140},
                                             {47, 180, 20, 50, 12},
                                             {51, 180, 36, 50, 12},
                                             {49, 180, 60, 30, 20},
                                             {50, 180, 60, 30, 20},
                                             {48, 180, 150, 20, 20}},
                                            {}}};

class MapDialogTest : public ::testing::Test {
 protected:
  MapDialogTest() {
    m_host->m_gameView = &m_view;
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_world = m_host->m_worldManager.NewWorld();
    m_world->m_name.Assign("Shores");
    m_world->m_mapNamePrefix.Assign("sh");
    m_world->m_gridWidth = 3;
    m_world->m_gridHeight = 2;
    m_world->m_mapPicture = m_picture.At(0);
    // After the prefix come the column and the row, two digits each and counted from 1: sh0302 is
    // column 2, row 1 in the marks checked below.
    m_cove = AddMap("sh0101", "North Cove");
    AddMap("sh0302", "East Cliffs");
    m_host->m_currentWorld = m_world;
    m_view.currentMap = m_cove;
    m_view.day = 4;
    m_view.timeText = "2:05 pm";
  }
  ~MapDialogTest() override {
    // The picture belongs to m_picture, so it is taken off the world before the worlds are
    // deleted. The current world is cleared too, so the game keeps no pointer to a deleted one.
    m_world->m_mapPicture = nullptr;
    m_host->m_currentWorld = nullptr;
    m_host->m_worldManager.DeleteAllWorlds();
  }
  CMap* AddMap(const char* name, const char* title) {
    CMap* map = new CMap;
    map->SetName(name);
    // The map gets its own copy of the title, not a pointer to the caller's literal.
    map->m_title = DuplicateText(title);
    m_world->m_maps.Add(map);
    return map;
  }
  void Open() {
    m_dialog.Open();
    m_parent.OpenChild(&m_dialog);
  }
  // A tap at a point relative to the world picture's origin.
  void TapMap(int32_t dx, int32_t dy) {
    // The picture starts at an offset inside its control. Adding both makes (0, 0) the picture's
    // top left pixel, and negative values fall beside it.
    m_host.Tap(m_dialog.m_worldMap.m_x + m_dialog.m_worldMap.m_offsetX + dx,
               m_dialog.m_worldMap.m_y + m_dialog.m_worldMap.m_offsetY + dy, &m_parent);
  }
  std::string Selected() const { return m_dialog.m_selected.m_text.GetText(); }

  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CFakeGameView m_view;
  CRecordingScreen m_parent{&m_host, "view"};
  // 63 by 42 pixels over a grid of 3 by 2 makes each square 21 by 21.
  CSolidPictures m_picture{{{0x3333, 63, 42}}};
  CMapDialog m_dialog;
  CWorld* m_world = nullptr;
  CMap* m_cove = nullptr;
};

TEST_F(MapDialogTest, OpensOnTheAutomapWithTheDayAndTime) {
  Open();
  EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), "North Cove");
  EXPECT_STREQ(m_dialog.m_day.m_text.GetText(), "Day 4");
  EXPECT_STREQ(m_dialog.m_time.m_text.GetText(), "2:05 pm");
  EXPECT_TRUE(m_dialog.m_automap.IsShown());
  EXPECT_FALSE(m_dialog.m_worldMap.IsShown());
  EXPECT_TRUE(m_dialog.m_worldButton.IsShown());
  EXPECT_FALSE(m_dialog.m_automapButton.IsShown());
  m_dialog.OnCommand(49);
  EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), "Shores");
  EXPECT_TRUE(m_dialog.m_worldMap.IsShown());
  EXPECT_FALSE(m_dialog.m_automap.IsShown());
  EXPECT_TRUE(m_dialog.m_automapButton.IsShown());
  EXPECT_FALSE(m_dialog.m_worldButton.IsShown());
  m_dialog.OnCommand(48);
  EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{48});
}

TEST_F(MapDialogTest, TapsOnTheWorldMapSelectASquareWithAMap) {
  Open();
  m_dialog.OnCommand(49);
  // The margins must be at least 10, or the taps 10 pixels outside the picture would miss the
  // control and not test its handling of them.
  ASSERT_GE(m_dialog.m_worldMap.m_offsetX, 10);
  ASSERT_GE(m_dialog.m_worldMap.m_offsetY, 10);
  struct Case {
    const char* what;
    int32_t dx;
    int32_t dy;
    std::string selected;
    int32_t column;
    int32_t row;
  };
  // The last square is tapped at (62, 41), and dividing by 21 gives column 2, row 1. The taps at
  // -10 matter because -10 / 21 is 0 in whole numbers, so division alone would pick the first
  // square. The empty square would be sh0201, which is not added.
  const Case cases[] = {
      {"inside the first square", 5, 5, "Selected: North Cove", 0, 0},
      {"10 pixels left of the picture", -10, 5, "", -1, -1},
      {"10 pixels above the picture", 5, -10, "", -1, -1},
      {"the last square", 2 * 21 + 20, 21 + 20, "Selected: East Cliffs", 2, 1},
      {"beyond the grid", 3 * 21 + 1, 5, "", -1, -1},
      {"an empty square", 21 + 5, 5, "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start from a selection, so that clearing shows.
    TapMap(5, 5);
    ASSERT_EQ(Selected(), "Selected: North Cove");
    TapMap(c.dx, c.dy);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(m_dialog.m_worldMap.m_markX, c.column);
    EXPECT_EQ(m_dialog.m_worldMap.m_markY, c.row);
  }
}

TEST_F(MapDialogTest, SwitchingViewsClearsTheSelection) {
  Open();
  m_dialog.OnCommand(49);
  TapMap(5, 5);
  ASSERT_EQ(Selected(), "Selected: North Cove");
  m_dialog.OnCommand(50);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(m_dialog.m_worldMap.m_markX, -1);
  EXPECT_STREQ(m_dialog.m_title.m_text.GetText(), "North Cove");
  m_dialog.OnCommand(49);
  TapMap(5, 5);
  // Asking for the world map while it is already shown clears the selection as well.
  m_dialog.OnCommand(49);
  EXPECT_EQ(Selected(), "");
}

TEST_F(MapDialogTest, DrawsAndTakesInputWithOrWithoutPictures) {
  for (bool pictures : {false, true}) {
    SCOPED_TRACE(pictures);
    if (pictures) m_host.FillPictures();
    m_parent.m_commands.clear();
    Open();
    m_host.Fill(0);
    m_dialog.Draw();
    // Hits the shared place of 49 and 50, which brings up the world map; the tap at (185, 155)
    // below hits 48.
    m_host.Tap(m_dialog.m_x + 185, m_dialog.m_y + 65, &m_parent);
    m_host.Tick(0, &m_parent);
    m_host.Key(1000, &m_parent);
    m_host.Tap(m_dialog.m_x + 185, m_dialog.m_y + 155, &m_parent);
    // The outcome is checked only with pictures; without them the round just has to run to its
    // end.
    if (pictures) {
      EXPECT_TRUE(m_dialog.m_worldMap.IsShown());
      EXPECT_EQ(m_parent.m_commands, std::vector<int32_t>{48});
    }
    m_parent.CloseChild();
  }
}

}  // namespace
