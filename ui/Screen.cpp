/*
 * Draws a screen from its background and listed controls, and routes keys, pen events and ticks
 * through it. While a modal child is open the events go to the child; otherwise the controls are
 * offered them in turn, and the first non-zero answer becomes this screen's OnCommand. Attach and
 * then SetLayout come before centring or placing controls, since those steps read the game, the
 * layout id and the size. The input epoch and the press flag, shared by the resets and the pen
 * handling, hold back pen events left over from an earlier state.
 */
#include "ui/Screen.h"

#include <algorithm>

#include "game/Game.h"
#include "media/Display.h"
#include "media/TextRenderer.h"
#include "world/GameViewServices.h"

namespace {

// The start of a box of size inner centred in outer at origin; a box larger than outer
// starts at the origin, and nothing starts left of or above the screen.
int32_t Centre(int32_t origin, int32_t outer, int32_t inner) {
  // A box 60 wide in 100 from origin 10 starts at 10 + 20 = 30. One 120 wide would give -10, which
  // the inner limit turns into 0, so it starts at 10.
  return std::max(0, origin + std::max(0, (outer - inner) / 2));
}

}  // namespace

CScreen::CScreen()
    : m_child(nullptr),
      m_parent(nullptr),
      m_x(0),
      m_y(0),
      m_w(0),
      m_h(0),
      m_redrawFlags(0),
      m_backgroundPicture(nullptr),
      m_backgroundColour(),
      m_drawBackground(1),
      m_layoutId(0),
      m_controls(kControlStep),
      m_inputEpoch(0),
      m_penPressSeen(0),
      m_game(nullptr),
      m_display(nullptr),
      m_textRenderer(nullptr),
      m_dataDatabase(nullptr) {}

CScreen::~CScreen() = default;

void CScreen::Attach(CGame* game) {
  m_game = game;
  m_display = game ? game->m_display : nullptr;
  m_textRenderer = game ? game->m_textRenderer : nullptr;
  m_dataDatabase = game ? game->m_dataDatabase : nullptr;
}

void CScreen::SetPosition(int32_t x, int32_t y) {
  m_x = x;
  m_y = y;
}

void CScreen::SetLayout(int32_t id) {
  m_layoutId = id;
  if (m_game) m_game->GetLayoutSize(static_cast<uint16_t>(id), &m_w, &m_h);
}

void CScreen::CentreOnDisplay() {
  const int32_t width = m_display ? m_display->m_width : CDisplay::kScreenWidth;
  const int32_t height = m_display ? m_display->m_height : CDisplay::kScreenHeight;
  m_x = Centre(0, width, m_w);
  m_y = Centre(0, height, m_h);
}

void CScreen::CentreOnView() {
  int32_t x, y, w, h;
  ViewServicesOrDefaults(m_game ? m_game->m_gameView : nullptr).GetSceneRect(&x, &y, &w, &h);
  m_x = Centre(x, w, m_w);
  m_y = Centre(y, h, m_h);
}

void CScreen::SetBackgroundPicture(CPicture* picture) {
  m_backgroundPicture = picture;
  m_drawBackground = 1;
}

void CScreen::SetBackgroundColour(uint32_t rgb) {
  m_backgroundColour[0] = static_cast<uint8_t>(rgb);
  m_backgroundColour[1] = static_cast<uint8_t>(rgb >> 8);
  m_backgroundColour[2] = static_cast<uint8_t>(rgb >> 16);
  m_drawBackground = 1;
}

int32_t CScreen::AddControl(CControl* control) {
  if (!control) return -1;
  int32_t index = m_controls.IndexOf(control);
  if (index < 0) index = m_controls.Add(control);
  if (index < 0) return -1;
  control->m_flags |= CControl::kVisible | CControl::kPlaced | CControl::kEnabled | CControl::kDirty;
  return index;
}

void CScreen::RemoveControl(CControl* control) {
  if (!control) return;
  m_controls.Remove(control);
  control->Hide();
  Invalidate();
}

void CScreen::ClearControls() {
  for (int32_t i = 0; i < GetControlCount(); ++i) GetControl(i)->Hide();
  m_controls.Reset();
  Invalidate();
}

void CScreen::MarkControlsDirty() {
  for (int32_t i = 0; i < GetControlCount(); ++i) GetControl(i)->MarkDirty();
}

void CScreen::PlaceControl(CControl* control, uint16_t itemId) {
  if (!control) return;
  control->Attach(this);
  control->SetRect(m_game ? m_game->FindLayoutItem(static_cast<uint16_t>(m_layoutId), itemId) : nullptr);
  if (control->IsPlaced()) AddControl(control);
}

void CScreen::OpenChild(CScreen* child) {
  m_child = child;
  if (!child) return;
  child->m_parent = this;
  child->Invalidate();
}

int32_t CScreen::CloseChild() {
  m_child = nullptr;
  ResetInput();
  return 0;
}

void CScreen::Reset() {
  Invalidate();
  ResetInput();
  m_child = nullptr;
}

// Copying the game's current epoch makes pen input stale until that epoch changes. Clearing the
// press flag then also demands a new press, so the release of a tap that closed a dialog cannot
// act on the screen beneath.
void CScreen::ResetInput() {
  m_inputEpoch = m_game ? m_game->m_inputEpoch : 0;
  m_penPressSeen = 0;
}

bool CScreen::IsInputStale() const { return (m_game ? m_game->m_inputEpoch : 0) == m_inputEpoch; }

bool CScreen::FilterPen(int32_t down, int32_t drag) {
  if (IsInputStale()) return true;
  if (down && !drag) m_penPressSeen = 1;
  return !m_penPressSeen;
}

void CScreen::Draw() {
  if (m_child) {
    if (IsInvalid()) {
      DrawContents();
      // The contents have just been painted over the child's area, so the child must repaint in
      // full too. When this screen is valid it is not drawn at all, and its dirty controls wait.
      m_child->Invalidate();
    }
    m_child->Draw();
    return;
  }
  DrawContents();
}

void CScreen::DrawContents() {
  const bool full = IsInvalid();
  if (full && m_drawBackground && m_display) {
    if (m_backgroundPicture) {
      m_display->TilePicture(m_x, m_y, m_w, m_h, m_backgroundPicture);
    } else {
      m_display->FillRect(m_x, m_y, m_w, m_h,
                          MakeRgb565(m_backgroundColour[0], m_backgroundColour[1], m_backgroundColour[2]));
    }
  }
  // A control's drawing may change the list; the count is read at every step.
  for (int32_t i = 0; i < GetControlCount(); ++i) {
    CControl* control = GetControl(i);
    if (!control->IsShown() || !(full || control->IsDirty())) continue;
    control->Draw();
    control->ClearDirty();
  }
  Validate();
}

int32_t CScreen::OnCommand(int32_t /*id*/) { return 0; }

bool CScreen::IsCurrentOrParentCurrent() const {
  const CGameScreen* current = m_game ? m_game->m_currentScreen : nullptr;
  // This test must come first: the casts below give null for a screen that is not a CGameScreen,
  // and a null current screen would match that.
  if (!current) return false;
  if (current == dynamic_cast<const CGameScreen*>(this)) return true;
  return m_parent && current == dynamic_cast<const CGameScreen*>(m_parent);
}

// OnCommand may have moved the game to another screen, and drawing again would then paint over the
// new one, hence the check. The screen has to survive its own OnCommand, because its members are
// read afterwards.
int32_t CScreen::HandleRoutedCommand(int32_t command) {
  Draw();
  const int32_t result = OnCommand(command);
  if (IsCurrentOrParentCurrent()) Draw();
  return result;
}

namespace {

// Offers an event to the listed controls that accept it, from the last to the first;
// the first non-zero command, or 0.
template <class Accepts, class Offer>
int32_t OfferDownward(const CScreen& screen, Accepts accepts, Offer offer) {
  for (int32_t i = screen.GetControlCount() - 1; i >= 0;) {
    CControl* control = screen.GetControl(i);
    const int32_t command = accepts(*control) ? offer(*control) : 0;
    if (command) return command;
    // A handler may have removed or added controls: the walk goes on below where this
    // control stands now, and never past the end of the list.
    const int32_t now = screen.m_controls.IndexOf(control);
    // If the handler of control 3 removes control 1, its own control now stands at 2 and the walk
    // goes on at 1. If it empties the list, the smaller of 3 and 0, less 1, is -1 and the walk
    // ends.
    i = (now >= 0 ? now : std::min(i, screen.GetControlCount())) - 1;
  }
  return 0;
}

}  // namespace

int32_t CScreen::OnKey(int32_t key) {
  if (m_child) return m_child->OnKey(key);
  const int32_t command = OfferDownward(
      *this, [](const CControl& c) { return c.HasInput(CControl::kInputKeys) && c.IsShown(); },
      [key](CControl& c) { return c.OnKey(key); });
  if (command) return HandleRoutedCommand(command);
  Draw();
  return 0;
}

// The press is noted before the child is served, so presses meant for the child set this screen's
// flag as well; CloseChild clears it again.
int32_t CScreen::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  if (IsInputStale()) return 0;
  if (down && !drag) m_penPressSeen = 1;
  if (!m_penPressSeen) return 0;
  if (m_child) return m_child->OnPen(x, y, down, drag);
  const int32_t command = OfferDownward(
      *this,
      [](const CControl& c) { return c.HasInput(CControl::kInputPen) && c.IsShown() && c.IsEnabled(); },
      [&](CControl& c) { return c.OnPen(x, y, down, drag); });
  if (command) return HandleRoutedCommand(command);
  Draw();
  return 0;
}

// The first control that returns a command ends the round, so controls listed before it miss this
// tick.
int32_t CScreen::OnTick(int32_t arg) {
  if (m_child) return m_child->OnTick(arg);
  const int32_t command = OfferDownward(
      *this, [](const CControl& c) { return c.HasInput(CControl::kInputTicks) && c.IsShown(); },
      [arg](CControl& c) { return c.OnTick(arg); });
  // A tick's command gets one draw, before the command.
  Draw();
  return command ? OnCommand(command) : 0;
}
