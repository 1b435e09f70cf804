/*
 * Keeps the walking view of the game world: the player's cell and heading, the weather and light,
 * the map grids and the lookup tables behind them, and paints all this as the main screen. Attach
 * comes first, since it builds the tables, allocates the grids and binds the view record that
 * lives in the game; Open then sets the scene rectangle, ties the sub-dialogs to this screen and
 * draws the first frame. On a draw, the player's position goes into the view record, the renderer
 * makes the scene from it, and the panels, contents and open sub-dialog follow on top. Without a
 * world that has maps, nothing is drawn.
 */
#include "play/GameView.h"

#include <algorithm>
#include <new>

#include "core/Clock.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/Renderer.h"
#include "world/DialogCatalogue.h"
#include "world/World.h"

namespace {

// Entry i is i modulo 4, so a heading that has run past 3 still finds its direction without a
// wrap: 5 gives 1.
constexpr int32_t kHeadingTable[CGameView::kHeadingTableSize] = {0, 1, 2, 3, 0, 1, 2};
// Indexed by direction together with kMoveDY: 0 is y - 1, 1 is x + 1, 2 is y + 1 and 3 is x - 1.
// The two tables must keep the same order.
constexpr int32_t kMoveDX[CGameView::kDirectionCount] = {0, 1, 0, -1};
constexpr int32_t kMoveDY[CGameView::kDirectionCount] = {-1, 0, 1, 0};

// The masks of the blob tiling with the edge tile each one shows.
struct EdgeMask {
  uint8_t mask;
  uint16_t tile;
};
// Bits 1, 4, 16 and 64 stand for the four sides, and 2, 8, 32 and 128 for the corners between
// them. A corner bit appears only with both of its sides, which leaves 47 of the 256 masks: 7 (1 +
// 2 + 4) is listed, 3 is not. The position in this table becomes the canonical index, so
// reordering the rows changes the indices.
constexpr EdgeMask kEdgeMasks[CGameView::kCanonicalMaskCount] = {
    {0, 15},   {1, 14},   {4, 7},    {5, 44},   {7, 6},    {16, 11},  {17, 10},  {20, 40},  {21, 39},  {23, 38},
    {28, 3},   {29, 37},  {31, 2},   {64, 13},  {65, 32},  {68, 5},   {69, 43},  {71, 41},  {80, 36},  {81, 47},
    {84, 35},  {85, 31},  {87, 23},  {92, 34},  {93, 27},  {95, 19},  {112, 9},  {113, 46}, {116, 33}, {117, 29},
    {119, 21}, {124, 1},  {125, 25}, {127, 17}, {193, 12}, {197, 42}, {199, 4},  {209, 45}, {213, 30}, {215, 22},
    {221, 26}, {223, 18}, {241, 8},  {245, 28}, {247, 20}, {253, 24}, {255, 0},
};

// Each row holds the neighbour's offset, the first cell to take from its map, the width and
// height, and the place in the grid. The centre map gives its full 21 by 21 cells at 7, 7; the
// others give only the 7 cells that touch it, so together they fill 35 by 35 cells without
// overlap. The west neighbour, for one, gives its columns 14 to 20 to grid columns 0 to 6.
constexpr CGameView::NeighbourCopy kNeighbourCopies[CGameView::kNeighbourCount] = {
    {-1, -1, 14, 14, 7, 7, 0, 0},  {0, -1, 0, 14, 21, 7, 7, 0},  {1, -1, 0, 14, 7, 7, 28, 0},
    {-1, 0, 14, 0, 7, 21, 0, 7},   {0, 0, 0, 0, 21, 21, 7, 7},   {1, 0, 0, 0, 7, 21, 28, 7},
    {-1, 1, 14, 0, 7, 7, 0, 28},   {0, 1, 0, 0, 21, 7, 7, 28},   {1, 1, 0, 0, 7, 7, 28, 28},
};

// The 35 by 35 grid seen as 5 by 5 blocks of 7 cells; each value is the row of kNeighbourCopies
// that fills the block. Column 4 of row 2 is entry 14, value 5: the map to the east. The two
// tables must change together.
constexpr uint8_t kBlockSource[CGameView::kBlockCount] = {
    0, 1, 1, 1, 2,  //
    3, 4, 4, 4, 5,  //
    3, 4, 4, 4, 5,  //
    3, 4, 4, 4, 5,  //
    6, 7, 7, 7, 8,
};

// The amounts after 0 and 1..20: runs of first, last and step.
struct AmountRun {
  int32_t first;
  int32_t last;
  int32_t step;
};
// With the leading 0 these runs give 228 amounts, so an index fits a byte. Index 20 is 20, 21 is
// 25, 24 is 100 and 25 is 150. Changing a run shifts the meaning of each later index.
constexpr AmountRun kAmountRuns[] = {
    {1, 20, 1},
    {25, 100, 25},
    {150, 500, 50},
    {600, 2000, 100},
    {2500, 5000, 500},
    {6000, 10000, 1000},
    {15000, 100000, 5000},
    {110000, 200000, 10000},
    {250000, 1000000, 50000},
    {1100000, 2000000, 100000},
    {2500000, 10000000, 500000},
    {11000000, 100000000, 1000000},
    {200000000, 1000000000, 100000000},
};

// Profiles whose layouts are the large ones and the desktop's.
constexpr int32_t kLargeLayoutProfiles[] = {9, 10, 11, 14, 15, 16};

// Modes in which only the open sub-dialog is drawn.
constexpr int32_t kDialogOnlyModes[] = {CGameView::kModeMap, CGameView::kModeEnchantSelect,
                                        CGameView::kModeShipTravel};

// The topic list that starts by itself (1; list 0 is offered as buttons).
constexpr int32_t kAutomaticTopics = 1;

// Size of the scene rectangle that Open places at 0, 0 and GetSceneRect reports.
constexpr int32_t kSceneWidth = 380;
constexpr int32_t kSceneHeight = 320;
// The level indicator shows below this level; its bar is this wide at level 100.
constexpr int32_t kLevelShownBelow = 40;
constexpr int32_t kLevelBarWidth = 30;
constexpr int32_t kLevelBarHeight = 8;
// The level source of this system always reports a full level.
constexpr int32_t kLevelSource = 100;
// A rain step longer than this is taken as a short one: the view was away.
constexpr uint32_t kLongestRainStepMs = 200;
constexpr uint32_t kShortRainStepMs = 50;

// The value must have exactly the table's element type, because T is deduced from both arguments.
template <class T, size_t N>
bool Contains(const T (&table)[N], T value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// A sub-cell value that passed the cell's end counts as its last step.
int32_t SubCell(int32_t sub) { return (sub & 0x10000) ? 0xFFFF : sub; }

}  // namespace

// The owned arrays start as null because Attach allocates only what is still null, and the
// destructor may run without any Attach. The starting position, clock and weather come from
// Attach.
CGameView::CGameView()
    : m_view(nullptr),
      m_sceneValid(0),
      m_sceneX(0),
      m_sceneY(0),
      m_sceneWidth(0),
      m_sceneHeight(0),
      m_heading(0),
      m_targetHeading(0),
      m_turnStep(0),
      m_turning(0),
      m_footstepDelay(0),
      m_cellX(0),
      m_cellY(0),
      m_subX(0),
      m_subY(0),
      m_stepX(0),
      m_stepY(0),
      m_moving(0),
      m_bumping(0),
      m_bumpMoves(0),
      m_bumpPause(0),
      m_previousX(0),
      m_previousY(0),
      m_lastDirection(0),
      m_directionByHeading(),
      m_scratchText(uint16_t{10}),
      m_amountTable(),
      m_clock(0),
      m_itemClassPictures(),
      m_subDialog(nullptr),
      m_cloudiness(0),
      m_skyName(uint16_t{10}),
      m_lastPaintTick(0),
      m_rain(0),
      m_rainTarget(0),
      m_rainPause(0),
      m_rainStep(0),
      m_sheltered(0),
      m_rainSound(-1),
      m_rainHeavy(0),
      m_thunderTime(0),
      m_thunderPending(0),
      m_thunderFar(0),
      m_animatedGroundCount(0),
      m_animatedGrounds(),
      m_floorPoolSize(0),
      m_objectPoolSize(0),
      m_sidePoolSize(0),
      m_edgeTileByMask(),
      m_mode(0),
      m_neighbourCopies(),
      m_blockSource(),
      m_moveDX(),
      m_moveDY(),
      m_canonicalIndex(),
      m_floorGrid(nullptr),
      m_upperGrid(nullptr),
      m_surface(0),
      m_realm(nullptr),
      m_currentMap(nullptr),
      m_blockMaps(),
      m_neighbourMaps(),
      m_lightLevel(0),
      m_lightRange(0),
      m_creatureSerial(0),
      m_containerSerial(0),
      m_hudRefresh(0),
      m_attackRecord(),
      m_actionQueue(4),
      m_effects(4),
      m_transitionTarget(uint16_t{10}),
      m_jailed(0),
      m_jailStart(0),
      m_jailMap(uint16_t{10}),
      m_selectedTarget(0),
      m_hudDirty(0),
      m_targetCaptions{CStr(uint16_t{10}), CStr(uint16_t{10})},
      m_idleAttacker(nullptr),
      m_idleAttackerX(0),
      m_idleAttackerY(0),
      m_idleObject(nullptr),
      m_idleObjectX(0),
      m_idleObjectY(0),
      m_lastIdleSoundSecond(0),
      m_thumbnail(nullptr),
      m_ambientSounds(4),
      m_musicName(uint16_t{10}),
      m_musicChannel(-1),
      m_musicPaused(0),
      m_musicRestart(0),
      m_afterMusic(),
      m_largeLayout(0),
      m_fightTimer(0),
      m_levelX(0),
      m_levelY(0),
      m_level(kFullLevel) {}

// Frees only the arrays; the view record, realm and current map are plain references to objects
// held elsewhere. An array whose allocation failed is null, which delete[] accepts.
CGameView::~CGameView() {
  delete[] m_pictureUses;
  delete[] m_thumbnail;
  delete[] m_upperGrid;
  delete[] m_floorGrid;
}

// May run again: the tables are rebuilt and the walking state starts over, while the arrays and
// the topic lists from the first call are kept.
void CGameView::Attach(CGame* game) {
  CFullScreen::Attach(game);
  std::copy(std::begin(kHeadingTable), std::end(kHeadingTable), m_directionByHeading);
  std::copy(std::begin(kMoveDX), std::end(kMoveDX), m_moveDX);
  std::copy(std::begin(kMoveDY), std::end(kMoveDY), m_moveDY);
  // Masks outside the table keep 0, which is also the index of mask 0 and the tile of mask 255. A
  // lookup therefore has to use a canonical mask, as 0 does not mark a missing one.
  std::fill(std::begin(m_canonicalIndex), std::end(m_canonicalIndex), uint8_t{0});
  std::fill(std::begin(m_edgeTileByMask), std::end(m_edgeTileByMask), uint16_t{0});
  for (int32_t i = 0; i < kCanonicalMaskCount; ++i) {
    m_canonicalIndex[kEdgeMasks[i].mask] = static_cast<uint8_t>(i);
    m_edgeTileByMask[kEdgeMasks[i].mask] = kEdgeMasks[i].tile;
  }
  std::copy(std::begin(kNeighbourCopies), std::end(kNeighbourCopies), m_neighbourCopies);
  std::copy(std::begin(kBlockSource), std::end(kBlockSource), m_blockSource);
  int32_t entry = 0;
  m_amountTable[entry++] = 0;
  for (const AmountRun& run : kAmountRuns) {
    // The bound on entry keeps the runs inside the table. The last step reaches 1,100,000,000,
    // still within 32 bits, so the loop ends properly.
    for (int32_t amount = run.first; amount <= run.last && entry < kAmountCount; amount += run.step) {
      m_amountTable[entry++] = amount;
    }
  }

  // Allocated once; a view without them shows and places nothing.
  if (!m_thumbnail) m_thumbnail = new (std::nothrow) uint16_t[kThumbnailWidth * kThumbnailHeight]();
  if (!m_floorGrid) m_floorGrid = new (std::nothrow) CMapCell[kGridCellCount];
  if (!m_upperGrid) m_upperGrid = new (std::nothrow) CMapCellExtra[kGridCellCount];

  m_heading = kStartHeading;
  m_targetHeading = 0;
  m_turnStep = 1;
  m_turning = 0;
  m_cellX = m_cellY = 0;
  // 0x8000 is half of a cell in 16-bit fractions: the player stands in the middle.
  m_subX = m_subY = 0x8000;
  m_stepX = m_stepY = 0;
  m_moving = m_bumping = m_bumpMoves = m_bumpPause = 0;
  // -1 differs from the start cell 0, 0, so the previous cell does not match it.
  m_previousX = m_previousY = -1;
  m_clock = kStartClock;
  m_cloudiness = kStartCloudiness;
  m_rain = m_rainTarget = m_rainPause = m_rainStep = 0;
  m_thunderPending = 0;
  m_thunderFar = 0;
  m_thunderTime = 0;
  m_skyName.Assign("");
  m_currentMap = nullptr;
  m_jailed = 0;
  m_mode = kModeWalking;
  // The lists a creature without a character record talks from.
  if (!m_tempNpc.m_topics) m_tempNpc.m_topics = new (std::nothrow) CDialogCatalogue(&m_tempNpc);

  // Without a game the view record is null, and PaintScene then returns at once.
  m_view = game ? &game->m_viewRecord : nullptr;
  if (m_view) {
    m_view->gridWidth = static_cast<uint16_t>(kGridSize);
    m_view->gridHeight = static_cast<uint16_t>(kGridSize);
  }
  Invalidate();
}

// The tick is taken before the first Draw so that time spent away from the view does not count as
// rain time. The screen-change flag, set by Close, is cleared only after that Draw.
int32_t CGameView::Open(int32_t value1, void* object1, int32_t value2, void* object2) {
  CFullScreen::Open(value1, object1, value2, object2);
  m_sceneValid = 1;
  m_sceneX = 0;
  m_sceneY = 0;
  m_sceneWidth = kSceneWidth;
  m_sceneHeight = kSceneHeight;
  CScreen* const inPlace[] = {&m_spellBookDialog,  &m_lockpickDialog,     &m_potionDialog,       &m_restDialog,
                              &m_shipTravelDialog, &m_markRecallDialog, &m_enchantSelectDialog};
  for (CScreen* dialog : inPlace) {
    dialog->Attach(m_game);
    dialog->m_parent = this;
  }
  SetLevelFromSource();
  m_groupObject.SetGame(m_game);
  m_lastPaintTick = GetTickCountMs();
  SetupFog(1);
  Invalidate();
  Draw();
  std::fill(std::begin(m_afterMusic), std::end(m_afterMusic), 0);
  m_largeLayout = m_game && Contains(kLargeLayoutProfiles, m_game->m_deviceProfile) ? 1 : 0;
  if (m_game) m_game->m_screenChangeFlag = 0;
  ResetInput();
  return 0;
}

void CGameView::Close() {
  if (m_game) m_game->m_screenChangeFlag = 1;
  CFullScreen::Close();
}

// List 1 of the shared temporary record starts by itself, so it is emptied here to keep its topics
// out of the next talk. The topics may be null if their allocation failed.
int32_t CGameView::Resume() {
  if (m_tempNpc.m_topics) m_tempNpc.m_topics->GetList(kAutomaticTopics)->DeleteAll();
  if (m_display) m_display->FillScreen(0);
  m_hudRefresh = 1;
  ApplyCellChanges();
  UpdateAmbience();
  return CFullScreen::Resume();
}

bool CGameView::HasWorld() const {
  const CWorld* world = m_game ? m_game->m_currentWorld : nullptr;
  return world && world->m_maps.GetCount() > 0;
}

// In a dialog-only mode the scene is not painted and the view record keeps its last position.
// Otherwise the order matters: the sub-dialog comes last to lie over the scene and contents.
void CGameView::Draw() {
  if (!HasWorld()) return;
  if (Contains(kDialogOnlyModes, m_mode)) {
    if (m_subDialog) m_subDialog->Draw();
    return;
  }
  PaintScene();
  DrawContents();
  if (m_subDialog) m_subDialog->Draw();
}

void CGameView::PaintScene() {
  if (!m_view) return;
  // Positions are 16.16 fixed point: cell 3 with sub-cell 0x8000 gives 0x38000, or 3.5. SubCell
  // turns 0x10000 into 0xFFFF, giving 0x3FFFF, so a finished step does not show the next cell
  // early. The unsigned casts keep the shift defined for negative cells.
  m_view->playerX = static_cast<int32_t>((static_cast<uint32_t>(m_cellX) << 16) + static_cast<uint32_t>(SubCell(m_subX)));
  m_view->playerY = static_cast<int32_t>((static_cast<uint32_t>(m_cellY) << 16) + static_cast<uint32_t>(SubCell(m_subY)));
  m_view->heading = static_cast<uint32_t>(m_heading) << 16;
  CRenderer* renderer = m_display ? m_display->m_renderer : nullptr;
  if (renderer) renderer->RenderFrame();
  if (!m_turning) DrawHudPanels();
  DrawLevelIndicator();
  // The tick advances only while it rains on the surface, so the first step after a dry spell is
  // long and gets cut to 50 ms.
  if (m_rain > 0 && m_surface) {
    const uint32_t now = GetTickCountMs();
    // Unsigned subtraction stays right when the tick counter wraps.
    uint32_t elapsed = now - m_lastPaintTick;
    if (elapsed > kLongestRainStepMs) elapsed = kShortRainStepMs;
    // Milliseconds become 16.16 seconds: 50 ms gives 3276. The limit of 200 ms also keeps the
    // shift within 32 bits.
    if (renderer) renderer->StepRain(static_cast<int32_t>((elapsed << 16) / 1000));
    m_lastPaintTick = now;
  }
}

void CGameView::SetLevelFromSource() { m_level = std::min(kLevelSource, kFullLevel); }

void CGameView::DrawLevelIndicator() {
  if (m_level >= kLevelShownBelow || !m_display) return;
  // The game context holds no indicator pictures (its level source never reports a low
  // level); drawn only when a host gives them.
  if (!m_levelPicture || !m_levelBarPicture) return;
  m_display->DrawPicture(m_levelPicture, m_levelX, m_levelY);
  // A negative level gives an empty bar. With a full level of 100, level 20 is 6 pixels wide.
  const int32_t width = std::max(0, m_level) * kLevelBarWidth / kFullLevel;
  m_display->DrawPicturePart(m_levelBarPicture, m_levelX + 1, m_levelY + 1, 0, 0, width, kLevelBarHeight);
}

// An index past the table gives its last amount.
int32_t CGameView::AmountFromIndex(uint8_t index) const {
  return m_amountTable[std::min<int32_t>(index, kAmountCount - 1)];
}

// The limit of 255 comes before the narrowing to a byte; without it, 256 would wrap to index 0.
int32_t CGameView::GetAmount(int32_t index) {
  if (index < 0) index = 0;
  return AmountFromIndex(static_cast<uint8_t>(std::min<int32_t>(index, 255)));
}

// The record pools hold 256 entries: a container numbered past them is stored as 0 (not
// drawn), as the numbering at a map load does.
uint16_t CGameView::NextSerial() {
  // The counter stops at 256 and so cannot wrap round to numbers in use: at 255 this call returns
  // 255, and later calls return 0 until the counter is set again.
  const uint16_t serial = m_containerSerial;
  if (m_containerSerial <= 255) ++m_containerSerial;
  return serial <= 255 ? serial : 0;
}

void CGameView::GetSceneRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  *x = m_sceneX;
  *y = m_sceneY;
  *w = m_sceneWidth;
  *h = m_sceneHeight;
}

void CGameView::GetScreenSize(int32_t* w, int32_t* h) {
  *w = m_display ? m_display->m_width : CDisplay::kScreenWidth;
  *h = m_display ? m_display->m_height : CDisplay::kScreenHeight;
}

// The buffer must hold kThumbnailWidth * kThumbnailHeight pixels. If the view's own picture could
// not be allocated, the base service fills it.
void CGameView::GetThumbnail(uint16_t* pixels) {
  if (!m_thumbnail) {
    CGameViewServices::GetThumbnail(pixels);
    return;
  }
  std::copy(m_thumbnail, m_thumbnail + kThumbnailWidth * kThumbnailHeight, pixels);
}

// The text lives in m_scratchText, so it holds only until that string is next written.
const char* CGameView::GetDateText() {
  FormatDateTime(&m_scratchText);
  return m_scratchText.GetText();
}

// Both pointers are stored before the grid is loaded. For a world other than the game's current
// one, only the pointers change and the grid stays as it was.
void CGameView::SetRealm(CWorld* world, CMap* map) {
  m_realm = world;
  m_currentMap = map;
  // A loaded game's map becomes current: the grid shows it, not the previous game's.
  if (map && world && m_game && world == m_game->m_currentWorld) LoadMapIntoGrid(map, 1);
}

// Changes the cell alone: the sub-cell position, any step under way and the loaded grid are left
// as they are.
void CGameView::SetPlayerCell(int32_t x, int32_t y) {
  m_cellX = x;
  m_cellY = y;
}
