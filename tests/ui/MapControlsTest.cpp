#include "ui/MapControls.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/Game.h"
#include "media/Picture.h"
#include "support/FakeGameView.h"
#include "support/InventoryKit.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/World.h"

namespace {

constexpr uint16_t kLayout = 630;
constexpr uint16_t kMapId = 3;
// The automap at (100, 50), 70 x 50: 10-pixel cells on the standard profile, three
// columns and two rows each side of the player's, the player's cell at (130, 70).
constexpr CHostRect kArea{100, 50, 70, 50};

// Entry k of the automap table is 0x0800 + k; the heading arrows are 4 x 4.
uint16_t Entry(int32_t k) { return static_cast<uint16_t>(0x0800 + k); }
constexpr uint16_t kMarkerColour = 0x5A5A;

class MapControlsTest : public ::testing::Test {
 protected:
  MapControlsTest() : m_host({{kLayout, 480, 320, {{kMapId, kArea.x, kArea.y, kArea.w, kArea.h}}, {}}}) {
    m_host.FillPictures();
    std::vector<uint16_t> tiles, arrows;
    for (int32_t k = 0; k < kAutomapArrowFirst; ++k) tiles.push_back(Entry(k));
    for (int32_t k = kAutomapArrowFirst; k < kAutomapTableSize; ++k) arrows.push_back(Entry(k));
    CInventoryKit::ColourRole(m_host.Game(), CInterfaceRole::AutomapTable, tiles, 10, 10);
    CInventoryKit::ColourRole(m_host.Game(), CInterfaceRole::AutomapTable, arrows, 4, 4, kAutomapArrowFirst);
    m_host->m_gameView = &m_view;
    m_view.automapDefault.floorTile = 1;
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    m_screen.SetLayout(kLayout);
    m_screen.Reset();
  }
  ~MapControlsTest() override { m_host->m_currentWorld = nullptr; }

  void PlaceAutomap() {
    m_screen.PlaceControl(&m_automap, kMapId);
    m_automap.Setup();
    m_automap.CentreOrigin();
  }
  void DrawAutomap() {
    m_host.Fill(0);
    m_automap.Draw();
  }
  // Pixels of the colour outside the automap's area.
  int32_t OutsideArea(uint16_t colour) const { return m_host.Count(colour) - m_host.Count(kArea, colour); }

  CFakeGameView m_view;
  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingDialog m_screen{&m_host, "screen"};
  CAutomapControl m_automap;
  CMapPicture m_map;
};

TEST_F(MapControlsTest, NoAutomapMapShowsOnlyTheBackgroundAndTheDenial) {
  CMap map;
  map.m_flags = 0x1;
  m_view.currentMap = &map;
  const uint16_t denial = ColourTo565(0x151C34);
  struct Case {
    int32_t profile;
    int32_t textX;
  };
  for (const Case c : {Case{4, 110}, Case{2, 102}}) {
    m_host.SetProfile(c.profile);
    PlaceAutomap();
    DrawAutomap();
    EXPECT_EQ(m_host.Count(Entry(1)), 0) << c.profile;
    EXPECT_EQ(m_host.Count(Entry(kAutomapArrowFirst)), 0) << c.profile;
    EXPECT_GT(m_host.Count(denial), 0) << c.profile;
    EXPECT_EQ(m_host.Bounds(denial).x, c.textX) << c.profile;
    EXPECT_EQ(OutsideArea(denial), 0) << c.profile;
    EXPECT_EQ(m_host.Pixel(kArea.x, kArea.y), Entry(0)) << c.profile;
  }
  // The long text reaches further than the short one.
  m_host.SetProfile(4);
  DrawAutomap();
  const int32_t longWidth = m_host.Bounds(denial).w;
  m_host.SetProfile(2);
  DrawAutomap();
  EXPECT_LT(m_host.Bounds(denial).w, longWidth);
}

// The fixed automap: the cells around the player, shifted by the player's point in the
// cell, cut to the area, and the turned arrow at the centre.
TEST_F(MapControlsTest, FixedAutomapFollowsThePlayersPoint) {
  m_view.automapCells.push_back({17, 17, CAutomapCell{2, -1, {-1, -1, -1, -1}}});
  m_view.heading = 90;
  PlaceAutomap();
  struct Case {
    int32_t subX;
    int32_t subY;
    int32_t cellX;
    int32_t cellY;
  };
  const Case cases[] = {
      {0x8000, 0x8000, 130, 70}, {0, 0x8000, 135, 70}, {0xFFFF, 0x8000, 125, 70}, {0x8000, 0, 130, 75},
      {0x4000, 0xC000, 132, 67},
  };
  for (const Case& c : cases) {
    m_view.subX = c.subX;
    m_view.subY = c.subY;
    DrawAutomap();
    EXPECT_EQ(m_host.Bounds(Entry(2)), (CHostRect{c.cellX, c.cellY, 10, 10})) << c.subX << " " << c.subY;
    EXPECT_EQ(m_host.Bounds(Entry(1)), kArea) << c.subX << " " << c.subY;
    EXPECT_EQ(OutsideArea(Entry(1)), 0) << c.subX << " " << c.subY;
    // The arrow turns about the origin cell's centre, whatever the shift.
    const CHostRect arrow = m_host.Bounds(Entry(kAutomapArrowFirst));
    EXPECT_GT(arrow.w, 0);
    EXPECT_LE(arrow.x, 135);
    EXPECT_GE(arrow.x + arrow.w, 135);
    EXPECT_LE(arrow.y, 75);
    EXPECT_GE(arrow.y + arrow.h, 75);
    EXPECT_EQ(m_host.Count(Entry(kAutomapArrowFirst + 1)), 0);
  }
}

TEST_F(MapControlsTest, FixedAutomapNearTheGridEdgeShowsTheBackgroundBeyond) {
  m_view.playerX = 1;
  m_view.playerY = 0;
  m_view.automapDenied.push_back({2, 1});
  PlaceAutomap();
  DrawAutomap();
  // Columns -2 and -1 and the row above lie outside the grid.
  EXPECT_EQ(m_host.Bounds(Entry(1)), (CHostRect{120, 70, 50, 30}));
  EXPECT_EQ(m_host.Pixel(115, 75), Entry(0));
  EXPECT_EQ(m_host.Pixel(135, 65), Entry(0));
  // A cell the view does not allow shows the background.
  EXPECT_EQ(m_host.Pixel(145, 85), Entry(0));
}

// An automap far larger than the screen (the fixed one centres on a point far off it)
// draws the cells that reach into the screen, each in its place.
TEST_F(MapControlsTest, HugeAutomapDrawsTheCellsOnTheScreen) {
  m_view.automapCells.push_back({17, 17, CAutomapCell{2, -1, {-1, -1, -1, -1}}});
  m_view.playerX = 3260;
  m_view.playerY = 3262;
  m_screen.PlaceControl(&m_automap, kMapId);
  m_automap.m_x = 0;
  m_automap.m_y = 0;
  m_automap.m_w = 65000;
  m_automap.m_h = 65000;
  m_automap.Setup();
  m_automap.CentreOrigin();
  DrawAutomap();
  // Column 11 and row 13 of the grid are the first on the screen.
  EXPECT_EQ(m_host.Bounds(Entry(2)), (CHostRect{60, 40, 10, 10}));
  EXPECT_EQ(m_host.Bounds(Entry(1)), (CHostRect{0, 0, 240, 220}));
  EXPECT_EQ(m_host.Count(Entry(1)), 240 * 220 - 100);
  EXPECT_EQ(m_host.Count(Entry(0)), 480 * 320 - 240 * 220);
}

TEST_F(MapControlsTest, DraggableAutomapDrawsTheGridAtTheDraggedOrigin) {
  m_view.heading = 180;
  m_view.automapCells.push_back({17, 17, CAutomapCell{2, -1, {-1, -1, -1, -1}}});
  m_view.automapCells.push_back({13, 14, CAutomapCell{3, -1, {-1, -1, -1, -1}}});
  PlaceAutomap();
  m_automap.SetDraggable();
  DrawAutomap();
  // The arrow of the heading at the player's cell, no turned one.
  EXPECT_EQ(m_host.Bounds(Entry(kAutomapArrowFirst + 2)), (CHostRect{130, 70, 4, 4}));
  EXPECT_EQ(m_host.Count(Entry(kAutomapArrowFirst)), 0);
  // A press starts the drag; moves while held shift the origin; a release ends it.
  EXPECT_EQ(m_host.Press(110, 60, &m_screen), 0);
  EXPECT_EQ(m_host.Drag(130, 75, &m_screen), 0);
  EXPECT_EQ(m_host.Drag(150, 90, &m_screen), 0);
  EXPECT_EQ(m_host.Release(150, 90, &m_screen), 0);
  EXPECT_EQ(m_host.Drag(160, 95, &m_screen), 0);
  EXPECT_EQ(m_automap.m_originX, 170);
  EXPECT_EQ(m_automap.m_originY, 100);
  DrawAutomap();
  EXPECT_EQ(m_host.Count(Entry(2)), 0);
  EXPECT_EQ(m_host.Bounds(Entry(3)), (CHostRect{130, 70, 10, 10}));
  // The grid's corner: nothing of the grid beyond it.
  m_automap.m_originX = 130 + 170;
  m_automap.m_originY = 70 + 170;
  DrawAutomap();
  EXPECT_EQ(m_host.Bounds(Entry(1)), (CHostRect{130, 70, 40, 30}));
  EXPECT_EQ(m_host.Pixel(125, 75), Entry(0));
}

TEST_F(MapControlsTest, SurfaceMapsShowTheBorderOfTheCentralMap) {
  m_view.surface = true;
  m_view.playerX = 7;
  m_view.playerY = 7;
  PlaceAutomap();
  DrawAutomap();
  // The player stands on the top-left corner cell.
  EXPECT_EQ(m_host.Bounds(Entry(kAutomapBorderFirst)), (CHostRect{130, 70, 10, 10}));
  EXPECT_EQ(m_host.Pixel(145, 75), Entry(kAutomapBorderFirst + 4));  // top edge
  EXPECT_EQ(m_host.Pixel(135, 85), Entry(kAutomapBorderFirst + 7));  // left edge
  EXPECT_EQ(m_host.Pixel(145, 85), Entry(1));                         // inside
  EXPECT_EQ(m_host.Pixel(125, 75), Entry(1));                         // outside the central map
  m_view.surface = false;
  DrawAutomap();
  EXPECT_EQ(m_host.Count(Entry(kAutomapBorderFirst)), 0);
}

TEST_F(MapControlsTest, BadTileIndexesDrawTheBackgroundOrNothing) {
  m_view.automapDefault = CAutomapCell{kAutomapTableSize, 999, {-7, kAutomapTableSize, 100000, -1}};
  m_view.automapCells.push_back({17, 17, CAutomapCell{-3, -1, {-1, -1, -1, -1}}});
  PlaceAutomap();
  DrawAutomap();
  const int32_t arrow = m_host.Count(kArea, Entry(kAutomapArrowFirst));
  EXPECT_GT(arrow, 0);
  EXPECT_EQ(m_host.Count(kArea, Entry(0)) + arrow, kArea.w * kArea.h);
}

TEST_F(MapControlsTest, SideMarkersAreQueuedAndDrawnInTheirBox) {
  uint32_t size = 0;
  uint8_t* record = SolidPictureRecord(12, 12, kMarkerColour, &size);
  CPicture* picture = m_host->m_pictureStore.AddPicture(record, size, 12, 12, "marker");
  int32_t index = -1;
  for (int32_t i = 0; i < m_host->m_pictureStore.GetPictureCount(); ++i) {
    if (m_host->m_pictureStore.GetPicture(i) == picture) index = i;
  }
  ASSERT_GE(index, 0);
  CMapObject marker, wall, farMarker;
  marker.m_kind = 18;
  marker.m_frameIds[0] = static_cast<uint16_t>(index);
  marker.m_frameIdCount = 1;
  farMarker.m_kind = 18;
  farMarker.m_frameIds[0] = 60000;
  farMarker.m_frameIdCount = 1;
  wall.m_kind = 5;
  CMapCell cell;
  cell.m_sideObjects[0] = &wall;
  cell.m_sideObjects2[0] = &marker;  // north side
  cell.m_sideObjects[1] = &farMarker;  // a picture the store does not have
  m_view.grid.push_back({17, 16, &cell});
  m_view.automapCells.push_back({17, 16, CAutomapCell{1, -1, {4, -1, -1, -1}}});
  PlaceAutomap();
  DrawAutomap();
  // The cell north of the player is at (130, 60); its north marker one cell above.
  EXPECT_EQ(m_host.Bounds(kMarkerColour), (CHostRect{130, 50, 10, 10}));
  EXPECT_EQ(m_host.Pixel(135, 65), Entry(4));
  EXPECT_EQ(m_automap.m_markers.GetCount(), 0);
}

TEST_F(MapControlsTest, FixedAutomapAnswersAReleaseInside) {
  PlaceAutomap();
  EXPECT_EQ(m_host.Press(120, 60, &m_screen), 0);
  EXPECT_EQ(m_host.Release(120, 60, &m_screen), kMapId);
  EXPECT_EQ(m_host.Press(120, 60, &m_screen), 0);
  EXPECT_EQ(m_host.Release(300, 60, &m_screen), 0);
}

// The world picture control at (100, 50), 100 x 80, on a world with a 300 x 200 picture.
class MapPictureTest : public MapControlsTest {
 protected:
  void PlaceMap(int32_t pictureW, int32_t pictureH, int32_t x, int32_t y) {
    delete m_world.m_mapPicture;
    m_world.m_mapPicture = new CPicture;
    uint32_t size = 0;
    uint8_t* record = SolidPictureRecord(pictureW, pictureH, 0x3C3C, &size);
    m_world.m_mapPicture->SetRecord(record, size);
    m_world.m_globalX = x;
    m_world.m_globalY = y;
    m_host->m_currentWorld = &m_world;
    m_host.SetLayouts({{kLayout, 480, 320, {{kMapId, 100, 50, 100, 80}}, {}}});
    m_screen.PlaceControl(&m_map, kMapId);
    m_map.Setup();
  }
  CWorld m_world;
};

TEST_F(MapPictureTest, WithoutAWorldOnlyTheBackground) {
  m_host.SetLayouts({{kLayout, 480, 320, {{kMapId, 100, 50, 100, 80}}, {}}});
  m_screen.PlaceControl(&m_map, kMapId);
  m_map.Setup();
  m_map.SetMark(1, 1);
  m_host.Fill(0);
  m_map.Draw();
  EXPECT_EQ(m_host.Count({100, 50, 100, 80}, Entry(0)), 100 * 80);
  m_world.m_mapPicture = nullptr;
  m_host->m_currentWorld = &m_world;
  m_map.Setup();
  m_map.Draw();
  EXPECT_EQ(m_host.Count({100, 50, 100, 80}, Entry(0)), 100 * 80);
}

// The first offsets keep the player's marker on the control.
TEST_F(MapPictureTest, MarkerStartsOnTheControl) {
  struct Case {
    int32_t pictureW;
    int32_t pictureH;
    int32_t x;
    int32_t y;
    int32_t offsetX;
    int32_t offsetY;
  };
  const Case cases[] = {
      {300, 200, 250, 150, -200, -110}, {300, 200, 10, 10, 0, 0},    {300, 200, 150, 100, -100, -60},
      {60, 40, 30, 20, 20, 20},         {60, 200, 30, 190, 20, -120},
  };
  const uint16_t marker = CScreenHost::RoleColour(CInterfaceRole::PositionMarker);
  for (const Case& c : cases) {
    PlaceMap(c.pictureW, c.pictureH, c.x, c.y);
    EXPECT_EQ(m_map.m_offsetX, c.offsetX) << c.x << "," << c.y;
    EXPECT_EQ(m_map.m_offsetY, c.offsetY) << c.x << "," << c.y;
    m_host.Fill(0);
    m_map.Draw();
    // Bottom-left corner at the position, less 2 across and plus 2 down.
    EXPECT_EQ(m_host.Bounds(marker), (CHostRect{100 + c.offsetX + c.x - 2, 50 + c.offsetY + c.y + 2 - 8, 5, 8}))
        << c.x << "," << c.y;
    EXPECT_EQ(m_host.Count(0x3C3C) - m_host.Count({100, 50, 100, 80}, 0x3C3C), 0);
  }
}

TEST_F(MapPictureTest, PressesReportAndDragsScroll) {
  PlaceMap(300, 200, 150, 100);
  m_map.SetMark(6, 4);
  m_host.Fill(0);
  m_map.Draw();
  EXPECT_EQ(m_host.Bounds(CScreenHost::RoleColour(CInterfaceRole::MapMark)), (CHostRect{100 - 100 + 126, 50 - 60 + 84, 6, 6}));
  EXPECT_EQ(m_host.Press(150, 90, &m_screen), 0);
  EXPECT_EQ(m_screen.m_commands, std::vector<int32_t>{kMapId});
  m_host.Drag(160, 80, &m_screen);
  m_host.Drag(170, 85, &m_screen);
  EXPECT_EQ(m_map.m_offsetX, -80);
  EXPECT_EQ(m_map.m_offsetY, -65);
  m_host.Release(170, 85, &m_screen);
  m_host.Drag(180, 85, &m_screen);
  EXPECT_EQ(m_map.m_offsetX, -80);
  EXPECT_EQ(m_screen.m_commands.size(), 2u);
}

}  // namespace
