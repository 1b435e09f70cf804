/*
 * Shows the player's position in two views that share one place on the screen, an automap and a
 * grid of the world's maps, together with the day and the time. Open places the controls and
 * starts with the automap; ShowWorldMap then swaps the two pictures, the two switch buttons and
 * the title together. A tap goes from OnPen, which stores the point, through OnCommand to
 * SelectAt, which has SquareAt turn it into a grid square and looks up the map there.
 */
#include "ui/dialogs/MapDialog.h"

#include "core/Str.h"
#include "game/Game.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

constexpr int32_t kLayout = 8;
constexpr uint16_t kPanelItem = 44;
constexpr uint16_t kTitleItem = 45;
constexpr uint16_t kSelectedItem = 52;
constexpr uint16_t kDayItem = 47;
constexpr uint16_t kTimeItem = 51;
constexpr uint32_t kInk = 0x151C34;     // RGB 52, 28, 21

const char* MapTitle(const CMap* map) { return map && map->m_title ? map->m_title : ""; }

}  // namespace

void CMapDialog::Open() {
  ClearControls();
  if (!m_game) return;
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  const uint32_t shadow = m_game->m_interfaceColour1;
  SetLayout(kLayout);
  CentreOnView();
  NoBackground();
  PlaceControl(&m_panel, kPanelItem);
  m_panel.SetFrameSet(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame));
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle(MapTitle(view.GetCurrentMap()), 0, 1, kInk, shadow);
  PlaceControl(&m_selected, kSelectedItem);
  m_selected.SetTextAndStyle("", 0, 1, kInk, shadow);
  PlaceControl(&m_automap, kMap);
  m_automap.Setup();
  // Both pictures take the same layout item, so one of them has to be hidden. The dialog starts
  // with the world map hidden, and with it the button that leads back to the automap.
  PlaceControl(&m_worldMap, kMap);
  m_worldMap.Setup();
  m_worldMap.SetMark(-1, -1);
  m_worldMap.Hide();
  CStr text;
  PlaceControl(&m_day, kDayItem);
  text.Format("Day %u", static_cast<uint32_t>(view.GetDay()));
  m_day.SetTextAndStyle(text.GetText(), 0, 1, kInk, shadow);
  PlaceControl(&m_time, kTimeItem);
  view.FormatTime(&text);
  m_time.SetTextAndStyle(text.GetText(), 0, 1, kInk, shadow);
  PlaceControl(&m_worldButton, kWorldMap);
  m_worldButton.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::WorldMapSet), kWorldMap, 0);
  PlaceControl(&m_automapButton, kAutomap);
  m_automapButton.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::AutomapSet), kAutomap, 0);
  m_automapButton.Hide();
  PlaceControl(&m_close, kClose);
  m_close.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CloseSet), kClose, 0);
  ResetInput();
}

void CMapDialog::ShowWorldMap(bool world) {
  m_selected.SetText("");
  m_worldMap.SetMark(-1, -1);
  m_worldMap.SetVisible(world);
  m_automap.SetVisible(!world);
  m_automapButton.SetVisible(world);
  m_worldButton.SetVisible(!world);
  const CWorld* current = m_game->m_currentWorld;
  m_title.SetText(world ? (current ? current->GetName().GetText() : "")
                        : MapTitle(ViewServicesOrDefaults(m_game->m_gameView).GetCurrentMap()));
  Invalidate();
}

bool CMapDialog::SquareAt(int32_t x, int32_t y, int32_t* column, int32_t* row) const {
  *column = *row = -1;
  const CWorld* world = m_game ? m_game->m_currentWorld : nullptr;
  if (!world) return false;
  // The control's position plus its offset is taken as the top left corner of the grid. With
  // squares of 21, a point 45 to the right and 10 below that corner gives column 2, row 0.
  const int32_t dx = x - (m_worldMap.m_x + m_worldMap.m_offsetX);
  const int32_t dy = y - (m_worldMap.m_y + m_worldMap.m_offsetY);
  // Checked before dividing: -10 / 21 would be column 0.
  if (dx < 0 || dy < 0) return false;
  const int32_t c = dx / kSquare, r = dy / kSquare;
  // A grid 5 wide has columns 0 to 4, so column 5 is already outside; the outputs then keep their
  // -1.
  if (c >= world->m_gridWidth || r >= world->m_gridHeight) return false;
  *column = c;
  *row = r;
  return true;
}

void CMapDialog::SelectAt(int32_t x, int32_t y) {
  int32_t column = -1, row = -1;
  const CWorld* world = m_game->m_currentWorld;
  // Squares count from 0 but FindMapAt is asked with numbers from 1: column 2, row 0 looks up 3,
  // 1. SquareAt succeeds only with a current world, so world is not null where it is used.
  const CMap* map = SquareAt(x, y, &column, &row)
                        ? world->FindMapAt(static_cast<uint32_t>(column + 1), static_cast<uint32_t>(row + 1))
                        : nullptr;
  if (map) {
    m_worldMap.SetMark(column, row);
    CStr text;
    text.Format("Selected: %s", MapTitle(map));
    m_selected.SetText(text.GetText());
  } else {
    m_worldMap.SetMark(-1, -1);
    m_selected.SetText("");
  }
  Invalidate();
}

int32_t CMapDialog::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  // Stored before the base class handles the pen, so that a kMap command raised from there finds
  // the point of this tap.
  m_penX = x;
  m_penY = y;
  return CScreen::OnPen(x, y, down, drag);
}

int32_t CMapDialog::OnCommand(int32_t id) {
  if (!m_game) return 0;
  switch (static_cast<uint16_t>(id)) {
    case kClose:
      if (m_parent) m_parent->OnCommand(kClose);
      return 0;
    case kWorldMap:
    case kAutomap:
      ShowWorldMap(static_cast<uint16_t>(id) == kWorldMap);
      return 0;
    case kMap:
      // The automap has the same id, so a tap selects a map only while the world map is shown.
      if (m_worldMap.IsShown()) SelectAt(m_penX, m_penY);
      return 0;
    default:
      return 0;
  }
}
