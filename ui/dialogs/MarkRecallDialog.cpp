/*
 * Lists the player's mark slots and either stores the current position in the chosen one or
 * teleports to the place it holds. Open fixes the mode in m_mark and builds the list; Ok then
 * branches on that mode to MarkSelected or RecallSelected. Each line carries its slot index as its
 * value, which is how a selection leads back to the player's slot. The dialog does not close
 * itself but sends kLeave to the parent, after Ok as well as after cancelling.
 */
#include "ui/dialogs/MarkRecallDialog.h"


#include "core/Str.h"
#include "game/Game.h"
#include "ui/dialogs/ListPanel.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/World.h"

namespace {

constexpr int32_t kLayout = 22;
constexpr uint16_t kPanelItem = 19;
constexpr uint16_t kTitleItem = 16;
constexpr uint16_t kListItem = 233;
constexpr uint32_t kInk = 0x161616;          // RGB 22, 22, 22
constexpr uint32_t kListShadow = 0x94D6E7;   // RGB 231, 214, 148
constexpr int32_t kQuarter = 90;

}  // namespace

CMarkRecallDialog::CMarkRecallDialog() : m_mark(0) {}

void CMarkRecallDialog::Draw() {
  Invalidate();
  CScreen::Draw();
}

void CMarkRecallDialog::Open(int32_t mark) {
  ClearControls();
  m_mark = mark;
  if (!m_game) return;
  SetLayout(kLayout);
  CentreOnView();
  NoBackground();
  PlaceControl(&m_panel, kPanelItem);
  m_panel.SetFrameSet(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame));
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle(mark ? "Mark a position" : "Recall a position", 0, 1, kInk, m_game->m_interfaceColour1);
  // Has to come before FillList, which lists just the slots that exist. Recalling creates none, so
  // its list can be empty.
  if (mark) m_game->m_player.EnsureMarkSlots();
  PlaceControl(&m_list, kListItem);
  m_list.SetStyle(1, kInk, kListShadow, nullptr);
  m_list.SetShadow(kListShadow);
  m_list.m_drawBackground = 0;
  PlaceControl(&m_pageUp, kPageUp);
  m_pageUp.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::LeftArrowSet), kPageUp, 0);
  PlaceControl(&m_pageDown, kPageDown);
  m_pageDown.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::RightArrowSet), kPageDown, 0);
  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, 0);
  PlaceControl(&m_leave, kLeave);
  m_leave.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::CancelSet), kLeave, 0);
  FillList(false);
  EnablePageButtons(m_list, &m_pageUp, &m_pageDown);
  ResetInput();
}

// Walks the slots from 0 until GetMark returns null, so the number of lines follows the player's
// slots. The old selection is read before Clear and restored only if it still names a line;
// otherwise the first line is selected.
void CMarkRecallDialog::FillList(bool keepSelection) {
  const int32_t selected = m_list.m_selected;
  m_list.Clear();
  const CPlayer& player = m_game->m_player;
  for (int32_t i = 0;; ++i) {
    const CMarkedPosition* slot = player.GetMark(i);
    if (!slot) break;
    CStr line;
    // An empty world short name stands for an unused slot: slot 0 then reads "1. -".
    if (slot->m_worldShortName.GetLength() == 0) {
      line.Format("%u. -", static_cast<uint32_t>(i + 1));
    } else {
      line.Format("%u. %s, %s", static_cast<uint32_t>(i + 1), slot->m_worldName.GetText(), slot->m_mapTitle.GetText());
    }
    CStr key;
    key.FormatNumber(i);
    m_list.AddItem(key.GetText(), line.GetText(), i);
  }
  m_list.Relayout(false);
  if (m_list.GetItemCount() == 0) return;
  m_list.Select(keepSelection && selected >= 0 && selected < m_list.GetItemCount() ? selected : 0);
}

void CMarkRecallDialog::MarkSelected() {
  if (m_list.m_selected < 0) return;
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  // The heading is stored in quarter turns, rounded down: 180 becomes 2 and 135 becomes 1.
  m_game->m_player.SetMark(m_list.GetSelectedValue(), m_game->m_currentWorld, view.GetCurrentMap(),
                           view.GetPlayerX(), view.GetPlayerY(), view.GetHeading() / kQuarter);
  // The list holds copies of the names made when it was filled, so it is built again to show the
  // new place, with the same slot still selected.
  FillList(true);
  view.QueueMessage("Position has been marked.", 1, nullptr);
}

void CMarkRecallDialog::RecallSelected() {
  if (m_list.m_selected < 0) return;
  const CMarkedPosition* slot = m_game->m_player.GetMark(m_list.GetSelectedValue());
  // An unused slot ends the recall without a message.
  if (!slot || slot->m_worldShortName.GetLength() == 0) return;
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  // The slot gives names, so world and map are looked up at each recall. If either is not found,
  // the failure message appears and no teleport takes place.
  CWorld* world = m_game->m_worldManager.FindWorld(slot->m_worldShortName.GetText());
  CMap* map = world ? world->FindMap(slot->m_mapName.GetText()) : nullptr;
  if (!map) {
    view.QueueMessage("Teleport failed.", 1, nullptr);
    return;
  }
  view.TeleportToPosition(world, map, slot->m_x, slot->m_y, slot->m_direction, 1);
}

int32_t CMarkRecallDialog::OnCommand(int32_t id) {
  const int32_t command = static_cast<uint16_t>(id);
  switch (command) {
    case kPageUp:
    case kPageDown:
      if (command == kPageUp) {
        m_list.PageUp();
      } else {
        m_list.PageDown();
      }
      EnablePageButtons(m_list, &m_pageUp, &m_pageDown);
      Invalidate();
      return 0;
    case kOk:
      if (m_game) {
        if (m_mark) {
          MarkSelected();
        } else {
          RecallSelected();
        }
      }
      if (m_parent) m_parent->OnCommand(kLeave);
      return 0;
    case kLeave:
      if (m_parent) m_parent->OnCommand(kLeave);
      return 0;
    default:
      return 0;
  }
}
