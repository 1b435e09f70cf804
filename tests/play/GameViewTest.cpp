/*
 * Exercises the game view as a screen inside a started game: its first state, its lookup tables,
 * opening, closing and resuming, what Draw shows in different modes, and the small services it
 * gives to saved games and containers. The tests set fields of the view, call one method and look
 * at the results in the view, in the game and on the host's pixels. Draw needs a current world, so
 * tests that expect a scene call AddWorld() first. Whether the scene was drawn is read from
 * m_viewRecord, into which Draw puts the camera.
 */
#include "play/GameView.h"

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "game/Game.h"
#include "media/Display.h"
#include "support/ScreenHost.h"
#include "world/DialogCatalogue.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

// A sub-dialog that only counts how often it is drawn.
class CCountingDialog : public CScreen {
 public:
  // Leaves the screen untouched, so a test can count unchanged pixels while this dialog is the one
  // being drawn.
  void Draw() override { ++m_draws; }
  int32_t m_draws = 0;
};

// The dynamic cast gives null if the game's view screen is of another type; the first test checks
// for that before it uses the pointer.
class GameViewTest : public ::testing::Test {
 protected:
  GameViewTest() : m_view(dynamic_cast<CGameView*>(m_host->m_gameViewScreen)) {}

  // A current world with one empty map, so that the view draws.
  void AddWorld() {
    // An ASSERT that fails in here ends this helper but not the test that called it. The new map
    // goes into the world's list and is not deleted by the test.
    CWorld* world = m_host->CreateWorld();
    ASSERT_NE(world, nullptr);
    CMap* map = new CMap;
    ASSERT_GE(world->m_maps.Add(map), 0);
    m_host->m_currentWorld = world;
  }

  // Has to stay declared before m_view, whose initializer already asks the host for the screen.
  CScreenHost m_host;
  CGameView* m_view;
};

// Describes the state that starting the game leaves behind, before anything is drawn or moved. The
// saved start record relies on several of the same values, such as heading 270 and clock 840.
TEST_F(GameViewTest, InitMakesTheViewTheFirstScreenInItsStartState) {
  ASSERT_NE(m_view, nullptr);
  EXPECT_EQ(m_host.InitView(), static_cast<CGameViewServices*>(m_view));
  EXPECT_EQ(m_host->m_currentScreen, m_host->m_gameViewScreen);
  EXPECT_EQ(m_host->GetScreenByCode(1), m_host->m_gameViewScreen);
  EXPECT_EQ(m_view->m_game, m_host.Game());
  for (const auto& timer : m_host->m_tickTimers) {
    EXPECT_EQ(timer[0], 0);
    EXPECT_EQ(timer[1], 0);
  }

  EXPECT_EQ(m_view->m_heading, 270);
  EXPECT_EQ(m_view->m_targetHeading, 0);
  EXPECT_EQ(m_view->m_turnStep, 1);
  EXPECT_EQ(m_view->m_turning, 0);
  EXPECT_EQ(m_view->m_moving, 0);
  EXPECT_EQ(m_view->m_cellX, 0);
  EXPECT_EQ(m_view->m_cellY, 0);
  // Positions inside a cell run from 0 to 0xFFFF, so 0x8000 is the middle of cell (0, 0).
  EXPECT_EQ(m_view->m_subX, 0x8000);
  EXPECT_EQ(m_view->m_subY, 0x8000);
  // Cell 0 is a real cell, so -1 stands for having no previous one.
  EXPECT_EQ(m_view->m_previousX, -1);
  EXPECT_EQ(m_view->m_previousY, -1);
  EXPECT_EQ(m_view->m_clock, 840u);
  EXPECT_EQ(m_view->m_cloudiness, 40);
  EXPECT_EQ(m_view->m_rain, 0);
  EXPECT_EQ(m_view->m_rainTarget, 0);
  EXPECT_EQ(m_view->m_rainPause, 0);
  EXPECT_EQ(m_view->m_rainStep, 0);
  EXPECT_EQ(m_view->m_thunderPending, 0);
  EXPECT_STREQ(m_view->m_skyName.GetText(), "");
  EXPECT_EQ(m_view->m_currentMap, nullptr);
  EXPECT_EQ(m_view->m_jailed, 0);
  EXPECT_EQ(m_view->m_mode, CGameView::kModeWalking);
  EXPECT_EQ(m_view->m_musicChannel, -1);
  EXPECT_EQ(m_view->m_level, 100);
  EXPECT_EQ(m_view->m_subDialog, nullptr);

  // Opened once: the scene rectangle, the rain started, the screen flag cleared.
  EXPECT_EQ(m_view->m_sceneValid, 1);
  int32_t x, y, w, h;
  m_view->GetSceneRect(&x, &y, &w, &h);
  // The scene takes the left 380 of the 480 columns and the full height of 320.
  EXPECT_EQ((CHostRect{x, y, w, h}), (CHostRect{0, 0, 380, 320}));
  m_view->GetScreenSize(&w, &h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 320);
  EXPECT_EQ(m_view->m_setupFogCalls, 1);
  EXPECT_EQ(m_host->m_screenChangeFlag, 0);
  EXPECT_EQ(m_view->m_largeLayout, 0);
  EXPECT_EQ(m_host->m_viewRecord.gridWidth, 35);
  EXPECT_EQ(m_host->m_viewRecord.gridHeight, 35);
  // The view works on the game's own record and not on a copy, which is why other tests can read
  // the camera from the game after a Draw.
  EXPECT_EQ(m_view->m_view, &m_host->m_viewRecord);
}

// The tables are fixed data that other code indexes directly, so a shifted entry would go
// unnoticed until a wrong tile or step appeared. The three small ones belong together: direction 1
// moves x by 1, direction 3 moves it by -1, and directions 0 and 2 move y by -1 and 1.
TEST_F(GameViewTest, TheAttachedTablesHoldTheirValues) {
  EXPECT_EQ(std::vector<int32_t>(std::begin(m_view->m_directionByHeading), std::end(m_view->m_directionByHeading)),
            (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(std::vector<int32_t>(std::begin(m_view->m_moveDX), std::end(m_view->m_moveDX)),
            (std::vector<int32_t>{0, 1, 0, -1}));
  EXPECT_EQ(std::vector<int32_t>(std::begin(m_view->m_moveDY), std::end(m_view->m_moveDY)),
            (std::vector<int32_t>{-1, 0, 1, 0}));

  // Blob masks by their place in the list, edge tiles by mask; any other mask 0.
  struct MaskCase {
    int32_t mask;
    int32_t index;
    int32_t tile;
  };
  // In a valid mask a corner bit (2, 8, 32 or 128) is set only together with the edge bits on both
  // sides. So 7 is valid as 1, 2 and 4, while 3 lacks the 4 and gets index 0. Tile 0 alone does
  // not mark an invalid mask, because 255 has it too.
  const MaskCase masks[] = {{0, 0, 15},   {1, 1, 14},    {4, 2, 7},     {5, 3, 44},  {7, 4, 6},
                            {28, 10, 3},  {127, 33, 17}, {193, 34, 12}, {253, 45, 24}, {255, 46, 0},
                            {2, 0, 0},    {3, 0, 0},     {254, 0, 0},   {192, 0, 0}};
  for (const MaskCase& c : masks) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(m_view->m_canonicalIndex[c.mask], c.index);
    EXPECT_EQ(m_view->m_edgeTileByMask[c.mask], c.tile);
  }
  int32_t canonical = 0;
  // Counting starts at 1 because mask 0 is valid as well but has index 0, the same as the invalid
  // masks. With it there are 47 valid masks.
  for (int32_t mask = 1; mask < 256; ++mask) canonical += m_view->m_canonicalIndex[mask] != 0;
  EXPECT_EQ(canonical, 46);

  // The stitching records and which of them supplies each 7 x 7 block.
  const CGameView::NeighbourCopy& northWest = m_view->m_neighbourCopies[0];
  EXPECT_EQ((std::vector<int32_t>{northWest.dx, northWest.dy, northWest.sourceX, northWest.sourceY, northWest.width,
                                  northWest.height, northWest.destX, northWest.destY}),
            (std::vector<int32_t>{-1, -1, 14, 14, 7, 7, 0, 0}));
  const CGameView::NeighbourCopy& east = m_view->m_neighbourCopies[5];
  EXPECT_EQ((std::vector<int32_t>{east.dx, east.dy, east.sourceX, east.sourceY, east.width, east.height, east.destX,
                                  east.destY}),
            (std::vector<int32_t>{1, 0, 0, 0, 7, 21, 28, 7}));
  const CGameView::NeighbourCopy& south = m_view->m_neighbourCopies[7];
  EXPECT_EQ((std::vector<int32_t>{south.dx, south.dy, south.sourceX, south.sourceY, south.width, south.height,
                                  south.destX, south.destY}),
            (std::vector<int32_t>{0, 1, 0, 0, 21, 7, 7, 28}));
  // Five rows of five blocks, read from the top left. The nine blocks in the middle all come from
  // record 4, the map itself.
  EXPECT_EQ(std::vector<int32_t>(std::begin(m_view->m_blockSource), std::end(m_view->m_blockSource)),
            (std::vector<int32_t>{0, 1, 1, 1, 2, 3, 4, 4, 4, 5, 3, 4, 4, 4, 5, 3, 4, 4, 4, 5, 6, 7, 7, 7, 8}));
  // Every record's rectangle lies inside the 21 x 21 map and its block of the grid.
  for (const CGameView::NeighbourCopy& copy : m_view->m_neighbourCopies) {
    EXPECT_LE(copy.sourceX + copy.width, 21);
    EXPECT_LE(copy.sourceY + copy.height, 21);
    // The block at a record's top left corner must name that same record. East lands at (28, 7),
    // so its block is 1 * 5 + 4 = 9, and entry 9 holds 5, the place of east in the list. The
    // pointer difference gives that place.
    EXPECT_EQ(m_view->m_blockSource[(copy.destY / 7) * 5 + copy.destX / 7], &copy - m_view->m_neighbourCopies);
  }
}

// One byte stands for an amount, in steps that grow with the amount. The cases sit at both ends of
// a run, where an error by one would show: 20 is the last single step, 21 jumps to 25, and 24
// reaches 100. From 227 on the amount stays at 1000000000, which still fits in 32 bits.
TEST_F(GameViewTest, AmountsAtTheEndsOfEveryRun) {
  struct Case {
    int32_t index;
    int32_t amount;
  };
  const Case cases[] = {
      {0, 0},           {1, 1},           {20, 20},         {21, 25},         {24, 100},
      {25, 150},        {32, 500},        {33, 600},        {47, 2000},       {48, 2500},
      {53, 5000},       {54, 6000},       {58, 10000},      {59, 15000},      {76, 100000},
      {77, 110000},     {86, 200000},     {87, 250000},     {102, 1000000},   {103, 1100000},
      {112, 2000000},   {113, 2500000},   {128, 10000000},  {129, 11000000},  {218, 100000000},
      {219, 200000000}, {226, 900000000}, {227, 1000000000}, {228, 1000000000}, {255, 1000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(m_view->AmountFromIndex(static_cast<uint8_t>(c.index)), c.amount);
    EXPECT_EQ(m_view->GetAmount(c.index), c.amount);
  }
  // What a script could hand over past the byte.
  EXPECT_EQ(m_view->GetAmount(-1), 0);
  EXPECT_EQ(m_view->GetAmount(100000), 1000000000);
}

// The profiles are a list and not a range: 13 lies between large ones and is still small. The
// small profiles at the end follow large ones, so they show that opening also takes the large
// layout back.
TEST_F(GameViewTest, OpeningChoosesTheLargeLayoutByProfile) {
  struct Case {
    int32_t profile;
    int32_t large;
  };
  const Case cases[] = {{4, 0}, {1, 0}, {2, 0}, {8, 0}, {13, 0}, {9, 1}, {10, 1},
                        {11, 1}, {14, 1}, {15, 1}, {16, 1}, {3, 0}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    m_host->m_deviceProfile = c.profile;
    // Set before each opening, since a flag that was already 0 could not show that Open clears it.
    m_host->m_screenChangeFlag = 1;
    m_view->Open(0, nullptr, 0, nullptr);
    EXPECT_EQ(m_view->m_largeLayout, c.large);
    EXPECT_EQ(m_host->m_screenChangeFlag, 0);
  }
}

// These dialogs are members of the view. Opening gives them the game and makes the view their
// parent.
TEST_F(GameViewTest, OpeningAttachesTheInPlaceDialogsToTheView) {
  CScreen* const inPlace[] = {&m_view->m_spellBookDialog,  &m_view->m_lockpickDialog,   &m_view->m_potionDialog,
                              &m_view->m_restDialog,       &m_view->m_shipTravelDialog, &m_view->m_markRecallDialog,
                              &m_view->m_enchantSelectDialog};
  for (CScreen* dialog : inPlace) {
    EXPECT_EQ(dialog->m_game, m_host.Game());
    EXPECT_EQ(dialog->GetParent(), m_view);
  }
  // The map dialog is attached when it opens.
  EXPECT_EQ(m_view->m_mapDialog.GetParent(), nullptr);
  EXPECT_EQ(m_view->m_groupObject.m_game, m_host.Game());
}

// Close raises the screen change flag and Resume lowers it again. In between, the test prepares
// leftovers of a conversation, a filled screen and a cleared refresh mark, so that each thing
// Resume has to do leaves a trace.
TEST_F(GameViewTest, CloseAndResume) {
  m_view->Close();
  EXPECT_EQ(m_host->m_screenChangeFlag, 1);

  // The creature talk's automatic topics go; a shared topic stays with its catalogue.
  ASSERT_NE(m_view->m_tempNpc.m_topics, nullptr);
  // Lives on the stack, so Resume must take it out of the list without deleting it; the shared
  // mark is what tells the two apart. The topic added after it comes from new and is left to the
  // list.
  CDialogTopic shared;
  shared.m_inSharedCatalogue = true;
  CTopicList* automatic = m_view->m_tempNpc.m_topics->GetList(1);
  automatic->Add(&shared);
  automatic->Add(new CDialogTopic);
  m_view->m_tempNpc.m_topics->GetList(0)->Add(new CDialogTopic);

  m_host.Fill(0x1234);
  m_view->m_hudRefresh = 0;
  // The counters may already have moved when the game opened the view, so the test compares with
  // their values before Resume and not with zero.
  const int32_t changes = m_view->m_applyCellChangesCalls;
  const int32_t ambience = m_view->m_updateAmbienceCalls;
  EXPECT_EQ(m_view->Resume(), 0);
  // Without a world the view draws nothing over the cleared screen.
  EXPECT_EQ(m_host.Count(0), 480 * 320);
  EXPECT_EQ(m_view->m_hudRefresh, 1);
  EXPECT_EQ(m_view->m_applyCellChangesCalls, changes + 1);
  EXPECT_EQ(m_view->m_updateAmbienceCalls, ambience + 1);
  EXPECT_EQ(m_host->m_screenChangeFlag, 0);
  EXPECT_EQ(automatic->GetCount(), 0);
  // Resume empties list 1 and leaves the topic in list 0 alone.
  EXPECT_EQ(m_view->m_tempNpc.m_topics->GetList(0)->GetCount(), 1);
}

// Draw has to stop before it does anything when there is no current world. Both kinds of mode are
// tried, one that shows the scene and one that shows just the sub-dialog.
TEST_F(GameViewTest, WithoutAWorldNothingIsDrawn) {
  CCountingDialog dialog;
  m_view->m_subDialog = &dialog;
  m_view->m_cellX = 5;
  // A mark that no camera position would leave: drawing at cell 5 would store (5 << 16) + 0x8000
  // here.
  m_host->m_viewRecord.playerX = 77;
  m_host.Fill(0x1234);
  for (int32_t mode : {CGameView::kModeWalking, CGameView::kModeMap}) {
    m_view->m_mode = mode;
    m_view->Draw();
  }
  EXPECT_EQ(dialog.m_draws, 0);
  EXPECT_EQ(m_host->m_viewRecord.playerX, 77);
  EXPECT_EQ(m_host.Count(0x1234), 480 * 320);
  // The dialog ends with this function while the view lives on in the fixture, so the view must
  // not keep its address.
  m_view->m_subDialog = nullptr;
}

// A sub-dialog is drawn once in all the modes tried, but map, enchanting and ship travel skip the
// scene beneath it. An unchanged camera shows the skip: with the scene drawn, cell 3 gives (3 <<
// 16) + 0x8000, without it the 0 stays.
TEST_F(GameViewTest, MapEnchantAndShipModesDrawOnlyTheSubDialog) {
  AddWorld();
  CCountingDialog dialog;
  m_view->m_subDialog = &dialog;
  m_view->m_cellX = 3;
  struct Case {
    int32_t mode;
    bool scene;
  };
  const Case cases[] = {{CGameView::kModeMap, false},          {CGameView::kModeEnchantSelect, false},
                        {CGameView::kModeShipTravel, false},   {CGameView::kModeWalking, true},
                        {CGameView::kModeSpellBook, true},     {CGameView::kModeMarkRecall, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    m_host->m_viewRecord.playerX = 0;
    m_host.Fill(0x1234);
    dialog.m_draws = 0;
    m_view->m_mode = c.mode;
    m_view->Draw();
    EXPECT_EQ(dialog.m_draws, 1);
    EXPECT_EQ(m_host->m_viewRecord.playerX, c.scene ? (3 << 16) + 0x8000 : 0);
    if (!c.scene) {
      // The counting dialog paints nothing, so a single changed pixel would mean that the view
      // itself had drawn.
      EXPECT_EQ(m_host.Count(0x1234), 480 * 320);
    }
  }
  m_view->m_subDialog = nullptr;
}

// The camera is a fixed point number with the cell in the upper 16 bits and the place inside the
// cell in the lower ones; cell 7 with 0x1234 gives 0x71234. The heading is moved up by 16 bits in
// the same way.
TEST_F(GameViewTest, TheCameraFollowsThePositionAndHeading) {
  AddWorld();
  struct Case {
    int32_t cellX, cellY, subX, subY, heading;
    int32_t cameraX, cameraY;
  };
  const Case cases[] = {
      {0, 0, 0x8000, 0x8000, 270, 0x8000, 0x8000},
      {7, 12, 0x1234, 0xFFFF, 90, (7 << 16) + 0x1234, (12 << 16) + 0xFFFF},
      // A sub-cell value past the cell's end counts as its last step.
      {4, 9, 0x10000, 0x10010, 180, (4 << 16) + 0xFFFF, (9 << 16) + 0xFFFF},
      {34, 34, 0, 0, 0, 34 << 16, 34 << 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cellX);
    m_view->m_cellX = c.cellX;
    m_view->m_cellY = c.cellY;
    m_view->m_subX = c.subX;
    m_view->m_subY = c.subY;
    m_view->m_heading = c.heading;
    m_view->Draw();
    EXPECT_EQ(m_host->m_viewRecord.playerX, c.cameraX);
    EXPECT_EQ(m_host->m_viewRecord.playerY, c.cameraY);
    EXPECT_EQ(m_host->m_viewRecord.heading, static_cast<uint32_t>(c.heading) << 16);
  }
}

// Rain is advanced by Draw when there is rain and the map is a surface map; either condition alone
// is not enough. The last paint tick tells whether it happened, since a rain step moves it to the
// present.
TEST_F(GameViewTest, RainStepsOnlyOnASurfaceMap) {
  AddWorld();
  struct Case {
    int32_t rain;
    int32_t surface;
    bool stepped;
  };
  const Case cases[] = {{0, 1, false}, {5, 0, false}, {5, 1, true}, {999, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rain * 10 + c.surface);
    m_view->m_rain = c.rain;
    m_view->m_surface = c.surface;
    // Brings the tick up to date before the clock moves on, so that after the 120 ms a skipped
    // step is exactly 120 behind and a performed one is level with the clock.
    m_view->m_lastPaintTick = GetTickCountMs();
    m_host.Advance(120);
    m_view->Draw();
    EXPECT_EQ(m_view->m_lastPaintTick, c.stepped ? GetTickCountMs() : GetTickCountMs() - 120);
  }
  m_view->m_surface = 0;
}

// The indicator appears below 40, so 40 itself shows nothing. The bar widths fit three tenths of
// the level, rounded down: 39 gives 11 and 10 gives 3. At 0 the picture still shows, but with no
// bar in it.
TEST_F(GameViewTest, TheLevelIndicatorShowsBelowForty) {
  AddWorld();
  // Two pictures a host could give; the system's level source never asks for them.
  m_host.FillPictures();
  const CPicture* picture = m_host->GetInterfacePicture(CInterfaceRole::DefaultPlaceholder);
  const CPicture* bar = m_host->GetInterfacePicture(CInterfaceRole::EmptySlot);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(bar, nullptr);
  m_view->m_levelPicture = picture;
  m_view->m_levelBarPicture = bar;
  m_view->m_levelX = 300;
  // The two pictures have different colours, so a pixel tells which of them was drawn there.
  m_view->m_levelY = 10;
  const uint16_t pictureColour = CScreenHost::RoleColour(CInterfaceRole::DefaultPlaceholder);
  const uint16_t barColour = CScreenHost::RoleColour(CInterfaceRole::EmptySlot);
  struct Case {
    int32_t level;
    bool shown;
    int32_t barWidth;
  };
  const Case cases[] = {{100, false, 0}, {40, false, 0}, {39, true, 11}, {10, true, 3}, {0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Wiped for each case, or the picture from the level before would still be counted.
    m_host.Fill(0);
    m_view->m_level = c.level;
    m_view->DrawLevelIndicator();
    EXPECT_EQ(m_host.Pixel(300, 10) == pictureColour, c.shown);
    // The bar starts one pixel inside the picture and is 8 rows high, so the count is its width
    // times 8. The rectangle is 40 wide to catch a bar that grows too long.
    EXPECT_EQ(m_host.Count(CHostRect{301, 11, 40, 8}, barColour), c.barWidth * 8);
  }
  m_view->m_levelPicture = nullptr;
  m_view->m_levelBarPicture = nullptr;
}

// Covers the calls through which saved games read the view and put a loaded position into it.
TEST_F(GameViewTest, SavedGamesReadTheThumbnailAndHandTheLoadOver) {
  for (int32_t i = 0; i < CGameView::kThumbnailWidth * CGameView::kThumbnailHeight; ++i) {
    m_view->m_thumbnail[i] = static_cast<uint16_t>(i * 7);
  }
  // Filled with a value that pixel 0 does not have, so the 0 found there must have been copied.
  std::vector<uint16_t> pixels(CGameView::kThumbnailWidth * CGameView::kThumbnailHeight, 0xFFFF);
  m_view->GetThumbnail(pixels.data());
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[1], 7);
  // The pattern is cut to 16 bits when it is stored, so the expected value has to be cut in the
  // same way.
  EXPECT_EQ(pixels.back(), static_cast<uint16_t>((pixels.size() - 1) * 7));

  CWorld* world = m_host->CreateWorld();
  CMap map;
  m_view->SetRealm(world, &map);
  EXPECT_EQ(m_view->m_realm, world);
  EXPECT_EQ(m_view->GetCurrentMap(), &map);
  m_view->SetPlayerCell(14, 19);
  EXPECT_EQ(m_view->GetPlayerX(), 14);
  EXPECT_EQ(m_view->GetPlayerY(), 19);
  // The map is a local of this test and the view outlives it, so the view has to let go of it
  // here.
  m_view->SetRealm(nullptr, nullptr);

  // Every field gets a value different from its start value, so a getter that reads the wrong one
  // is noticed.
  m_view->m_heading = 90;
  m_view->m_subX = 0x100;
  m_view->m_subY = 0x200;
  m_view->m_surface = 1;
  m_view->m_moving = 1;
  EXPECT_EQ(m_view->GetHeading(), 90);
  EXPECT_EQ(m_view->GetPlayerSubX(), 0x100);
  EXPECT_EQ(m_view->GetPlayerSubY(), 0x200);
  EXPECT_TRUE(m_view->IsSurface());
  EXPECT_TRUE(m_view->IsStepping());
}

// The number handed out is the one stored, and the counter moves on afterwards: 5 and 6 are given
// and 7 remains.
TEST_F(GameViewTest, NewContainersTakeTheNextSerial) {
  m_view->m_containerSerial = 5;
  EXPECT_EQ(m_view->NextSerial(), 5);
  EXPECT_EQ(m_view->NextSerial(), 6);
  EXPECT_EQ(m_view->m_containerSerial, 7);
  // Past the 256 pool entries a new container is numbered 0, never 256 or more.
  m_view->m_containerSerial = 255;
  EXPECT_EQ(m_view->NextSerial(), 255);
  EXPECT_EQ(m_view->NextSerial(), 0);
  // Asked a second time, since a counter that wrapped around would now give 1 and collide with a
  // container that already has that number.
  EXPECT_EQ(m_view->NextSerial(), 0);
}

// Uses a host of its own and not the fixture, whose view pointer would be left dangling once
// Shutdown has deleted the view.
TEST(GameViewShutdown, ShutdownDeletesTheViewAndForgetsItsServices) {
  CScreenHost host;
  CGameViewServices* view = host.InitView();
  // Set by hand so that there is a services pointer for Shutdown to clear. It leads to the same
  // object as the view screen, so both have to be null afterwards.
  host->m_gameView = view;
  host->Shutdown();
  EXPECT_EQ(host->m_gameViewScreen, nullptr);
  EXPECT_EQ(host->m_gameView, nullptr);
  EXPECT_EQ(host->m_currentScreen, nullptr);
  for (CGameScreen* screen : host->m_fullScreens) EXPECT_EQ(screen, nullptr);
}

}  // namespace
